// Two runs of the program on one DB folder, as after a double start, the other in a process of
// its own: no change of either is lost, and no number is issued twice.
#include "BmpCheck.h"
#include "ProgramRun.h"
#include "ui/testing/PdfPages.h"
#include "ui/testing/UserInput.h"

#include "Document.h"
#include "Menu.h"
#include "Pr.h"
#include "Unit1.h"
#include "Unit4.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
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

// Starts the other run's test of this name in a process of its own, on this run's DB folder.
void StartOther(QProcess& other, const ProgramRun& run, const char* test)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"TALLORA_SHARED_DB"_s, run.dbDir());
    other.setProcessEnvironment(env);
    other.setProcessChannelMode(QProcess::MergedChannels);
    other.start(QString::fromUtf8(OTHER_RUN), {u"--gtest_filter=OtherRun."_s + QString::fromUtf8(test)});
}

// Lets the other run end and fails the test when it failed.
void Finish(QProcess& other, QByteArray& output)
{
    other.closeWriteChannel();
    ASSERT_TRUE(other.waitForFinished(60000));
    output += other.readAll();
    EXPECT_EQ(other.exitCode(), 0) << output.toStdString();
}

// This run, started on fresh catalogues with its main menu shown.
class TwoRunsOnOneFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        run.putCatalogues();
        run.dialogs.expectInputQuery(u"ДДС"_s).answer(u"20%"_s);
        ASSERT_TRUE(run.start());
        Main->Show();
    }
    ProgramRun run;
};

}  // namespace

TEST_F(TwoRunsOnOneFolder, OneWritesTheCounterBackWhileTheOtherTakesGoods)
{

    QProcess other;
    StartOther(other, run, "TakesGoodsAndPrintsOnTheSharedFolder");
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
    Finish(other, output);

    EXPECT_EQ(run.storedText(u"stock.db"_s, 1, u"К-во"_s), u"35"_s);
    EXPECT_EQ(run.storedText(u"Firm.db"_s, 1, u"Проформа №"_s), u"0000000002"_s);
    const QStringList pages = QDir(run.archiveDir()).entryList({u"*.bmp"_s}, QDir::Files, QDir::Name);
    EXPECT_EQ(pages, QStringList({u"ProformFirm1_0000000001_.bmp"_s, u"ProformFirm1_0000000002_.bmp"_s}));
}

// Both runs build an invoice before either prints, so both take number 1. This run prints it; the
// other, printing while this run's print dialog is open and again afterwards, is refused and
// changes nothing: this run's archive file stays the page it printed, byte for byte. The other
// run, building afresh, issues number 2.
TEST_F(TwoRunsOnOneFolder, TheSecondOfTwoDocumentsWithOneNumberIsRefused)
{
    Main->SpeedButton4->UserClick();
    EXPECT_EQ(Doc->NO->Caption(), u"0000000001"_s);

    QProcess other;
    StartOther(other, run, "BuildsTheSameNumberAndIsRefused");
    QByteArray output;
    ASSERT_TRUE(WaitFor(other, "built", output)) << output.toStdString();

    Doc->SpeedButton1->UserClick();
    run.dialogs.expectPrintDialog().confirm().whileOpen([&] {
        other.write("print\n");
        EXPECT_TRUE(WaitFor(other, "refused", output)) << output.toStdString();
    });
    PrintDlgZyk->SpeedButton1->UserClick();
    run.dialogs.verifyAllShown();
    const QString page = run.archiveDir() + u"/InvFirm1_0000000001_.bmp"_s;
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray printed = file.readAll();
    file.close();

    other.write("again\n");
    EXPECT_TRUE(WaitFor(other, "refused", output)) << output.toStdString();
    EXPECT_TRUE(WaitFor(other, "done", output)) << output.toStdString();
    Finish(other, output);

    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), printed) << "the archive file is the page this run printed";
    const std::vector<PdfPage> pages = ReadPdfPages(run.pdfFile());
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].pictures.size(), 1u);
    EXPECT_TRUE(pages[0].pictures[0].image == ReadBmp(page).image.convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(run.storedText(u"Firm.db"_s, 1, u"Фактура №"_s), u"0000000002"_s);
    EXPECT_EQ(QDir(run.archiveDir()).entryList({u"*.bmp"_s}, QDir::Files, QDir::Name),
              QStringList({u"InvFirm1_0000000001_.bmp"_s, u"InvFirm1_0000000002_.bmp"_s}));
}
