// Printing onto a real print queue, run by scripts/check-print (not part of the tests): the
// queue is the print server's default printer and writes every job it prints as a PDF file to
// TALLORA_CHECK_PRINT_OUTPUT. An original and a copy are printed through the whole program, each
// with the real shell's print of its archive file; every PDF file the queue wrote holds one A4
// page with the archived page on it, where it belongs and as drawn (not sheared).
#include "BmpCheck.h"
#include "PrintFixture.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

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

class CheckPrint : public PrintFixture {};

TEST_F(CheckPrint, OriginalAndCopyReachTheQueueWhole)
{
    const QString queueOutput = qEnvironmentVariable("TALLORA_CHECK_PRINT_OUTPUT");
    if (queueOutput.isEmpty())
        GTEST_SKIP() << "run by scripts/check-print";
    ASSERT_FALSE(QPrinterInfo::defaultPrinter().isNull()) << "no default printer on the print server";
    Printer()->SetOutputFileName(String());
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
}

}  // namespace
