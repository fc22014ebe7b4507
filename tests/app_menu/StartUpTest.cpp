// Start-up: the forms in their order, the main menu's place and the leftover files.
#include "ProgramRun.h"

#include "Document.h"
#include "Menu.h"
#include "Pr.h"
#include "Unit1.h"
#include "Unit4.h"
#include "updater/Updater.h"

#include "rtl/Files.h"

#include <gtest/gtest.h>

#include <QFile>

// Forms are expected in creation order with Main first, which also makes Main the main form; all
// six stay hidden after start-up, and DocumentBuilt stays false until a document is actually
// built.
TEST(StartUp, CreatesTheSixFormsInOrderHiddenWithTheMenuAsMainForm)
{
    ProgramRun run;
    // Start-up always asks for the VAT rate through an input query, so each run must expect and
    // answer it, or start() cannot finish.
    run.dialogs.expectInputQuery(u"ДДС"_s).answer(u"20%"_s);
    ASSERT_TRUE(run.start());

    EXPECT_EQ(Application->Title(), u"TALLORA 2007"_s);
    const std::vector<TForm*> inOrder{Main, Form1, Form4, Doc, UpdateI, PrintDlgZyk};
    EXPECT_EQ(Application->Forms(), inOrder);
    EXPECT_EQ(Application->MainForm(), Main);
    for (TForm* form : inOrder)
        EXPECT_FALSE(form->Visible()) << form->Name().toStdString();
    EXPECT_EQ(Main->Left(), 0);
    EXPECT_EQ(Main->Top(), 0);
    EXPECT_FALSE(DocumentBuilt);
}

TEST(StartUp, TakesTheWorkingDirectoryOnceBeforeTheForms)
{
    // In both places, AppDir must be the run's working directory in backslash form without a
    // trailing backslash, so that paths can be joined with "\\" after it.
    for (ProgramRun::Place place : {ProgramRun::InstallFolder, ProgramRun::OtherFolder}) {
        ProgramRun run(place);
        run.dialogs.expectInputQuery(u"ДДС"_s).answer(u"20%"_s);
        ASSERT_TRUE(run.start());
        EXPECT_EQ(ToNativePath(AppDir), run.workDir());
        EXPECT_FALSE(AppDir.endsWith(u'\\'));
    }
    // A default ProgramRun runs from the install folder, whose fixed Windows path this checks
    // against.
    ProgramRun install;
    install.dialogs.expectInputQuery(u"ДДС"_s).answer(u"20%"_s);
    ASSERT_TRUE(install.start());
    EXPECT_EQ(AppDir, u"C:\\Program Files\\Tallora 2007"_s);
}

TEST(StartUp, DeletesTheLeftoversOfUpdatesAndOlderVersions)
{
    struct Case {
        QStringList present;
        QStringList remaining;
    };
    // Each case lists the files written before start-up and the ones that must survive. The
    // program and mem.txt stay; the old program, the backup and an interrupted download are
    // deleted whatever the letter case.
    const Case cases[] = {
        {{}, {}},
        {{"Tallora2007.exe", "mem.txt"}, {"Tallora2007.exe", "mem.txt"}},
        {{"Tallora2007old.exe", "TALLORA2007.BAK", "Tallora2007.exe"}, {"Tallora2007.exe"}},
        {{"Tallora2007old.exe"}, {}},
        {{"TALLORA2007.BAK"}, {}},
        {{"Tallora2007.exe.download", "Tallora2007.exe"}, {"Tallora2007.exe"}},  // an interrupted download
        // Windows names: the case of the letters does not matter.
        {{"tallora2007OLD.EXE", "tallora2007.bak"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.present.join(", ").toStdString());
        ProgramRun run;
        for (const QString& name : c.present)
            run.writeFile(name, name == "mem.txt" ? QByteArray("20%\r\n") : QByteArray("x"));
        // The files are gone before the first window, the VAT prompt, shows.
        run.dialogs.expectInputQuery(u"ДДС"_s).answer(u"20%"_s).whileOpen([&] {
            for (const QString& name : c.present)
                EXPECT_EQ(run.exists(name), c.remaining.contains(name)) << name.toStdString();
        });
        ASSERT_TRUE(run.start());
        for (const QString& name : c.present)
            EXPECT_EQ(run.exists(name), c.remaining.contains(name)) << name.toStdString();
    }
}

TEST(StartUp, ALeftoverThatCannotBeDeletedStaysWithoutAMessage)
{
    ProgramRun run;
    run.writeFile("Tallora2007old.exe", "old program");
    run.writeFile("TALLORA2007.BAK", "backup");
    // ReadOnlyFolder makes deletions in the folder fail; where the file system cannot do that, the
    // test skips instead of passing for the wrong reason.
    ReadOnlyFolder locked(run.workDir());
    if (!locked.active())
        GTEST_SKIP() << "this file system cannot make a folder refuse deletions";

    run.dialogs.expectInputQuery(u"ДДС"_s).answer(u"20%"_s);
    ASSERT_TRUE(run.start());

    EXPECT_TRUE(run.exists("Tallora2007old.exe"));
    EXPECT_TRUE(run.exists("TALLORA2007.BAK"));
    // No error is expected, so any message box would fail the run, and all six forms are still
    // created.
    EXPECT_EQ(Application->Forms().size(), 6u);
}

// An error that leaves a creation step is shown; that step stops, and start-up goes on with the
// next form.
TEST(StartUp, ErrorInACreationStepIsShownAndStartUpGoesOn)
{
    struct Case {
        const char* name;
        bool unreadableMemTxt;
        QString rate;
        QString error;  // part of the error box's text
    };
    const Case cases[] = {
        {"UnreadableMemTxt", true, u"20%"_s, u"mem.txt"_s},
        {"RateThatIsNoNumber", false, u"двайсет"_s, u"'двайсет'"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramRun run;
        // The expectations are registered in the order the dialogs appear. The mem.txt error comes
        // before the VAT prompt, while a bad rate's error comes after it is answered.
        if (c.unreadableMemTxt) {
            // It exists, but reading it fails; the line editor goes on with its defaults.
            ASSERT_TRUE(QFile::link(u"/proc/self/mem"_s, run.path(u"mem.txt"_s)));
            run.dialogs.expectError(c.error).containing();
            run.dialogs.expectInputQuery(u"ДДС"_s).answer(c.rate);
        } else {
            run.dialogs.expectInputQuery(u"ДДС"_s).answer(c.rate);
            run.dialogs.expectError(c.error).containing();
        }

        ASSERT_TRUE(run.start());
        run.dialogs.verifyAllShown();
        const std::vector<TForm*> inOrder{Main, Form1, Form4, Doc, UpdateI, PrintDlgZyk};
        EXPECT_EQ(Application->Forms(), inOrder);
        // The document's creation step, after the line editor's, ran.
        EXPECT_TRUE(Doc->Label3->Caption().endsWith(u" лв"_s)) << Doc->Label3->Caption().toStdString();
        EXPECT_FALSE(Application->Terminated());
        Main->Show();
        EXPECT_TRUE(Main->Visible());
    }
}
