// The print dialog's handlers and the print of the document page.
#include "Pr.h"

#include "Document.h"
#include "DocumentNumber.h"
#include "Menu.h"
#include "Unit1.h"
#include "Unit4.h"

#include "rtl/Shell.h"
#include "rtl/SysUtils.h"

#include <memory>

TPrintDlgZyk* PrintDlgZyk = nullptr;
bool NumberStored = false;

void InitializePr()
{
    NumberStored = false;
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

String ArchiveFileName(const String& documentType, int firmRecNo, const String& number, const String& mark)
{
    return (IsProforma(documentType) ? u"Proform"_s : u"Inv"_s) + u"Firm"_s + IntToStr(firmRecNo) + u"_"_s
        + number + u"_"_s + (mark == kOriginal ? String() : u"copy"_s) + u".bmp"_s;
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
    const String path = kArchiveFolder
        + ArchiveFileName(Form1->ComboBox2->Text(), Form4->FirmRecNo, number, mark);

    // Saving comes first: a page that cannot be archived is neither printed nor counted.
    if (!FitsInFileName(number))
        throw EFCreateError(Format(
            u"Архивният файл \"%s\" не може да бъде създаден: номерът на документа \"%s\" съдържа знак, "
            u"който не може да бъде в име на файл (\\ / : * ? \" < > | или управляващ знак). "
            u"Поправете номера в документа и отпечатайте отново."_s,
            {path, number}));
    page->SaveToFile(path);

    {
        std::unique_ptr<TPrintDialog> dialog(new TPrintDialog(this));
        dialog->SetFromPage(1);
        dialog->SetMinPage(1);
        dialog->SetToPage(1);
        dialog->SetMaxPage(1);
        if (dialog->Execute()) {
            printer->BeginDoc();
            printer->Canvas()->StretchDraw(target, page);
            printer->EndDoc();
        }
    }

    ShellExecuteA(this, u"print"_s, path, String(), String(), SW_SHOWNORMAL);

    if (!NumberStored) {
        Main->SpeedButton5->Click();
        Doc->NO->SetCaption(PadDocumentNumber(IntToStr(StrToInt(Doc->NO->Caption()))));
        const String counterField = CounterFieldName(Form1->ComboBox2->Text());
        Form4->Table1->Edit();
        Form4->Table1->FieldByName(counterField)->SetEditText(Doc->NO->Caption());
        Form4->Table1->Post();
        Form4->Close();
    }

    Show();
    BringToFront();
}
