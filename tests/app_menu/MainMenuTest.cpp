// The main menu: its window and buttons, the buttons' actions and closing.
#include "FileSizeLimit.h"
#include "LoopbackServer.h"
#include "ProgramRun.h"

#include "Document.h"
#include "Menu.h"
#include "Pr.h"
#include "Unit1.h"
#include "Unit4.h"
#include "updater/UpdateService.h"
#include "updater/Updater.h"

#include <gtest/gtest.h>

#include <QDir>

#include <optional>

namespace {

// A run past start-up with the VAT prompt answered.
struct StartedRun : ProgramRun {
    // Uses the install folder unless another place is passed, and answers the prompt with "20%".
    explicit StartedRun(Place place = InstallFolder) : ProgramRun(place)
    {
        dialogs.expectInputQuery(u"ДДС"_s).answer(u"20%"_s);
        EXPECT_TRUE(start());
    }
};

// The five lines saved when no choice was changed, the same as a start without "mem.txt".
const QStringList kDefaultChoices{"20%", "ФАКТУРА", "", QString(76, '.'), "неначисляване на ДДС и за нулева ставка"};

} // namespace

// Checks the menu window's frame, size, color and font, then each button.
TEST(MainMenu, WindowAndButtonsAsDesigned)
{
    StartedRun run;
    EXPECT_EQ(Main->Caption(), u"Tallora 2007 - Меню"_s);
    EXPECT_EQ(Main->BorderStyle(), bsDialog);
    EXPECT_EQ(Main->BorderIcons(), TBorderIcons(biSystemMenu));
    EXPECT_EQ(Main->ClientWidth(), 360);
    EXPECT_EQ(Main->ClientHeight(), 600);
    EXPECT_EQ(Main->Color(), RGB(223, 223, 223));
    EXPECT_EQ(Main->Font().Name(), u"Arial"_s);
    EXPECT_EQ(Main->Font().Height(), -11);
    EXPECT_EQ(Main->Font().Charset(), RUSSIAN_CHARSET);

    struct Button {
        TSpeedButton* button;
        const char16_t* caption;
        int left, top, height, spacing, glyphWidth, glyphHeight;
    };
    // Two columns at left 0 and 180, each button 120 high on a 120 step. The exception is "Нова
    // фактура", which is 121 high with spacing 0.
    const Button buttons[] = {
        {Main->SpeedButton5, u"Собствени фирми", 0, 0, 120, 4, 100, 78},
        {Main->SpeedButton6, u"Банкови сметки", 0, 120, 120, 4, 98, 81},
        {Main->SpeedButton3, u"Стоки и Услуги", 0, 240, 120, 4, 87, 80},
        {Main->SpeedButton7, u"Клиенти", 0, 360, 120, 4, 57, 93},
        {Main->SpeedButton2, u"Таблица", 180, 0, 120, 4, 96, 92},
        {Main->SpeedButton4, u"Към фактурата", 180, 120, 120, 4, 101, 80},
        {Main->SpeedButton1, u"Отпечатай и съхрани", 180, 240, 120, 4, 87, 95},
        {Main->SpeedButton10, u"Нова фактура", 180, 360, 121, 0, 101, 80},
        {Main->SpeedButton9, u"Обновяване", 180, 480, 120, 4, 77, 81},
    };
    for (const Button& b : buttons) {
        SCOPED_TRACE(b.button->Name().toStdString());
        EXPECT_EQ(b.button->Caption(), String::fromUtf16(b.caption));
        // Every button is 180 wide, so the rectangle is built from left, top and height.
        EXPECT_EQ(b.button->BoundsRect(), Rect(b.left, b.top, b.left + 180, b.top + b.height));
        EXPECT_TRUE(b.button->Flat());
        EXPECT_TRUE(b.button->Enabled());
        EXPECT_EQ(b.button->Layout(), blGlyphTop);
        EXPECT_EQ(b.button->Spacing(), b.spacing);
        EXPECT_EQ(b.button->Glyph()->Width(), b.glyphWidth);
        EXPECT_EQ(b.button->Glyph()->Height(), b.glyphHeight);
        EXPECT_EQ(b.button->Font().Name(), u"Arial"_s);
        EXPECT_EQ(b.button->Font().Height(), -13);
        EXPECT_EQ(b.button->Font().Style(), TFontStyles(fsBold));
        EXPECT_EQ(b.button->Font().Charset(), RUSSIAN_CHARSET);
    }
}

TEST(MainMenu, TableShowsTheLineEditor)
{
    StartedRun run;
    Main->SpeedButton2->UserClick();
    EXPECT_TRUE(Form1->Visible());
}

TEST(MainMenu, UpdateWithNoNewerBuildSaysTheVersionIsCurrent)
{
    StartedRun run;
    LoopbackServer server;
    server.Serve("/DALVOSOFT/Tallora2007.txt", {.body = "1.1.0.9"});
    // Points the update service at the local server; Restore() after the click undoes this.
    UpdateServiceTesting::UseServer(QString::fromStdString(server.Root()));
    run.dialogs.expectMessageBox(u"Вашата версия на програмата е актуална!"_s, MB_ICONWARNING).withCaption(String());
    Main->SpeedButton9->UserClick();
    UpdateServiceTesting::Restore();
    EXPECT_FALSE(UpdateI->Visible());
}

TEST(MainMenu, PrintAndStoreShowsADocumentBuiltEarlierInTheRun)
{
    StartedRun run;
    // Set directly, so the press only shows the document and builds nothing.
    DocumentBuilt = true;
    Main->SpeedButton1->UserClick();
    EXPECT_TRUE(Doc->Visible());
}

TEST(MainMenu, ClosingSavesTheRememberedChoicesAndEndsTheRun)
{
    StartedRun run;
    Form1->Settings->SetStrings(1, u"ПРОФОРМА ФАКТУРА"_s);
    Main->Show();
    Main->UserClose();

    QStringList expected = kDefaultChoices;
    expected[1] = "ПРОФОРМА ФАКТУРА";
    EXPECT_EQ(run.memTxtLines(), expected);
    EXPECT_TRUE(run.readFile("mem.txt").endsWith("\r\n"));
    EXPECT_EQ(run.shell.quitCodes, std::vector<int>{1});
}

// The file goes to the folder the run started in, not to the current folder set after start-up.
TEST(MainMenu, ClosingSavesIntoTheStartDirectoryEvenAfterItChanged)
{
    StartedRun run(ProgramRun::OtherFolder);
    const QString elsewhere = run.driveC();
    ASSERT_TRUE(QDir::setCurrent(elsewhere));
    Main->UserClose();
    EXPECT_EQ(run.memTxtLines(), kDefaultChoices);
    EXPECT_FALSE(QFile::exists(elsewhere + "/mem.txt"));
}

// A close whose save fails keeps the old file whole, shows the file error and leaves the program
// running; a later close tries again.
TEST(MainMenu, ClosingWhenTheFileCannotBeWrittenKeepsTheOldOneAndTheProgramRunning)
{
    // Two ways the save can fail: a size limit on written files, and a folder that takes no new
    // files.
    enum Refusal { DiskFull, FolderRefusesNewFiles };
    for (const Refusal refusal : {DiskFull, FolderRefusesNewFiles}) {
        SCOPED_TRACE(refusal == DiskFull ? "disk full" : "folder refuses new files");
        StartedRun run;
        // An existing "mem.txt" that a failed save must leave as it was.
        run.writeMemTxt({"9%", "ФАКТУРА"});
        const QByteArray old = run.readFile("mem.txt");
        // The folder's file list before the close, used to show that a failed save leaves no extra
        // file.
        const QStringList filesBefore = QDir(run.workDir()).entryList(QDir::Files | QDir::Hidden);
        Form1->Settings->SetStrings(1, u"ПРОФОРМА ФАКТУРА"_s);
        Main->Show();
        {
            // Held in optionals so the limit or lock ends where the block closes, before the retry
            // below.
            std::optional<ReadOnlyFolder> locked;
            std::optional<FileSizeLimit> full;
            if (refusal == DiskFull) {
                full.emplace(16);
            } else {
                locked.emplace(run.workDir());
                // Where the lock cannot be made, only this case is skipped; the full-disk pass has
                // already run.
                if (!locked->active())
                    GTEST_SKIP() << "the full disk was checked; this file system cannot make a folder refuse new "
                                    "files (not even through the immutable attribute), so that case is not";
            }
            run.dialogs.expectError(u"Cannot create file C:\\Program Files\\Tallora 2007\\mem.txt"_s);
            Main->UserClose();
            // Every expected dialog must have appeared during the close.
            run.dialogs.verifyAllShown();
        }
        // The menu stays up, no quit is asked and the application is not terminated.
        EXPECT_TRUE(Main->Visible());
        EXPECT_TRUE(run.shell.quitCodes.empty());
        EXPECT_FALSE(Application->Terminated());
        EXPECT_EQ(run.readFile("mem.txt"), old);
        EXPECT_EQ(QDir(run.workDir()).entryList(QDir::Files | QDir::Hidden), filesBefore);

        // With the limit or lock gone, a second close saves the changed line and quits with code
        // 1.
        Main->UserClose();
        EXPECT_EQ(run.memTxtLines().at(1), u"ПРОФОРМА ФАКТУРА"_s);
        EXPECT_EQ(run.shell.quitCodes, std::vector<int>{1});
    }
}

// "Нова фактура" asks the shell once to open the program file and quits with code 1, without
// saving.
TEST(MainMenu, NewInvoiceStartsTheProgramAgainAndEndsTheRunWithoutSaving)
{
    StartedRun run;
    run.writeMemTxt({"9%", "ФАКТУРА"});
    Form1->Settings->SetStrings(1, u"ПРОФОРМА ФАКТУРА"_s);
    Main->Show();
    Main->SpeedButton10->UserClick();

    ASSERT_EQ(run.shell.calls.size(), 1u);
    EXPECT_EQ(run.shell.calls[0].verb, u"open"_s);
    EXPECT_EQ(run.shell.calls[0].file, u"Tallora2007.exe"_s);
    EXPECT_EQ(run.shell.quitCodes, std::vector<int>{1});
    // The close step does not run on this path: "mem.txt" stays as it was.
    EXPECT_EQ(run.memTxtLines(), (QStringList{"9%", "ФАКТУРА"}));
}

// Three starts in the same folder: a choice made before closing comes back, and one made before
// "Нова фактура" does not.
TEST(MainMenu, DocumentTypeIsRememberedAfterClosingButNotAfterANewInvoice)
{
    ProgramRun run;
    // Each start answers the prompt, shows the menu and opens the line editor through "Таблица".
    const auto startRun = [&run] {
        run.dialogs.expectInputQuery(u"ДДС"_s).answer(u"20%"_s);
        ASSERT_TRUE(run.start());
        Main->Show();
        Main->SpeedButton2->UserClick();
    };

    startRun();
    Form1->ComboBox2->UserPicks(u"ПРОФОРМА ФАКТУРА"_s);
    Main->UserClose();
    // Ends the first run so that the next start reads the saved file.
    run.endRun();

    startRun();
    EXPECT_EQ(Form1->ComboBox2->Text(), u"ПРОФОРМА ФАКТУРА"_s);
    Form1->ComboBox2->UserPicks(u"ФАКТУРА"_s);
    Main->SpeedButton10->UserClick();
    run.endRun();

    startRun();
    EXPECT_EQ(Form1->ComboBox2->Text(), u"ПРОФОРМА ФАКТУРА"_s);
    EXPECT_EQ(run.shell.calls.size(), 1u) << "only the new invoice started the program";
}

// "Отпечатай и съхрани" on real catalogue tables.
class PrintAndStore : public ::testing::Test {
protected:
    // The catalogue tables are put in place before the run starts. The VAT answer is registered
    // first because start-up asks for it.
    void SetUp() override
    {
        run.putCatalogues();
        run.dialogs.expectInputQuery(u"ДДС"_s).answer(u"20%"_s);
        ASSERT_TRUE(run.start());
        Main->Show();
    }

    // The goods record at this position taken into the invoice, one piece.
    void takeGoods(int recNo)
    {
        Main->SpeedButton3->UserClick();
        Form4->Table1->SetRecNo(recNo);
        run.dialogs.expectInputQuery(u"Въведете количество за избраната стока:"_s).answer(u"1"_s);
        Form4->SpeedButton2->UserClick();
        Form4->UserClose();
    }

    // Line rows of the document table, without its header row.
    static int lineRows() { return Doc->StringGrid2->RowCount() - 1; }

    ProgramRun run;
};

// The first press builds the document. Later presses only show it, keeping user corrections, until
// "Към фактурата" builds it again.
TEST_F(PrintAndStore, BuildsOnceAndThenShowsTheDocumentAsCorrected)
{
    takeGoods(1);
    Main->SpeedButton1->UserClick();
    EXPECT_TRUE(DocumentBuilt);
    EXPECT_TRUE(Doc->Visible());
    EXPECT_TRUE(PrintDlgZyk->Visible());
    EXPECT_EQ(Doc->NO->Caption(), u"0000000001"_s);
    EXPECT_EQ(lineRows(), 1);
    EXPECT_EQ(Doc->Label16->Caption(), u"Велико Търново"_s);

    // The user corrects the place of issue, closes the document and takes another line.
    run.dialogs.expectInputQuery(String()).withCaption(String()).answer(u"Габрово"_s);
    Doc->Label16->UserClick();
    Doc->UserClose();
    ASSERT_FALSE(PrintDlgZyk->Visible());
    takeGoods(2);
    // Form1 now has two line rows below its header, while the document still has one.
    ASSERT_EQ(Form1->StringGrid1->RowCount(), 3);

    Main->SpeedButton1->UserClick();
    EXPECT_TRUE(Doc->Visible());
    EXPECT_TRUE(PrintDlgZyk->Visible());
    EXPECT_EQ(lineRows(), 1) << "not built again";
    EXPECT_EQ(Doc->Label16->Caption(), u"Габрово"_s);

    // "Към фактурата" builds it again.
    Main->SpeedButton4->UserClick();
    // Rebuilt with both lines, and the place is "Велико Търново" again.
    EXPECT_EQ(lineRows(), 2);
    EXPECT_EQ(Doc->Label16->Caption(), u"Велико Търново"_s);
}

// An empty invoice number makes the build fail with an error quoting an empty string. The document
// still counts as built, so the next press only shows it.
TEST_F(PrintAndStore, FailedBuildShowsNoPrintDialogAndTheNextPressShowsThePartlyBuiltDocument)
{
    Main->SpeedButton5->UserClick();
    Form4->Table1->Edit();
    Form4->Table1->FieldByName(u"Фактура №"_s)->SetEditText(String());
    Form4->Table1->Post();
    Form4->UserClose();
    takeGoods(1);
    // The number line before the failed build, kept for comparison afterwards.
    const String numberLine = Doc->Label15->Caption();

    run.dialogs.expectError(u"''"_s).containing();
    Main->SpeedButton1->UserClick();
    run.dialogs.verifyAllShown();
    EXPECT_TRUE(DocumentBuilt);
    EXPECT_FALSE(PrintDlgZyk->Visible());
    EXPECT_FALSE(Doc->Visible());

    Main->SpeedButton1->UserClick();  // no error box: nothing is built
    EXPECT_TRUE(Doc->Visible());
    EXPECT_TRUE(PrintDlgZyk->Visible());
    EXPECT_EQ(lineRows(), 1) << "the lines were copied before the number step";
    // The number line keeps its earlier caption because the build stopped at the number step.
    EXPECT_EQ(Doc->Label15->Caption(), numberLine);
}
