// The line editor's stored form: components in declaration order, places, texts and bindings.
#include "Unit1.h"

namespace {
const String LegalBasisDots = String(76, u'.');
}

// Sets every component field declared in Unit1.h. FormCreate, bound below as OnCreate, writes into
// the grid, the four pickers and Label2, so it depends on these fields being set.
void TForm1::CreateComponents()
{
    SetName(u"Form1"_s);
    SetCaption(u"Таблица"_s);
    SetBorderStyle(bsSingle);
    SetBorderIcons(biSystemMenu | biMinimize);
    SetClientSize(792, 482);
    SetLeft(150);
    SetTop(161);
    SetColor(RGB(0xDF, 0xDF, 0xDF));
    Font().Assign(TFontSpec{.Name = u"Arial"_s, .Height = -11, .Charset = RUSSIAN_CHARSET});
    OnCreate = [this](TObject* s) { FormCreate(s); };

    // Shared by the six labels placed in Panel1.
    const TFontSpec totalsFont{.Name = u"Arial"_s, .Height = -11, .Color = clBlack, .Charset = RUSSIAN_CHARSET};

    // Hidden, but Enter in ComboBox3, Edit1, Edit3 or Edit4 reaches ComboBox3KeyDown, which calls
    // SpeedButton1->Click() to add the line.
    SpeedButton1 = Create<TSpeedButton>(this, {
        .Name = u"SpeedButton1"_s, .Left = 488, .Top = 28, .Width = 185, .Height = 22,
        .Caption = u"Добави"_s, .Flat = true, .Visible = false,
        .OnClick = [this](TObject* s) { SpeedButton1Click(s); }});
    // Hidden working store for the VAT: AddEntryLine writes the formatted tax here and copies it
    // to the visible Label3.
    Label1 = Create<TLabel>(this, {
        .Name = u"Label1"_s, .Left = 336, .Top = 388, .Caption = u"0"_s, .Visible = false});
    // Hidden working store for the line value: AddEntryLine formats it here, then reads it back
    // for the tax base and for column 5.
    Label10 = Create<TLabel>(this, {
        .Name = u"Label10"_s, .Left = 328, .Top = 376, .Caption = u"0"_s, .Visible = false});
    // Unit price. Its starting text equals PricePlaceholder, which SpeedButton1Click counts as not
    // given. The key filter lets a minus through, and Edit1Change caps the text at two decimals.
    Edit1 = Create<TEdit>(this, {
        .Name = u"Edit1"_s, .Left = 712, .Top = 6, .Width = 73, .Height = 19,
        .Text = u"Стойност"_s, .Visible = false,
        .OnChange = [this](TObject* s) { Edit1Change(s); },
        .OnClick = [this](TObject* s) { Edit1Click(s); },
        .OnKeyDown = [this](TObject* s, WORD& k, TShiftState sh) { ComboBox3KeyDown(s, k, sh); },
        .OnKeyPress = [this](TObject* s, wchar_t& k) { Edit1KeyPress(s, k); }});
    // Quantity. Its starting text equals QuantityPlaceholder. There is no minus in its key filter,
    // and Edit3Change caps it at three decimals.
    Edit3 = Create<TEdit>(this, {
        .Name = u"Edit3"_s, .Left = 656, .Top = 6, .Width = 49, .Height = 19,
        .Text = u"К-во"_s, .Visible = false,
        .OnChange = [this](TObject* s) { Edit3Change(s); },
        .OnClick = [this](TObject* s) { Edit3Click(s); },
        .OnKeyDown = [this](TObject* s, WORD& k, TShiftState sh) { ComboBox3KeyDown(s, k, sh); },
        .OnKeyPress = [this](TObject* s, wchar_t& k) { Edit3KeyPress(s, k); }});
    // The unit has no key filter and is copied unchanged into column 2.
    Edit4 = Create<TEdit>(this, {
        .Name = u"Edit4"_s, .Left = 600, .Top = 6, .Width = 49, .Height = 19,
        .Text = u"Мярка"_s, .Visible = false,
        .OnClick = [this](TObject* s) { Edit4Click(s); },
        .OnKeyDown = [this](TObject* s, WORD& k, TShiftState sh) { ComboBox3KeyDown(s, k, sh); }});
    ComboBox1 = Create<TComboBox>(this, {
        .Name = u"ComboBox1"_s, .Left = 528, .Top = 402, .Width = 257,
        .Items = {String(), u"Кредитно известие"_s, u"Дебитно известие"_s},
        .OnChange = [this](TObject* s) { ComboBox1Change(s); }});
    ComboBox2 = Create<TComboBox>(this, {
        .Name = u"ComboBox2"_s, .Left = 528, .Top = 376, .Width = 257,
        .Items = {u"ФАКТУРА"_s, u"ПРОФОРМА ФАКТУРА"_s},
        .OnChange = [this](TObject* s) { ComboBox2Change(s); }});
    PopupMenu1 = Create<TPopupMenu>(this, {.Name = u"PopupMenu1"_s});
    // N1Click adds an empty row only while the grid has fewer than 26 rows, header included.
    N1 = Create<TMenuItem>(this, {
        .Name = u"N1"_s, .Menu = PopupMenu1, .Caption = u"Добави празен ред"_s,
        .OnClick = [this](TObject* s) { N1Click(s); }});
    Clear1 = Create<TMenuItem>(this, {
        .Name = u"Clear1"_s, .Menu = PopupMenu1, .Caption = u"Изчисти всичко"_s,
        .OnClick = [this](TObject* s) { Clear1Click(s); }});
    // The six columns match the header FormCreate writes into row 0, so RowCount 1 means no lines
    // yet. The grid stays disabled until SpeedButton1Click sees a second row. FitGridHeight uses
    // the row height of 18, so 26 rows give 26 * 19 + 3 = 497.
    StringGrid1 = Create<TStringGrid>(this, {
        .Name = u"StringGrid1"_s, .Left = 8, .Top = 8, .Width = 777, .Height = 361,
        .ColCount = 6, .RowCount = 1, .FixedCols = 0, .FixedRows = 0, .DefaultRowHeight = 18,
        .ColWidths = {47, 489, 42, 47, 72, 73},
        .Options = DefaultGridOptions | goEditing | goAlwaysShowEditor, .BorderStyle = bsNone,
        .Enabled = false, .Font = TFontSpec{.Name = u"Arial"_s, .Height = -13, .Charset = RUSSIAN_CHARSET},
        .PopupMenu = PopupMenu1});
    // MaxLength 6 limits the item number text. The number written to column 0 comes from
    // LineCounter.
    ComboBox3 = Create<TEdit>(this, {
        .Name = u"ComboBox3"_s, .Left = 8, .Top = 6, .Width = 65, .Height = 19,
        .Text = u"Пор. №"_s, .MaxLength = 6, .Visible = false,
        .OnClick = [this](TObject* s) { ComboBox3Click(s); },
        .OnKeyDown = [this](TObject* s, WORD& k, TShiftState sh) { ComboBox3KeyDown(s, k, sh); }});
    ComboBox4 = Create<TComboBox>(this, {
        .Name = u"ComboBox4"_s, .Left = 528, .Top = 428, .Width = 257,
        .Items = {LegalBasisDots, u"чл. 28с(Е)(3) 77/388/ЕЕС"_s, u"чл. 113, ал. 9"_s,
                  u"чл. 22, ал. 2"_s, u"чл. 23, ал. 1"_s, u"чл. 23, ал. 3"_s, u"чл. 23, ал. 4"_s,
                  u"чл. 23, ал. 5"_s, u"чл. 24, ал. 1"_s, u"чл. 24, ал. 2"_s, u"чл. 24, ал. 3"_s,
                  u"чл. 86, ал. 1"_s, u"чл. 44, т. 3"_s, u"чл. 50, т. 1"_s},
        .OnChange = [this](TObject* s) { ComboBox4Change(s); }});
    Panel1 = Create<TPanel>(this, {
        .Name = u"Panel1"_s, .Left = 8, .Top = 400, .Width = 144, .Height = 62,
        .AutoSize = true, .Color = RGB(0xD3, 0xD3, 0xD3)});
    // Running tax base. AddEntryLine reads it back with StrToCurr, so its caption must stay a
    // plain number; Clear1Click resets it to 0.
    Label7 = Create<TLabel>(this, {
        .Name = u"Label7"_s, .Parent = Panel1, .Left = 137, .Top = 1, .Caption = u"0"_s,
        .Font = totalsFont});
    Label6 = Create<TLabel>(this, {
        .Name = u"Label6"_s, .Parent = Panel1, .Left = 1, .Top = 1, .Caption = u"Всичко :"_s,
        .Font = totalsFont});
    Label3 = Create<TLabel>(this, {
        .Name = u"Label3"_s, .Parent = Panel1, .Left = 137, .Top = 33, .Caption = u"0"_s,
        .Font = totalsFont});
    // ShowVatRate replaces this caption with the rate and a second line for the tax, which sits
    // beside Label3 below.
    Label2 = Create<TLabel>(this, {
        .Name = u"Label2"_s, .Parent = Panel1, .Left = 1, .Top = 15, .Caption = u"% :"_s,
        .Font = totalsFont});
    Label4 = Create<TLabel>(this, {
        .Name = u"Label4"_s, .Parent = Panel1, .Left = 1, .Top = 47, .Caption = u"Общо :"_s,
        .Font = totalsFont});
    // Amount to pay, the VAT plus the tax base.
    Label5 = Create<TLabel>(this, {
        .Name = u"Label5"_s, .Parent = Panel1, .Left = 137, .Top = 47, .Caption = u"0"_s,
        .Font = totalsFont});
    // Opens PopupMenu1 at the mouse cursor.
    SpeedButton4 = Create<TSpeedButton>(this, {
        .Name = u"SpeedButton4"_s, .Left = 8, .Top = 372, .Width = 153, .Height = 22,
        .Caption = u"Таблица"_s, .Flat = true,
        .OnClick = [this](TObject* s) { SpeedButton4Click(s); }});
    Label15 = Create<TLabel>(this, {
        .Name = u"Label15"_s, .Left = 464, .Top = 380, .Caption = u"Документ"_s});
    Label16 = Create<TLabel>(this, {
        .Name = u"Label16"_s, .Left = 464, .Top = 406, .Caption = u"Известие"_s});
    Label17 = Create<TLabel>(this, {
        .Name = u"Label17"_s, .Left = 456, .Top = 430, .Caption = u"Основания"_s});
    SpeedButton2 = Create<TSpeedButton>(this, {
        .Name = u"SpeedButton2"_s, .Left = 408, .Top = 424, .Width = 31, .Height = 30,
        .Caption = u"?"_s, .Flat = true,
        .Font = TFontSpec{.Name = u"Arial"_s, .Height = -13, .Bold = true, .Color = clRed,
                          .Charset = RUSSIAN_CHARSET},
        .OnClick = [this](TObject* s) { SpeedButton2Click(s); }});
    // WordWrap is off, so only typed breaks split the description. The first line goes into the
    // new row and each further line into an extra row of column 1.
    Stock = Create<TMemo>(this, {
        .Name = u"Stock"_s, .Left = 80, .Top = 6, .Width = 537, .Height = 43,
        .Lines = {u"Въведи тук Стока/Услуга"_s}, .WordWrap = false, .Visible = false});
    ComboBox5 = Create<TComboBox>(this, {
        .Name = u"ComboBox5"_s, .Left = 527, .Top = 455, .Width = 257,
        .Items = {u"неначисляване на ДДС и за нулева ставка"_s, u"начисляване на ДДС"_s,
                  u"нулева ставка"_s, u"неначисляване на ДДС"_s},
        .OnChange = [this](TObject* s) { ComboBox5Change(s); }});
    Label8 = Create<TLabel>(this, {
        .Name = u"Label8"_s, .Left = 448, .Top = 456, .Caption = u"основание за "_s});
}
