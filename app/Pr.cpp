// The print dialog's handlers and the print of the document page.
#include "Pr.h"

#include "Document.h"
#include "DocumentNumber.h"
#include "Menu.h"
#include "NumberClaim.h"
#include "Unit1.h"
#include "Unit4.h"

#include "rtl/Shell.h"
#include "rtl/SysUtils.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

TPrintDlgZyk* PrintDlgZyk = nullptr;
bool NumberStored = false;

void InitializePr()
{
    NumberStored = false;
    ForgetCounters();
}

namespace {

const String kOriginal = u"Оригинал"_s;

// The document number becomes part of a file name: it must not lead out of the archive folder
// nor hold a character that a file name cannot hold.
bool FitsInFileName(const String& number)
{
    for (const QChar c : number)
        if (c.unicode() < 32 || String(u"\\/:*?\"<>|"_s).contains(c))
            return false;
    return true;
}

}  // namespace

String ArchiveBaseName(const String& documentType, int firmRecNo, const String& number, const String& mark)
{
    return (IsProforma(documentType) ? u"Proform"_s : u"Inv"_s) + u"Firm"_s + IntToStr(firmRecNo) + u"_"_s
        + number + u"_"_s + (mark == kOriginal ? String() : u"copy"_s);
}

String PrintJobName(const String& documentType, const String& number, const String& mark)
{
    return (IsProforma(documentType) ? kProformaTitle : u"ФАКТУРА"_s) + u" "_s + number
        + (mark == kOriginal ? String() : u" "_s + mark);
}

TRect FitToSheet(const TRect& measured, int measuredWidth, int measuredHeight, int sheetWidth, int sheetHeight)
{
    if ((sheetWidth == measuredWidth && sheetHeight == measuredHeight) || measuredWidth <= 0 || measuredHeight <= 0)
        return measured;
    const double scale = std::min(double(sheetWidth) / measuredWidth, double(sheetHeight) / measuredHeight);
    const double left = (sheetWidth - measuredWidth * scale) / 2;
    const double top = (sheetHeight - measuredHeight * scale) / 2;
    const auto x = [&](int v) { return int(std::lround(left + v * scale)); };
    const auto y = [&](int v) { return int(std::lround(top + v * scale)); };
    return Rect(x(measured.Left), y(measured.Top), x(measured.Right), y(measured.Bottom));
}

void TPrintDlgZyk::FormShow(TObject* Sender)
{
    SetTop(Doc->Top() + 40);
    SetLeft(Doc->Left() + Doc->Width() - 400);
}

void TPrintDlgZyk::SpeedButton1Click(TObject* Sender)
{
    PrintDocument(u"Оригинал"_s);
    NumberStored = true;
}

void TPrintDlgZyk::SpeedButton2Click(TObject* Sender)
{
    PrintDocument(u"Копие"_s);
    NumberStored = true;
}

// The page panel drawn into the hidden picture's bitmap at the picker's colour depth. The
// 8-bit reduction comes first whatever the depth; any text but the three items stays at 8 bits.
TBitmap* TPrintDlgZyk::RenderPage()
{
    TBitmap* page = Doc->Image1->Picture()->Bitmap();
    page->SetHeight(Doc->Panel1->Height());
    page->SetWidth(Doc->Panel1->Width());
    page->Canvas()->Lock();
    Doc->Panel1->PaintTo(page->Canvas(), 0, 0);
    page->Canvas()->Unlock();
    page->SetPixelFormat(pf8bit);
    const String depth = ComboBox1->Text();
    if (depth == u"8 бита цвят"_s)
        page->SetPixelFormat(pf8bit);
    if (depth == u"24 бита цвят"_s)
        page->SetPixelFormat(pf24bit);
    if (depth == u"32 бита цвят"_s)
        page->SetPixelFormat(pf32bit);
    return page;
}

void TPrintDlgZyk::PrintDocument(String mark)
{
    // The line table takes the focus; a page that cannot take it still prints.
    try {
        Doc->StringGrid2->SetFocus();
    } catch (...) {
    }

    // The editable fields lose their silver marking for good.
    for (TLabel* label : {Doc->Label15, Doc->Label33, Doc->Label29, Doc->Label30, Doc->Label34,
                          Doc->Label65, Doc->Label22, Doc->Label16, Doc->Label18, Doc->Label19,
                          Doc->Label37, Doc->Label38, Doc->Label39, Doc->Label53, Doc->Label35,
                          Doc->Label52, Doc->Label55, Doc->Label57, Doc->Label40})
        label->SetColor(clWhite);

    // The page is measured before the orientation is set, and not again.
    TPrinter* printer = Printer();
    const int pageWidth = printer->PageWidth();
    const int pageHeight = printer->PageHeight();
    printer->SetOrientation(poPortrait);

    Doc->Label8->SetCaption(mark);
    Doc->New->Execute();

    const TRect target = Rect(pageWidth / 100, 0, pageWidth, pageHeight);

    TBitmap* page = RenderPage();

    const String number = Doc->NO->Caption();
    const String documentType = Form1->ComboBox2->Text();
    const String archiveName = ArchiveBaseName(documentType, Form4->FirmRecNo, number, mark);
    const String path = kArchiveFolder + archiveName + u".bmp"_s;

    // Saving comes first: a page that cannot be archived is neither printed nor counted.
    if (!FitsInFileName(number))
        throw EFCreateError(Format(
            u"Архивният файл \"%s\" не може да бъде създаден: номерът на документа \"%s\" съдържа знак, "
            u"който не може да бъде в име на файл (\\ / : * ? \" < > | или управляващ знак). "
            u"Поправете номера в документа и отпечатайте отново."_s,
            {path, number}));
    // A print that writes the number back claims it before anything is stored or printed, and
    // gives it back when it fails: another copy of the program that took the same number meanwhile
    // is then refused, and never replaces this document's archive file.
    NumberClaim claim = NumberStored ? NumberClaim() : ClaimNumber(Form4->FirmRecNo, CounterFieldName(documentType), number);
    page->SaveToFile(path);

    {
        std::unique_ptr<TPrintDialog> dialog(new TPrintDialog(this));
        dialog->SetFromPage(1);
        dialog->SetMinPage(1);
        dialog->SetToPage(1);
        dialog->SetMaxPage(1);
        printer->SetTitle(PrintJobName(documentType, number, mark));
        printer->SetFileNameProposal(archiveName);
        if (dialog->Execute()) {
            // The page goes onto the paper the dialog chose, whole.
            const TRect placed = FitToSheet(target, pageWidth, pageHeight, printer->PageWidth(), printer->PageHeight());
            printer->BeginDoc();
            try {
                printer->Canvas()->StretchDraw(placed, page);
            } catch (...) {
                printer->Abort();
                throw;
            }
            printer->EndDoc();
        }
    }

    ShellExecuteA(this, u"print"_s, path, String(), String(), SW_SHOWNORMAL);

    if (!NumberStored) {
        Main->SpeedButton5->Click();
        Doc->NO->SetCaption(PadDocumentNumber(IntToStr(StrToInt(Doc->NO->Caption()))));
        const String counterField = CounterFieldName(Form1->ComboBox2->Text());
        TField* counter = Form4->Table1->FieldByName(counterField);
        {
            // A counter that another copy has moved on past the number claimed above stays.
            const TTable::ChangeLock lock(*Form4->Table1);
            const std::optional<String> known = KnownCounter(Form4->Table1->RecNo(), counterField);
            if (!known || counter->EditText() == *known) {
                Form4->Table1->Edit();
                counter->SetEditText(Doc->NO->Caption());
                Form4->Table1->Post();
            }
        }
        Form4->Close();
        claim.Keep();
    }

    Show();
    BringToFront();
}
