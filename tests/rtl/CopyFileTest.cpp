// Copying over an existing file: the target holds its old content or the whole new one, never
// less, whatever goes wrong on the way.
#include "rtl/Files.h"

#include "FileSizeLimit.h"
#include "PermissionsBind.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

QByteArray Contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// ASSERT inside a void helper returns only from the helper, and the test goes on.
void Write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

class CopyFileTest : public testing::Test {
protected:
    void SetUp() override { Lay(); }
    // A case may leave the target folder read-only, so its write permission is restored before the
    // temporary folder is removed.
    void TearDown() override { Unlock(); }

    // The medium's program file and the one installed before.
    void Lay()
    {
        QDir(dir.path()).mkpath(u"medium"_s);
        QDir(dir.path()).mkpath(u"target"_s);
        Write(source, QByteArray(200 * 1024, 'n'));
        // The source is owner-executable so that the copy's permissions can be checked.
        QFile::setPermissions(source, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        Write(target, "the program installed before");
    }
    void Unlock()
    {
        QFile::setPermissions(dir.filePath(u"target"_s), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QTemporaryDir dir;
    const QString source = dir.filePath(u"medium/Tallora2007.exe"_s);
    const QString target = dir.filePath(u"target/Tallora2007.exe"_s);
};

TEST_F(CopyFileTest, ReplacesTheTargetWholeWithTheSourcesPermissions)
{
    ASSERT_TRUE(CopyFile(source, target, false));
    EXPECT_EQ(Contents(target), Contents(source));
    EXPECT_TRUE(QFileInfo(target).isExecutable());
    // Only the target is listed, so nothing was left beside it.
    EXPECT_EQ(QDir(dir.filePath(u"target"_s)).entryList(QDir::Files | QDir::Hidden), QStringList{u"Tallora2007.exe"_s});

    Write(source, "newer");
    // The target exists and fail-if-exists is set, so the copy is refused. The size is still the
    // first copy's 200*1024 bytes, not the length of "newer".
    EXPECT_FALSE(CopyFile(source, target, true));  // fail-if-exists leaves it alone
    EXPECT_EQ(Contents(target).size(), 200 * 1024);
}

TEST_F(CopyFileTest, AFailedCopyLeavesTheOldTargetByteForByte)
{
    struct Case {
        const char* what;
        std::function<QString()> prepare;  // gives the source to copy
        std::function<std::shared_ptr<void>()> during;
    };
    // Each case's guard is held in a shared_ptr<void>, which is empty when a case needs none.
    const auto nothing = [] { return std::shared_ptr<void>(); };
    const Case cases[] = {
        {"a source that cannot be opened",
         [&] {
             // With every permission cleared, the source cannot be opened.
             QFile::setPermissions(source, QFileDevice::Permissions());
             return source;
         },
         [] { return std::make_shared<PermissionsBind>(); }},
        {"a source whose reading fails on the way", [] { return u"/proc/self/mem"_s; }, nothing},
        {"a source that is a folder", [&] { return dir.filePath(u"medium"_s); }, nothing},
        {"a target folder that refuses new files",
         [&] {
             QFile::setPermissions(dir.filePath(u"target"_s), QFile::ReadOwner | QFile::ExeOwner);
             return source;
         },
         [] { return std::make_shared<PermissionsBind>(); }},
        {"a disk that fills up before the larger new file is in",
         [&] { return source; }, [] { return std::make_shared<FileSizeLimit>(64 * 1024); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Source and target are laid out again because the last case may have changed them.
        Lay();
        const QString from = c.prepare();
        {
            // The guard lives only in this block, so the fault is undone before the target is
            // read.
            const auto fault = c.during();
            EXPECT_FALSE(CopyFile(from, target, false));
        }
        EXPECT_EQ(Contents(target), "the program installed before");
        EXPECT_EQ(QDir(dir.filePath(u"target"_s)).entryList(QDir::Files | QDir::Hidden),
                  QStringList{u"Tallora2007.exe"_s});
        Unlock();
    }
}

}  // namespace
