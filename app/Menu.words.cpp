// The words step of building the document: the amount to pay in words on the "Словом:" line.
#include "Menu.h"

#include "Document.h"
#include "Unit1.h"

namespace {
constexpr int WordsLineLimit = 308;  // widest words line, in pixels, before it is split
constexpr int WrapShift = 12;        // how far the controls below the words line move when it splits
}  // namespace

void TMain::WriteAmountInWords()
{
    String amount = Doc->Label3->Caption();
    // A negative amount is spelled as "минус " and the words of its absolute value.
    const bool negative = amount.startsWith(u'-');
    if (negative)
        amount.remove(0, 1);
    if (amount.isEmpty() || amount.startsWith(u'0'))
        return;  // under 1: the line keeps what it holds

    TLabel* const line = Doc->Label18;
    line->SetCaption(String());
    const qsizetype point = amount.indexOf(u'.');
    const String whole = point >= 0 ? amount.left(point) : amount;
    switch (whole.size()) {
    case 1: Form1->SpellUnits(whole); break;
    case 2: Form1->SpellTens(whole); break;
    case 3: Form1->SpellHundreds(whole); break;
    case 4: Form1->SpellThousands(whole); break;
    case 5: Form1->SpellTensOfThousands(whole); break;
    case 6: Form1->SpellHundredsOfThousands(whole); break;
    default: break;  // seven digits and more: only the currency word and the stotinki
    }
    line->SetCaption(line->Caption() + (whole == u"1"_s ? u" лев"_s : u" лева"_s));
    if (point >= 0) {
        const String stotinki = amount.mid(point + 1);
        if (stotinki != u"00"_s)
            line->SetCaption(line->Caption() + u" и "_s + stotinki + u" ст."_s);
    }
    if (negative)
        line->SetCaption(u"минус "_s + line->Caption());

    const String words = line->Caption();
    if (line->Canvas()->TextWidth(words) <= WordsLineLimit)
        return;
    const qsizetype half = words.size() / 2;
    line->SetCaption(words.left(half) + u'\n' + words.mid(half));
    for (int i = 0; i < Doc->Memo4->ControlCount(); ++i) {
        TControl* const control = Doc->Memo4->Controls(i);
        if (control->Top() > line->Top())
            control->SetTop(control->Top() + WrapShift);
    }
}
