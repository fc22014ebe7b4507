#include "rtl/AtomicFile.h"

#include "FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <unistd.h>

#include <gtest/gtest.h>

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
    ASSERT_TRUE(WriteFileAtomically(target, "new content"));
    EXPECT_EQ(Contents(target), "new content");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"mem.txt"_s});
}

TEST(AtomicFile, AFailedWriteLeavesTheOldFileAndNoPartialOne)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(u"page.bmp"_s);
    ASSERT_TRUE(WriteFileAtomically(target, "old"));
    String error;
    {
        FileSizeLimit full(4096);
        EXPECT_FALSE(WriteFileAtomically(target, QByteArray(100000, 'x'), &error));
    }
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(Contents(target), "old");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"page.bmp"_s});

    // A folder that does not exist: nothing is created, the reason is told.
    EXPECT_FALSE(WriteFileAtomically(dir.filePath(u"no/such/file"_s), "x", &error));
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
    for (const Case c : {Case{0, 0}, Case{ENOSPC, 0}, Case{0, EIO}}) {
        SCOPED_TRACE(c.writeError + c.syncError);
        std::vector<qint64> offsets;
        int syncs = 0;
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
        const bool ok = file.Open() && file.Write("new ") && file.Write("content") && file.Commit();
        EXPECT_EQ(ok, c.writeError == 0 && c.syncError == 0);
        EXPECT_EQ(Contents(target), ok ? QByteArray("new content") : QByteArray("old"));
        EXPECT_EQ(offsets, c.writeError ? std::vector<qint64>{0} : (std::vector<qint64>{0, 4}));
        EXPECT_EQ(syncs, c.writeError ? 0 : 1);
        if (!ok) {
            EXPECT_TRUE(file.ErrorString().contains(String::fromLocal8Bit(std::strerror(c.writeError + c.syncError))));
        }
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"table.px"_s});
        ASSERT_TRUE(WriteFileAtomically(target, "old"));
    }
}

}  // namespace
