#include "rtl/AtomicFile.h"

#include "FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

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

}  // namespace
