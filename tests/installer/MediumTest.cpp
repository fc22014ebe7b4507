// The installation medium that make-medium lays out, copied to a fresh folder away from the build
// and source trees and installed from there, twice, by the installer's routine.
#include "Install.h"
#include "Unit1.h"
#include "Unit2.h"

#include "rtl/Files.h"
#include "rtl/Shell.h"
#include "ui/testing/ScriptedDialogs.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Gives an empty array when the file cannot be opened.
QByteArray Content(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Gives the sorted relative paths, with forward slashes, of every file at any depth below folder,
// so that lists compare whatever order the listing has.
QStringList FilesBelow(const QString& folder)
{
    QStringList files;
    for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

// A medium made by make-medium, copied file by file into a fresh folder; the made one is gone.
class Medium : public testing::Test {
protected:
    void SetUp() override
    {
        // make-medium writes into a temporary folder that is deleted when SetUp returns, so the
        // tests see only the copy, in another place.
        QTemporaryDir made;
        const QString original = made.filePath(u"medium"_s);
        // The tool gets the output folder as its only argument and must exit with 0.
        ASSERT_EQ(QProcess::execute(QStringLiteral(MAKE_MEDIUM_TOOL), {original}), 0);
        for (const QString& file : FilesBelow(original)) {
            QDir(medium).mkpath(QFileInfo(file).path());
            ASSERT_TRUE(CopyFile(original + u"/"_s + file, medium + u"/"_s + file, true)) << file.toStdString();
        }
        qputenv("TALLORA_DRIVE_C", drive.path().toLocal8Bit());
        saved = QDir::currentPath();
        // The medium becomes current, as when the installer is started from it.
        QDir::setCurrent(medium);
        SetShellBackend(&shell);
        // The routine stands for the copied Install.exe.
        Application->SetExeName(ToWindowsPath(medium + u"/Install.exe"_s));
    }
    void TearDown() override
    {
        ResetApplication();
        SetShellBackend(nullptr);
        QDir::setCurrent(saved);
        qunsetenv("TALLORA_DRIVE_C");
    }

    QTemporaryDir drive, copy;
    // Members are initialised in declaration order, so copy and drive exist before these paths are
    // taken from them.
    const QString medium = copy.filePath(u"medium"_s);
    const QString installed = drive.filePath(u"Program Files/Tallora 2007"_s);
    QString saved;
    ShellRecorder shell;
    ScriptedDialogs dialogs;
};

TEST_F(Medium, ACopyInstallsTheProgramWithItsPicturesAndTablesAndASecondInstallKeepsTheTables)
{
    // The medium holds the installer, the set-up program, the list, the program file under
    // Tallora, and the installer's pictures and agreement under data.
    for (const char* file : {"Install.exe", "Setup/SETUP.EXE", "install.txt", "Tallora/Tallora2007.exe",
                             "data/installer/background.png", "data/installer/agreement.txt"})
        EXPECT_TRUE(QFileInfo::exists(medium + u"/"_s + QString::fromUtf8(file))) << file;

    installer::StartInstaller();
    EXPECT_EQ(installer::Form1->Image1->Picture()->Width(), 735);
    EXPECT_TRUE(installer::Form2->RichEdit1->Text().contains(u"„Съгласен съм“"_s));

    installer::Form2->SpeedButton1->UserClick();
    // The list's entries start with Tallora, which the target drops, so Tallora/Tallora2007.exe is
    // installed as Tallora2007.exe.
    EXPECT_EQ(Content(installed + u"/Tallora2007.exe"_s), Content(medium + u"/Tallora/Tallora2007.exe"_s));
    EXPECT_TRUE(QFileInfo(installed + u"/Tallora2007.exe"_s).isExecutable());
    QStringList tables = FilesBelow(installed + u"/DB"_s);
    EXPECT_EQ(tables, (QStringList{u"Details.db"_s, u"Firm.MB"_s, u"Firm.db"_s, u"customer.db"_s, u"stock.MB"_s,
                                   u"stock.db"_s}));
    // Every picture the program shows is in the install folder, beside the program file.
    for (const QString& picture : FilesBelow(medium + u"/Tallora/data"_s))
        EXPECT_EQ(Content(installed + u"/data/"_s + picture), Content(medium + u"/Tallora/data/"_s + picture))
            << picture.toStdString();
    EXPECT_TRUE(QFileInfo::exists(installed + u"/data/menu/own-firms.png"_s));

    // The user's tables and memo files have changed since; installing again keeps them.
    for (const QString& table : tables) {
        QFile f(installed + u"/DB/"_s + table);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("user's data");
    }
    // Appending keeps each table's first content. endsWith then shows that the second install did
    // not replace them.
    installer::Form2->SpeedButton1->UserClick();
    for (const QString& table : tables)
        EXPECT_TRUE(Content(installed + u"/DB/"_s + table).endsWith("user's data")) << table.toStdString();
}

TEST_F(Medium, InstallsWithoutAWindowFromTheCopy)
{
    QProcess install;
    install.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    // The tool runs the same install with no window. It inherits this process's environment, which
    // holds the TALLORA_DRIVE_C set in SetUp, so it installs into the same temporary drive.
    install.start(QStringLiteral(INSTALL_MEDIUM_TOOL), {medium});
    // A tool that hangs fails the test after 30 seconds instead of blocking it.
    ASSERT_TRUE(install.waitForFinished(30000));
    EXPECT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
    EXPECT_EQ(Content(installed + u"/Tallora2007.exe"_s), Content(medium + u"/Tallora/Tallora2007.exe"_s));
}

TEST_F(Medium, InstallingWithoutAWindowTellsWhatWasNotInstalledAndFails)
{
    // Without customer.db the tool exits with 1 and names the entry on standard error in the same
    // form as the box. It still installs the rest.
    ASSERT_TRUE(QFile::remove(medium + u"/Tallora/DB/customer.db"_s));
    QProcess install;
    install.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    install.start(QStringLiteral(INSTALL_MEDIUM_TOOL), {medium});
    ASSERT_TRUE(install.waitForFinished(30000));
    EXPECT_EQ(install.exitCode(), 1);
    const QString told = QString::fromUtf8(install.readAllStandardError());
    EXPECT_TRUE(told.contains(u"\nTallora\\DB\\customer.db: липсва на инсталационния носител\n"_s)) << told.toStdString();
    EXPECT_EQ(Content(installed + u"/Tallora2007.exe"_s), Content(medium + u"/Tallora/Tallora2007.exe"_s));
}

TEST_F(Medium, WithoutItsPicturesTheInstallerNamesTheMissingFileOnTheMedium)
{
    // With data renamed, the installer's background picture is missing. StartInstaller throws an
    // Exception whose message names the full path where it looked.
    ASSERT_TRUE(QDir(medium).rename(u"data"_s, u"elsewhere"_s));
    try {
        installer::StartInstaller();
        ADD_FAILURE() << "the installer started without its pictures";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith(u"Cannot open file \""_s + medium + u"/data/installer/background.png\""_s))
            << e.Message().toStdString();
    }
}

}  // namespace
