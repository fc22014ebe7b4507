// The main menu's stored form.
#include "Menu.h"

// Lays out nine picture buttons in a grid of 180 by 120 cells: the left column holds the four
// catalogue buttons at tops 0, 120, 240 and 360, and the right column holds the other five at tops
// 0 to 480. The client size of 360 by 600 is those two columns by five rows. Each button's place
// comes from its Left and Top, not from the order it is created in.
void TMain::CreateComponents()
{
    SetCaption(u"Tallora 2007 - Меню"_s);
    SetBorderStyle(bsDialog);
    SetBorderIcons(biSystemMenu);
    SetClientSize(360, 600);
    SetAutoSize(true);
    SetColor(RGB(223, 223, 223));
    // The Cyrillic charset here, and in the button font, lets the Bulgarian captions show.
    Font().Assign(TFontSpec{.Name = u"Arial"_s, .Height = -11, .Charset = RUSSIAN_CHARSET});
    // FormCreate deletes the update leftovers. FormClose saves the settings and posts the quit
    // message, so closing this window ends the program.
    OnCreate = [this](TObject* s) { FormCreate(s); };
    OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };

    // One bold font spec, two pixels taller than the form's font, is shared by every button.
    const TFontSpec buttonFont{.Name = u"Arial"_s, .Height = -13, .Bold = true, .Charset = RUSSIAN_CHARSET};
    SpeedButton7 = Create<TSpeedButton>(this, {
        .Name = u"SpeedButton7"_s, .Left = 0, .Top = 360, .Width = 180, .Height = 120,
        .Caption = u"Клиенти"_s, .Flat = true, .Layout = blGlyphTop, .Spacing = 4,
        .Glyph = u"menu/clients.png"_s, .Font = buttonFont,
        .OnClick = [this](TObject* s) { SpeedButton7Click(s); }});
    SpeedButton6 = Create<TSpeedButton>(this, {
        .Name = u"SpeedButton6"_s, .Left = 0, .Top = 120, .Width = 180, .Height = 120,
        .Caption = u"Банкови сметки"_s, .Flat = true, .Layout = blGlyphTop, .Spacing = 4,
        .Glyph = u"menu/bank-accounts.png"_s, .Font = buttonFont,
        .OnClick = [this](TObject* s) { SpeedButton6Click(s); }});
    SpeedButton3 = Create<TSpeedButton>(this, {
        .Name = u"SpeedButton3"_s, .Left = 0, .Top = 240, .Width = 180, .Height = 120,
        .Caption = u"Стоки и Услуги"_s, .Flat = true, .Layout = blGlyphTop, .Spacing = 4,
        .Glyph = u"menu/goods.png"_s, .Font = buttonFont,
        .OnClick = [this](TObject* s) { SpeedButton3Click(s); }});
    // SpeedButton5 is also clicked from code, by the document build and by the number write-back
    // after a print. Both rely on it leaving the own firms' table open on the remembered record.
    SpeedButton5 = Create<TSpeedButton>(this, {
        .Name = u"SpeedButton5"_s, .Left = 0, .Top = 0, .Width = 180, .Height = 120,
        .Caption = u"Собствени фирми"_s, .Flat = true, .Layout = blGlyphTop, .Spacing = 4,
        .Glyph = u"menu/own-firms.png"_s, .Font = buttonFont,
        .OnClick = [this](TObject* s) { SpeedButton5Click(s); }});
    SpeedButton1 = Create<TSpeedButton>(this, {
        .Name = u"SpeedButton1"_s, .Left = 180, .Top = 240, .Width = 180, .Height = 120,
        .Caption = u"Отпечатай и съхрани"_s, .Flat = true, .Layout = blGlyphTop, .Spacing = 4,
        .Glyph = u"menu/print-and-store.png"_s, .Font = buttonFont,
        .OnClick = [this](TObject* s) { SpeedButton1Click(s); }});
    SpeedButton2 = Create<TSpeedButton>(this, {
        .Name = u"SpeedButton2"_s, .Left = 180, .Top = 0, .Width = 180, .Height = 120,
        .Caption = u"Таблица"_s, .Flat = true, .Layout = blGlyphTop, .Spacing = 4,
        .Glyph = u"menu/table.png"_s, .Font = buttonFont,
        .OnClick = [this](TObject* s) { SpeedButton2Click(s); }});
    // "Отпечатай и съхрани" clicks this button itself when no document has been built in this run.
    SpeedButton4 = Create<TSpeedButton>(this, {
        .Name = u"SpeedButton4"_s, .Left = 180, .Top = 120, .Width = 180, .Height = 120,
        .Caption = u"Към фактурата"_s, .Flat = true, .Layout = blGlyphTop, .Spacing = 4,
        .Glyph = u"menu/to-invoice.png"_s, .Font = buttonFont,
        .OnClick = [this](TObject* s) { SpeedButton4Click(s); }});
    SpeedButton9 = Create<TSpeedButton>(this, {
        .Name = u"SpeedButton9"_s, .Left = 180, .Top = 480, .Width = 180, .Height = 120,
        .Caption = u"Обновяване"_s, .Flat = true, .Layout = blGlyphTop, .Spacing = 4,
        .Glyph = u"menu/update.png"_s, .Font = buttonFont,
        .OnClick = [this](TObject* s) { SpeedButton9Click(s); }});
    // This button alone is 121 high with a spacing of 0; every other button is 120 high with a
    // spacing of 4.
    SpeedButton10 = Create<TSpeedButton>(this, {
        .Name = u"SpeedButton10"_s, .Left = 180, .Top = 360, .Width = 180, .Height = 121,
        .Caption = u"Нова фактура"_s, .Flat = true, .Layout = blGlyphTop, .Spacing = 0,
        .Glyph = u"menu/new-invoice.png"_s, .Font = buttonFont,
        .OnClick = [this](TObject* s) { SpeedButton10Click(s); }});
}
