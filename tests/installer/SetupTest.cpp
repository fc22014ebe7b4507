// SETUP.EXE: the desktop menu entry for the installed program, and its failures told in a
// message box where a desktop user sees them.
#include "Setup.h"

#include "rtl/Files.h"
#include "ui/Ui.h"
#include "ui/testing/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class Setup : public testing::Test {
protected:
    void SetUp() override
    {
        qputenv("TALLORA_DRIVE_C", drive.path().toLocal8Bit());
        qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    }
    void TearDown() override
    {
        ResetApplication();
        qunsetenv("TALLORA_DRIVE_C");
        qunsetenv("XDG_DATA_HOME");
    }
    void installProgram()
    {
        QDir(drive.path()).mkpath(u"Program Files/Tallora 2007"_s);
        QFile program(installFolder + u"/Tallora2007.exe"_s);
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    }

    QTemporaryDir drive, home;
    const QString installFolder = drive.filePath(u"Program Files/Tallora 2007"_s);
    const QString entry = home.filePath(u"applications/tallora2007.desktop"_s);
    ScriptedDialogs dialogs;
};

TEST_F(Setup, PutsTheInstalledProgramInTheDesktopMenu)
{
    installProgram();
    ASSERT_EQ(installer::RunSetup(), 0);
    QFile file(entry);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains(u"\nExec=\""_s + installFolder + u"/Tallora2007.exe\"\n"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"\nPath="_s + installFolder + u"\n"_s)) << text.toStdString();
}

TEST_F(Setup, FailuresAreToldInAMessageBox)
{
    struct Case {
        const char* what;
        bool installed;
        const char* occupying;  // a folder or file in the way of the entry
        QString text;
    };
    const Case cases[] = {
        {"no program installed", false, nullptr, u"Програмата не е инсталирана: липсва "_s},
        {"the menu folder is a file", true, "applications", u"Записът в менюто на работния плот не може да бъде създаден"_s},
        {"the entry's name is a folder", true, "applications/tallora2007.desktop/",
         u"Записът в менюто на работния плот не може да бъде създаден"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(drive.path()).removeRecursively();
        QDir(home.path()).removeRecursively();
        QDir().mkpath(drive.path());
        QDir().mkpath(home.path());
        if (c.installed)
            installProgram();
        if (c.occupying) {
            const QString path = home.filePath(QString::fromUtf8(c.occupying));
            if (path.endsWith(u'/'))
                QDir().mkpath(path);
            else
                QFile(path).open(QIODevice::WriteOnly);
        }
        const auto& box = dialogs.expectMessageBox(c.text, MB_ICONERROR).containing();
        EXPECT_EQ(installer::RunSetup(), 1);
        EXPECT_TRUE(box.shown());
        EXPECT_FALSE(QFileInfo(entry).isFile());
    }
}

}  // namespace
