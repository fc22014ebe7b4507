// The amount in words: the two word tables and the operations that spell a whole amount of one to
// six digits onto the document's words line. They read the digits as text, from the end.
#include "Unit1.h"

#include "Document.h"
#include "rtl/SysUtils.h"

const std::array<String, 10> NeuterNumberWords = {
    u"едно"_s, u"две"_s, u"три"_s, u"четири"_s, u"пет"_s,
    u"шест"_s, u"седем"_s, u"осем"_s, u"девет"_s, u"десет"_s};
const std::array<String, 10> MasculineNumberWords = {
    u"един"_s, u"два"_s, u"три"_s, u"четири"_s, u"пет"_s,
    u"шест"_s, u"седем"_s, u"осем"_s, u"девет"_s, u"десет"_s};

namespace {

// The digit at the given place counted from the end (0 = units); a character that is no digit raises
// the conversion error.
int DigitAt(const String& digits, int place)
{
    return StrToInt(String(digits[digits.size() - 1 - place]));
}

const String& Neuter(int digit) { return NeuterNumberWords[digit - 1]; }
const String& Masculine(int digit) { return MasculineNumberWords[digit - 1]; }

}  // namespace

void TForm1::AppendWords(const String& words)
{
    Doc->Label18->SetCaption(Doc->Label18->Caption() + words);
}

// A teen word without the leading "и ": "десет", "единадесет", "дванадесет", ...
void TForm1::AppendTeen(int units)
{
    if (units == 0)
        AppendWords(NeuterNumberWords[9]);
    else if (units == 1)
        AppendWords(Masculine(1) + u"адесет"_s);
    else
        AppendWords(Masculine(units) + u"надесет"_s);
}

void TForm1::SpellUnits(String Digits)
{
    AppendWords(Masculine(DigitAt(Digits, 0)));
}

void TForm1::SpellTens(String Digits)
{
    const int tens = DigitAt(Digits, 1);
    const int units = DigitAt(Digits, 0);
    if (tens == 1) {
        if (!Doc->Label18->Caption().isEmpty())
            AppendWords(u"и "_s);
        AppendTeen(units);
    } else if (units == 0) {
        AppendWords(Masculine(tens) + u"десет"_s);
    } else {
        AppendWords(Masculine(tens) + u"десет и "_s + Masculine(units));
    }
}

void TForm1::SpellHundreds(String Digits)
{
    const int hundreds = DigitAt(Digits, 2);
    const int tens = DigitAt(Digits, 1);
    const int units = DigitAt(Digits, 0);
    if (hundreds == 1)
        AppendWords(u"сто "_s);
    else if (hundreds <= 3)
        AppendWords(Neuter(hundreds) + u"ста "_s);
    else
        AppendWords(Neuter(hundreds) + u"стотин "_s);

    if (tens == 0 && units > 0) {
        AppendWords(u"и "_s);
        SpellUnits(Digits);
    } else if (tens > 0) {
        SpellTens(Digits);
    }
}

void TForm1::SpellThousands(String Digits)
{
    const int thousands = DigitAt(Digits, 3);
    const int hundreds = DigitAt(Digits, 2);
    const int tens = DigitAt(Digits, 1);
    const int units = DigitAt(Digits, 0);
    if (thousands == 1)
        AppendWords(u"хиляда "_s);
    else
        AppendWords(Neuter(thousands) + u" хиляди "_s);

    if (hundreds > 0 && tens == 0 && units == 0) {
        AppendWords(u"и "_s);
        SpellHundreds(Digits);
    } else if (hundreds > 0) {
        SpellHundreds(Digits);
    } else if (tens > 0) {
        SpellTens(Digits);
    } else if (units > 0) {
        AppendWords(u"и "_s);
        SpellUnits(Digits);
    }
}

// After the thousands count of a five- or six-digit amount: the rest, by its last three digits.
void TForm1::SpellAfterThousands(const String& Digits)
{
    const int hundreds = DigitAt(Digits, 2);
    const int tens = DigitAt(Digits, 1);
    const int units = DigitAt(Digits, 0);
    if (hundreds == 0 && tens == 0 && units == 0) {
        AppendWords(u" хиляди "_s);
        return;
    }
    AppendWords(u" хиляди и "_s);
    if (hundreds > 0)
        SpellHundreds(Digits);
    else if (tens == 1)
        AppendTeen(units);  // the "и " is already there
    else if (tens > 0)
        SpellTens(Digits);
    else
        SpellUnits(Digits);
}

void TForm1::SpellTensOfThousands(String Digits)
{
    SpellTens(Digits.right(5).left(2));
    SpellAfterThousands(Digits);
}

void TForm1::SpellHundredsOfThousands(String Digits)
{
    SpellHundreds(Digits.right(6).left(3));
    SpellAfterThousands(Digits);
}
