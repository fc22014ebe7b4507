// The other run of TwoRunsOnOneFolder: the whole program in a process of its own, on the DB
// folder that the test names in TALLORA_SHARED_DB, one case per test there (chosen by the test's
// filter). It tells the test where it stands with lines "@@ <word>" on its output and waits for
// the test's word on its input before each next step.
#include "ProgramRun.h"

#include "Document.h"
#include "Menu.h"
#include "Pr.h"
#include "Unit1.h"
#include "Unit4.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <iostream>
#include <string>

namespace {

void Say(const char* word) { std::cout << "@@ " << word << std::endl; }

void Await(const char* word)
{
    std::string line;
    std::getline(std::cin, line);
    ASSERT_EQ(line, word);
}

// This run on the DB folder the test shares, started.
bool StartOnSharedFolder(ProgramRun& run)
{
    const QString shared = qEnvironmentVariable("TALLORA_SHARED_DB");
    EXPECT_FALSE(shared.isEmpty()) << "started by TwoRunsOnOneFolder only";
    QDir(run.dbDir()).removeRecursively();
    EXPECT_TRUE(QFile::link(shared, run.dbDir()));
    run.dialogs.expectInputQuery(u"ДДС"_s).answer(u"20%"_s);
    return !shared.isEmpty() && run.start();
}

std::string ShownStock(int row)
{
    return Form4->DBGrid1->CellText(Form4->Table1->FieldByName(u"К-во"_s)->Index(), row).toStdString();
}

}  // namespace

TEST(OtherRun, TakesGoodsAndPrintsOnTheSharedFolder)
{
    ProgramRun run;
    ASSERT_TRUE(StartOnSharedFolder(run));
    Main->Show();
    Main->SpeedButton3->UserClick();  // the goods, as they are now
    ASSERT_EQ(ShownStock(0), "40");
    Say("ready");

    ASSERT_NO_FATAL_FAILURE(Await("go"));
    // The first run took three packs of paper meanwhile; this one still shows forty.
    EXPECT_EQ(ShownStock(0), "40");
    run.dialogs.expectError(u"Таблицата stock.db е променена от друг потребител: този запис вече е друг, затова промяната ви не е записана. Записът е показан такъв, какъвто е сега."_s);
    Form4->SpeedButton2->UserClick();
    run.dialogs.verifyAllShown();
    EXPECT_EQ(ShownStock(0), "37");
    run.dialogs.expectInputQuery(u"Въведете количество за избраната стока:"_s).answer(u"2"_s);
    Form4->SpeedButton2->UserClick();
    run.dialogs.verifyAllShown();
    EXPECT_EQ(ShownStock(0), "35");
    Form4->UserClose();

    // A document of its own: its number follows the one the first run wrote back.
    Main->SpeedButton2->UserClick();
    Form1->ComboBox2->UserPicks(u"ПРОФОРМА ФАКТУРА"_s);
    Main->SpeedButton4->UserClick();
    EXPECT_EQ(Doc->NO->Caption(), u"0000000002"_s);
    Doc->SpeedButton1->UserClick();
    run.dialogs.expectPrintDialog().confirm();
    PrintDlgZyk->SpeedButton1->UserClick();
    run.dialogs.verifyAllShown();
    Say("done");
}

// Builds its invoice while the first run has built one with the same number and not printed it;
// prints it while the first run's print dialog is open and again after that print: both refused.
// Built afresh, it prints the next number.
TEST(OtherRun, BuildsTheSameNumberAndIsRefused)
{
    ProgramRun run;
    ASSERT_TRUE(StartOnSharedFolder(run));
    Main->Show();
    Main->SpeedButton4->UserClick();
    EXPECT_EQ(Doc->NO->Caption(), u"0000000001"_s);
    Doc->SpeedButton1->UserClick();
    Say("built");

    for (const char* when : {"print", "again"}) {
        ASSERT_NO_FATAL_FAILURE(Await(when));
        run.dialogs.expectError(u"Номерът вече е издаден от друго копие на програмата"_s).containing();
        PrintDlgZyk->SpeedButton1->UserClick();
        run.dialogs.verifyAllShown();
        EXPECT_FALSE(NumberStored);
        Say("refused");
    }

    Main->SpeedButton4->UserClick();
    EXPECT_EQ(Doc->NO->Caption(), u"0000000002"_s);
    run.dialogs.expectPrintDialog().confirm();
    PrintDlgZyk->SpeedButton1->UserClick();
    run.dialogs.verifyAllShown();
    Say("done");
}
