/*
 * Sends every file write, resize and sync through one place; each returns 0 or an errno value. A
 * process-wide hook, when installed, sees each call first and can fail it, letting a write put
 * some of its bytes on disk before failing.
 */
#include "FileWrites.h"

#include <cerrno>
#include <unistd.h>

namespace db {
namespace {

// A function-local static, so the hook exists on first use without depending on static
// initialisation order.
WriteHook& Hook()
{
    static WriteHook hook;
    return hook;
}

// Loops because pwrite may store only part of the data. For example, 100 bytes with 60 written
// continues with 40 at offset+60. EINTR retries, and a zero-byte write is reported as ENOSPC.
int WriteAll(int fd, const char* data, qsizetype length, qsizetype offset)
{
    while (length > 0) {
        const ssize_t n = ::pwrite(fd, data, size_t(length), off_t(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return ENOSPC;
        data += n;
        length -= n;
        offset += n;
    }
    return 0;
}

}  // namespace

void SetWriteHook(WriteHook hook) { Hook() = std::move(hook); }

int WriteAt(int fd, const char* data, qsizetype length, qsizetype offset)
{
    if (Hook()) {
        const WriteVerdict v = Hook()(FileOp::Write, fd, offset, length);
        if (v.error) {
            // This is the torn write: bytes 10 of length 100 stores the first 10, then returns the
            // hook's error and ignores that partial write's own result.
            if (v.bytes > 0) WriteAll(fd, data, std::min(v.bytes, length), offset);
            return v.error;
        }
    }
    return WriteAll(fd, data, length, offset);
}

int ResizeFile(int fd, qsizetype size)
{
    if (Hook())
        if (const WriteVerdict v = Hook()(FileOp::Resize, fd, size, 0); v.error) return v.error;
    // Retries only when a signal interrupted ftruncate.
    while (::ftruncate(fd, off_t(size)) != 0)
        if (errno != EINTR) return errno;
    return 0;
}

int SyncFile(int fd)
{
    if (Hook())
        if (const WriteVerdict v = Hook()(FileOp::Sync, fd, 0, 0); v.error) return v.error;
    return ::fdatasync(fd) == 0 ? 0 : errno;
}

}  // namespace db
