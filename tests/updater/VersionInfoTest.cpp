// The version-information functions on the built program and on ELF files made here.
#include "rtl/Cp1251.h"
#include "rtl/VersionInfo.h"
#include "ReleaseFiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// An ASSERT in this helper ends only the helper: a failed open or write is reported, but the
// caller goes on.
void WriteElf(const QString& path, const char* sectionName, const QByteArray& data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.write(ElfWithSection(sectionName, data)) > 0);
}

std::vector<char> LoadBlock(const QByteArray& fileName)
{
    // The handle is preset to a non-zero value so the check below can see that the size call
    // writes 0 into it.
    DWORD handle = 99;
    const DWORD size = GetFileVersionInfoSizeA(fileName.constData(), &handle);
    EXPECT_EQ(handle, 0u);
    // A size of 0 means there is no usable resource, and the empty vector lets callers assert on
    // that.
    if (size == 0)
        return {};
    std::vector<char> block(size);
    EXPECT_TRUE(GetFileVersionInfoA(fileName.constData(), 0, size, block.data()));
    return block;
}

QByteArray Text(const std::vector<char>& block, const char* path)
{
    void* value = nullptr;
    unsigned length = 0;
    if (!VerQueryValueA(block.data(), path, &value, &length))
        return "<none>";
    // The length counts the terminating zero.
    EXPECT_EQ(length, std::strlen(static_cast<const char*>(value)) + 1) << path;
    return QByteArray(static_cast<const char*>(value));
}

TEST(VersionInfo, TheProgramFileCarriesItsVersionResource)
{
    const std::vector<char> block = LoadBlock(PROGRAM_FILE);
    ASSERT_FALSE(block.empty());

    void* value = nullptr;
    unsigned length = 0;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", &value, &length));
    // The value is two 16-bit numbers, the language and the code page, matching the "040204E3"
    // string-table name read below.
    ASSERT_EQ(length, 4u);
    uint16_t translation[2];
    std::memcpy(translation, value, sizeof translation);
    EXPECT_EQ(translation[0], 0x0402);
    EXPECT_EQ(translation[1], 0x04E3);

    EXPECT_EQ(Text(block, "\\StringFileInfo\\040204E3\\FileVersion"), "1.1.0.9");
    EXPECT_EQ(Text(block, "\\StringFileInfo\\040204E3\\ProductVersion"), "1.1.0.0");
    EXPECT_EQ(Text(block, "\\StringFileInfo\\040204E3\\CompanyName"), Cp1251::Encode(u"Далвософт ООД"_s));
    EXPECT_EQ(Text(block, "\\StringFileInfo\\040204E3\\ProductName"), "");
    EXPECT_EQ(Text(block, "\\StringFileInfo\\040204E3\\NoSuchName"), "<none>");
    // A table under another language and code page is not found, because the lookup needs the
    // exact table name.
    EXPECT_EQ(Text(block, "\\StringFileInfo\\040904E4\\FileVersion"), "<none>");

    ASSERT_TRUE(VerQueryValueA(block.data(), "\\", &value, &length));
    // The fixed part is 13 32-bit words. Words 2 and 3 hold the file version, with the first field
    // of each pair in the upper 16 bits: 0x00010001 is 1.1 and 0x00000009 is 0.9.
    ASSERT_EQ(length, 52u);
    uint32_t fixed[13];
    std::memcpy(fixed, value, sizeof fixed);
    EXPECT_EQ(fixed[0], 0xFEEF04BDu);
    EXPECT_EQ(fixed[2], 0x00010001u);  // 1.1
    EXPECT_EQ(fixed[3], 0x00000009u);  // 0.9
}

TEST(VersionInfo, FilesWithoutAUsableResourceHaveNone)
{
    QTemporaryDir dir;
    VersionResource resource{.fileVersion = {1, 1, 0, 9}, .stringTable = u"040204E3"_s,
                             .strings = {{u"FileVersion"_s, u"1.1.0.9"_s}}, .translations = {{0x0402, 0x04E3}}};
    const QByteArray good = MakeVersionInfoBlock(resource);

    struct Case {
        const char* what;
        const char* section;
        QByteArray data;
    };
    const Case cases[] = {
        {"another section", ".data", good},
        {"a block longer than its section", ".versioninfo", good.left(good.size() - 8)},
        {"an empty section", ".versioninfo", QByteArray()},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.what));
        WriteElf(path, c.section, c.data);
        // A null handle pointer is accepted here.
        EXPECT_EQ(GetFileVersionInfoSizeA(path.toLocal8Bit().constData(), nullptr), 0u) << c.what;
    }
    QFile text(dir.filePath(u"text"_s));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a program\n");
    text.close();
    EXPECT_EQ(GetFileVersionInfoSizeA(text.fileName().toLocal8Bit().constData(), nullptr), 0u);
    EXPECT_EQ(GetFileVersionInfoSizeA(dir.filePath(u"absent"_s).toLocal8Bit().constData(), nullptr), 0u);
    char block[16];
    // Reading the block of an absent file fails too, whatever buffer is given.
    EXPECT_FALSE(GetFileVersionInfoA(dir.filePath(u"absent"_s).toLocal8Bit().constData(), 0, sizeof block, block));

    const QString path = dir.filePath(u"good"_s);
    WriteElf(path, ".versioninfo", good);
    // The same block is found in ".versioninfo", so each failure above comes from the section
    // name, the cut or the empty data.
    EXPECT_EQ(Text(LoadBlock(path.toLocal8Bit()), "\\StringFileInfo\\040204E3\\FileVersion"), "1.1.0.9");
}

TEST(VersionInfo, ABlockWithoutTranslationTableHasNoTranslation)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"untranslated"_s);
    WriteElf(path, ".versioninfo",
             MakeVersionInfoBlock({.stringTable = u"040204E3"_s, .strings = {{u"FileVersion"_s, u"1.1.0.9"_s}}}));
    const std::vector<char> block = LoadBlock(path.toLocal8Bit());
    ASSERT_FALSE(block.empty());
    void* value = nullptr;
    unsigned length = 0;
    // Without translations the Translation entry is missing, yet the string table is still found
    // by its name.
    EXPECT_FALSE(VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", &value, &length));
    EXPECT_EQ(Text(block, "\\StringFileInfo\\040204E3\\FileVersion"), "1.1.0.9");
}

}  // namespace
