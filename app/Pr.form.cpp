// The print dialog's stored form.
#include "Pr.h"

// Stacks the original and copy buttons, each 210 by 76, at tops 5 and 85, with the colour-depth
// box below them at 168.
void TPrintDlgZyk::CreateComponents()
{
    SetCaption(u"Принтер"_s);
    SetBorderStyle(bsDialog);
    SetBorderIcons(biSystemMenu);
    SetClientSize(224, 194);
    SetColor(RGB(223, 223, 223));
    Font().Assign(TFontSpec{.Name = u"MS Sans Serif"_s, .Height = -11});
    // FormShow moves the form beside the document's right edge each time it is shown.
    SetLeft(518);
    SetTop(55);
    OnShow = [this](TObject* s) { FormShow(s); };

    const TFontSpec buttonFont{.Name = u"Arial"_s, .Height = -11, .Color = clBlack, .Charset = RUSSIAN_CHARSET};
    SpeedButton1 = Create<TSpeedButton>(this, {
        .Name = u"SpeedButton1"_s, .Left = 7, .Top = 5, .Width = 210, .Height = 76,
        .Caption = u"Отпечатай ОРИГИНАЛ на документа"_s, .Flat = true, .Layout = blGlyphTop,
        .Glyph = u"doc/print.png"_s,
        .Font = buttonFont,
        .OnClick = [this](TObject* s) { SpeedButton1Click(s); }});
    SpeedButton2 = Create<TSpeedButton>(this, {
        .Name = u"SpeedButton2"_s, .Left = 7, .Top = 85, .Width = 210, .Height = 76,
        .Caption = u"Отпечатай КОПИЕ на документа"_s, .Flat = true, .Layout = blGlyphTop,
        .Glyph = u"doc/print.png"_s,
        .Font = buttonFont,
        .OnClick = [this](TObject* s) { SpeedButton2Click(s); }});
    // The drop-down style lets the user type any text. Text that matches none of the three items
    // leaves the stored page at 8 bits.
    ComboBox1 = Create<TComboBox>(this, {
        .Name = u"ComboBox1"_s, .Left = 8, .Top = 168, .Width = 209, .Height = 21,
        .Text = u"8 бита цвят"_s,
        .Items = {u"8 бита цвят"_s, u"24 бита цвят"_s, u"32 бита цвят"_s},
        .Style = csDropDown});
}
