#include "Rollback.h"

#include "FileWrites.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace db {
namespace {

// What the disk writes whole: a write within one page lands whole or not at all.
constexpr qsizetype kPage = 4096;
// The rollback file: this mark, the table's size before the step, the number of ranges, each range
// (offset, length, the bytes before the step, the bytes the step writes), then a SHA-256 of all
// that, so that a rollback file cut short is known.
constexpr char kMark[8] = {'R', 'O', 'L', 'L', 'B', 'A', 'C', 'K'};
constexpr int kHashSize = 32;
// The largest rollback file there can be: a few blocks of at most 32 KB each, twice.
constexpr qsizetype kLargest = qsizetype(64) << 20;

void PutU64(QByteArray& out, uint64_t v)
{
    for (int i = 0; i < 8; ++i) out += char(v >> (8 * i));
}

uint64_t GetU64(const char* p, int bytes)
{
    uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | uint8_t(p[i]);
    return v;
}

int ReadAt(int fd, qsizetype offset, qsizetype length, QByteArray& out)
{
    out.resize(length);
    qsizetype done = 0;
    while (done < length) {
        const ssize_t n = ::pread(fd, out.data() + done, size_t(length - done), off_t(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return EIO;
        done += n;
    }
    return 0;
}

int FileSize(int fd, qsizetype& size)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0) return errno;
    size = qsizetype(st.st_size);
    return 0;
}

struct Range {
    qsizetype offset;
    QByteArray before, after;
};

// The step a rollback file holds; false when the file is cut short or not one.
bool Parse(const QByteArray& file, qsizetype& oldSize, std::vector<Range>& ranges)
{
    constexpr qsizetype head = sizeof kMark + 8 + 4;
    if (file.size() < head + kHashSize || std::memcmp(file.constData(), kMark, sizeof kMark) != 0) return false;
    const char* d = file.constData();
    oldSize = qsizetype(GetU64(d + 8, 8));
    const uint64_t count = GetU64(d + 16, 4);
    qsizetype p = head;
    for (uint64_t i = 0; i < count; ++i) {
        if (file.size() - p < 12) return false;
        const qsizetype offset = qsizetype(GetU64(d + p, 8)), length = qsizetype(GetU64(d + p + 8, 4));
        p += 12;
        if (offset < 0 || (file.size() - p) / 2 < length) return false;
        ranges.push_back({offset, file.mid(p, length), file.mid(p + length, length)});
        p += 2 * length;
    }
    if (file.size() - p < kHashSize) return false;
    return QCryptographicHash::hash(file.left(p), QCryptographicHash::Sha256) == file.mid(p, kHashSize);
}

}  // namespace

RollbackFile::~RollbackFile()
{
    if (fd_ >= 0) ::close(fd_);
}

void RollbackFile::SetTable(const String& tablePath) { path_ = tablePath + u".rollback"_qs; }

bool RollbackFile::Pending() const
{
    struct stat st {};
    return ::stat(QFile::encodeName(path_).constData(), &st) == 0 && st.st_size > 0;
}

int RollbackFile::OpenFile(bool create)
{
    if (fd_ >= 0) return 0;
    const QByteArray native = QFile::encodeName(path_);
    fd_ = ::open(native.constData(), O_RDWR | O_CLOEXEC);
    if (fd_ >= 0) return 0;
    if (errno != ENOENT || !create) return errno;
    fd_ = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0) return errno;
    // The new file's name is on disk before anything relies on it.
    const int dir = ::open(QFile::encodeName(QFileInfo(path_).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return errno;
    const int error = SyncFile(dir);
    ::close(dir);
    return error;
}

int RollbackFile::Keep(int tableFd, const FileWriteList& writes)
{
    qsizetype size = 0;
    if (const int error = FileSize(tableFd, size)) return error;
    // Only bytes the file holds now can be left half replaced; what lies beyond is new.
    auto held = [size](const auto& write) { return std::min(write.first + write.second.size(), size) - write.first; };
    bool spansPages = false;
    for (const auto& write : writes) {
        const qsizetype length = held(write);
        spansPages = spansPages || (length > 0 && write.first / kPage != (write.first + length - 1) / kPage);
    }
    if (!spansPages) return 0;

    QByteArray file(kMark, sizeof kMark);
    PutU64(file, uint64_t(size));
    QByteArray ranges;
    uint32_t count = 0;
    for (const auto& write : writes) {
        const qsizetype length = held(write);
        if (length <= 0) continue;
        QByteArray before;
        if (const int error = ReadAt(tableFd, write.first, length, before)) return error;
        PutU64(ranges, uint64_t(write.first));
        for (int i = 0; i < 4; ++i) ranges += char(uint32_t(length) >> (8 * i));
        ranges += before;
        ranges += write.second.left(length);
        ++count;
    }
    for (int i = 0; i < 4; ++i) file += char(count >> (8 * i));
    file += ranges;
    file += QCryptographicHash::hash(file, QCryptographicHash::Sha256);

    if (const int error = OpenFile(true)) return error;
    held_ = true;  // from the first byte on, it is played back or emptied before the next step
    const int error = WriteAt(fd_, file.constData(), file.size(), 0);
    return error ? error : SyncFile(fd_);
}

int RollbackFile::Release()
{
    if (!held_) return 0;
    int error = ResizeFile(fd_, 0);
    if (!error) error = SyncFile(fd_);
    if (!error) held_ = false;
    return error;
}

int RollbackFile::PlayBack(int tableFd, bool& played)
{
    played = false;
    if (const int error = OpenFile(false)) {
        if (error != ENOENT) return error;
        held_ = false;
        return 0;
    }
    qsizetype size = 0;
    if (const int error = FileSize(fd_, size)) return error;
    held_ = size > 0;  // an empty one (a step released, or never kept) only goes
    QByteArray file;
    if (const int error = ReadAt(fd_, 0, std::min(size, kLargest), file)) return error;
    qsizetype oldSize = 0;
    std::vector<Range> ranges;
    bool fits = Parse(file, oldSize, ranges);
    qsizetype tableSize = 0;
    if (const int error = FileSize(tableFd, tableSize)) return error;
    for (const Range& r : ranges) {
        if (!fits) break;
        QByteArray now;
        if (r.offset + r.before.size() > tableSize || ReadAt(tableFd, r.offset, r.before.size(), now) != 0) {
            fits = false;
            break;
        }
        for (qsizetype i = 0; fits && i < now.size(); ++i) fits = now[i] == r.before[i] || now[i] == r.after[i];
    }
    if (fits) {
        for (const Range& r : ranges)
            if (const int error = WriteAt(tableFd, r.before.constData(), r.before.size(), r.offset)) return error;
        if (tableSize > oldSize)
            if (const int error = ResizeFile(tableFd, oldSize)) return error;
        if (const int error = SyncFile(tableFd)) return error;
        played = true;
    }
    return Release();
}

void RollbackFile::Close()
{
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
    if (!held_) ::unlink(QFile::encodeName(path_).constData());
}

}  // namespace db
