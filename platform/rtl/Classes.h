#pragma once
// String lists and file streams of the class library, over Windows paths.
#include "Exception.h"
#include "String.h"

#include <QByteArray>
#include <QStringList>

#include <cstdint>
#include <memory>

// A list of text lines. Files are read and written in code page 1251.
class TStringList {
public:
    int Count() const { return static_cast<int>(lines_.size()); }
    const String& operator[](int index) const { return lines_.at(index); }
    String& operator[](int index) { return lines_[index]; }
    const String& Strings(int index) const { return lines_.at(index); }
    void SetStrings(int index, const String& line) { lines_[index] = line; }
    int Add(const String& line);
    void Insert(int index, const String& line) { lines_.insert(index, line); }
    void Delete(int index) { lines_.removeAt(index); }
    void Clear() { lines_.clear(); }
    int IndexOf(const String& line) const;

    // All lines, each followed by CR LF.
    String Text() const;
    // Splits at CR LF, a lone CR or a lone LF; a NUL ends the text; the last line may lack its end.
    void SetText(const String& text);

    // EFOpenError when the file cannot be opened or read.
    void LoadFromFile(const String& fileName);
    // EFCreateError "Cannot create file %s" when the file cannot be written.
    void SaveToFile(const String& fileName) const;

    const QStringList& Lines() const { return lines_; }

private:
    QStringList lines_;
};

enum TFileMode : unsigned { fmOpenRead = 0x0000, fmOpenWrite = 0x0001, fmOpenReadWrite = 0x0002, fmCreate = 0xFF00 };

// A file opened for reading or created for writing, released with the object.
class TFileStream {
public:
    // EFCreateError "Cannot create file %s" or EFOpenError "Cannot open file %s".
    TFileStream(const String& fileName, unsigned mode);
    ~TFileStream();
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    int64_t Size() const;
    int64_t Position() const;
    // Writes all bytes; EInOutError when the disk refuses them.
    void Write(const void* data, int64_t count);
    int64_t Read(void* data, int64_t count);
    // Flushes to disk.
    void Flush();

private:
    struct File;
    std::unique_ptr<File> file_;
    String name_;
};
