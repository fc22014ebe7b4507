// "Към фактурата": turns the invoice being prepared in the line editor into the document.
#include "Document.h"
#include "DocumentNumber.h"
#include "Menu.h"
#include "NumberClaim.h"
#include "Unit1.h"
#include "Unit4.h"

#include "rtl/SysUtils.h"

namespace {

// Copies every cell of the line editor's table, header row included, then its row count.
// With line rows below it the header row is the fixed row; a table of the header row alone
// has no fixed row.
void CopyLineTable(TStringGrid* from, TStringGrid* to)
{
    const int rows = from->RowCount();
    if (to->RowCount() < rows)
        to->SetRowCount(rows);
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < from->ColCount(); ++col)
            to->SetCells(col, row, from->Cells(col, row));
    if (rows > 1) {
        to->SetRowCount(rows);
        to->SetFixedRows(1);
    } else {
        to->SetFixedRows(0);
        to->SetRowCount(rows);
    }
}

// Shows the notice block and writes the notice table's header for a credit or debit notice;
// hides both when the document carries no notice.
void PrepareNoticeBlock(const String& notice)
{
    const bool shown = !notice.isEmpty();
    Doc->StringGrid1->SetVisible(shown);
    Doc->Panel2->SetVisible(shown);
    if (!shown)
        return;
    Doc->StringGrid1->SetCells(0, 0, u"№"_s);
    if (notice == u"Дебитно известие"_s)
        Doc->StringGrid1->SetCells(1, 0, u"Дебит с/ка"_s);
    else if (notice == u"Кредитно известие"_s)
        Doc->StringGrid1->SetCells(1, 0, u"Кредит с/ка"_s);
    Doc->StringGrid1->SetCells(2, 0, u"Сума"_s);
}

}  // namespace

// Every step may raise; an error ends the build where it happens and leaves what the earlier
// steps wrote, the build flag included.
void TMain::SpeedButton4Click(TObject* Sender)
{
    DocumentBuilt = true;

    // Choices of the line editor.
    Doc->Label1->SetCaption(Form1->ComboBox2->Text());
    Doc->Label21->SetCaption(Form1->ComboBox1->Text());
    Doc->Label19->SetCaption(Form1->ComboBox4->Text());
    Doc->Label20->SetCaption(u"/"_s + Form1->Label8->Caption() + Form1->ComboBox5->Text() + u"/"_s);
    Doc->Label20->SetLeft(Doc->Label19->Left());

    // Totals, bare as the line editor shows them; New appends the currency text again.
    Doc->Label5->SetCaption(Form1->Label7->Caption());
    Doc->Label7->SetCaption(Form1->Label3->Caption());
    Doc->Label3->SetCaption(Form1->Label5->Caption());
    Doc->Label2->SetCaption(Form1->Label2->Caption());

    CopyLineTable(Form1->StringGrid1, Doc->StringGrid2);
    Form1->FitGridHeight(Doc->StringGrid2);

    // The number: the own firm's counter of this document type, plus one. The counter is only
    // read here; the print writes the number back.
    SpeedButton5->Click();
    Form4->Close();
    RememberCounters(Form4->Table1);
    const String counterField = CounterFieldName(Form1->ComboBox2->Text());
    Doc->NO->SetCaption(Form4->Table1->FieldByName(counterField)->EditText());
    Doc->NO->SetCaption(NextDocumentNumber(counterField, Doc->NO->Caption()));

    // Supplier from the same own-firm record, then the bank account.
    Form4->SpeedButton2->Click();
    SpeedButton6->Click();
    Form4->Close();
    Form4->SpeedButton2->Click();

    Doc->SVpath->SetCaption(AppDir + u"\\DB\\"_s);

    const String today = DateToStr(Date());
    Doc->Label15->SetCaption(u"№ "_s + Doc->NO->Caption() + u" / Дата: "_s + today);
    Doc->Label57->SetCaption(today);
    Doc->Label40->SetCaption(today);

    Doc->Bevel3->SetWidth(Doc->Bevel1->Width());
    Doc->Label1->SetLeft(Doc->Panel1->Width() / 2 - Doc->Label1->Width() / 2);

    PrepareNoticeBlock(Form1->ComboBox1->Text());

    WriteAmountInWords();

    Doc->New->Execute();
    Doc->Resized->Execute();
    Doc->Show();
}
