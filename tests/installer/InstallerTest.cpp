// The installer as a user meets it: the welcome screen's buttons, the agreement screen and the
// install routine, on a temporary drive C and an installation medium in a temporary folder.
#include "FileSizeLimit.h"
#include "Install.h"
#include "InstallEntry.h"
#include "PermissionsBind.h"
#include "Unit1.h"
#include "Unit2.h"

#include "rtl/AtomicFile.h"
#include "rtl/Cp1251.h"
#include "rtl/Shell.h"
#include "ui/testing/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

#include <sys/wait.h>
#include <unistd.h>

using namespace installer;

namespace {

// Each test gets a fresh temporary drive C and a fresh medium folder. SetUp starts the installer,
// so its forms exist before the test body runs. TearDown frees them and restores the process-wide
// state.
class Installer : public testing::Test {
protected:
    void SetUp() override
    {
        // Installed() looks under this folder, so each test installs into its own temporary drive
        // C.
        qputenv("TALLORA_DRIVE_C", drive.path().toLocal8Bit());
        savedCwd = QDir::currentPath();
        // install.txt and the medium entries are looked up relative to the current directory, so
        // the medium folder becomes current before the installer starts.
        QDir::setCurrent(medium.path());
        SetShellBackend(&shell);
        // A quit posted by an earlier test would otherwise still be seen by QuitPosted().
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

    // mediumPath is relative to the medium and uses forward slashes. Its parent folders are made
    // first.
    void Write(const QString& mediumPath, const QByteArray& content)
    {
        QDir(medium.path()).mkpath(QFileInfo(mediumPath).path());
        QFile f(medium.filePath(mediumPath));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // The list is written as the installer reads it: code page 1251, one entry per CR LF-ended
    // line. An empty string gives an empty line.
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
        // A file that is missing or cannot be read gives the marker "<missing>". The checks
        // compare against it directly, for example for customer.db after a fresh install.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    void Agree() { Form2->SpeedButton1->UserClick(); }
    // Agrees, expecting the one box that names what was not installed; gives its text.
    String AgreeExpectingTheBox()
    {
        // The box is matched only by its opening text, through containing(), so the list of
        // entries after it can differ from case to case. The caller reads that list from the log.
        const auto& box = dialogs.expectMessageBox(u"Инсталацията не завърши изцяло. Не бяха инсталирани:"_s, MB_ICONERROR)
                              .containing()
                              .withCaption(u"Install"_s);
        Agree();
        EXPECT_TRUE(box.shown());
        // When the box was shown, the last log entry is its full text. An empty log gives an empty
        // string, and the check above has already failed.
        return dialogs.log().empty() ? String() : dialogs.log().back();
    }
    // The hidden files in the install folder and its DB folder: what a stopped copy leaves.
    QStringList HiddenInstalled() const
    {
        QStringList hidden;
        // Only the install folder and its DB folder are scanned, not deeper folders. Each name is
        // prefixed with its folder, as "DB/" plus the file name, and the list is sorted so it can
        // be compared.
        for (const QString& folder : {u""_s, u"DB/"_s})
            for (const QString& name : QDir(Installed(folder)).entryList(QDir::Files | QDir::Hidden))
                if (name.startsWith(u'.'))
                    hidden << folder + name;
        hidden.sort();
        return hidden;
    }
    static bool SameImage(TImage* a, TImage* b)
    {
        // Compares the pixel content of the two bitmaps, not the picture objects.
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
    // Folder entries come before the entries inside them. The empty entry and the bare "Docs"
    // entry are folders of their own in the install folder.
    WriteList({u"Medium\\DB"_s, u"Medium\\Tallora2007.exe"_s, u"Medium\\DB\\Firm.db"_s, u"Medium\\DB\\Firm.MB"_s,
               u"Medium\\DB\\STOCK.DB"_s, u""_s, u"Docs"_s, u"Medium\\README"_s, u"Medium\\v1.0"_s,
               u"Medium\\v1.0\\notes.txt"_s});

    // Label1 opens the agreement screen; Agree() then presses its button.
    Form1->Label1->UserClick();
    ASSERT_TRUE(Form2->Visible());
    // A folder whose name holds a "." is taken for a file: it and what it holds are not installed.
    const String told = AgreeExpectingTheBox();
    // Each expected line starts and ends with "\n" because every entry that was not installed
    // stands on a line of its own in the box.
    EXPECT_TRUE(told.contains(u"\nMedium\\v1.0: на инсталационния носител е папка, а не файл\n"_s)) << told.toStdString();
    EXPECT_TRUE(told.contains(u"\nMedium\\v1.0\\notes.txt: папката, в която трябва да влезе, липсва\n"_s))
        << told.toStdString();

    EXPECT_EQ(InstalledContent(u"Tallora2007.exe"_s), "program 1");
    EXPECT_EQ(InstalledContent(u"DB/Firm.db"_s), "firms 1");
    EXPECT_EQ(InstalledContent(u"DB/Firm.MB"_s), "firm blobs 1");
    EXPECT_EQ(InstalledContent(u"DB/STOCK.DB"_s), "stock 1");
    EXPECT_TRUE(QFileInfo(Installed(u"Docs"_s)).isDir());
    EXPECT_TRUE(QFileInfo(Installed(u"README"_s)).isDir());  // no "." names a folder
    EXPECT_FALSE(QFileInfo::exists(Installed(u"v1.0"_s)));   // a "." names a file: the copy fails
    EXPECT_FALSE(QFileInfo::exists(Installed(u"v1.0/notes.txt"_s)));
    EXPECT_FALSE(Form2->Visible());
    // The one shell call after installing starts the set-up program named relative to the medium.
    ASSERT_EQ(shell.calls.size(), 1u);
    EXPECT_EQ(shell.calls[0].verb, u"open"_s);
    EXPECT_EQ(shell.calls[0].file, u"Setup\\SETUP.EXE"_s);

    // The user has worked with the tables since; a new medium comes.
    Write(u"Medium/Tallora2007.exe"_s, "program 2");
    Write(u"Medium/DB/Firm.db"_s, "firms 2");
    Write(u"Medium/DB/Firm.MB"_s, "firm blobs 2");
    Write(u"Medium/DB/STOCK.DB"_s, "stock 2");
    // On this second install only the program file and STOCK.DB take the new content. Firm.db and
    // its Firm.MB keep the first one.
    AgreeExpectingTheBox();
    EXPECT_EQ(InstalledContent(u"Tallora2007.exe"_s), "program 2");
    EXPECT_EQ(InstalledContent(u"DB/Firm.db"_s), "firms 1");
    EXPECT_EQ(InstalledContent(u"DB/Firm.MB"_s), "firm blobs 1");
    EXPECT_EQ(InstalledContent(u"DB/STOCK.DB"_s), "stock 2");
}

TEST_F(Installer, NeverWritesOutsideTheInstallFolder)
{
    // Only the last entry stays on the medium. The others try to leave it with "..", a drive
    // letter, an empty path part or an absolute path.
    Write(u"Medium/evil.txt"_s, "x");
    WriteList({u"Medium\\..\\..\\evil.txt"_s, u"Medium\\C:\\evil.txt"_s, u"Medium\\\\evil.txt"_s,
               u"Medium\\sub\\..\\..\\..\\up"_s, u"/tmp/evil.txt"_s, u"Medium\\evil.txt"_s});
    AgreeExpectingTheBox();
    // "Medium\\evil.txt" lands in the install folder itself, because the first part of an entry
    // names the medium folder and is dropped from the target.
    EXPECT_EQ(InstalledContent(u"evil.txt"_s), "x");
    EXPECT_FALSE(QFileInfo::exists(drive.filePath(u"Program Files/evil.txt"_s)));
    EXPECT_FALSE(QFileInfo::exists(drive.filePath(u"evil.txt"_s)));
    EXPECT_FALSE(QFileInfo::exists(drive.filePath(u"up"_s)));

    // InstallTarget gives the Windows target of a list entry, or an empty string when the entry is
    // refused. The first part is dropped, so "Docs" becomes the install folder's Docs and
    // "..\\x.exe" keeps only "x.exe" for its target.
    const struct {
        const char16_t* entry;
        const char16_t* target;
    } cases[] = {
        {u"Medium\\DB\\Firm.db", u"C:\\Program Files\\Tallora 2007\\DB\\Firm.db"},
        {u"Docs", u"C:\\Program Files\\Tallora 2007\\Docs"},
        {u"", u"C:\\Program Files\\Tallora 2007\\"},
        {u"Medium\\..\\x.exe", u""},
        {u"..\\x.exe", u"C:\\Program Files\\Tallora 2007\\x.exe"},  // only the source leaves the medium (refused there)
        {u"Medium\\D:\\x", u""},
        {u"Medium\\a/../../x", u""},
        // Windows drops blanks at the end of a name, so ".. " is "..": refused wherever it stands,
        // not only where the end of the line could be trimmed away.
        {u"Medium\\.. \\x.exe", u""},
        {u"Medium\\DB\\..  \\..\\x.exe", u""},
        {u"Medium\\DB\\.. ", u""},
        {u"Medium\\DB\\.. x\\x.exe", u"C:\\Program Files\\Tallora 2007\\DB\\.. x\\x.exe"},
    };
    // The entry streamed after the check names the case that failed.
    for (const auto& c : cases)
        EXPECT_EQ(InstallTarget(String::fromUtf16(c.entry)), String::fromUtf16(c.target))
            << String::fromUtf16(c.entry).toStdString();
}

// Each fault while installing over an earlier installation: one box names every entry not
// installed and why, the rest is installed, and what was installed before stays whole.
TEST_F(Installer, EveryEntryNotInstalledIsNamedWithItsReasonAndTheEarlierInstallationStaysWhole)
{
    // Each case starts from this list. "Medium\\DB" comes first so that the DB folder exists
    // before its tables are copied.
    const QStringList list = {u"Medium\\DB"_s, u"Medium\\Tallora2007.exe"_s, u"Medium\\DB\\customer.db"_s,
                              u"Medium\\DB\\Firm.db"_s, u"Medium\\notes.txt"_s};
    struct Case {
        const char* what;
        bool fresh;                                          // no earlier installation
        std::function<std::shared_ptr<void>()> fault;        // brings it about; lives while installing
        QStringList told;                                    // the lines of the box
    };
    // Each call makes a new PermissionsBind, so permission faults refuse even when the test runs
    // as root. Holding every guard as shared_ptr<void> lets all the fault lambdas share one type.
    const auto permissionsBind = [] { return std::make_shared<PermissionsBind>(); };
    const Case cases[] = {
        {"a program file missing on the medium", false,
         [&] {
             QFile::remove(medium.filePath(u"Medium/Tallora2007.exe"_s));
             return nullptr;
         },
         {u"Medium\\Tallora2007.exe: липсва на инсталационния носител"_s}},
        {"a program file that cannot be read", false,
         [&] {
             // An empty set of permissions leaves the file unreadable even to its owner.
             QFile::setPermissions(medium.filePath(u"Medium/Tallora2007.exe"_s), QFileDevice::Permissions());
             return permissionsBind();
         },
         {u"Medium\\Tallora2007.exe: няма право за четене от инсталационния носител"_s}},
        {"an install folder that refuses writes", false,
         [&] {
             // The folder can still be read and entered, but writes are refused. The two entries
             // that go into the install folder itself are named, while the DB tables, kept from
             // the earlier install, are not.
             QFile::setPermissions(Installed(u""_s), QFile::ReadOwner | QFile::ExeOwner);
             return permissionsBind();
         },
         {u"Medium\\Tallora2007.exe: папката, в която трябва да влезе, не позволява запис"_s,
          u"Medium\\notes.txt: папката, в която трябва да влезе, не позволява запис"_s}},
        {"a disk that fills up", false,
         [&] {
             // The program file is 256 KiB and writes stop at 64 KiB, so its copy fails part-way
             // while the small files still fit.
             Write(u"Medium/Tallora2007.exe"_s, QByteArray(256 * 1024, 'p'));
             return std::make_shared<FileSizeLimit>(64 * 1024);
         },
         {u"Medium\\Tallora2007.exe: не се побира на диска: няма достатъчно свободно място"_s}},
        {"a medium without customer.db", true,
         [&] {
             QFile::remove(medium.filePath(u"Medium/DB/customer.db"_s));
             return nullptr;
         },
         {u"Medium\\DB\\customer.db: липсва на инсталационния носител"_s}},
        {"sources outside the medium", false,
         [&] {
             // Three extra entries whose source leaves the medium: an absolute path, a climb above
             // it, and one that goes out and comes back. Each is refused on its own line, even the
             // last one, which leads back to a listed file.
             WriteList(list + QStringList{u"/etc\\ld.so.conf"_s, u"..\\..\\x.txt"_s, u"Medium\\..\\Medium\\notes.txt"_s});
             return nullptr;
         },
         {u"/etc\\ld.so.conf: пътят води извън инсталационния носител"_s,
          u"..\\..\\x.txt: пътят води извън инсталационния носител"_s,
          u"Medium\\..\\Medium\\notes.txt: пътят води извън инсталационния носител"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with no install folder. The medium files are written again, taking back
        // the earlier cases' changes to them.
        QDir(drive.filePath(u"Program Files"_s)).removeRecursively();
        Write(u"Medium/Tallora2007.exe"_s, "program 1");
        Write(u"Medium/DB/customer.db"_s, "clients 1");
        Write(u"Medium/DB/Firm.db"_s, "firms 1");
        Write(u"Medium/notes.txt"_s, "notes 1");
        // Sets the program file to owner read and write, whatever an earlier case left on it.
        QFile::setPermissions(medium.filePath(u"Medium/Tallora2007.exe"_s), QFile::ReadOwner | QFile::WriteOwner);
        WriteList(list);
        // A case that is not fresh first runs a clean install, which must show no box: the log
        // must not grow.
        if (!c.fresh) {
            const size_t shown = dialogs.log().size();
            Agree();
            ASSERT_EQ(dialogs.log().size(), shown) << dialogs.log().back().toStdString();
            // A new medium comes; the installed tables are the user's now.
            for (const char* file : {"Tallora2007.exe", "notes.txt", "DB/customer.db", "DB/Firm.db"})
                Write(u"Medium/"_s + QString::fromUtf8(file), "version 2");
        }
        // Only these two files are compared with what was there before. The tables are checked
        // separately, because a reinstall keeps them.
        const QStringList replaced = {u"Tallora2007.exe"_s, u"notes.txt"_s};
        std::map<QString, QByteArray> before;
        for (const QString& file : replaced)
            before[file] = InstalledContent(file);
        shell.calls.clear();
        String told;
        {
            // The guard lives only inside this block, so the size limit or the capabilities are
            // back before the checks read any files.
            const auto fault = c.fault();
            told = AgreeExpectingTheBox();
        }
        // Gives write back to the install folder that the third case took away.
        QFile::setPermissions(Installed(u""_s), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The box reads heading, blank line, one entry per line, blank line. For example,
        // "head\n\nA: r\nB: r\n\ntail" gives {"A: r", "B: r"}.
        const QStringList lines = told.mid(told.indexOf(u"\n\n"_s) + 2).section(u"\n\n"_s, 0, 0).split(u'\n');
        EXPECT_EQ(lines, c.told);

        // What was there stays whole; what could be installed is.
        for (const QString& file : replaced) {
            QFile onMedium(medium.filePath(u"Medium/"_s + file));
            // A file the box names must keep its earlier content, which is "<missing>" on a fresh
            // install. Any other file must equal its file on the medium.
            const bool named = std::any_of(lines.begin(), lines.end(),
                                           [&](const QString& line) { return line.startsWith(u"Medium\\"_s + file + u": "_s); });
            EXPECT_EQ(InstalledContent(file), named ? before[file] : (onMedium.open(QIODevice::ReadOnly) ? onMedium.readAll() : ""))
                << file.toStdString();
        }
        EXPECT_EQ(InstalledContent(u"DB/Firm.db"_s), "firms 1");
        // customer.db is on disk only from the earlier install. In the fresh case it was never
        // installed.
        EXPECT_EQ(InstalledContent(u"DB/customer.db"_s), c.fresh ? "<missing>" : "clients 1");
        EXPECT_FALSE(QFileInfo::exists(Installed(u"ld.so.conf"_s)));
        EXPECT_FALSE(QFileInfo::exists(Installed(u"x.txt"_s)));
        // No copy that failed may leave a hidden temporary file in either folder.
        EXPECT_EQ(HiddenInstalled(), QStringList());
        // The set-up program is started all the same; it looks for itself whether the program is there.
        ASSERT_EQ(shell.calls.size(), 1u);
        EXPECT_EQ(shell.calls[0].file, u"Setup\\SETUP.EXE"_s);
        // Checks that every scripted dialog of this case was shown.
        dialogs.verifyAllShown();
    }
}

// A copy stopped half-way (the installer killed) leaves the atomic writer's hidden temporary file
// beside its target; the next install removes those of the files it installs, and nothing else.
TEST_F(Installer, TheNextInstallRemovesTheTemporaryFilesOfAStoppedCopy)
{
    Write(u"Medium/Tallora2007.exe"_s, "program");
    Write(u"Medium/DB/Firm.db"_s, "firms");
    WriteList({u"Medium\\DB"_s, u"Medium\\Tallora2007.exe"_s, u"Medium\\DB\\Firm.db"_s});
    Agree();
    // A writer of each file killed before its commit.
    for (const QString& file : {u"Tallora2007.exe"_s, u"DB/Firm.db"_s}) {
        // The child writes through an atomic writer and then leaves through _exit, which runs no
        // destructors. It never commits, so its temporary file stays beside the target as it would
        // after a killed installer.
        const pid_t child = fork();
        if (child == 0) {
            TAtomicFile stopped(Installed(file));
            _exit(stopped.Open() && stopped.Write("half") ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // A child that could not open or write exits with 1, and the test stops here.
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // One hidden file for each of the two writers.
    ASSERT_EQ(HiddenInstalled().size(), 2) << HiddenInstalled().join(u' ').toStdString();
    // Hidden files that are not the writer's temporary files of a listed file are someone else's.
    const QStringList others = {u".Tallora2007.exe.notes"_s, u".Tallora2007.exe.ABCDEFG"_s, u".mem.txt.AbC123"_s,
                                u".Tallora2007.exe.Ab-123"_s};
    for (const QString& name : others) {
        QFile other(Installed(name));
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    }

    // The second install removes the two writers' leftovers and installs the program file again.
    Agree();
    QStringList expected = others;
    expected.sort();
    EXPECT_EQ(HiddenInstalled(), expected);
    EXPECT_EQ(InstalledContent(u"Tallora2007.exe"_s), "program");
}

TEST_F(Installer, AMissingListIsReportedAndNothingIsCreated)
{
    dialogs.expectError(u"Cannot open file install.txt"_s);
    // With no install.txt the error is shown, the agreement screen stays open, and nothing is
    // created or started.
    Form1->Image2->UserClick();
    Agree();
    EXPECT_TRUE(Form2->Visible());
    EXPECT_FALSE(QFileInfo::exists(drive.filePath(u"Program Files"_s)));
    EXPECT_TRUE(shell.calls.empty());
}

TEST_F(Installer, PictureButtonsTakeThePressedLookOnlyFromTheLeftButton)
{
    ASSERT_FALSE(SameImage(Form1->Image3, Form1->P3));
    // A right click leaves Image3 unlike P3 and starts nothing. The left clicks below, on the
    // label or on the image, make it match.
    Form1->Image3->UserClick(mbRight, 5, 5);
    EXPECT_FALSE(SameImage(Form1->Image3, Form1->P3));
    EXPECT_TRUE(shell.calls.empty());

    Form1->Label3->UserClick();
    EXPECT_TRUE(SameImage(Form1->Image3, Form1->P3));
    Form1->Image4->UserClick();
    EXPECT_TRUE(SameImage(Form1->Image4, Form1->P3));
    Form1->Label1->UserClick();
    // Label1 opens the agreement screen but leaves Image2 unlike P3.
    EXPECT_FALSE(SameImage(Form1->Image2, Form1->P3));
    EXPECT_TRUE(Form2->Visible());

    // Label3 and Image4 each open one address, in the order of the clicks, and neither asks to
    // quit.
    ASSERT_EQ(shell.calls.size(), 2u);
    EXPECT_EQ(shell.calls[0].file, String::fromUtf16(kWebSiteAddress));
    EXPECT_EQ(shell.calls[1].file, String::fromUtf16(kProductsAddress));
    EXPECT_FALSE(QuitPosted());
}

TEST_F(Installer, ExitOpensTheInstallFolderAndEndsTheRun)
{
    // Label5 opens the install folder by its Windows path and asks to quit with code 1.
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
    // The welcome form's client width matches its background picture's width of 735.
    EXPECT_EQ(Form1->ClientWidth(), 735);
    EXPECT_EQ(Form1->ClientHeight(), 551);
    EXPECT_EQ(Form1->Image1->Picture()->Width(), 735);
    const String agreement = Form2->RichEdit1->Text();
    EXPECT_TRUE(agreement.contains(u"„Съгласен съм“"_s));
    // Each clause from 1 to 9 must start a line as its number followed by ". ".
    for (int clause = 1; clause <= 9; ++clause)
        EXPECT_TRUE(agreement.contains(u"\n"_s + String::number(clause) + u". "_s)) << clause;
}

}  // namespace
