#pragma once
// Conversions between text and numbers, money and dates, and the process-wide format settings,
// with the class library's rules and message texts.
#include "Exception.h"
#include "String.h"

#include <cstdint>
#include <initializer_list>

class QLocale;

// Money: a signed 64-bit count of ten-thousandths. Arithmetic that leaves the range throws EOverflow.
class Currency {
public:
    static constexpr int64_t kScale = 10000;

    constexpr Currency() = default;
    static constexpr Currency FromRaw(int64_t tenThousandths) { return Currency(tenThousandths); }
    static Currency FromInt(int64_t whole);
    // Rounds to the nearest ten-thousandth in extended precision, a tie to the even one.
    static Currency FromDouble(double value);

    constexpr int64_t Raw() const { return raw_; }
    double ToDouble() const { return static_cast<double>(raw_) / kScale; }
    // The whole part, cut toward zero.
    constexpr int64_t Trunc() const { return raw_ / kScale; }

    Currency operator+(Currency other) const;
    Currency operator-(Currency other) const;
    Currency operator-() const;
    constexpr auto operator<=>(const Currency&) const = default;

private:
    explicit constexpr Currency(int64_t raw) : raw_(raw) {}
    int64_t raw_ = 0;
};

// The process-wide format settings. Start-up takes them from the system's regional settings;
// the program may change the decimal separator and the currency text.
struct TFormatSettings {
    QChar DecimalSeparator = u'.';
    String CurrencyString;
    String ShortDateFormat;  // in Qt's date pattern letters, e.g. "dd.MM.yyyy"
};
TFormatSettings& FormatSettings();
// The system's own settings (what the regional settings say), put back in force by ResetFormatSettings.
TFormatSettings SystemFormatSettings();
// The settings that a locale's regional settings give.
TFormatSettings FormatSettingsOf(const QLocale& locale);
// A locale's short date as numbers: its order and separator, two-digit day and month, four-digit
// year; "dd.MM.yyyy" where the locale gives no order (C, POSIX).
String NumericShortDateFormat(const QLocale& locale);
void ResetFormatSettings();

// Integers: an optional sign and decimal digits (leading zeros allowed), within 32 bits.
int StrToInt(const String& text);
int StrToIntDef(const String& text, int fallback);
bool TryStrToInt(const String& text, int& value);
String IntToStr(int64_t value);

// Money texts with the process's decimal separator; the shortest form with at most four decimals.
Currency StrToCurr(const String& text);
bool TryStrToCurr(const String& text, Currency& value);
String CurrToStr(Currency value);

// Floating point: general format with 15 significant digits; exponent form outside [1e-4, 1e15).
String FloatToStr(double value);
// The system's regional settings first; where they refuse the text, "." as the decimal separator.
double StrToFloat(const String& text);
bool TryStrToFloat(const String& text, double& value);

// Dates: today's date of the system clock, written in the short date format.
struct TDate {
    int Year = 0, Month = 0, Day = 0;
};
TDate Date();
String DateToStr(const TDate& date);

// Case-insensitive comparison that folds Cyrillic as well as Latin letters.
bool SameText(const String& a, const String& b);
int CompareText(const String& a, const String& b);
String UpperCase(const String& text);
String LowerCase(const String& text);
String Trim(const String& text);

// The class library's Format for the patterns the program uses: each %s or %d takes the next argument.
String Format(const String& pattern, std::initializer_list<String> args);
