// The installation medium that make-medium lays out, installed twice by the installer's routine.
#include "Install.h"
#include "Unit2.h"

#include "rtl/Shell.h"
#include "ui/testing/ScriptedDialogs.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray Content(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(Medium, InstallsTheProgramAndItsTablesAndASecondInstallKeepsTheTables)
{
    QTemporaryDir drive, work;
    const QString medium = work.filePath(u"medium"_s);
    ASSERT_EQ(QProcess::execute(QStringLiteral(MAKE_MEDIUM_TOOL), {medium}), 0);
    for (const char* file : {"Install.exe", "Setup/SETUP.EXE", "install.txt", "Tallora/Tallora2007.exe"})
        EXPECT_TRUE(QFileInfo::exists(medium + u"/"_s + QString::fromUtf8(file))) << file;

    qputenv("TALLORA_DRIVE_C", drive.path().toLocal8Bit());
    const QString saved = QDir::currentPath();
    QDir::setCurrent(medium);
    ShellRecorder shell;
    SetShellBackend(&shell);
    ScriptedDialogs dialogs;
    installer::StartInstaller();

    installer::Form2->SpeedButton1->UserClick();
    const QString installed = drive.filePath(u"Program Files/Tallora 2007"_s);
    EXPECT_EQ(Content(installed + u"/Tallora2007.exe"_s), Content(medium + u"/Tallora/Tallora2007.exe"_s));
    QStringList tables;
    for (QDirIterator it(installed + u"/DB"_s, QDir::Files); it.hasNext();)
        tables << QFileInfo(it.next()).fileName();
    tables.sort();
    EXPECT_EQ(tables, (QStringList{u"Details.db"_s, u"Firm.MB"_s, u"Firm.db"_s, u"customer.db"_s, u"stock.MB"_s,
                                   u"stock.db"_s}));
    EXPECT_TRUE(QFileInfo::exists(installed + u"/data/menu/own-firms.png"_s));

    // The user's tables and memo files have changed since; installing again keeps them.
    for (const QString& table : tables) {
        QFile f(installed + u"/DB/"_s + table);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("user's data");
    }
    installer::Form2->SpeedButton1->UserClick();
    for (const QString& table : tables)
        EXPECT_TRUE(Content(installed + u"/DB/"_s + table).endsWith("user's data")) << table.toStdString();

    ResetApplication();
    SetShellBackend(nullptr);
    QDir::setCurrent(saved);
    qunsetenv("TALLORA_DRIVE_C");
}

}  // namespace
