// Two runs of the program on one DB folder, as after a double start: one takes goods and
// prints (the number goes back into Firm.db) while the other, in a process of its own, shows
// the goods from before and then takes goods itself. No change of either is lost.
#include "ProgramRun.h"
#include "ui/testing/UserInput.h"

#include "Document.h"
#include "Menu.h"
#include "Pr.h"
#include "Unit1.h"
#include "Unit4.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>

namespace {

// Reads the other run's output up to its line "@@ <word>"; false when it ended or stalled first.
bool WaitFor(QProcess& other, const char* word, QByteArray& output)
{
    const QByteArray wanted = QByteArray("@@ ") + word;
    for (;;) {
        if (!other.canReadLine() && !other.waitForReadyRead(60000)) return false;
        const QByteArray line = other.readLine();
        output += line;
        if (line.trimmed() == wanted) return true;
    }
}

}  // namespace

TEST(TwoRunsOnOneFolder, OneWritesTheCounterBackWhileTheOtherTakesGoods)
{
    ProgramRun run;
    run.putCatalogues();
    run.dialogs.expectInputQuery(u"ДДС"_s).answer(u"20%"_s);
    ASSERT_TRUE(run.start());
    Main->Show();

    QProcess other;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"TALLORA_SHARED_DB"_s, run.dbDir());
    other.setProcessEnvironment(env);
    other.setProcessChannelMode(QProcess::MergedChannels);
    other.start(QString::fromUtf8(OTHER_RUN), {});
    QByteArray output;
    ASSERT_TRUE(WaitFor(other, "ready", output)) << output.toStdString();

    // This run takes three packs of paper and prints a pro-forma invoice.
    Main->SpeedButton3->UserClick();
    user::Activate(Form4);
    user::ClickCell(Form4->DBGrid1, 0, 0);
    run.dialogs.expectInputQuery(u"Въведете количество за избраната стока:"_s).answer(u"3"_s);
    Form4->SpeedButton2->UserClick();
    Form4->UserClose();
    Main->SpeedButton2->UserClick();
    Form1->ComboBox2->UserPicks(u"ПРОФОРМА ФАКТУРА"_s);
    Main->SpeedButton4->UserClick();
    EXPECT_EQ(Doc->NO->Caption(), u"0000000001"_s);
    Doc->SpeedButton1->UserClick();
    run.dialogs.expectPrintDialog().confirm();
    PrintDlgZyk->SpeedButton1->UserClick();
    run.dialogs.verifyAllShown();
    EXPECT_EQ(run.storedText(u"Firm.db"_s, 1, u"Проформа №"_s), u"0000000001"_s);

    other.write("go\n");
    EXPECT_TRUE(WaitFor(other, "done", output)) << output.toStdString();
    other.closeWriteChannel();
    ASSERT_TRUE(other.waitForFinished(60000));
    output += other.readAll();
    EXPECT_EQ(other.exitCode(), 0) << output.toStdString();

    EXPECT_EQ(run.storedText(u"stock.db"_s, 1, u"К-во"_s), u"35"_s);
    EXPECT_EQ(run.storedText(u"Firm.db"_s, 1, u"Проформа №"_s), u"0000000002"_s);
    const QStringList pages = QDir(run.archiveDir()).entryList({u"*.bmp"_s}, QDir::Files, QDir::Name);
    EXPECT_EQ(pages, QStringList({u"ProformFirm1_0000000001_.bmp"_s, u"ProformFirm1_0000000002_.bmp"_s}));
}
