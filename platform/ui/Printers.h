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
    // The document's name: the print queue shows it as the job's name.
    String Title() const { return title_; }
    void SetTitle(const String& t);
    // The name, without folder and extension, that the print dialog proposes for printing into a
    // PDF file; empty: the title.
    String FileNameProposal() const { return fileNameProposal_.isEmpty() ? title_ : fileNameProposal_; }
    void SetFileNameProposal(const String& baseName) { fileNameProposal_ = baseName; }
    // The print queue that documents go to, as the print dialog chose it; empty: they go into the
    // printer's PDF file (the dialog's "Print to File").
    String PrinterName();
    void SetPrinterName(const String& queue);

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
    void SubmitJob();
    void DropJob();
    std::unique_ptr<QPrinter> printer_;  // the settings the print dialog chooses
    // While a document for a print queue is being drawn: the PDF file it is drawn into, handed to
    // the queue by EndDoc.
    std::unique_ptr<QPrinter> job_;
    String jobFile_;
    std::unique_ptr<PrinterCanvas> canvas_;
    TPrinterOrientation orientation_ = poPortrait;
    String outputFileName_;
    String title_;
    String fileNameProposal_;
    String queue_;
    bool printing_ = false;
    int documents_ = 0;
};

// The one printer object.
TPrinter* Printer();

// Prints a picture file as the system's picture printing does: the system print dialog for it
// (on the print queue the one printer object last printed to), then, when confirmed, the picture
// in the middle of one page, as large as fits with its proportions kept. A file that is no
// picture is left alone; a failed print shows the error box.
void PrintPicture(const String& localPath);
