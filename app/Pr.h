#pragma once
// The print dialog: prints the document page as the original or a copy, stores every print in
// the archive folder and writes the document's number back to the own firm's counter.
#include "ui/Ui.h"

class TPrintDlgZyk : public TForm {
public:
    using TForm::TForm;

    TSpeedButton* SpeedButton1 = nullptr;  // "Отпечатай ОРИГИНАЛ на документа"
    TSpeedButton* SpeedButton2 = nullptr;  // "Отпечатай КОПИЕ на документа"
    TComboBox* ComboBox1 = nullptr;        // colour depth of the stored page

    void FormShow(TObject* Sender);
    void SpeedButton1Click(TObject* Sender);
    void SpeedButton2Click(TObject* Sender);

    // One print of the document page with the given copy mark ("Оригинал" or "Копие").
    void PrintDocument(String mark);
    TBitmap* RenderPage();

protected:
    void CreateComponents() override;
};

extern TPrintDlgZyk* PrintDlgZyk;

// Set once a print of this run has run to its end; until then every print writes the
// document's number back to the counter.
extern bool NumberStored;

// The folder that holds every printed page, fixed whatever the working directory.
inline const String kArchiveFolder = u"C:\\Program Files\\Tallora 2007\\DB\\"_s;

// The archive file's name (without the folder and the extension ".bmp") for a document type,
// own-firm record, number and copy mark; "Печат във файл" proposes it for a PDF file too.
String ArchiveBaseName(const String& documentType, int firmRecNo, const String& number, const String& mark);

// The name of the document's print job: its kind and number, and "Копие" for a copy.
String PrintJobName(const String& documentType, const String& number, const String& mark);

// Where the page goes on the sheet the print dialog finally chose: the rectangle measured before
// the dialog where the sheet is the one measured; on another sheet the same picture of the
// measured sheet, as large as fits whole with its proportions kept, in the sheet's middle.
TRect FitToSheet(const TRect& measured, int measuredWidth, int measuredHeight, int sheetWidth, int sheetHeight);

// Resets the unit's globals for a new run.
void InitializePr();
