/*
 * Tests how Windows-style paths map onto the folder named by TALLORA_DRIVE_C, matching every name
 * regardless of case, and the file functions that take such paths. The fixture points the variable
 * at a temporary folder and restores the working directory in TearDown, because SetCurrentDir
 * changes it for the whole process.
 */
#include "rtl/Files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A temporary drive C holding an install folder whose names differ in case from the program's.
class Paths : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("TALLORA_DRIVE_C", drive_.path().toLocal8Bit());
        savedCwd_ = QDir::currentPath();
        // The names on disk differ in case from the ones the tests pass, so every match proves
        // that case is ignored.
        QDir(drive_.path()).mkpath(u"program files/TALLORA 2007/db"_s);
        Touch(u"program files/TALLORA 2007/db/FIRM.DB"_s);
    }
    void TearDown() override
    {
        QDir::setCurrent(savedCwd_);
        qunsetenv("TALLORA_DRIVE_C");
    }
    void Touch(const String& relative, const QByteArray& content = "x")
    {
        QFile f(drive_.filePath(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    String Native(const String& relative) const { return drive_.filePath(relative); }

    QTemporaryDir drive_;
    QString savedCwd_;
};

TEST_F(Paths, WindowsNamesMapOntoDriveCWithoutRegardToCase)
{
    const struct {
        const char16_t* windows;
        const char16_t* native;  // relative to drive C
    } cases[] = {
        {u"C:\\Program Files\\Tallora 2007\\DB\\Firm.db", u"program files/TALLORA 2007/db/FIRM.DB"},
        {u"c:/program files/tallora 2007/db/firm.DB", u"program files/TALLORA 2007/db/FIRM.DB"},
        {u"C:\\Program Files\\Tallora 2007\\DB\\\\new.bmp", u"program files/TALLORA 2007/db/new.bmp"},
        {u"C:\\", u""},
    };
    // Existing names take their case from the disk, while new.bmp keeps its own. A doubled
    // backslash collapses into one. cleanPath removes the trailing slash of the root that "C:\"
    // maps to.
    for (const auto& c : cases)
        EXPECT_EQ(QDir::cleanPath(ToNativePath(String::fromUtf16(c.windows))),
                  QDir::cleanPath(Native(String::fromUtf16(c.native))))
            << String::fromUtf16(c.windows).toStdString();
    // Z: maps onto the file system root.
    EXPECT_EQ(ToNativePath(u"Z:\\tmp"_s), u"/tmp"_s);
    EXPECT_TRUE(FileExists(u"C:\\PROGRAM FILES\\tallora 2007\\Db\\firm.db"_s));
    EXPECT_FALSE(FileExists(u"C:\\Program Files\\Tallora 2007\\DB"_s));
    EXPECT_TRUE(DirectoryExists(u"C:\\Program Files\\Tallora 2007\\DB"_s));
}

TEST_F(Paths, TheCurrentDirectoryIsShownInTheWindowsView)
{
    ASSERT_TRUE(SetCurrentDir(u"C:\\Program Files\\Tallora 2007"_s));
    // The folder names come back as they are on disk.
    EXPECT_EQ(GetCurrentDir(), u"C:\\program files\\TALLORA 2007"_s);
    EXPECT_TRUE(FileExists(u"DB\\Firm.db"_s));  // relative to the working directory
    ASSERT_TRUE(SetCurrentDir(u"C:\\"_s));
    EXPECT_EQ(GetCurrentDir(), u"C:\\"_s);
    QDir::setCurrent(u"/tmp"_s);
    // A working directory outside drive C shows under Z:.
    EXPECT_EQ(GetCurrentDir(), u"Z:\\tmp"_s);
}

TEST_F(Paths, FileFunctionsReportFailureInsteadOfOverwriting)
{
    ASSERT_TRUE(SetCurrentDir(u"C:\\Program Files\\Tallora 2007"_s));
    Touch(u"program files/TALLORA 2007/a.txt"_s, "new");
    Touch(u"program files/TALLORA 2007/b.txt"_s, "old");

    // An existing b.txt blocks the first copy. The third copy overwrites b.txt through "B.TXT"
    // because case is ignored, which is why b.txt then reads "new".
    EXPECT_FALSE(CopyFile(u"a.txt"_s, u"b.txt"_s, true));
    EXPECT_TRUE(CopyFile(u"a.txt"_s, u"c.txt"_s, true));
    EXPECT_TRUE(CopyFile(u"a.txt"_s, u"B.TXT"_s, false));
    QFile b(Native(u"program files/TALLORA 2007/b.txt"_s));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    EXPECT_EQ(b.readAll(), QByteArray("new"));

    EXPECT_FALSE(RenameFile(u"a.txt"_s, u"c.txt"_s));  // the target exists
    EXPECT_TRUE(RenameFile(u"a.txt"_s, u"d.txt"_s));
    EXPECT_FALSE(FileExists(u"a.txt"_s));
    // "D.txt" finds d.txt. The second delete fails because the file is gone.
    EXPECT_TRUE(DeleteFile(u"D.txt"_s));
    EXPECT_FALSE(DeleteFile(u"d.txt"_s));
    EXPECT_FALSE(DeleteFile(u"DB"_s));  // a folder is no file

    EXPECT_TRUE(ForceDirectories(u"C:\\x\\y\\z"_s));
    EXPECT_TRUE(DirectoryExists(u"C:\\X\\Y\\Z"_s));
    // CreateDir fails because ForceDirectories already made the folder.
    EXPECT_FALSE(CreateDir(u"C:\\x"_s));
    EXPECT_EQ(ExtractFileName(u"C:\\a\\b.exe"_s), u"b.exe"_s);
    // The folder part keeps its trailing backslash.
    EXPECT_EQ(ExtractFilePath(u"C:\\a\\b.exe"_s), u"C:\\a\\"_s);
}

}  // namespace
