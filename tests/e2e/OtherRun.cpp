// The other run of TwoRunsOnOneFolder: the whole program in a process of its own, on the DB
// folder that the test names in TALLORA_SHARED_DB. It tells the test where it stands with lines
// "@@ ready" and "@@ done" on its output and waits for "go" on its input.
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

std::string ShownStock(int row)
{
    return Form4->DBGrid1->CellText(Form4->Table1->FieldByName(u"К-во"_s)->Index(), row).toStdString();
}

}  // namespace

TEST(OtherRun, TakesGoodsAndPrintsOnTheSharedFolder)
{
    const QString shared = qEnvironmentVariable("TALLORA_SHARED_DB");
    ASSERT_FALSE(shared.isEmpty()) << "started by TwoRunsOnOneFolder only";
    ProgramRun run;
    QDir(run.dbDir()).removeRecursively();
    ASSERT_TRUE(QFile::link(shared, run.dbDir()));
    run.dialogs.expectInputQuery(u"ДДС"_s).answer(u"20%"_s);
    ASSERT_TRUE(run.start());
    Main->Show();
    Main->SpeedButton3->UserClick();  // the goods, as they are now
    ASSERT_EQ(ShownStock(0), "40");
    Say("ready");

    std::string go;
    std::getline(std::cin, go);
    ASSERT_EQ(go, "go");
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
