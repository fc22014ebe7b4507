// The catalogue editor's handlers.
#include "Unit4.h"

#include "Document.h"
#include "Unit1.h"
#include "rtl/SysUtils.h"

TForm4* Form4 = nullptr;

TForm4::~TForm4()
{
    // The data-aware controls go before the table and the data source they follow.
    DestroyComponents();
}

namespace {

// A filter expression comparing one column with one typed value. The value enters only as
// one quoted text with its quotes doubled, so whatever is typed cannot change the expression.
String FilterExpression(const String& column, const String& comparison, const String& value)
{
    String quoted = value;
    quoted.replace(u'\'', u"''"_s);
    return u"["_s + column + u"] "_s + comparison + u" '"_s + quoted + u"'"_s;
}

}  // namespace

String TForm4::FieldText(const String& name)
{
    return Table1->FieldByName(name)->Text();
}

void TForm4::ShowCatalogue()
{
    // Showing an editor that is already on screen runs no FormShow: fill the chooser from
    // the table just opened here, so that it never offers the previous table's columns.
    if (Visible())
        FillColumnChooser();
    Show();
    BringToFront();
}

void TForm4::FillColumnChooser()
{
    ComboBox1->ClearItems();
    for (const String& name : Table1->FieldNames())
        ComboBox1->AddItem(name);
    ComboBox1->SetItemIndex(0);
}

void TForm4::FormShow(TObject*)
{
    FillColumnChooser();
}

void TForm4::FormActivate(TObject*)
{
    Table1->Refresh();
}

void TForm4::Edit1Change(TObject*)
{
    const String column = ComboBox1->Text();
    const String typed = Edit1->Text();
    // The search never reports: an error of the locate or filter steps ends them quietly.
    try {
        if (Table1->Locate(column, typed, loCaseInsensitive | loPartialKey) && cbUseFilter->Checked()) {
            Table1->SetFilter(FilterExpression(column, u"="_s, typed));
            Table1->SetFiltered(true);
            if (Table1->IsEmpty())
                Table1->SetFilter(FilterExpression(column, u">="_s, typed));
        } else {
            Table1->SetFiltered(false);
        }
    } catch (const std::exception&) {
    }
    Table1->Refresh();
}

void TForm4::ComboBox1Change(TObject*)
{
    const String column = ComboBox1->Text();
    Table1->FieldByName(column)->SetIndex(0);

    if (Caption() == CaptionClients)
        cbUseFilter->SetEnabled(column != u"КЛИЕНТ" && column != u"Идент №");
    else if (Caption() == CaptionGoods)
        cbUseFilter->SetEnabled(column != u"Пор. №" && column != u"Описание на стока/услуга");

    if (cbUseFilter->CanFocus())
        cbUseFilter->SetFocus();
    else
        Edit1->SetFocus();
    Edit1->SetText(String());
}

void TForm4::SpeedButton1Click(TObject*)
{
    Close();
}

void TForm4::SpeedButton2Click(TObject*)
{
    // An empty catalogue has no record to take; storing one would add an empty record.
    if (Table1->IsEmpty()) {
        ShowMessage(u"Каталогът няма записи: няма какво да бъде добавено. Въведете запис и натиснете „Добави“ отново."_s);
        return;
    }
    Table1->Edit();
    Table1->Post();

    const String caption = Caption();
    if (caption == CaptionClients) {
        Doc->Label33->SetCaption(FieldText(u"Фирма"_s));
        Doc->Label65->SetCaption(FieldText(u"Идент №"_s));
        Doc->Label34->SetCaption(FieldText(u"ИН по ЗДДС BG"_s));
        Doc->Label29->SetCaption(FieldText(u"Адрес"_s));
        Doc->Label30->SetCaption(FieldText(u"МОЛ"_s));
        Doc->Label35->SetCaption(FieldText(u"МОЛ"_s));
    }
    if (caption == CaptionGoods && FieldText(u"К-во"_s) != u"0")
        TakeGoods();
    if (caption == CaptionGoods && FieldText(u"К-во"_s) == u"0")
        ShowMessage(u"Количеството на стоката е изчерпано!"_s);
    if (caption == CaptionBanks) {
        Doc->Label38->SetCaption(FieldText(u"Bank"_s));
        Doc->Label39->SetCaption(FieldText(u"IBAN"_s));
        Doc->Label53->SetCaption(FieldText(u"SWIFT"_s));
        BankRecNo = Table1->RecNo();
    }
    if (caption == CaptionFirms) {
        Doc->Image2->Picture()->Assign(DBImage1->Picture());
        FirmRecNo = Table1->RecNo();
        Doc->Label46->SetCaption(FieldText(u"ДОСТАВЧИК"_s));
        Doc->Label63->SetCaption(FieldText(u"ДОСТАВЧИК (втори ред)"_s));
        Doc->Label47->SetCaption(FieldText(u"Адрес"_s));
        Doc->Label54->SetCaption(FieldText(u"Адрес (втори ред)"_s));
        Doc->Label49->SetCaption(FieldText(u"МОЛ"_s));
        Doc->Label11->SetCaption(FieldText(u"ИН по ЗДДС BG"_s));
        Doc->Label10->SetCaption(FieldText(u"ИН"_s));
        Doc->Label16->SetCaption(FieldText(u"Местоиздаване"_s));
        Doc->Label52->SetCaption(FieldText(u"МОЛ"_s));
    }
}

// The goods block of "Добави": fill the line editor's entry row, ask the quantity, lower the
// stock when it suffices, and press the line editor's add.
void TForm4::TakeGoods()
{
    Form1->ComboBox3->SetText(FieldText(u"Пор. №"_s));
    Form1->Stock->SetText(DBMemo1->Text());
    Form1->Edit4->SetText(FieldText(u"Мярка"_s));
    Form1->Edit1->SetText(FieldText(u"Продажна цена"_s));

    String answer = u"1"_s;
    bool stockLowered = false;
    String stockBefore;
    if (InputQuery(String(), u"Въведете количество за избраната стока:"_s, answer)) {
        stockBefore = FieldText(u"К-во"_s);
        const Currency stock = StrToCurr(stockBefore);
        const Currency quantity = StrToCurr(answer);
        if (quantity > stock) {
            ShowMessage(u"Няма толкова количество в наличност!"_s);
        } else {
            Table1->Edit();
            Table1->FieldByName(u"К-во"_s)->SetText(CurrToStr(stock - quantity));
            Table1->Post();
            Form1->Edit3->SetText(answer);
            stockLowered = true;
        }
    }

    const int rowsBefore = Form1->StringGrid1->RowCount();
    Form1->SpeedButton1->Click();

    // The line editor refused the line (table full, or no value): the stock taken for it
    // goes back, so that the catalogue does not lose goods that are on no invoice.
    if (stockLowered && Form1->StringGrid1->RowCount() == rowsBefore) {
        Table1->Edit();
        Table1->FieldByName(u"К-во"_s)->SetText(stockBefore);
        Table1->Post();
    }
}

void TForm4::DBImage1Click(TObject*)
{
    if (!OpenPictureDialog1->Execute())
        return;
    Table1->Edit();
    DBImage1->Picture()->LoadFromFile(OpenPictureDialog1->FileName());
    Table1->Post();
}

// A counter the user typed into the own firms' catalogue is this run's own change; one that the
// record already held when the edit began is not.
void TForm4::DataSource1StateChange(TDataSource*)
{
    if (Table1->State() == dsEdit || Table1->State() == dsInsert)
        countersAtEdit_ = Table1->State() == dsEdit ? ReadCounters(Table1) : CounterTexts();
}

void TForm4::Table1AfterPost(TTable* DataSet)
{
    if (Caption() == CaptionFirms)
        RememberChangedCounters(DataSet, countersAtEdit_);
}

void TForm4::Table1AfterClose(TTable*)
{
    DBGrid1->SetTop(64);
    DBGrid1->SetHeight(297);
    DBMemo1->SetDataField(String());
    DBMemo1->SetVisible(false);
    DBImage1->SetDataField(String());
    DBImage1->SetVisible(false);
    Label3->SetVisible(false);
    LabelLogo->SetVisible(false);
    LabelOpisanie->SetVisible(false);
    Table1->SetFiltered(false);
    Table1->SetFilter(String());
}
