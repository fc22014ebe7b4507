#include "Printers.h"

#include "Dialogs.h"
#include "Forms.h"
#include "Widgets_p.h"
#include "rtl/Files.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include <cmath>

class TPrinter::PrinterCanvas : public TCanvas {
public:
    explicit PrinterCanvas(TPrinter* printer) : printer_(printer) {}

protected:
    QPaintDevice* Device() override
    {
        if (!printer_->printing_)
            throw EPrinter(u"Printer is not currently printing"_qs);
        return printer_->printer_.get();
    }

private:
    TPrinter* printer_;
};

TPrinter::TPrinter() = default;
TPrinter::~TPrinter()
{
    if (canvas_)
        canvas_->Release();
}

void TPrinter::EnsurePrinter()
{
    EnsureQtApplication();
    if (printer_)
        return;
    // With no printer installed Qt's printer writes a PDF file, which the print dialog offers.
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer_->setResolution(600);
    printer_->setFullPage(true);
    printer_->setDocName(title_);
    printer_->setPageSize(QPageSize(QPageSize::A4));
    printer_->setPageOrientation(orientation_ == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    if (!outputFileName_.isEmpty()) {
        printer_->setOutputFormat(QPrinter::PdfFormat);
        printer_->setOutputFileName(ToNativePath(outputFileName_));
    }
}

QPrinter& TPrinter::QtPrinter()
{
    EnsurePrinter();
    return *printer_;
}

QSize TPrinter::PagePixels()
{
    // The whole sheet: its size in millimetres at the printer's resolution, to the nearest pixel.
    QSizeF mm = printer_->pageLayout().pageSize().size(QPageSize::Millimeter);
    if (printer_->pageLayout().orientation() == QPageLayout::Landscape)
        mm.transpose();
    const double dpi = printer_->resolution();
    return QSize(int(std::lround(mm.width() / 25.4 * dpi)), int(std::lround(mm.height() / 25.4 * dpi)));
}

int TPrinter::PageWidth()
{
    EnsurePrinter();
    return PagePixels().width();
}

int TPrinter::PageHeight()
{
    EnsurePrinter();
    return PagePixels().height();
}

void TPrinter::SetOrientation(TPrinterOrientation o)
{
    if (printing_)
        throw EPrinter(u"Cannot perform this operation while printing"_qs);
    orientation_ = o;
    if (printer_)
        printer_->setPageOrientation(o == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

void TPrinter::SetTitle(const String& t)
{
    title_ = t;
    if (printer_)
        printer_->setDocName(t);
}

void TPrinter::SetOutputFileName(const String& fileName)
{
    outputFileName_ = fileName;
    if (canvas_)
        canvas_->Release();
    printer_.reset();
}

void TPrinter::BeginDoc()
{
    if (printing_)
        throw EPrinter(u"Printing in progress"_qs);
    EnsurePrinter();
    printing_ = true;
    try {
        // Pictures go onto the page as they are (a PDF would otherwise store them as JPEG).
        Canvas()->Painter().setRenderHint(QPainter::LosslessImageRendering);
    } catch (...) {
        printing_ = false;
        throw EPrinter(u"Printer selected is not valid"_qs);
    }
}

void TPrinter::EndDoc()
{
    if (!printing_)
        throw EPrinter(u"Printer is not currently printing"_qs);
    canvas_->Release();
    printing_ = false;
    ++documents_;
}

void TPrinter::Abort()
{
    if (!printing_)
        return;
    printer_->abort();
    canvas_->Release();
    printing_ = false;
}

TCanvas* TPrinter::Canvas()
{
    if (!canvas_)
        canvas_ = std::make_unique<PrinterCanvas>(this);
    return canvas_.get();
}

TPrinter* Printer()
{
    static TPrinter printer;
    return &printer;
}

void PrintPicture(const String& localPath)
{
    EnsureQtApplication();
    TBitmap picture;
    try {
        picture.LoadFromFile(localPath);
    } catch (const Exception&) {
        return;
    }
    // A printer object of its own, as a separate program would have: the document's printer
    // keeps its settings.
    TPrinter printer;
    printer.SetTitle(QFileInfo(localPath).completeBaseName());
    TPrintDialog dialog(nullptr);
    dialog.SetPrinter(&printer);
    dialog.SetMinPage(1);
    dialog.SetMaxPage(1);
    dialog.SetFromPage(1);
    dialog.SetToPage(1);
    if (!dialog.Execute())
        return;
    try {
        const QSize page(printer.PageWidth(), printer.PageHeight());
        const QSize fitted = QSize(picture.Width(), picture.Height()).scaled(page, Qt::KeepAspectRatio);
        const int left = (page.width() - fitted.width()) / 2;
        const int top = (page.height() - fitted.height()) / 2;
        printer.BeginDoc();
        printer.Canvas()->StretchDraw(Rect(left, top, left + fitted.width(), top + fitted.height()), &picture);
        printer.EndDoc();
    } catch (const Exception& e) {
        printer.Abort();
        Dialogs().Error(Application ? Application->Title() : String(), e.Message());
    }
}
