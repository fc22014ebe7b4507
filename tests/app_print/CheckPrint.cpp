// Printing onto real print queues, run by scripts/check-print (not part of the tests): the queue
// "CheckPDF" is the print server's default printer and writes every job it prints as a PDF file to
// TALLORA_CHECK_PRINT_OUTPUT; "Letter" writes letter.pdf beside it; "Refusing" accepts no jobs;
// "Failing" takes jobs and its printer fails them. An original and a copy are printed through the
// whole program, each with the real shell's print of its archive file; every PDF file a queue wrote
// holds one page of its paper with the archived page on it, whole, where it belongs and as drawn
// (not sheared).
#include "BmpCheck.h"
#include "PrintFixture.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <cups/cups.h>

namespace {

QString Output(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// Waits until the queue has printed every job, then moves the file it wrote to the given name.
void Collect(const QString& queueOutput, const QString& name)
{
    for (QDeadlineTimer deadline(60000); !deadline.hasExpired(); QThread::msleep(100)) {
        if (QFileInfo::exists(queueOutput) && Output(u"lpstat"_s, {u"-o"_s}).trimmed().isEmpty())
            break;
    }
    ASSERT_TRUE(QFileInfo::exists(queueOutput)) << "the queue printed nothing for " << name.toStdString();
    QFile::remove(name);
    ASSERT_TRUE(QFile::rename(queueOutput, name));
}

// How far the printed page differs from the archived page drawn into the given rectangle (in
// device pixels at 600 dots per inch): the grey levels that differ inside it, as a share of the
// ink the archived page puts there (0: the same; about 2: all of the ink elsewhere).
double Difference(const QString& pdf, const QImage& archived, const QRect& placed)
{
    const int dpi = 150;
    const QString prefix = pdf + u".page"_s;
    Output(u"pdftoppm"_s, {u"-r"_s, QString::number(dpi), u"-gray"_s, u"-singlefile"_s, pdf, prefix});
    const QImage page = QImage(prefix + u".pgm"_s).convertToFormat(QImage::Format_Grayscale8);
    if (page.isNull())
        return 2;
    const QRect target(placed.left() * dpi / 600, placed.top() * dpi / 600, placed.width() * dpi / 600,
                       placed.height() * dpi / 600);
    const QImage expected = archived.convertToFormat(QImage::Format_Grayscale8)
                                .scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    double differing = 0;
    double ink = 0;
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x) {
            const QPoint at = target.topLeft() + QPoint(x, y);
            const int want = qGray(expected.pixel(x, y));
            const int got = page.rect().contains(at) ? qGray(page.pixel(at)) : 255;
            differing += std::abs(got - want);
            ink += 255 - want;
        }
    return ink > 0 ? differing / ink : 2;
}

// The names and states of the jobs the queue was given, oldest first.
struct Job {
    QString name;
    ipp_jstate_t state;
};
std::vector<Job> Jobs(const char* queue)
{
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue, 0, CUPS_WHICHJOBS_ALL);
    std::vector<Job> result;
    for (int i = 0; i < count; ++i)
        result.push_back({QString::fromUtf8(jobs[i].title), jobs[i].state});
    cupsFreeJobs(count, jobs);
    return result;
}

QStringList JobNames(const char* queue)
{
    QStringList names;
    for (const Job& job : Jobs(queue))
        names << job.name;
    return names;
}

class CheckPrint : public PrintFixture {
protected:
    void SetUp() override
    {
        queueOutput = qEnvironmentVariable("TALLORA_CHECK_PRINT_OUTPUT");
        if (queueOutput.isEmpty())
            GTEST_SKIP() << "run by scripts/check-print";
        PrintFixture::SetUp();
        ASSERT_FALSE(QPrinterInfo::defaultPrinter().isNull()) << "no default printer on the print server";
        Printer()->SetOutputFileName(String());
    }
    QString queueOutput;
};

TEST_F(CheckPrint, OriginalAndCopyReachTheQueueWhole)
{
    SetShellBackend(nullptr);
    build();
    Doc->SpeedButton1->Click();
    const QString folder = QFileInfo(queueOutput).absolutePath();

    const struct {
        TSpeedButton* button;
        QString name;
        QString archive;
    } prints[] = {{PrintDlgZyk->SpeedButton1, u"original"_s, u"InvFirm1_0000000001_.bmp"_s},
                  {PrintDlgZyk->SpeedButton2, u"copy"_s, u"InvFirm1_0000000001_copy.bmp"_s}};
    for (const auto& print : prints) {
        SCOPED_TRACE(print.name.toStdString());
        const QString pagePdf = folder + u"/"_s + print.name + u"-page.pdf"_s;
        const QString picturePdf = folder + u"/"_s + print.name + u"-picture.pdf"_s;
        run.dialogs.expectPrintDialog().confirm();
        run.dialogs.expectPrintDialog().confirm().whileOpen([&] { Collect(queueOutput, pagePdf); });
        press(print.button);
        run.dialogs.verifyAllShown();
        Collect(queueOutput, picturePdf);

        const BmpFacts bmp = ReadBmp(archived(print.archive));
        ASSERT_FALSE(bmp.image.isNull());
        const QSize pageSize(4961, 7016);
        const QSize fitted = bmp.image.size().scaled(pageSize, Qt::KeepAspectRatio);
        const struct {
            QString pdf;
            QRect placed;
        } printed[] = {{pagePdf, QRect(QPoint(pageSize.width() / 100, 0), QPoint(pageSize.width(), pageSize.height()))},
                       {picturePdf, QRect(QPoint((pageSize.width() - fitted.width()) / 2,
                                                 (pageSize.height() - fitted.height()) / 2),
                                          fitted)}};
        for (const auto& p : printed) {
            SCOPED_TRACE(p.pdf.toStdString());
            const QString info = Output(u"pdfinfo"_s, {p.pdf});
            EXPECT_TRUE(info.contains(QRegularExpression(u"Pages:\\s+1\\n"_s))) << info.toStdString();
            EXPECT_TRUE(info.contains(u"(A4)"_s)) << info.toStdString();
            const double difference = Difference(p.pdf, bmp.image, p.placed);
            std::printf("%s: differs from the archived page by %.2f of its ink\n", p.pdf.toUtf8().constData(),
                        difference);
            EXPECT_LT(difference, 0.5) << "the printed page is not the archived one, or not where it belongs";
        }
    }
    EXPECT_EQ(JobNames("CheckPDF"), (QStringList{u"ФАКТУРА 0000000001"_s, u"InvFirm1_0000000001_"_s,
                                                 u"ФАКТУРА 0000000001 Копие"_s, u"InvFirm1_0000000001_copy"_s}));
}

// A queue that does not accept jobs: the server's refusal in the error box, the number left to the
// next print, which, onto a queue that takes it, writes it back.
TEST_F(CheckPrint, ARefusedJobLeavesTheNumberToTheNextPrint)
{
    const QString before = counter(kInvoiceCounter);
    build();
    Doc->SpeedButton1->Click();
    run.dialogs.expectPrintDialog().printToQueue(u"Refusing"_s);
    run.dialogs.expectError(u"Принтерът \"Refusing\" не прие документа \"ФАКТУРА 0000000001\""_s).containing();
    press(PrintDlgZyk->SpeedButton1);
    run.dialogs.verifyAllShown();
    std::printf("the refusal: %s\n", run.dialogs.log().back().toUtf8().constData());
    EXPECT_EQ(counter(kInvoiceCounter), before);
    EXPECT_FALSE(NumberStored);
    EXPECT_TRUE(run.shell.calls.empty());
    EXPECT_TRUE(JobNames("Refusing").isEmpty());

    run.dialogs.expectPrintDialog().printToQueue(u"CheckPDF"_s);
    printOriginal();
    run.dialogs.verifyAllShown();
    EXPECT_EQ(counter(kInvoiceCounter), u"0000000001"_s);
    EXPECT_TRUE(NumberStored);
    Collect(queueOutput, QFileInfo(queueOutput).absolutePath() + u"/after-refusal.pdf"_s);
}

// A job the server takes and its printer then fails: the program cannot know it at once and goes
// on as after a print; the failed job carries the document's name in the queue.
TEST_F(CheckPrint, AFailedJobIsNamedAfterTheDocument)
{
    build();
    Doc->SpeedButton1->Click();
    run.dialogs.expectPrintDialog().printToQueue(u"Failing"_s);
    printCopy();
    run.dialogs.verifyAllShown();
    EXPECT_EQ(counter(kInvoiceCounter), u"0000000001"_s);
    std::vector<Job> jobs;
    for (QDeadlineTimer deadline(60000); !deadline.hasExpired(); QThread::msleep(100)) {
        jobs = Jobs("Failing");
        if (!jobs.empty() && jobs.back().state >= IPP_JSTATE_STOPPED)
            break;
    }
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].name, u"ФАКТУРА 0000000001 Копие"_s);
    EXPECT_GE(jobs[0].state, IPP_JSTATE_STOPPED) << "the printer failed the job";
    Output(u"cancel"_s, {u"-a"_s, u"Failing"_s});
}

// A queue whose paper is Letter, chosen in the dialog with its paper: one Letter page with the
// whole archived page on it, in the middle. The picture's dialog then offers the same queue.
TEST_F(CheckPrint, ALetterQueueGetsTheWholePage)
{
    SetShellBackend(nullptr);
    build();
    Doc->SpeedButton1->Click();
    run.dialogs.expectPrintDialog().printToQueue(u"Letter"_s).whileOpen([] {
        Printer()->QtPrinter().setPageSize(QPrinterInfo::printerInfo(u"Letter"_s).defaultPageSize());
    });
    const auto& picture = run.dialogs.expectPrintDialog().cancel();
    printOriginal();
    run.dialogs.verifyAllShown();
    EXPECT_EQ(picture.offeredQueue(), u"Letter"_s);
    EXPECT_EQ(picture.proposedFile(), u"InvFirm1_0000000001_"_s);

    const QString folder = QFileInfo(queueOutput).absolutePath();
    Collect(folder + u"/letter.pdf"_s, folder + u"/letter-page.pdf"_s);
    const QString info = Output(u"pdfinfo"_s, {folder + u"/letter-page.pdf"_s});
    EXPECT_TRUE(info.contains(QRegularExpression(u"Pages:\\s+1\\n"_s))) << info.toStdString();
    EXPECT_TRUE(info.contains(u"(letter)"_s)) << info.toStdString();
    const BmpFacts bmp = ReadBmp(archived(u"InvFirm1_0000000001_.bmp"_s));
    ASSERT_FALSE(bmp.image.isNull());
    const double scale = std::min(5100.0 / 4961, 6600.0 / 7016);
    const double left = (5100 - 4961 * scale) / 2;
    const QRect placed(QPoint(int(left + 4961 / 100 * scale), 0), QPoint(int(left + 4961 * scale), 6600));
    const double difference = Difference(folder + u"/letter-page.pdf"_s, bmp.image, placed);
    std::printf("letter: differs from the archived page by %.2f of its ink\n", difference);
    EXPECT_LT(difference, 0.5) << "the whole page, foot included, is not on the sheet where it belongs";
    EXPECT_EQ(JobNames("Letter"), QStringList{u"ФАКТУРА 0000000001"_s});
}

}  // namespace
