// The document form's stored form: the window, the controls beside the page and the page,
// block by block from top to bottom.
#include "Document.h"

namespace {

// Page fonts take the size as a negated height, as the form and button fonts below do too, and all
// of them use RUSSIAN_CHARSET for the Cyrillic captions; bold is off unless asked.
TFontSpec PageFont(const String& name, int height, bool bold = false)
{
    return {.Name = name, .Height = -height, .Bold = bold, .Charset = RUSSIAN_CHARSET};
}

// Shared specs for the page's common sizes, built once; the block helpers below pass them to their
// labels, while one-off sizes such as the title's 24 call PageFont inline.
const TFontSpec arial11 = PageFont(u"Arial"_s, 11);
const TFontSpec arial13 = PageFont(u"Arial"_s, 13);
const TFontSpec arial13Bold = PageFont(u"Arial"_s, 13, true);
const TFontSpec times16 = PageFont(u"Times New Roman"_s, 16);
// Built directly rather than through PageFont, so the two side buttons get no charset of their
// own, black text and the same 11 height as the form font.
const TFontSpec buttonFont{.Name = u"MS Sans Serif"_s, .Height = -11, .Color = clBlack};

// The placeholder of a field not yet filled.
String FullStops(int n)
{
    // A field's starting caption, e.g. FullStops(40) is forty full stops; every label given
    // clSilver in this file also gets a click handler, so the grey marks a field filled by
    // clicking.
    return String(n, u'.');
}

}  // namespace

// Controls are made in page order, each parent before its children and ActionList1 before its
// actions; FormCreate executes New, which reads the title and totals labels, so all of them must
// exist by then.
void TDoc::CreateComponents()
{
    SetCaption(u"Фактура"_s);
    SetColor(RGB(223, 223, 223));
    // The stored bounds matter only until the next line maximizes the window.
    SetBounds(46, 206, 954, 520);
    SetWindowState(wsMaximized);
    // The page is taller than the stored window: Panel1 starts at 8 and is 1168 high, so it
    // reaches 1176 against a height of 520, and scrolling shows the rest.
    SetAutoScroll(true);
    // The form-wide font uses ANSI_CHARSET, unlike the page fonts.
    Font().Assign(TFontSpec{.Name = u"Arial"_s, .Height = -11, .Charset = ANSI_CHARSET});
    SetIcon(u"doc/icon.png"_s);
    // The create and close hooks forward to the named handlers; the close handler also closes the
    // print dialog.
    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };

    // Beside the page
    SpeedButton1 = Create<TSpeedButton>(this, {
        .Name = u"SpeedButton1"_s, .Left = 872, .Top = 13, .Width = 120, .Height = 76,
        .Caption = u"Отпечатай"_s, .Flat = true, .Layout = blGlyphTop, .Glyph = u"doc/print.png"_s,
        .Font = buttonFont,
        .OnClick = [this](TObject* s) { SpeedButton1Click(s); }});
    // Same column as the print button, 4 px below it: 13 + 76 = 89, and this one starts at 93.
    SpeedButton3 = Create<TSpeedButton>(this, {
        .Name = u"SpeedButton3"_s, .Left = 872, .Top = 93, .Width = 120, .Height = 76,
        .Caption = u"Нова фактура"_s, .Flat = true, .Layout = blGlyphTop, .Glyph = u"doc/new.png"_s,
        .Font = buttonFont,
        .OnClick = [this](TObject* s) { SpeedButton3Click(s); }});
    // Hidden holder of the document number; Label15Click writes the padded number here, and it
    // starts as 0.
    NO = Create<TLabel>(this, {
        .Name = u"NO"_s, .Left = 893, .Top = 232, .Caption = u"0"_s, .Visible = false});
    // Hidden holder of the database folder text; the caption given here is only its starting
    // value.
    SVpath = Create<TLabel>(this, {
        .Name = u"SVpath"_s, .Left = 869, .Top = 248, .Caption = u"C:\\Program Files\\Tallora2007\\DB"_s,
        .Visible = false});
    ActionList1 = Create<TActionList>(this, {.Name = u"ActionList1"_s});
    // Runs ResizedExecute, which restacks the page's blocks; Panel3 and Memo4 execute it from
    // their resize hooks.
    Resized = Create<TAction>(this, {
        .Name = u"Resized"_s, .ActionList = ActionList1, .Caption = u"Resized"_s,
        .OnExecute = [this](TObject* s) { ResizedExecute(s); }});
    // Runs NewExecute, which centres the title lines and finishes the totals block; FormCreate
    // executes it.
    New = Create<TAction>(this, {
        .Name = u"New"_s, .ActionList = ActionList1, .Caption = u"New"_s,
        .OnExecute = [this](TObject* s) { NewExecute(s); }});
    // Panel1 is the white page itself; its right edge at 8 + 859 = 867 stays left of the side
    // buttons at 872.
    Panel1 = Create<TPanel>(this, {
        .Name = u"Panel1"_s, .Left = 8, .Top = 8, .Width = 859, .Height = 1168,
        .BevelOuter = bvNone, .Font = times16, .Color = clWhite});

    // Block 1: title area
    Label1 = Create<TLabel>(this, {
        .Name = u"Label1"_s, .Parent = Panel1, .Left = 361, .Top = 16, .Caption = u"ФАКТУРА"_s,
        .Font = PageFont(u"Arial"_s, 24, true)});
    // NewExecute recentres Label8 and Label15 under Label1, so their stored Left values last only
    // until then.
    Label8 = Create<TLabel>(this, {
        .Name = u"Label8"_s, .Parent = Panel1, .Left = 365, .Top = 48, .Caption = u"Оригинал"_s,
        .Font = PageFont(u"Arial"_s, 21, true)});
    // The sample keeps the form that Label15Click rebuilds: "№ ", the number padded to ten digits,
    // " / Дата: ", then the date.
    Label15 = Create<TLabel>(this, {
        .Name = u"Label15"_s, .Parent = Panel1, .Left = 304, .Top = 88,
        .Caption = u"№ 0000000001 / Дата: дд.мм.гггг"_s, .Font = PageFont(u"Arial"_s, 16), .Color = clSilver,
        .OnClick = [this](TObject* s) { Label15Click(s); }});
    Image2 = Create<TImage>(this, {
        .Name = u"Image2"_s, .Parent = Panel1, .Left = 600, .Top = 16, .Width = 233, .Height = 97,
        .Center = true, .Proportional = true, .Stretch = true, .Transparent = true});

    // Block 2: client block (left)
    Panel3 = Create<TPanel>(this, {
        .Name = u"Panel3"_s, .Parent = Panel1, .Left = 72, .Top = 120, .Width = 232, .Height = 112,
        .AutoSize = true, .BevelOuter = bvNone, .Color = clWhite,
        .OnResize = [this](TObject* s) { Panel3Resize(s); }});
    auto clientCaption = [this](const String& name, int top, const String& caption) {
        return Create<TLabel>(this, {
            .Name = name, .Parent = Panel3, .Left = 0, .Top = top, .Caption = caption, .Font = arial13Bold});
    };
    // Name, address and responsible person all use Label33Click, which edits the clicked label
    // with wrapping at 206 px and moves Panel3's lower rows; the handler acts on the sender, not
    // on Label33 alone.
    auto clientField = [this](const String& name, int top) {
        return Create<TLabel>(this, {
            .Name = name, .Parent = Panel3, .Left = 72, .Top = top, .Caption = FullStops(40),
            .Font = arial13, .Color = clSilver,
            .OnClick = [this](TObject* s) { Label33Click(s); }});
    };
    // The two number fields keep a fixed 16 px height and the given width, and they start empty;
    // they use one-line editing, so a longer text is clipped.
    auto clientNumber = [this](const String& name, int top, int width) {
        return Create<TLabel>(this, {
            .Name = name, .Parent = Panel3, .Left = 104, .Top = top, .Width = width, .Height = 16,
            .AutoSize = false, .Font = arial13Bold, .Color = clSilver,
            .OnClick = [this](TObject* s) { Label34Click(s); }});
    };
    // Rows are 24 px apart, each caption and field sharing a Top. Wrapping Label29 at 24 moves
    // every control below 24 down by 12, so the rows at 48, 72 and 96 go to 60, 84 and 108, and
    // Panel3 grows with them.
    Label24 = clientCaption(u"Label24"_s, 0, u"КЛИЕНТ:"_s);
    Label33 = clientField(u"Label33"_s, 0);
    Label28 = clientCaption(u"Label28"_s, 24, u"Адрес: "_s);
    Label29 = clientField(u"Label29"_s, 24);
    Label31 = clientCaption(u"Label31"_s, 48, u"МОЛ:"_s);
    Label30 = clientField(u"Label30"_s, 48);
    Label25 = clientCaption(u"Label25"_s, 72, u"ИН по ЗДДС BG"_s);
    Label34 = clientNumber(u"Label34"_s, 72, 96);
    Label66 = clientCaption(u"Label66"_s, 96, u"ИН:"_s);
    Label65 = clientNumber(u"Label65"_s, 96, 95);

    // Block 2: supplier block (right), filled from the own firm; its name and address lines
    // draw "&" as it is, since firm names carry it
    Panel4 = Create<TPanel>(this, {
        .Name = u"Panel4"_s, .Parent = Panel1, .Left = 539, .Top = 120, .Width = 208, .Height = 169,
        .AutoSize = true, .BevelOuter = bvNone, .Color = clWhite});
    auto supplierCaption = [this](const String& name, int top, const String& caption) {
        return Create<TLabel>(this, {
            .Name = name, .Parent = Panel4, .Left = 0, .Top = top, .Caption = caption, .Font = arial13Bold});
    };
    auto supplierText = [this](const String& name, int left, int top, const String& caption) {
        return Create<TLabel>(this, {
            .Name = name, .Parent = Panel4, .Left = left, .Top = top, .Caption = caption,
            .ShowAccelChar = false, .Font = arial13});
    };
    // The supplier numbers are fixed at 96 or 95 by 16 px and have no click handler, so they are
    // not edited on the page.
    auto supplierNumber = [this](const String& name, int top, int width) {
        return Create<TLabel>(this, {
            .Name = name, .Parent = Panel4, .Left = 104, .Top = top, .Width = width, .Height = 16,
            .Caption = u"(Идент.Ном.)"_s, .AutoSize = false, .Font = arial13Bold});
    };
    // The name and the address take two lines each, 16 px apart; Panel4 has no resize hook, so a
    // change in its size counts only at the next Resized run.
    Label45 = supplierCaption(u"Label45"_s, 0, u"ДОСТАВЧИК:"_s);
    Label46 = supplierText(u"Label46"_s, 88, 0, u"(Фирма)"_s);
    Label63 = supplierText(u"Label63"_s, 88, 16, u"(Фирма)"_s);
    Label48 = supplierCaption(u"Label48"_s, 40, u"Адрес: "_s);
    Label47 = supplierText(u"Label47"_s, 48, 40, u"(Адреса)"_s);
    Label54 = supplierText(u"Label54"_s, 48, 56, u"(Адреса)"_s);
    Label50 = supplierCaption(u"Label50"_s, 80, u"МОЛ:"_s);
    // Built outside supplierText, so it keeps the label's default ShowAccelChar.
    Label49 = Create<TLabel>(this, {
        .Name = u"Label49"_s, .Parent = Panel4, .Left = 48, .Top = 80, .Caption = u"(МОЛ)"_s, .Font = arial13});
    Label64 = supplierCaption(u"Label64"_s, 104, u"ИН по ЗДДС BG"_s);
    Label11 = supplierNumber(u"Label11"_s, 104, 96);
    Label69 = supplierCaption(u"Label69"_s, 128, u"ИН:"_s);
    Label10 = supplierNumber(u"Label10"_s, 128, 95);
    Label12 = supplierCaption(u"Label12"_s, 152, u"Местоиздаване:"_s);
    Label16 = Create<TLabel>(this, {
        .Name = u"Label16"_s, .Parent = Panel4, .Left = 112, .Top = 153, .Caption = FullStops(24),
        .Font = arial13, .Color = clSilver,
        .OnClick = [this](TObject* s) { Label34Click(s); }});

    // Block 3: notice block, shown only for a credit or debit notice
    Panel2 = Create<TPanel>(this, {
        .Name = u"Panel2"_s, .Parent = Panel1, .Left = 72, .Top = 266, .Width = 156, .Height = 37,
        .AutoSize = true, .BevelOuter = bvNone, .Visible = false, .Color = clBtnHighlight});
    // The notice title gets no caption or font here, so it starts empty.
    Label21 = Create<TLabel>(this, {.Name = u"Label21"_s, .Parent = Panel2, .Left = 0, .Top = 0});
    // Label22Click rebuilds this caption from the same two prefixes and the two typed values, and
    // it passes no number label, so NO is left alone.
    Label22 = Create<TLabel>(this, {
        .Name = u"Label22"_s, .Parent = Panel2, .Left = 0, .Top = 21, .Caption = u"от дата: , към фактура №:"_s,
        .Font = arial13, .Color = clSilver,
        .OnClick = [this](TObject* s) { Label22Click(s); }});

    // Block 4: the line table
    StringGrid2 = Create<TStringGrid>(this, {
        .Name = u"StringGrid2"_s, .Parent = Panel1, .Left = 14, .Top = 308, .Width = 835, .Height = 45,
        .ColCount = 6, .RowCount = 2, .FixedCols = 0, .FixedRows = 1, .DefaultRowHeight = 18,
        .ColWidths = {49, 540, 42, 47, 72, 73}, .Options = goFixedVertLine | goFixedHorzLine | goVertLine,
        .ScrollBars = ssNone, .FixedColor = clWhite, .Font = arial13, .Color = clWhite});

    // Block 5: rule
    Bevel1 = Create<TBevel>(this, {
        .Name = u"Bevel1"_s, .Parent = Panel1, .Left = 40, .Top = 368, .Width = 777, .Height = 2,
        .Shape = bsBottomLine, .Style = bsRaised});

    // Block 6: the lower panel
    Memo4 = Create<TPanel>(this, {
        .Name = u"Memo4"_s, .Parent = Panel1, .Left = 80, .Top = 376, .Width = 696, .Height = 257,
        .AutoSize = true, .BevelOuter = bvNone, .Color = clWhite,
        .OnResize = [this](TObject* s) { Memo4Resize(s); }});
    auto lowerText = [this](const String& name, int left, int top, const String& caption, const TFontSpec& font) {
        return Create<TLabel>(this, {
            .Name = name, .Parent = Memo4, .Left = left, .Top = top, .Caption = caption, .Font = font});
    };
    // Binds a member handler pointer so that each lower field picks its editing style; the inner
    // lambda captures both this and the pointer.
    auto lowerField = [this](const String& name, int left, int top, const String& caption, auto handler) {
        return Create<TLabel>(this, {
            .Name = name, .Parent = Memo4, .Left = left, .Top = top, .Caption = caption,
            .Font = arial13, .Color = clSilver,
            .OnClick = [this, handler](TObject* s) { (this->*handler)(s); }});
    };
    // wrapped goes through EditLabelWrapped with a 308 px limit inside Memo4; oneLine is the plain
    // one-line edit.
    auto wrapped = &TDoc::Label18Click;
    auto oneLine = &TDoc::Label34Click;
    Label36 = lowerText(u"Label36"_s, 8, 0, u"Словом:"_s, arial13);
    // The amount in words. TForm1's spelling appends to this caption, and SpellTens tests it for
    // emptiness before writing "и ", so what the caption holds when spelling starts changes the
    // result.
    Label18 = lowerField(u"Label18"_s, 64, 0, FullStops(76), wrapped);
    Bevel2 = Create<TBevel>(this, {
        .Name = u"Bevel2"_s, .Parent = Memo4, .Left = 16, .Top = 28, .Width = 401, .Height = 2});
    // Wrapping this field at 40 moves Memo4's controls below it down by 12, e.g. Label20 from 56
    // to 68, while Panel6 at 0 stays put.
    Label19 = lowerField(u"Label19"_s, 64, 40, FullStops(76), wrapped);
    Label20 = lowerText(u"Label20"_s, 40, 56, u"/основание за неначисляване на ДДС и за нулева ставка/"_s, arial13);
    Label55 = lowerField(u"Label55"_s, 64, 80, FullStops(76), wrapped);
    Label56 = lowerText(u"Label56"_s, 24, 96,
                        u"/обстоятелства, които определят стоката като ново превозно средство/"_s, arial11);
    Label58 = lowerText(u"Label58"_s, 0, 128, u"Дата на данъчното събитие:"_s, arial13);
    Label57 = lowerField(u"Label57"_s, 176, 129, u"дд.мм.гггг"_s, oneLine);
    Label27 = lowerText(u"Label27"_s, 0, 144, u"Дата на плащане:"_s, arial13);
    Label40 = lowerField(u"Label40"_s, 176, 145, u"дд.мм.гггг"_s, oneLine);
    Bevel6 = Create<TBevel>(this, {
        .Name = u"Bevel6"_s, .Parent = Memo4, .Left = 0, .Top = 164, .Width = 377, .Height = 2});
    // Payment rows are 24 px apart, at 169, 193, 217 and 241, with the caption at 8 and the field
    // at 80.
    Label44 = lowerText(u"Label44"_s, 8, 169, u"Плащане:"_s, arial13Bold);
    Label37 = lowerField(u"Label37"_s, 80, 169, FullStops(40), oneLine);
    Label43 = lowerText(u"Label43"_s, 8, 193, u"Банка:"_s, arial13Bold);
    Label38 = lowerField(u"Label38"_s, 80, 193, FullStops(40), oneLine);
    Label42 = lowerText(u"Label42"_s, 8, 217, u"IBAN:"_s, arial13Bold);
    Label39 = lowerField(u"Label39"_s, 80, 217, FullStops(40), oneLine);
    Label41 = lowerText(u"Label41"_s, 8, 241, u"SWIFT/BIC:"_s, arial13Bold);
    Label53 = lowerField(u"Label53"_s, 80, 241, FullStops(40), oneLine);
    // Hidden at start; three columns of 19, 146 and 90 px fit its 262 width, with a fixed header
    // row and cells open for editing.
    StringGrid1 = Create<TStringGrid>(this, {
        .Name = u"StringGrid1"_s, .Parent = Memo4, .Left = 424, .Top = 160, .Width = 262, .Height = 88,
        .ColCount = 3, .RowCount = 4, .FixedCols = 0, .FixedRows = 1, .DefaultRowHeight = 20,
        .ColWidths = {19, 146, 90},
        .Options = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goEditing | goAlwaysShowEditor,
        .FixedColor = clWhite, .Visible = false});
    // The totals sit flush with Memo4's right edge: 455 + 241 = 696, which is Memo4's width.
    Panel6 = Create<TPanel>(this, {
        .Name = u"Panel6"_s, .Parent = Memo4, .Left = 455, .Top = 0, .Width = 241, .Height = 80,
        .AutoSize = true, .BevelOuter = bvNone, .Color = clWhite});

    // The totals block
    auto totalsText = [this](const String& name, int left, int top, const String& caption) {
        return Create<TLabel>(this, {
            .Name = name, .Parent = Panel6, .Left = left, .Top = top, .Caption = caption, .Font = arial13Bold});
    };
    // These Left values are provisional: NewExecute moves Label2 and Label4 to Label6's left, puts
    // Label5 35 px right of Label6, and right-aligns Label7 and Label3 to Label5's end, after
    // adding the currency to the three amounts once.
    Label6 = totalsText(u"Label6"_s, 2, 0, u"Данъчна основа"_s);
    Label5 = totalsText(u"Label5"_s, 186, 0, u"0"_s);
    Label2 = totalsText(u"Label2"_s, 2, 24, u"Данъчна ставка %\nразмер на данъка"_s);
    // E.g. with Label6 at 2 and 110 wide, Label5 moves to 147; if it is then 60 wide, its end is
    // 207, and a 40-wide Label7 goes to 167.
    Label7 = totalsText(u"Label7"_s, 186, 32, u"0"_s);
    Bevel4 = Create<TBevel>(this, {
        .Name = u"Bevel4"_s, .Parent = Panel6, .Left = 0, .Top = 60, .Width = 241, .Height = 2});
    Label4 = totalsText(u"Label4"_s, 2, 64, u"Сума за плащане"_s);
    Label3 = totalsText(u"Label3"_s, 186, 64, u"0"_s);

    // Block 7: rule
    Bevel3 = Create<TBevel>(this, {
        .Name = u"Bevel3"_s, .Parent = Panel1, .Left = 80, .Top = 640, .Width = 657, .Height = 1,
        .Shape = bsBottomLine, .Style = bsRaised});

    // Block 8: signatures
    Panel5 = Create<TPanel>(this, {
        .Name = u"Panel5"_s, .Parent = Panel1, .Left = 80, .Top = 650, .Width = 633, .Height = 64,
        .AutoSize = true, .BevelOuter = bvNone, .Color = clWhite});
    auto signatureText = [this](const String& name, int left, int top, const String& caption, const TFontSpec& font) {
        return Create<TLabel>(this, {
            .Name = name, .Parent = Panel5, .Left = left, .Top = top, .Caption = caption, .Font = font});
    };
    // Signature names are filled by one-line editing, on the top row beside their captions.
    auto signatureField = [this](const String& name, int left) {
        return Create<TLabel>(this, {
            .Name = name, .Parent = Panel5, .Left = left, .Top = 0, .Caption = FullStops(40),
            .Font = arial13, .Color = clSilver,
            .OnClick = [this](TObject* s) { Label34Click(s); }});
    };
    Label32 = signatureText(u"Label32"_s, 0, 0, u"Получател:"_s, arial13Bold);
    Label35 = signatureField(u"Label35"_s, 80);
    Label51 = signatureText(u"Label51"_s, 396, 0, u"Съставил:"_s, arial13Bold);
    Label52 = signatureField(u"Label52"_s, 473);
    // Label14 and Label17 are dotted lines without a click handler, so they stay as printed, above
    // the name-and-signature hints at 48.
    Label14 = signatureText(u"Label14"_s, 80, 32, FullStops(40), arial13);
    Label62 = signatureText(u"Label62"_s, 80, 48, u"/име, фамилия и подпис/"_s, arial13);
    Label17 = signatureText(u"Label17"_s, 469, 32, FullStops(40), arial13);
    Label13 = signatureText(u"Label13"_s, 467, 48, u"/име, фамилия и подпис/"_s, arial13);

    // Block 9: foot of the page
    Label9 = Create<TLabel>(this, {
        .Name = u"Label9"_s, .Parent = Panel1, .Left = 72, .Top = 1144, .Width = 645, .Height = 14,
        .Caption = u"Tallora 2007 · Далвософт ООД, ул. \"Примерна\" 1, Плевен · тел. 064 000 107 · "
                   u"office@tallora.example · www.tallora.example"_s,
        .AutoSize = false, .Font = PageFont(u"Times New Roman"_s, 11)});
    // Hidden; it lies inside the page's bottom-right corner, ending at 834 and 1163 within the
    // page's 859 and 1168.
    Image1 = Create<TImage>(this, {
        .Name = u"Image1"_s, .Parent = Panel1, .Left = 792, .Top = 1128, .Width = 42, .Height = 35,
        .Visible = false});
}
