/*
 * Drives the printer wrapper through to PDF files, which ReadPdfPages parses back into page sizes
 * and placed pictures. The tests check page size, compression filter, colour space and pixel-exact
 * images. Dialogs go through the fixture's scripted dialogs, where each expectation answers one
 * Execute in queue order; one test takes the script away to show the real system dialog. Two tests
 * set CUPS_SERVER to steer where the print server is sought.
 */
#include "UiTestSupport.h"

#include "ui/testing/PdfPages.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QTimer>

namespace {
using PrinterTest = UiFixture;
}

// A picture of many colours, where a JPEG would be smaller than the lossless form.
QImage ManyColours(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // A fixed seed makes the picture identical on every run. Red follows the column, green the
    // row, and blue the top byte of the seed as it is stepped once per pixel.
    quint32 seed = 12345;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            seed = seed * 1103515245 + 12345;
            image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, int(seed >> 24)));
        }
    return image;
}

TEST_F(PrinterTest, PrintsABitmapStretchedOntoAPdfPageWithoutLoss)
{
    QTemporaryDir dir;
    const String pdf = dir.filePath(u"page.pdf"_qs);
    TPrinter* printer = Printer();
    printer->SetOutputFileName(pdf);
    // Landscape must swap the page's sides; the test then returns to portrait for the A4 sizes
    // below.
    printer->SetOrientation(poLandscape);
    EXPECT_GT(printer->PageWidth(), printer->PageHeight());
    printer->SetOrientation(poPortrait);
    // A4 at 600 dots per inch.
    EXPECT_EQ(printer->PageWidth(), 4961);
    EXPECT_EQ(printer->PageHeight(), 7016);

    TBitmap page;
    page.SetImage(ManyColours(859, 1168));
    page.SetPixelFormat(pf24bit);

    // DocumentsPrinted counts finished documents, so one EndDoc adds exactly one.
    const int before = printer->DocumentsPrinted();
    printer->BeginDoc();
    // Once a document has begun its orientation is fixed, and a second EndDoc after the first is
    // refused; both raise EPrinter.
    EXPECT_THROW(printer->SetOrientation(poLandscape), EPrinter);
    printer->Canvas()->StretchDraw({49, 0, 4961, 7016}, &page);
    printer->EndDoc();
    EXPECT_EQ(printer->DocumentsPrinted(), before + 1);
    EXPECT_THROW(printer->EndDoc(), EPrinter);
    // Cleared so that later prints through this printer do not write into this file.
    printer->SetOutputFileName(String());

    const std::vector<PdfPage> pages = ReadPdfPages(pdf);
    ASSERT_EQ(pages.size(), 1u);
    // A4 in PDF points: 4961 / 600 x 72 = 595.3 and 7016 / 600 x 72 = 841.9, so the page is 595 x
    // 842.
    EXPECT_EQ(pages[0].size, QSizeF(595, 842));
    ASSERT_EQ(pages[0].pictures.size(), 1u);
    const PdfPicture& printed = pages[0].pictures[0];
    // FlateDecode is lossless, so the stored picture must equal the bitmap in every pixel.
    EXPECT_EQ(printed.filter, "FlateDecode");
    EXPECT_TRUE(printed.image == page.Image().convertToFormat(QImage::Format_RGB32)) << "every pixel as drawn";
    // placedAt converts the placement back to 600 dots per inch, so it can be compared with the
    // stretch rectangle 49, 0, 4961, 7016.
    const QRectF placed = printed.placedAt(600);
    EXPECT_NEAR(placed.left(), 49, 0.5);
    EXPECT_NEAR(placed.top(), 0, 0.5);
    EXPECT_NEAR(placed.right(), 4961, 0.5);
    EXPECT_NEAR(placed.bottom(), 7016, 0.5);
}

// A grey picture (a printed document page) is stored in grey, one byte a pixel; a coloured one
// drawn after it on the same page keeps its colours; a print the user asked in grey stays grey.
TEST_F(PrinterTest, AGreyPictureIsStoredInGreyPixelForPixel)
{
    QImage grey(300, 200, QImage::Format_RGB32);
    grey.fill(Qt::white);
    // Inside 10..289 by 20..179, pixels where x + y is a multiple of 5 take grey level x mod 256
    // and the rest stay white. Every pixel has equal red, green and blue.
    for (int y = 20; y < 180; ++y)
        for (int x = 10; x < 290; ++x)
            grey.setPixel(x, y, (x + y) % 5 ? qRgb(255, 255, 255) : qRgb(x % 256, x % 256, x % 256));
    TBitmap greyPage;
    greyPage.SetImage(grey);
    greyPage.SetPixelFormat(pf8bit);
    TBitmap colourPage;
    colourPage.SetImage(ManyColours(120, 80));

    QTemporaryDir dir;
    TPrinter* printer = Printer();
    // Prints one page: the grey picture stretched 8 times to 2400 x 1600, then the coloured one at
    // its own size at 0, 2000. Any page count but one yields no pictures, so the size checks fail
    // instead of indexing past the end.
    const auto print = [&](const QString& name, QPrinter::ColorMode mode) {
        const String pdf = dir.filePath(name);
        printer->SetOutputFileName(pdf);
        printer->QtPrinter().setColorMode(mode);
        printer->BeginDoc();
        printer->Canvas()->StretchDraw({0, 0, 2400, 1600}, &greyPage);
        printer->Canvas()->Draw(0, 2000, &colourPage);
        printer->EndDoc();
        printer->SetOutputFileName(String());
        const std::vector<PdfPage> pages = ReadPdfPages(pdf);
        return pages.size() == 1 ? pages[0].pictures : std::vector<PdfPicture>();
    };

    const std::vector<PdfPicture> inColour = print(u"colour.pdf"_qs, QPrinter::Color);
    ASSERT_EQ(inColour.size(), 2u);
    EXPECT_EQ(inColour[0].colourSpace, "DeviceGray");
    EXPECT_EQ(inColour[0].filter, "FlateDecode");
    EXPECT_TRUE(inColour[0].image == greyPage.DrawnImage()) << "every pixel as drawn";
    EXPECT_NEAR(inColour[0].placedAt(600).right(), 2400, 0.5);
    EXPECT_EQ(inColour[1].colourSpace, "DeviceRGB");
    EXPECT_TRUE(inColour[1].image == colourPage.DrawnImage()) << "the colours stay after a grey picture";
    // The coloured picture is 80 high and drawn unstretched from y 2000, so its bottom is at 2080.
    EXPECT_NEAR(inColour[1].placedAt(600).bottom(), 2080, 0.5);

    // In grey mode even the coloured picture must be stored as DeviceGray.
    const std::vector<PdfPicture> inGrey = print(u"grey.pdf"_qs, QPrinter::GrayScale);
    ASSERT_EQ(inGrey.size(), 2u);
    EXPECT_EQ(inGrey[1].colourSpace, "DeviceGray") << "the user's grey print stays grey";
}

// With no printer installed the printer object is still there and prints to a PDF file, which
// the print dialog offers.
TEST_F(PrinterTest, WithoutAPrinterTheDialogsPdfFileIsPrinted)
{
    // The machine must have no printers installed. The scripted dialog chooses printing to the
    // file, and the page printed after Execute must land there.
    ASSERT_TRUE(QPrinterInfo::availablePrinterNames().isEmpty());
    QTemporaryDir dir;
    const String pdf = dir.filePath(u"chosen.pdf"_qs);
    TPrinter* printer = Printer();
    printer->SetOutputFileName(String());
    EXPECT_EQ(printer->PageWidth(), 4961);
    dialogs.expectPrintDialog().printToFile(pdf);
    TPrintDialog dialog(nullptr);
    ASSERT_TRUE(dialog.Execute());
    TBitmap page;
    page.SetSize(100, 100);
    printer->BeginDoc();
    printer->Canvas()->StretchDraw({0, 0, 4961, 7016}, &page);
    printer->EndDoc();
    EXPECT_EQ(ReadPdfPages(pdf).size(), 1u);
}

TEST_F(PrinterTest, ThePrintDialogGoesThroughTheDialogService)
{
    // Two expectations are queued in order: the first cancels and keeps the page values the dialog
    // was given, and the second accepts.
    auto& shown = dialogs.expectPrintDialog().cancel();
    dialogs.expectPrintDialog();
    TForm* form = NewForm();
    auto* dialog = new TPrintDialog(form);
    dialog->SetFromPage(1);
    dialog->SetMinPage(1);
    dialog->SetToPage(1);
    dialog->SetMaxPage(1);
    EXPECT_FALSE(dialog->Execute());
    EXPECT_EQ(shown.maxPage(), 1);
    EXPECT_EQ(shown.fromPage(), 1);
    EXPECT_TRUE(dialog->Execute());
}

TEST_F(PrinterTest, ThePictureDialogGivesTheChosenFile)
{
    // The first Execute gets the chosen file. The second expectation chooses nothing, and Execute
    // returns false.
    dialogs.expectOpenPicture().choose(u"/tmp/logo.bmp"_qs);
    dialogs.expectOpenPicture();
    TForm* form = NewForm();
    auto* dialog = Create<TOpenPictureDialog>(form, {.Name = u"OpenPictureDialog1"_qs});
    EXPECT_TRUE(dialog->Execute());
    EXPECT_EQ(dialog->FileName(), u"/tmp/logo.bmp"_qs);
    EXPECT_FALSE(dialog->Execute());
}

// The system's print dialog itself (no printer installed: only "Print to File (PDF)"): its file
// name is the document's proposal, in Qt's folder, or in the folder of the file printed last.
TEST_F(PrinterTest, TheSystemPrintDialogProposesTheDocumentsPdfFile)
{
    // Pointing CUPS at a socket that does not exist leaves no printers. SetDialogService(nullptr)
    // removes the scripted service so the real dialog shows, and the returned service is put back
    // at the end.
    qputenv("CUPS_SERVER", "/nonexistent/cups.sock");
    ASSERT_TRUE(QPrinterInfo::availablePrinterNames().isEmpty());
    DialogService* scripted = SetDialogService(nullptr);
    TPrinter printer;
    printer.SetTitle(u"ФАКТУРА 0000000042"_qs);
    printer.SetFileNameProposal(u"InvFirm1_0000000042_"_qs);
    const auto proposed = [&printer] {
        String shown;
        // Queued before Execute, the timer fires once the modal dialog runs. It reads the line
        // edit named "filename" and rejects the dialog, so Execute returns false.
        QTimer::singleShot(0, [&shown] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            if (auto* file = dialog->findChild<QLineEdit*>(u"filename"_qs))
                shown = file->text();
            dialog->reject();
        });
        TPrintDialog dialog(nullptr);
        dialog.SetPrinter(&printer);
        EXPECT_FALSE(dialog.Execute());
        return shown;
    };
    // With no earlier output file only the end is fixed: the proposal plus ".pdf", in whatever
    // folder is offered.
    EXPECT_TRUE(proposed().endsWith(u"/InvFirm1_0000000042_.pdf"_qs));

    QTemporaryDir dir;
    // After an output file in dir, the new proposal is offered in that same folder.
    printer.QtPrinter().setOutputFileName(dir.filePath(u"InvFirm1_0000000041_.pdf"_qs));
    printer.SetFileNameProposal(u"InvFirm1_0000000042_copy"_qs);
    EXPECT_EQ(proposed(), dir.filePath(u"InvFirm1_0000000042_copy.pdf"_qs));
    SetDialogService(scripted);
}

// A document for a print queue that the print server does not take fails at its end with the
// server's answer, and leaves no file behind.
TEST_F(PrinterTest, AJobTheServerDoesNotTakeFailsTheDocument)
{
    QTemporaryDir temp;
    // Temporary files go to the test's own folder so any leftovers can be checked, and the server
    // address is one the job cannot get through to.
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    qputenv("CUPS_SERVER", "127.0.0.1:1");
    TPrinter printer;
    printer.SetTitle(u"ФАКТУРА 0000000042"_qs);
    printer.SetPrinterName(u"Office"_qs);
    TBitmap page;
    page.SetSize(100, 100);
    printer.BeginDoc();
    printer.Canvas()->StretchDraw({0, 0, 4961, 7016}, &page);
    try {
        // EndDoc must throw; reaching the next line means the job was accepted.
        printer.EndDoc();
        ADD_FAILURE() << "the job was taken";
    } catch (const EPrinter& e) {
        EXPECT_TRUE(e.Message().startsWith(u"Принтерът \"Office\" не прие документа \"ФАКТУРА 0000000042\": "_qs))
            << e.Message().toStdString();
    }
    // After the failure the printer has stopped printing, and no file matching the print pattern
    // remains in the temporary folder.
    EXPECT_FALSE(printer.Printing());
    EXPECT_TRUE(QDir(temp.path()).entryList({u"tallora-print-*"_qs}, QDir::Files).isEmpty());
    qunsetenv("TMPDIR");
}
