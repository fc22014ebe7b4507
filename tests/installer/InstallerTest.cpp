// The installer as a user meets it: the welcome screen's buttons, the agreement screen and the
// install routine, on a temporary drive C and an installation medium in a temporary folder.
#include "Install.h"
#include "Unit1.h"
#include "Unit2.h"

#include "rtl/Cp1251.h"
#include "rtl/Shell.h"
#include "ui/testing/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace installer;

namespace {

class Installer : public testing::Test {
protected:
    void SetUp() override
    {
        qputenv("TALLORA_DRIVE_C", drive.path().toLocal8Bit());
        savedCwd = QDir::currentPath();
        QDir::setCurrent(medium.path());
        SetShellBackend(&shell);
        ResetQuitPosted();
        StartInstaller();
    }
    void TearDown() override
    {
        ResetApplication();
        SetShellBackend(nullptr);
        QDir::setCurrent(savedCwd);
        qunsetenv("TALLORA_DRIVE_C");
    }

    void Write(const QString& mediumPath, const QByteArray& content)
    {
        QDir(medium.path()).mkpath(QFileInfo(mediumPath).path());
        QFile f(medium.filePath(mediumPath));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    void WriteList(const QStringList& entries)
    {
        QByteArray bytes;
        for (const QString& e : entries)
            bytes += Cp1251::Encode(e) + "\r\n";
        Write(u"install.txt"_s, bytes);
    }
    QString Installed(const QString& relative) const
    {
        return drive.filePath(u"Program Files/Tallora 2007/"_s + relative);
    }
    QByteArray InstalledContent(const QString& relative) const
    {
        QFile f(Installed(relative));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    void Agree() { Form2->SpeedButton1->UserClick(); }
    static bool SameImage(TImage* a, TImage* b)
    {
        return a->Picture()->Bitmap()->Image() == b->Picture()->Bitmap()->Image();
    }

    QTemporaryDir drive, medium;
    QString savedCwd;
    ShellRecorder shell;
    ScriptedDialogs dialogs;
};

TEST_F(Installer, CopiesTheListedTreeAndKeepsTablesOnASecondInstall)
{
    Write(u"Medium/Tallora2007.exe"_s, "program 1");
    Write(u"Medium/DB/Firm.db"_s, "firms 1");
    Write(u"Medium/DB/Firm.MB"_s, "firm blobs 1");
    Write(u"Medium/DB/STOCK.DB"_s, "stock 1");  // upper case: no "db" in the entry
    Write(u"Medium/README"_s, "a file without a dot");
    Write(u"Medium/v1.0/notes.txt"_s, "inside a folder with a dot");
    WriteList({u"Medium\\DB"_s, u"Medium\\Tallora2007.exe"_s, u"Medium\\DB\\Firm.db"_s, u"Medium\\DB\\Firm.MB"_s,
               u"Medium\\DB\\STOCK.DB"_s, u""_s, u"Docs"_s, u"Medium\\README"_s, u"Medium\\v1.0"_s,
               u"Medium\\v1.0\\notes.txt"_s});

    Form1->Label1->UserClick();
    ASSERT_TRUE(Form2->Visible());
    Agree();

    EXPECT_EQ(InstalledContent(u"Tallora2007.exe"_s), "program 1");
    EXPECT_EQ(InstalledContent(u"DB/Firm.db"_s), "firms 1");
    EXPECT_EQ(InstalledContent(u"DB/Firm.MB"_s), "firm blobs 1");
    EXPECT_EQ(InstalledContent(u"DB/STOCK.DB"_s), "stock 1");
    EXPECT_TRUE(QFileInfo(Installed(u"Docs"_s)).isDir());
    EXPECT_TRUE(QFileInfo(Installed(u"README"_s)).isDir());  // no "." names a folder
    EXPECT_FALSE(QFileInfo::exists(Installed(u"v1.0"_s)));   // a "." names a file: the copy fails
    EXPECT_FALSE(QFileInfo::exists(Installed(u"v1.0/notes.txt"_s)));
    EXPECT_FALSE(Form2->Visible());
    ASSERT_EQ(shell.calls.size(), 1u);
    EXPECT_EQ(shell.calls[0].verb, u"open"_s);
    EXPECT_EQ(shell.calls[0].file, u"Setup\\SETUP.EXE"_s);

    // The user has worked with the tables since; a new medium comes.
    Write(u"Medium/Tallora2007.exe"_s, "program 2");
    Write(u"Medium/DB/Firm.db"_s, "firms 2");
    Write(u"Medium/DB/Firm.MB"_s, "firm blobs 2");
    Write(u"Medium/DB/STOCK.DB"_s, "stock 2");
    Agree();
    EXPECT_EQ(InstalledContent(u"Tallora2007.exe"_s), "program 2");
    EXPECT_EQ(InstalledContent(u"DB/Firm.db"_s), "firms 1");
    EXPECT_EQ(InstalledContent(u"DB/Firm.MB"_s), "firm blobs 1");
    EXPECT_EQ(InstalledContent(u"DB/STOCK.DB"_s), "stock 2");
}

TEST_F(Installer, NeverWritesOutsideTheInstallFolder)
{
    Write(u"Medium/evil.txt"_s, "x");
    WriteList({u"Medium\\..\\..\\evil.txt"_s, u"Medium\\C:\\evil.txt"_s, u"Medium\\\\evil.txt"_s,
               u"Medium\\sub\\..\\..\\..\\up"_s, u"/tmp/evil.txt"_s, u"Medium\\evil.txt"_s});
    Agree();
    EXPECT_EQ(InstalledContent(u"evil.txt"_s), "x");
    EXPECT_FALSE(QFileInfo::exists(drive.filePath(u"Program Files/evil.txt"_s)));
    EXPECT_FALSE(QFileInfo::exists(drive.filePath(u"evil.txt"_s)));
    EXPECT_FALSE(QFileInfo::exists(drive.filePath(u"up"_s)));

    const struct {
        const char16_t* entry;
        const char16_t* target;
    } cases[] = {
        {u"Medium\\DB\\Firm.db", u"C:\\Program Files\\Tallora 2007\\DB\\Firm.db"},
        {u"Docs", u"C:\\Program Files\\Tallora 2007\\Docs"},
        {u"", u"C:\\Program Files\\Tallora 2007\\"},
        {u"Medium\\..\\x.exe", u""},
        {u"..\\x.exe", u"C:\\Program Files\\Tallora 2007\\x.exe"},  // only the source leaves the medium
        {u"Medium\\D:\\x", u""},
        {u"Medium\\a/../../x", u""},
        // Windows drops blanks at the end of a name, so ".. " is "..": refused wherever it stands,
        // not only where the end of the line could be trimmed away.
        {u"Medium\\.. \\x.exe", u""},
        {u"Medium\\DB\\..  \\..\\x.exe", u""},
        {u"Medium\\DB\\.. ", u""},
        {u"Medium\\DB\\.. x\\x.exe", u"C:\\Program Files\\Tallora 2007\\DB\\.. x\\x.exe"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InstallTarget(String::fromUtf16(c.entry)), String::fromUtf16(c.target))
            << String::fromUtf16(c.entry).toStdString();
}

TEST_F(Installer, AMissingListIsReportedAndNothingIsCreated)
{
    dialogs.expectError(u"Cannot open file install.txt"_s);
    Form1->Image2->UserClick();
    Agree();
    EXPECT_TRUE(Form2->Visible());
    EXPECT_FALSE(QFileInfo::exists(drive.filePath(u"Program Files"_s)));
    EXPECT_TRUE(shell.calls.empty());
}

TEST_F(Installer, PictureButtonsTakeThePressedLookOnlyFromTheLeftButton)
{
    ASSERT_FALSE(SameImage(Form1->Image3, Form1->P3));
    Form1->Image3->UserClick(mbRight, 5, 5);
    EXPECT_FALSE(SameImage(Form1->Image3, Form1->P3));
    EXPECT_TRUE(shell.calls.empty());

    Form1->Label3->UserClick();
    EXPECT_TRUE(SameImage(Form1->Image3, Form1->P3));
    Form1->Image4->UserClick();
    EXPECT_TRUE(SameImage(Form1->Image4, Form1->P3));
    Form1->Label1->UserClick();
    EXPECT_FALSE(SameImage(Form1->Image2, Form1->P3));
    EXPECT_TRUE(Form2->Visible());

    ASSERT_EQ(shell.calls.size(), 2u);
    EXPECT_EQ(shell.calls[0].file, String::fromUtf16(kWebSiteAddress));
    EXPECT_EQ(shell.calls[1].file, String::fromUtf16(kProductsAddress));
    EXPECT_FALSE(QuitPosted());
}

TEST_F(Installer, ExitOpensTheInstallFolderAndEndsTheRun)
{
    Form1->Label5->UserClick();
    EXPECT_TRUE(SameImage(Form1->Image5, Form1->P3));
    ASSERT_EQ(shell.calls.size(), 1u);
    EXPECT_EQ(shell.calls[0].verb, u"open"_s);
    EXPECT_EQ(shell.calls[0].file, u"C:\\Program Files\\Tallora 2007"_s);
    EXPECT_EQ(shell.quitCodes, std::vector<int>{1});
}

TEST_F(Installer, TheWelcomeScreenIsTheMainFormAndTheAgreementNamesItsClauses)
{
    EXPECT_EQ(Application->Title(), u"Install"_s);
    EXPECT_EQ(Application->MainForm(), Form1);
    EXPECT_EQ(Form1->ClientWidth(), 735);
    EXPECT_EQ(Form1->ClientHeight(), 551);
    EXPECT_EQ(Form1->Image1->Picture()->Width(), 735);
    const String agreement = Form2->RichEdit1->Text();
    EXPECT_TRUE(agreement.contains(u"„Съгласен съм“"_s));
    for (int clause = 1; clause <= 9; ++clause)
        EXPECT_TRUE(agreement.contains(u"\n"_s + String::number(clause) + u". "_s)) << clause;
}

}  // namespace
