#include "Printers.h"

#include "Dialogs.h"
#include "Forms.h"
#include "Widgets_p.h"
#include "rtl/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPaintEngine>
#include <QPainter>
#include <QPrintEngine>
#include <QPrinter>
#include <QScopeGuard>
#include <QTemporaryFile>

#include <cups/cups.h>

#include <cmath>

namespace {

// Whether every pixel of the picture is a shade of grey; only the formats Qt's PDF engine stores
// as they are are looked at.
bool IsGrey(const QImage& image)
{
    const QImage::Format format = image.format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 && format != QImage::Format_ARGB32_Premultiplied)
        return false;
    for (int y = 0; y < image.height(); ++y) {
        const auto* pixel = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (const QRgb* end = pixel + image.width(); pixel != end; ++pixel)
            if (qRed(*pixel) != qGreen(*pixel) || qGreen(*pixel) != qBlue(*pixel))
                return false;
    }
    return true;
}

}  // namespace

class TPrinter::PrinterCanvas : public TCanvas {
public:
    explicit PrinterCanvas(TPrinter* printer) : printer_(printer) {}

protected:
    QPaintDevice* Device() override { return Target(); }

    // Qt's PDF engine stores a picture with three bytes a pixel, compressed, in colour and with
    // one in grey; a grey picture (a printed document page) goes in grey, pixel for pixel the
    // same at a third of the work. Other drawing keeps the colour mode the print was given.
    void PaintImage(const QRect& target, const QImage& image) override
    {
        QPrintEngine* engine = Target()->printEngine();
        const bool greyForThis = Painter().paintEngine()->type() == QPaintEngine::Pdf
            && engine->property(QPrintEngine::PPK_ColorMode).toInt() == QPrinter::Color && IsGrey(image);
        if (greyForThis)
            engine->setProperty(QPrintEngine::PPK_ColorMode, QPrinter::GrayScale);
        TCanvas::PaintImage(target, image);
        if (greyForThis)
            engine->setProperty(QPrintEngine::PPK_ColorMode, QPrinter::Color);
    }

private:
    QPrinter* Target() const
    {
        if (!printer_->printing_)
            throw EPrinter(u"Printer is not currently printing"_qs);
        return printer_->job_ ? printer_->job_.get() : printer_->printer_.get();
    }

    TPrinter* printer_;
};

TPrinter::TPrinter() = default;
TPrinter::~TPrinter()
{
    if (canvas_)
        canvas_->Release();
    DropJob();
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
    queue_ = printer_->outputFormat() == QPrinter::NativeFormat ? printer_->printerName() : String();
}

String TPrinter::PrinterName()
{
    EnsurePrinter();
    return queue_;
}

void TPrinter::SetPrinterName(const String& queue)
{
    if (printing_)
        throw EPrinter(u"Cannot perform this operation while printing"_qs);
    EnsurePrinter();
    queue_ = queue;
    // Qt knows the queue's paper sizes; a queue it does not know keeps the settings as they are.
    if (!queue.isEmpty() && printer_->printerName() != queue)
        printer_->setPrinterName(queue);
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
    if (!queue_.isEmpty()) {
        // A document for a print queue is drawn into a PDF file of its own and handed to the
        // queue by EndDoc, which so learns whether the print server took it.
        QTemporaryFile file(QDir::tempPath() + u"/tallora-print-XXXXXX.pdf"_qs);
        file.setAutoRemove(false);
        if (!file.open())
            throw EPrinter(u"Документът за печат не може да бъде подготвен: %1. Освободете място във "
                           u"временната папка и отпечатайте отново."_qs.arg(file.errorString()));
        jobFile_ = file.fileName();
        file.close();
        job_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        job_->setOutputFormat(QPrinter::PdfFormat);
        job_->setOutputFileName(jobFile_);
        job_->setResolution(printer_->resolution());
        job_->setFullPage(true);
        job_->setPageLayout(printer_->pageLayout());
        job_->setDocName(title_);
    }
    printing_ = true;
    try {
        // Pictures go onto the page as they are (a PDF would otherwise store them as JPEG).
        Canvas()->Painter().setRenderHint(QPainter::LosslessImageRendering);
    } catch (...) {
        printing_ = false;
        DropJob();
        throw EPrinter(u"Printer selected is not valid"_qs);
    }
}

void TPrinter::EndDoc()
{
    if (!printing_)
        throw EPrinter(u"Printer is not currently printing"_qs);
    canvas_->Release();
    printing_ = false;
    if (job_) {
        const auto dropJob = qScopeGuard([this] { DropJob(); });
        SubmitJob();
    }
    ++documents_;
}

void TPrinter::Abort()
{
    if (!printing_)
        return;
    if (!job_)
        printer_->abort();
    canvas_->Release();
    printing_ = false;
    DropJob();
}

void TPrinter::DropJob()
{
    job_.reset();
    if (!jobFile_.isEmpty())
        QFile::remove(jobFile_);
    jobFile_.clear();
}

// The options of Qt's own printing onto a print queue: the paper, copies, sides, and what the
// dialog's printer properties set.
namespace {

// The key under which Qt's print engine keeps the options of the printer properties dialog.
const auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

class JobOptions {
public:
    ~JobOptions() { cupsFreeOptions(count_, options_); }
    void Add(const QByteArray& name, const QByteArray& value)
    {
        count_ = cupsAddOption(name.constData(), value.constData(), count_, &options_);
    }
    int count() const { return count_; }
    cups_option_t* options() const { return options_; }

private:
    int count_ = 0;
    cups_option_t* options_ = nullptr;
};

}  // namespace

// Hands the drawn PDF file to the queue; the print server's refusal becomes the error.
void TPrinter::SubmitJob()
{
    if (QFileInfo(jobFile_).size() <= 0)
        throw EPrinter(u"Документът за печат не може да бъде подготвен във временната папка. Освободете място "
                       u"там и отпечатайте отново."_qs);
    JobOptions options;
    const QPageLayout layout = printer_->pageLayout();
    options.Add("media", layout.pageSize().key().toUtf8());
    if (printer_->copyCount() > 1) {
        options.Add("copies", QByteArray::number(printer_->copyCount()));
        if (printer_->collateCopies())
            options.Add("Collate", "True");
    }
    switch (printer_->duplex()) {
    case QPrinter::DuplexNone: options.Add("sides", "one-sided"); break;
    case QPrinter::DuplexAuto:
        options.Add("sides", layout.orientation() == QPageLayout::Portrait ? "two-sided-long-edge" : "two-sided-short-edge");
        break;
    case QPrinter::DuplexLongSide: options.Add("sides", "two-sided-long-edge"); break;
    case QPrinter::DuplexShortSide: options.Add("sides", "two-sided-short-edge"); break;
    }
    if (layout.orientation() == QPageLayout::Landscape)
        options.Add("landscape", "");
    const QStringList chosen = printer_->printEngine()->property(kCupsOptions).toStringList();
    for (qsizetype i = 0; i + 1 < chosen.size(); i += 2)
        options.Add(chosen[i].toUtf8(), chosen[i + 1].toUtf8());

    // A queue's instance ("queue/instance") keeps settings only; the job goes to the queue.
    const QByteArray queue = queue_.section(u'/', 0, 0).toUtf8();
    const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, queue.constData(), QFile::encodeName(jobFile_).constData(),
                                   title_.toUtf8().constData(), options.count(), options.options());
    if (job == 0) {
        String reason = String::fromUtf8(cupsLastErrorString());
        if (reason.endsWith(u'.'))
            reason.chop(1);
        throw EPrinter(u"Принтерът \"%1\" не прие документа \"%2\": %3. Нищо не е отпечатано. Проверете "
                       u"принтера (включен ли е, приема ли задания) и отпечатайте отново."_qs
                           .arg(queue_, title_, reason));
    }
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
    const String lastQueue = Printer()->PrinterName();
    if (!lastQueue.isEmpty())
        printer.SetPrinterName(lastQueue);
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
