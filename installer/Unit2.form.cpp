// The agreement screen's stored form.
#include "Unit2.h"

#include <QFile>

namespace installer {

namespace {

// The end-user agreement, kept beside the program's pictures.
std::vector<String> AgreementLines()
{
    // A file that cannot be opened gives an empty agreement instead of an error, so the form is
    // still built.
    QFile file(DataFilePath(u"installer/agreement.txt"_s));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    std::vector<String> lines;
    // Lines are split at '\n' only, so a '\r' before it stays at the end of its line.
    for (const String& line : String::fromUtf8(file.readAll()).split(u'\n'))
        lines.push_back(line);
    // Text that ends in a line break splits into one empty piece more: "a\nb\n" gives a, b and an
    // empty piece, and the last is dropped.
    if (!lines.empty() && lines.back().isEmpty())
        lines.pop_back();
    return lines;
}

}  // namespace

void TForm2::CreateComponents()
{
    SetCaption(u"Лицензно споразумение"_s);
    SetBorderStyle(bsDialog);
    SetBorderIcons(biSystemMenu);
    SetClientSize(539, 444);
    SetPosition(poDesktopCenter);
    SetColor(clBtnFace);
    Font().Assign(TFontSpec{.Name = u"MS Sans Serif"_s, .Height = -11});

    const TFontSpec buttonFont{.Name = u"MS Sans Serif"_s, .Height = -13};
    // Its click runs the install routine; the other button only closes the form.
    SpeedButton1 = Create<TSpeedButton>(this, {.Name = u"SpeedButton1"_s, .Left = 8, .Top = 408, .Width = 201,
                                               .Height = 33, .Caption = u"Съгласен съм"_s, .Font = buttonFont,
                                               .OnClick = [this](TObject* s) { SpeedButton1Click(s); }});
    SpeedButton2 = Create<TSpeedButton>(this, {.Name = u"SpeedButton2"_s, .Left = 328, .Top = 407, .Width = 201,
                                               .Height = 33, .Caption = u"Не съм съгласен"_s, .Font = buttonFont,
                                               .OnClick = [this](TObject* s) { SpeedButton2Click(s); }});
    // Tab order 0 puts the agreement text first in the tab order.
    RichEdit1 = Create<TRichEdit>(this, {.Name = u"RichEdit1"_s, .Left = 8, .Top = 8, .Width = 521, .Height = 393,
                                         .Lines = AgreementLines(), .ScrollBars = ssBoth, .BorderStyle = bsNone,
                                         .Font = TFontSpec{.Name = u"MS Sans Serif"_s, .Height = -13},
                                         .TabOrder = 0});
}

}  // namespace installer
