#pragma once
// The printer object over the system's printing.
#include "Graphics.h"

#include <memory>

class QPrinter;
class QSize;

enum TPrinterOrientation { poPortrait, poLandscape };

class EPrinter : public Exception {
public:
    using Exception::Exception;
};

class TPrinter {
public:
    TPrinter();
    ~TPrinter();

    // Page size in device pixels (600 dots per inch). Raises EPrinter when no printer exists.
    int PageWidth();
    int PageHeight();
    TPrinterOrientation Orientation() const { return orientation_; }
    void SetOrientation(TPrinterOrientation o);
    void BeginDoc();
    void EndDoc();
    void Abort();
    bool Printing() const { return printing_; }
    TCanvas* Canvas();
    // The document's name: the print dialog proposes it for a PDF file, the queue shows it.
    String Title() const { return title_; }
    void SetTitle(const String& t);

    // Print into this PDF file instead of the system printer (tests; empty = the system printer).
    void SetOutputFileName(const String& fileName);
    String OutputFileName() const { return outputFileName_; }
    // How many documents EndDoc has finished since start.
    int DocumentsPrinted() const { return documents_; }

    QPrinter& QtPrinter();

private:
    class PrinterCanvas;
    void EnsurePrinter();
    QSize PagePixels();
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<PrinterCanvas> canvas_;
    TPrinterOrientation orientation_ = poPortrait;
    String outputFileName_;
    String title_;
    bool printing_ = false;
    int documents_ = 0;
};

// The one printer object.
TPrinter* Printer();

// Prints a picture file as the system's picture printing does: the system print dialog for it,
// then, when confirmed, the picture on one page, as large as fits with its proportions kept. A
// file that is no picture is left alone; a failed print shows the error box.
void PrintPicture(const String& localPath);
