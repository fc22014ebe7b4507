#pragma once
// Every change the table engine makes to its files (.DB, .MB and their companions) goes through
// these three calls, so that each write is checked the same way and a test can make any of them
// fail, or stop the "process" there, to prove that the file survives it.
#include <QtGlobal>

#include <functional>

namespace db {

// Each returns 0, or the error number of the failed call (a short write counts as a full disk).
int WriteAt(int fd, const char* data, qsizetype length, qsizetype offset);
int ResizeFile(int fd, qsizetype size);
int SyncFile(int fd);

enum class FileOp { Write, Resize, Sync };
// What a hook lets happen: `error` 0 lets the call through; otherwise a write first puts
// `bytes` of its data on disk (a torn write) and the call fails with `error`.
struct WriteVerdict {
    int error = 0;
    qsizetype bytes = 0;
};
using WriteHook = std::function<WriteVerdict(FileOp op, int fd, qsizetype offset, qsizetype length)>;
// Installs the hook that sees every call above before it happens (tests); an empty one removes it.
void SetWriteHook(WriteHook hook);

}  // namespace db
