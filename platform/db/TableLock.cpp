#include "TableLock.h"

#include <cerrno>
#include <fcntl.h>
#include <thread>

namespace db {
namespace {

// The table lock covers every byte a table file can have; the byte after it is the waiting mark.
constexpr off_t kWaitingMark = off_t(1) << 62;

int SetLock(int fd, short type, off_t start, off_t length)
{
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = start;
    fl.l_len = length;
    while (::fcntl(fd, F_OFD_SETLK, &fl) != 0)
        if (errno != EINTR) return errno == EACCES ? EAGAIN : errno;
    return 0;
}

// Another open file description holds the waiting mark (a writer's or a reader's).
bool OtherWaits(int fd)
{
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kWaitingMark;
    fl.l_len = 1;
    return ::fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
}

}  // namespace

int LockTable(int fd, short type, std::chrono::milliseconds wait)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    bool waiting = false;  // this description holds the waiting mark
    for (;;) {
        if (waiting || !OtherWaits(fd)) {
            const int error = SetLock(fd, type, 0, kWaitingMark);
            if (error != EAGAIN) {  // taken, or a failure other than another lock
                if (waiting) SetLock(fd, F_UNLCK, kWaitingMark, 1);
                return error;
            }
        }
        if (!waiting) waiting = SetLock(fd, type, kWaitingMark, 1) == 0;  // readers may wait side by side
        if (std::chrono::steady_clock::now() >= deadline) {
            if (waiting) SetLock(fd, F_UNLCK, kWaitingMark, 1);
            return ETIMEDOUT;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void UnlockTable(int fd) { SetLock(fd, F_UNLCK, 0, kWaitingMark); }

}  // namespace db
