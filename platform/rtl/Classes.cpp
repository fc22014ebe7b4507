/*
 * Implements a list of text lines and a file stream over QFile. TStringList holds its lines in
 * memory: Text joins them with CRLF, SetText splits on CR, LF or CRLF, and the file methods pass
 * that text through the Cp1251 codec, saving by an atomic replace. TFileStream opens its file in
 * the constructor and throws when that fails, or when a write or flush falls short.
 */
#include "rtl/Classes.h"

#include "rtl/AtomicFile.h"
#include "rtl/Cp1251.h"
#include "rtl/Files.h"

#include <QFile>

int TStringList::Add(const String& line)
{
    lines_.append(line);
    // The new line is always the last one, so its index is Count() - 1.
    return Count() - 1;
}

int TStringList::IndexOf(const String& line) const
{
    // The first case-insensitive match wins, so "ABC" finds "abc"; the result is -1 when there is
    // no match.
    for (int i = 0; i < Count(); ++i)
        if (lines_[i].compare(line, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

String TStringList::Text() const
{
    String text;
    // Each line, the last included, ends with CRLF, so an empty list gives empty text.
    for (const String& line : lines_)
        text += line + QStringLiteral("\r\n");
    return text;
}

void TStringList::SetText(const String& text)
{
    lines_.clear();
    // Everything from the first NUL character on is ignored.
    const qsizetype nul = text.indexOf(QChar(0));
    const qsizetype end = nul >= 0 ? nul : text.size();
    qsizetype start = 0, i = 0;
    while (i < end) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            lines_.append(text.mid(start, i - start));
            // A CR followed by LF counts as one break, so "a\r\nb\n" gives "a" and "b", while
            // "a\n\nb" gives "a", "" and "b".
            if (c == u'\r' && i + 1 < end && text[i + 1] == u'\n')
                ++i;
            start = ++i;
        } else {
            ++i;
        }
    }
    // Text after the last break becomes a line, but a final break adds no empty line.
    if (start < end)
        lines_.append(text.mid(start, end - start));
}

void TStringList::LoadFromFile(const String& fileName)
{
    QFile file(ToNativePath(fileName));
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(u"Cannot open file "_s + fileName);
    const QByteArray bytes = file.readAll();
    // A read error after a successful open also throws, so no partial text is loaded.
    if (file.error() != QFileDevice::NoError)
        throw EFOpenError(u"Файлът "_s + fileName + u" не може да бъде прочетен"_s);
    SetText(Cp1251::Decode(bytes));
}

void TStringList::SaveToFile(const String& fileName) const
{
    // The CRLF text is encoded and the file replaced in one step, so a failed save leaves the old
    // file whole.
    if (!WriteFileAtomically(ToNativePath(fileName), Cp1251::Encode(Text())))
        throw EFCreateError(u"Cannot create file "_s + fileName);
}

// ---- TFileStream ----

struct TFileStream::File {
    QFile file;
};

TFileStream::TFileStream(const String& fileName, unsigned mode) : file_(std::make_unique<File>()), name_(fileName)
{
    file_->file.setFileName(ToNativePath(fileName));
    if (mode == fmCreate) {
        if (!file_->file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw EFCreateError(u"Cannot create file "_s + fileName);
        return;
    }
    // Only the low two bits of mode choose the access; any value other than the two write modes
    // opens read-only.
    const QIODevice::OpenMode openMode = (mode & 3) == fmOpenWrite       ? QIODevice::WriteOnly
                                         : (mode & 3) == fmOpenReadWrite ? QIODevice::ReadWrite
                                                                         : QIODevice::ReadOnly;
    if (!file_->file.open(openMode))
        throw EFOpenError(u"Cannot open file "_s + fileName);
}

TFileStream::~TFileStream() = default;

int64_t TFileStream::Size() const { return file_->file.size(); }

int64_t TFileStream::Position() const { return file_->file.pos(); }

void TFileStream::Write(const void* data, int64_t count)
{
    // A short write throws with QFile's error text.
    if (file_->file.write(static_cast<const char*>(data), count) != count)
        throw EInOutError(u"Файлът "_s + name_ + u" не може да бъде записан. "_s + file_->file.errorString());
}

int64_t TFileStream::Read(void* data, int64_t count) { return file_->file.read(static_cast<char*>(data), count); }

void TFileStream::Flush()
{
    if (!file_->file.flush())
        throw EInOutError(u"Файлът "_s + name_ + u" не може да бъде записан. "_s + file_->file.errorString());
}
