/*
 * Tests code page 1251 text and TStringList. Each of the 256 bytes decodes to one character and
 * encodes back. SetText splits lines on CR LF, LF or CR. SaveToFile ends every line with CR LF,
 * and LoadFromFile reads the same lines back.
 */
#include "rtl/Classes.h"
#include "rtl/Cp1251.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(Cp1251, EveryByteSurvivesARoundTrip)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    const String text = Cp1251::Decode(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(Cp1251::Encode(text), all);
    EXPECT_EQ(text[0xC0], QChar(u'А'));
    EXPECT_EQ(text[0xFF], QChar(u'я'));
    EXPECT_EQ(text[0xB9], QChar(u'№'));
    EXPECT_EQ(text[0x88], QChar(u'€'));
    // Characters the code page lacks are encoded as "?".
    EXPECT_EQ(Cp1251::Encode(u"лв ÄЖ中"_s), QByteArray("\xEB\xE2 ?\xC6?"));
}

TEST(StringList, LineEndsAsTheFilesHaveThem)
{
    const struct {
        const char16_t* text;
        int length;
        QStringList lines;
    } cases[] = {
        {u"a\r\nb\r\n", 6, {u"a"_s, u"b"_s}},
        {u"a\nb", 3, {u"a"_s, u"b"_s}},
        {u"a\rb\r", 4, {u"a"_s, u"b"_s}},
        {u"20%\r\n\r\n\r\nx", 11, {u"20%"_s, u""_s, u""_s, u"x"_s}},
        {u"a\r\r\nb", 5, {u"a"_s, u""_s, u"b"_s}},
        {u"a\0b\r\nc", 6, {u"a"_s}},
        {u"", 0, {}},
        {u"\r\n", 2, {u""_s}},
    };
    // A final line end adds no empty last line. A NUL character ends the text. In "a\r\r\nb" the
    // lone CR ends "a" and the CR LF then ends an empty line.
    for (const auto& c : cases) {
        TStringList list;
        list.SetText(String::fromUtf16(c.text, c.length));
        EXPECT_EQ(list.Lines(), c.lines) << String::fromUtf16(c.text, c.length).toStdString();
    }
}

TEST(StringList, FilesAreCodePage1251WithCrLfAfterEveryLine)
{
    QTemporaryDir dir;
    const String path = dir.filePath(u"mem.txt"_s);
    TStringList list;
    for (const String& line : {u"20%"_s, u"ПРОФОРМА ФАКТУРА"_s, u""_s})
        list.Add(line);
    list.SaveToFile(path);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("20%\r\n\xCF\xD0\xCE\xD4\xCE\xD0\xCC\xC0 \xD4\xC0\xCA\xD2\xD3\xD0\xC0\r\n\r\n"));

    TStringList loaded;
    loaded.LoadFromFile(path);
    EXPECT_EQ(loaded.Lines(), list.Lines());
}

TEST(StringList, FileErrorsNameTheFile)
{
    QTemporaryDir dir;
    TStringList list;
    // A missing file raises EFOpenError. A save into a missing folder raises EFCreateError naming
    // the full path.
    EXPECT_THROW(list.LoadFromFile(dir.filePath(u"missing.txt"_s)), EFOpenError);
    const String inMissingFolder = dir.filePath(u"no/such/mem.txt"_s);
    try {
        list.SaveToFile(inMissingFolder);
        ADD_FAILURE();
    } catch (const EFCreateError& e) {
        EXPECT_EQ(e.Message(), u"Cannot create file "_s + inMissingFolder);
    }
}

}  // namespace
