// SETUP.EXE: the desktop menu entry for the installed program, and its failures told in a
// message box where a desktop user sees them.
#include "Setup.h"

#include "rtl/Files.h"
#include "ui/Ui.h"
#include "ui/testing/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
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
    // The program file and the four catalogue tables, but for `left`.
    void installProgram(const char* left = "") { installProgramIn(installFolder, left); }
    static void installProgramIn(const QString& folder, const char* left = "")
    {
        QDir().mkpath(folder + u"/DB"_s);
        for (const char* file : {"Tallora2007.exe", "DB/Firm.db", "DB/Details.db", "DB/customer.db", "DB/stock.db"}) {
            QFile installed(folder + u"/"_s + QString::fromUtf8(file));
            if (qstrcmp(file, left) != 0)
                ASSERT_TRUE(installed.open(QIODevice::WriteOnly));
        }
    }
    QString entryText() const
    {
        QFile file(entry);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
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
    const QString text = entryText();
    EXPECT_TRUE(text.contains(u"\nExec=\""_s + installFolder + u"/Tallora2007.exe\"\n"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"\nPath="_s + installFolder + u"\n"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"\nIcon="_s + installFolder + u"/data/doc/icon.png\n"_s)) << text.toStdString();
    // The desktop ties the program's windows to the entry by their class, the program file's name.
    EXPECT_TRUE(text.contains(u"\nStartupWMClass=Tallora2007.exe\n"_s)) << text.toStdString();
}

// The value of a key as the desktop reads it back: the string escapes undone.
QString StringValue(const QString& text, const QString& key)
{
    const qsizetype start = text.indexOf(u"\n"_s + key + u"="_s) + key.size() + 2;
    const QString raw = text.mid(start, text.indexOf(u'\n', start) - start);
    QString value;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] != u'\\' || i + 1 == raw.size()) {
            value += raw[i];
            continue;
        }
        const QChar next = raw[++i];
        value += next == u's' ? u' ' : next == u'n' ? u'\n' : next == u't' ? u'\t' : next == u'r' ? u'\r' : next;
    }
    return value;
}

// The arguments of an Exec value as a launcher splits them: blanks separate, double quotes group,
// a backslash inside quotes takes the next character as it is, "%%" is one "%".
QStringList ExecArguments(const QString& exec)
{
    QStringList arguments;
    QString current;
    bool quoted = false, any = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted && c == u'\\' && i + 1 < exec.size())
            current += exec[++i];
        else if (c == u'"')
            quoted = !quoted, any = true;
        else if (c == u'%' && i + 1 < exec.size() && exec[i + 1] == u'%')
            current += exec[++i];
        else if (c == u' ' && !quoted) {
            if (any)
                arguments << current;
            current.clear();
            any = false;
        } else
            current += c, any = true;
    }
    if (any)
        arguments << current;
    return arguments;
}

// An install folder whose path holds what the desktop entry's rules reserve: the entry passes the
// desktop's own check, and the launcher gets the program's path and folder back exactly.
TEST_F(Setup, AnInstallPathWithReservedCharactersReachesTheLauncherAsItIs)
{
    const QString validator = QStandardPaths::findExecutable(u"desktop-file-validate"_s);
    ASSERT_FALSE(validator.isEmpty()) << "desktop-file-validate is missing: run scripts/setup";
    for (const QString& name : {u"a $HOME b"_s, u"`id`"_s, u"100% %f"_s, u"say \"hi\""_s, u"back\\slash \\\\"_s,
                                u"tab\tand ;&|<>*?#()~'"_s}) {
        SCOPED_TRACE(name.toStdString());
        QTemporaryDir root;
        const QString driveC = root.filePath(name);
        ASSERT_TRUE(QDir().mkpath(driveC));
        qputenv("TALLORA_DRIVE_C", QFile::encodeName(driveC));
        const QString folder = driveC + u"/Program Files/Tallora 2007"_s;
        installProgramIn(folder);
        ASSERT_EQ(installer::RunSetup(), 0);
        const QString text = entryText();
        EXPECT_EQ(ExecArguments(StringValue(text, u"Exec"_s)), QStringList{folder + u"/Tallora2007.exe"_s}) << text.toStdString();
        EXPECT_EQ(StringValue(text, u"Path"_s), folder);
        EXPECT_EQ(StringValue(text, u"Icon"_s), folder + u"/data/doc/icon.png"_s);
        QProcess check;
        check.start(validator, {entry});
        ASSERT_TRUE(check.waitForFinished(30000));
        EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().toStdString() << text.toStdString();
        EXPECT_EQ(check.readAllStandardOutput(), "") << text.toStdString();
    }
}

TEST_F(Setup, FailuresAreToldInAMessageBox)
{
    struct Case {
        const char* what;
        const char* installedBut;  // null: nothing installed; else all but this file
        const char* occupying;  // a folder or file in the way of the entry
        QString text;
    };
    const Case cases[] = {
        {"no program installed", nullptr, nullptr, u"Програмата не е инсталирана: липсва "_s},
        {"a catalogue table missing", "DB/customer.db", nullptr, u"липсва "_s + drive.filePath(u"Program Files/Tallora 2007/DB/customer.db"_s)},
        {"the menu folder is a file", "", "applications", u"Записът в менюто на работния плот не може да бъде създаден"_s},
        {"the entry's name is a folder", "", "applications/tallora2007.desktop/",
         u"Записът в менюто на работния плот не може да бъде създаден"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(drive.path()).removeRecursively();
        QDir(home.path()).removeRecursively();
        QDir().mkpath(drive.path());
        QDir().mkpath(home.path());
        if (c.installedBut)
            installProgram(c.installedBut);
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
