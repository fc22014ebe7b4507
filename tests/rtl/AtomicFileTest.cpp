/*
 * Tests atomic whole-file replacement, in which WriteFileAtomically and TAtomicFile put new
 * content in a file beside the target and sync it before it takes the target's place, so a failed
 * save leaves the old content and no second file. The test program defines its own fsync and
 * fdatasync, and each of them calls a shared watch hook before the real system call, which lets
 * one test look at the disk at the moment of every sync. Another test injects write and sync
 * errors through the lambdas a TFileWrites carries.
 */
#include "rtl/AtomicFile.h"
#include "rtl/Classes.h"
#include "rtl/Files.h"

#include "FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <functional>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

// Every sync of this test program passes here first, so that a test can see what was on disk at
// that moment; then the system does it.
namespace {
std::function<void(int fd)>& SyncWatch()
{
    // A function-local static exists before its first use, whatever order globals start in, and it
    // is empty until a test sets it, so syncs pass straight through.
    static std::function<void(int fd)> watch;
    return watch;
}
}  // namespace

extern "C" int fsync(int fd)
{
    if (SyncWatch()) SyncWatch()(fd);
    // The kernel is reached through syscall because calling fsync here would call this same
    // function again.
    return int(::syscall(SYS_fsync, fd));
}

extern "C" int fdatasync(int fd)
{
    if (SyncWatch()) SyncWatch()(fd);
    // Covering fdatasync too means a save that syncs only its data is still seen.
    return int(::syscall(SYS_fdatasync, fd));
}

namespace {

QByteArray Contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(AtomicFile, ReplacesTheWholeFileAndLeavesNothingBeside)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(u"mem.txt"_s);
    ASSERT_TRUE(WriteFileAtomically(target, "old"));
    // The first call creates the target and the second replaces an existing one, which is the case
    // a file beside the target exists for.
    ASSERT_TRUE(WriteFileAtomically(target, "new content"));
    EXPECT_EQ(Contents(target), "new content");
    // QDir::Hidden is included so that a dot-named leftover would also be listed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"mem.txt"_s});
}

TEST(AtomicFile, AFailedWriteLeavesTheOldFileAndNoPartialOne)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(u"page.bmp"_s);
    ASSERT_TRUE(WriteFileAtomically(target, "old"));
    String error;
    {
        // The inner block ends FileSizeLimit's scope before any check below runs.
        FileSizeLimit full(4096);
        EXPECT_FALSE(WriteFileAtomically(target, QByteArray(100000, 'x'), &error));
    }
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(Contents(target), "old");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"page.bmp"_s});

    // A folder that does not exist: nothing is created, the reason is told.
    EXPECT_FALSE(WriteFileAtomically(dir.filePath(u"no/such/file"_s), "x", &error));
    // The reason is the system's text for the failed open, carried into error.
    EXPECT_TRUE(error.contains(u"No such file or directory"_s)) << error.toStdString();
}

TEST(AtomicFile, RoutedWritesAndSyncCarryTheContentAndTheirFailuresLeaveTheTarget)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(u"table.px"_s);
    ASSERT_TRUE(WriteFileAtomically(target, "old"));
    struct Case {
        int writeError, syncError;
    };
    // The cases are all success, the write returning ENOSPC, and the sync returning EIO. The trace
    // value is whichever error is set, or 0 for success.
    for (const Case c : {Case{0, 0}, Case{ENOSPC, 0}, Case{0, EIO}}) {
        SCOPED_TRACE(c.writeError + c.syncError);
        std::vector<qint64> offsets;
        int syncs = 0;
        // Each routed call returns an errno, with 0 for success. The write records its offset,
        // then either returns the injected error without writing or writes with pwrite.
        TFileWrites routed{[&](int fd, const char* data, qint64 count, qint64 offset) {
                               offsets.push_back(offset);
                               if (c.writeError) return c.writeError;
                               return ::pwrite(fd, data, size_t(count), offset) == count ? 0 : errno;
                           },
                           [&](int fd) {
                               ++syncs;
                               return c.syncError ? c.syncError : (::fsync(fd) == 0 ? 0 : errno);
                           }};
        TAtomicFile file(target, routed);
        // The && chain stops at the first failure. With ENOSPC the first Write fails, so offsets
        // is {0} and there is no sync. Otherwise "new " is 4 bytes long, so the second write lands
        // at offset 4.
        const bool ok = file.Open() && file.Write("new ") && file.Write("content") && file.Commit();
        EXPECT_EQ(ok, c.writeError == 0 && c.syncError == 0);
        EXPECT_EQ(Contents(target), ok ? QByteArray("new content") : QByteArray("old"));
        EXPECT_EQ(offsets, c.writeError ? std::vector<qint64>{0} : (std::vector<qint64>{0, 4}));
        EXPECT_EQ(syncs, c.writeError ? 0 : 1);
        if (!ok) {
            // strerror of the one nonzero error is the text ErrorString must contain.
            EXPECT_TRUE(file.ErrorString().contains(String::fromLocal8Bit(std::strerror(c.writeError + c.syncError))));
        }
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"table.px"_s});
        // The target is reset to "old" so every case starts from the same file.
        ASSERT_TRUE(WriteFileAtomically(target, "old"));
    }
}

// The program's whole-file saves (mem.txt through the string list, archive pictures, copies)
// sync the new content before it takes the old file's place: at the sync of the file beside the
// target, that file holds all of the new content and the target still the old.
TEST(AtomicFile, TheNewContentIsSyncedBeforeItTakesTheOldOnesPlace)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(u"mem.txt"_s), source = dir.filePath(u"source.bmp"_s);
    ASSERT_TRUE(WriteFileAtomically(source, "BM picture"));
    struct Case {
        const char* what;
        std::function<bool()> save;
        QByteArray content;
    };
    // Each expected content is the exact bytes on disk. For the string list that is the encoded
    // line followed by CR LF.
    const Case cases[] = {
        {"a whole file", [&] { return WriteFileAtomically(target, "new content"); }, "new content"},
        {"a string list",
         [&] {
             TStringList lines;
             lines.Add(u"ново"_s);
             lines.SaveToFile(target);
             return true;
         },
         "\xED\xEE\xE2\xEE\r\n"},
        {"a copy", [&] { return CopyFile(source, target, false); }, "BM picture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WriteFileAtomically(target, "old"));
        struct Seen {
            QByteArray synced, target;
        };
        std::vector<Seen> seen;
        // The descriptor's path is resolved through /proc/self/fd, and only regular files other
        // than the target are recorded, so syncs of a folder or of the target itself are not
        // counted.
        SyncWatch() = [&](int fd) {
            const QString path = QFile::symLinkTarget(u"/proc/self/fd/"_s + QString::number(fd));
            if (QFileInfo(path).isFile() && path != target) seen.push_back({Contents(path), Contents(target)});
        };
        const bool saved = c.save();
        // Clearing the hook at once stops syncs in the next case's setup from being recorded and
        // keeps the lambda from using locals that have gone out of scope.
        SyncWatch() = {};
        ASSERT_TRUE(saved);
        EXPECT_EQ(Contents(target), c.content);
        ASSERT_EQ(seen.size(), 1u) << "the new file is synced once";
        EXPECT_EQ(seen[0].synced, c.content);
        EXPECT_EQ(seen[0].target, "old") << "synced only after it took the old file's place";
    }
}

}  // namespace
