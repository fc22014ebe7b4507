// The welcome screen's stored form.
#include "Unit1.h"

namespace installer {

// Builds the whole welcome screen in code: a background picture over the full 735 by 551 client
// area, a title label, and four picture buttons set out as a staircase, each 24 pixels further
// right and 68 to 72 pixels lower than the one before, each with a caption label over its middle.
void TForm1::CreateComponents()
{
    SetBorderStyle(bsNone);
    SetClientSize(735, 551);
    SetAutoSize(true);
    SetPosition(poScreenCenter);
    SetColor(clBtnFace);
    Font().Assign(TFontSpec{.Name = u"MS Sans Serif"_s, .Height = -11});
    SetIcon(u"installer/icon.png"_s);

    // One font for the four button captions; the character set is given because the captions are
    // Cyrillic.
    const TFontSpec buttonText{.Name = u"Arial"_s, .Height = -11, .Bold = true, .Color = clWhite,
                               .Charset = RUSSIAN_CHARSET};
    // Every picture button sends mouse-down to this one handler, which gets the pressed image as
    // Sender; the caption labels get no mouse-down handler, so pressing on a caption's text does
    // not reach it.
    const auto mouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        Image2MouseDown(s, b, sh, x, y);
    };

    Image1 = Create<TImage>(this, {.Name = u"Image1"_s, .Left = 0, .Top = 0, .Width = 735, .Height = 551,
                                   .Picture = u"installer/background.png"_s, .AutoSize = true});
    Image2 = Create<TImage>(this, {.Name = u"Image2"_s, .Left = 24, .Top = 112, .Width = 191, .Height = 34,
                                   .Picture = u"installer/button.png"_s, .AutoSize = true, .Transparent = true,
                                   .OnClick = [this](TObject* s) { Image2Click(s); }, .OnMouseDown = mouseDown});
    // P3 and P1 are hidden and lie at the top right, away from the button column; they carry the
    // pressed and the normal button picture and show only once something makes them visible.
    P3 = Create<TImage>(this, {.Name = u"P3"_s, .Left = 536, .Top = 72, .Width = 191, .Height = 34,
                               .Picture = u"installer/button-pressed.png"_s, .Visible = false});
    P1 = Create<TImage>(this, {.Name = u"P1"_s, .Left = 536, .Top = 32, .Width = 191, .Height = 34,
                               .Picture = u"installer/button.png"_s, .Visible = false});
    // The caption sits inside its button's picture, 10 pixels below its top, so the 14-pixel text
    // is centred in the 34-pixel button: (34 - 14) / 2 = 10. Its click goes to Image2Click, like
    // the picture's, so a click on the text acts as one on the button.
    Label1 = Create<TLabel>(this, {.Name = u"Label1"_s, .Left = 86, .Top = 122, .Width = 64, .Height = 14,
                                   .Caption = u"Инсталация"_s, .Transparent = true, .Font = buttonText,
                                   .OnClick = [this](TObject* s) { Image2Click(s); }});
    Label2 = Create<TLabel>(this, {.Name = u"Label2"_s, .Left = 16, .Top = 8, .Width = 472, .Height = 22,
                                   .Caption = u"Добре дошли в инсталацията на Tallora 2007 DalvoSoft"_s,
                                   .Transparent = true,
                                   .Font = TFontSpec{.Name = u"Arial"_s, .Height = -19, .Color = clWhite,
                                                     .Charset = RUSSIAN_CHARSET}});
    Image3 = Create<TImage>(this, {.Name = u"Image3"_s, .Left = 48, .Top = 184, .Width = 191, .Height = 34,
                                   .Picture = u"installer/button.png"_s, .AutoSize = true, .Transparent = true,
                                   .OnClick = [this](TObject* s) { Image3Click(s); }, .OnMouseDown = mouseDown});
    // Unlike Label1, this caption and the two below have click handlers of their own rather than
    // their picture's.
    Label3 = Create<TLabel>(this, {.Name = u"Label3"_s, .Left = 94, .Top = 194, .Width = 90, .Height = 14,
                                   .Caption = u"Нашият уеб сайт"_s, .Transparent = true, .Font = buttonText,
                                   .OnClick = [this](TObject* s) { Label3Click(s); }});
    Image4 = Create<TImage>(this, {.Name = u"Image4"_s, .Left = 72, .Top = 252, .Width = 191, .Height = 34,
                                   .Picture = u"installer/button.png"_s, .AutoSize = true, .Transparent = true,
                                   .OnClick = [this](TObject* s) { Image4Click(s); }, .OnMouseDown = mouseDown});
    Label4 = Create<TLabel>(this, {.Name = u"Label4"_s, .Left = 118, .Top = 261, .Width = 97, .Height = 14,
                                   .Caption = u"Нашите Продукти"_s, .Transparent = true, .Font = buttonText,
                                   .OnClick = [this](TObject* s) { Label4Click(s); }});
    Image5 = Create<TImage>(this, {.Name = u"Image5"_s, .Left = 96, .Top = 324, .Width = 191, .Height = 34,
                                   .Picture = u"installer/button.png"_s, .AutoSize = true, .Transparent = true,
                                   .OnClick = [this](TObject* s) { Image5Click(s); }, .OnMouseDown = mouseDown});
    Label5 = Create<TLabel>(this, {.Name = u"Label5"_s, .Left = 174, .Top = 333, .Width = 32, .Height = 14,
                                   .Caption = u"Изход"_s, .Transparent = true, .Font = buttonText,
                                   .OnClick = [this](TObject* s) { Label5Click(s); }});
}

}  // namespace installer
