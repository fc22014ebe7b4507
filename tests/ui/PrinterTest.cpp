#include "UiTestSupport.h"

#include <QFile>
#include <QTemporaryDir>

namespace {
using PrinterTest = UiFixture;
}

TEST_F(PrinterTest, PrintsABitmapStretchedOntoAPdfPage)
{
    QTemporaryDir dir;
    const String pdf = dir.filePath(u"page.pdf"_qs);
    TPrinter* printer = Printer();
    printer->SetOutputFileName(pdf);
    printer->SetOrientation(poLandscape);
    EXPECT_GT(printer->PageWidth(), printer->PageHeight());
    printer->SetOrientation(poPortrait);
    // A4 at 600 dots per inch.
    EXPECT_EQ(printer->PageWidth(), 4961);
    EXPECT_EQ(printer->PageHeight(), 7016);

    TBitmap page;
    page.SetSize(859, 1168);
    page.Canvas()->Brush().SetColor(clSilver);
    page.Canvas()->FillRect({0, 0, 859, 100});
    page.SetPixelFormat(pf8bit);

    const int before = printer->DocumentsPrinted();
    printer->BeginDoc();
    EXPECT_THROW(printer->SetOrientation(poLandscape), EPrinter);
    printer->Canvas()->StretchDraw({printer->PageWidth() / 100, 0, printer->PageWidth(), printer->PageHeight()}, &page);
    printer->EndDoc();
    EXPECT_EQ(printer->DocumentsPrinted(), before + 1);
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5).startsWith("%PDF-"));
    EXPECT_GT(file.size(), 1000);
    EXPECT_THROW(printer->EndDoc(), EPrinter);
    printer->SetOutputFileName(String());
}

TEST_F(PrinterTest, ThePrintDialogGoesThroughTheDialogService)
{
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
    dialogs.expectOpenPicture().choose(u"/tmp/logo.bmp"_qs);
    dialogs.expectOpenPicture();
    TForm* form = NewForm();
    auto* dialog = Create<TOpenPictureDialog>(form, {.Name = u"OpenPictureDialog1"_qs});
    EXPECT_TRUE(dialog->Execute());
    EXPECT_EQ(dialog->FileName(), u"/tmp/logo.bmp"_qs);
    EXPECT_FALSE(dialog->Execute());
}
