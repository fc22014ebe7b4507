/*
 * Converts between text and integers, money, floating point and dates, using one process-wide
 * TFormatSettings that is built from the system locale on first use. ParseDecimal checks the
 * number syntax for both money and floating point. For money it also breaks the text into exact
 * digits and a power of ten, which TryStrToCurr then rounds to ten-thousandths without going
 * through double. Currency arithmetic checks every step for overflow and throws EOverflow. The
 * parsing functions return false where the Str... forms throw EConvertError.
 */
#include "rtl/SysUtils.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <iterator>
#include <charconv>
#include <limits>

namespace {

// Returns true when a + b does not fit in 64 bits; out then holds the wrapped sum.
bool AddOverflows(int64_t a, int64_t b, int64_t& out) { return __builtin_add_overflow(a, b, &out); }

String Quoted(const String& text) { return u'\'' + text + u'\''; }

[[noreturn]] void ThrowNotInteger(const String& text)
{
    throw EConvertError(Quoted(text) + u" is not a valid integer value"_s);
}

[[noreturn]] void ThrowNotFloat(const String& text)
{
    throw EConvertError(Quoted(text) + u" is not a valid floating point value"_s);
}

// A decimal number text split into its digits and a power of ten: value = digits * 10^exponent.
struct DecimalText {
    bool negative = false;
    // Leading zeros are dropped: "007.50" keeps "750" with exponent -2.
    QString digits;  // without leading zeros; empty means zero
    // Each digit after the separator lowers this by one, leading zeros included, so "0.05" gives
    // digits "5" and exponent -2.
    int exponent = 0;
};

// Blanks around, an optional sign, digits with at most one decimal separator, an optional exponent.
bool ParseDecimal(const String& text, QChar separator, DecimalText& out)
{
    // Only this function trims surrounding blanks; TryStrToInt takes the text as it is.
    const String s = text.trimmed();
    qsizetype i = 0;
    const qsizetype n = s.size();
    if (i < n && (s[i] == u'+' || s[i] == u'-'))
        out.negative = s[i++] == u'-';
    bool anyDigit = false, afterSeparator = false;
    for (; i < n; ++i) {
        const QChar c = s[i];
        if (c >= u'0' && c <= u'9') {
            anyDigit = true;
            if (!(out.digits.isEmpty() && c == u'0'))
                out.digits.append(c);
            if (afterSeparator)
                --out.exponent;
        } else if (c == separator && !afterSeparator) {
            afterSeparator = true;
        } else {
            break;
        }
    }
    if (!anyDigit)
        return false;
    // An exponent needs at least one digit after "e" and its sign: "1e" and "1e+" fail.
    if (i < n && (s[i] == u'e' || s[i] == u'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (s[i] == u'+' || s[i] == u'-'))
            negativeExponent = s[i++] == u'-';
        int e = 0;
        bool anyExponentDigit = false;
        for (; i < n && s[i] >= u'0' && s[i] <= u'9'; ++i) {
            anyExponentDigit = true;
            // Capping the exponent at 100000 keeps e within int, and is still far beyond any value
            // that could fit.
            e = std::min(e * 10 + (s[i].unicode() - u'0'), 100000);
        }
        if (!anyExponentDigit)
            return false;
        out.exponent += negativeExponent ? -e : e;
    }
    // Any character left over, such as a second separator or a trailing letter, rejects the whole
    // text.
    return i == n;
}

}  // namespace

// ---- Currency ----

Currency Currency::FromInt(int64_t whole)
{
    int64_t raw;
    if (__builtin_mul_overflow(whole, kScale, &raw))
        throw EOverflow(u"Сумата е извън допустимия обхват: "_s + String::number(whole));
    return Currency(raw);
}

Currency Currency::FromDouble(double value)
{
    // Round to nearest, ties to even (the default rounding mode); rintl rather than nearbyintl,
    // which saves and restores the floating-point state on every call.
    const long double scaled = std::rintl(static_cast<long double>(value) * kScale);
    // The range check uses the scaled value, so 1e15 passes but 1e16 (1e20 ten-thousandths) is
    // past 2^63 and throws.
    if (!std::isfinite(value) || scaled >= 9223372036854775807.0L || scaled < -9223372036854775808.0L)
        throw EOverflow(u"Сумата е извън допустимия обхват: "_s + FloatToStr(value));
    return Currency(static_cast<int64_t>(scaled));
}

Currency Currency::operator+(Currency other) const
{
    int64_t sum;
    if (AddOverflows(raw_, other.raw_, sum))
        throw EOverflow(u"Сумата е извън допустимия обхват"_s);
    return Currency(sum);
}

Currency Currency::operator-(Currency other) const
{
    int64_t difference;
    if (__builtin_sub_overflow(raw_, other.raw_, &difference))
        throw EOverflow(u"Сумата е извън допустимия обхват"_s);
    return Currency(difference);
}

// Negation is a checked subtraction from zero, so negating the smallest raw value throws instead
// of wrapping.
Currency Currency::operator-() const { return Currency() - *this; }

// ---- Format settings ----

String NumericShortDateFormat(const QLocale& locale)
{
    const String fallback = u"dd.MM.yyyy"_s;
    if (locale.language() == QLocale::C)
        return fallback;
    // The day, month and year fields in the locale's order and the text between the first two of
    // them as the separator; quoted words, weekday and month names and text around them are left out.
    const String pattern = locale.dateFormat(QLocale::ShortFormat);
    String order;
    String separator;
    bool quoted = false;
    // The pattern is read in runs of one repeated letter: "d.M.yy" gives the runs d, ., M, ., yy.
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        if (c == u'\'') {
            quoted = !quoted;
            ++i;
            continue;
        }
        qsizetype run = 1;
        while (!quoted && i + run < pattern.size() && pattern[i + run] == c)
            ++run;
        const bool field = !quoted && (c == u'd' || c == u'M' || c == u'y');
        // A "d" run longer than two is a weekday name and is not a field. A letter already seen
        // isn't added again.
        if (field && !(c == u'd' && run > 2) && !order.contains(c))
            order += c;
        else if (!quoted && !c.isLetter() && order.size() == 1)
            separator += String(run, c);
        i += run;
    }
    // Example "M/d/yy": order "Mdy" and separator "/" give "MM/dd/yyyy". Missing fields or a
    // blank-only separator give the fallback.
    if (order.size() != 3 || separator.trimmed().isEmpty())
        return fallback;
    String format;
    for (const QChar field : order) {
        if (!format.isEmpty())
            format += separator;
        format += field == u'y' ? u"yyyy"_s : String(2, field);
    }
    return format;
}

TFormatSettings FormatSettingsOf(const QLocale& locale)
{
    TFormatSettings settings;
    const QString point = locale.decimalPoint();
    // Only the first unit of the locale's decimal point is kept, and "." is used when the locale
    // gives none.
    settings.DecimalSeparator = point.isEmpty() ? QChar(u'.') : point.front();
    settings.CurrencyString = locale.currencySymbol();
    settings.ShortDateFormat = NumericShortDateFormat(locale);
    return settings;
}

TFormatSettings SystemFormatSettings() { return FormatSettingsOf(QLocale::system()); }

TFormatSettings& FormatSettings()
{
    // Built on the first call; later changes by the program hold until ResetFormatSettings assigns
    // the system settings again.
    static TFormatSettings settings = SystemFormatSettings();
    return settings;
}

void ResetFormatSettings() { FormatSettings() = SystemFormatSettings(); }

// ---- Integers ----

bool TryStrToInt(const String& text, int& value)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    if (i == n)
        return false;
    int64_t magnitude = 0;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c < u'0' || c > u'9')
            return false;
        magnitude = magnitude * 10 + (c.unicode() - u'0');
        // The limit of int max + 1 lets "-2147483648" through. Checking every digit keeps the
        // magnitude far below 64-bit overflow, and leading zeros add nothing to it.
        if (magnitude > int64_t(std::numeric_limits<int>::max()) + 1)
            return false;
    }
    // A positive 2147483648 gets past the digit loop and is refused here.
    const int64_t signedValue = negative ? -magnitude : magnitude;
    if (signedValue > std::numeric_limits<int>::max())
        return false;
    value = static_cast<int>(signedValue);
    return true;
}

int StrToInt(const String& text)
{
    int value = 0;
    if (!TryStrToInt(text, value))
        ThrowNotInteger(text);
    return value;
}

int StrToIntDef(const String& text, int fallback)
{
    int value = 0;
    return TryStrToInt(text, value) ? value : fallback;
}

String IntToStr(int64_t value) { return String::number(value); }

// ---- Money ----

bool TryStrToCurr(const String& text, Currency& value)
{
    DecimalText decimal;
    if (!ParseDecimal(text, FormatSettings().DecimalSeparator, decimal))
        return false;
    // Scale to ten-thousandths: the digits kept and the digits that decide the rounding.
    const int shift = decimal.exponent + 4;
    QString kept = decimal.digits, dropped;
    if (shift >= 0) {
        if (!kept.isEmpty())
            kept.append(QString(std::min(shift, 40), u'0'));
    } else {
        const qsizetype cut = kept.size() + shift;
        // When the cut falls left of the first digit, zeros are put in front of what is dropped:
        // "0.000001" gives "01", which rounds down to zero.
        dropped = cut > 0 ? kept.mid(cut) : QString(-cut, u'0') + kept;
        kept = cut > 0 ? kept.left(cut) : QString();
    }
    // More than 19 kept digits cannot fit in 64 bits. Very large exponents were capped at 40
    // zeros, so they fail here too.
    if (kept.size() > 19)
        return false;
    unsigned __int128 magnitude = 0;
    for (QChar c : kept)
        magnitude = magnitude * 10 + (c.unicode() - u'0');
    if (!dropped.isEmpty()) {
        const int first = dropped[0].unicode() - u'0';
        const bool restNonZero = dropped.mid(1).contains(QRegularExpression(QStringLiteral("[1-9]")));
        // Round half to even: "0.00005" drops exactly "5" onto an even 0 and stays 0, while
        // "0.00015" rounds up to 2.
        if (first > 5 || (first == 5 && (restNonZero || (magnitude & 1))))
            ++magnitude;
    }
    // The negative side may reach 2^63, so the smallest Currency can be parsed.
    const unsigned __int128 limit = decimal.negative ? (unsigned __int128)1 << 63 : ((unsigned __int128)1 << 63) - 1;
    if (magnitude > limit)
        return false;
    const int64_t raw = decimal.negative ? static_cast<int64_t>(-static_cast<__int128>(magnitude))
                                         : static_cast<int64_t>(magnitude);
    value = Currency::FromRaw(raw);
    return true;
}

Currency StrToCurr(const String& text)
{
    Currency value;
    if (!TryStrToCurr(text, value))
        ThrowNotFloat(text);
    return value;
}

String CurrToStr(Currency value)
{
    // Digits written from the right into one buffer: the updater's caption calls this once per
    // block of a download.
    char16_t text[32];
    qsizetype start = std::size(text);
    const int64_t raw = value.Raw();
    // The magnitude is taken in unsigned arithmetic so that the smallest raw value is negated
    // without overflow.
    const uint64_t magnitude = raw < 0 ? 0 - static_cast<uint64_t>(raw) : static_cast<uint64_t>(raw);
    uint64_t whole = magnitude / Currency::kScale;
    uint64_t fraction = magnitude % Currency::kScale;
    if (fraction != 0) {
        int decimals = 4;
        // Trailing zeros of the fraction are removed first. Raw 12500 has fraction 2500, which
        // becomes 25 with two decimals and so gives "1.25".
        for (; fraction % 10 == 0; fraction /= 10)
            --decimals;
        for (; decimals > 0; --decimals, fraction /= 10)
            text[--start] = char16_t(u'0' + fraction % 10);
        text[--start] = FormatSettings().DecimalSeparator.unicode();
    }
    do {
        text[--start] = char16_t(u'0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    if (raw < 0)
        text[--start] = u'-';
    // At most 19 whole digits, the separator, four decimals and a sign are written, which fits the
    // 32 units.
    return String(reinterpret_cast<const QChar*>(text + start), qsizetype(std::size(text)) - start);
}

// ---- Floating point ----

String FloatToStr(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    // Written without the C library's locale, whose decimal point follows the desktop's settings
    // once the application object exists ("7,9" under bg_BG): the separator is the program's own.
    char buffer[64];
    // Fifteen significant digits in the shortest of fixed or exponent form; to_chars writes the
    // exponent with a sign and at least two digits.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    String text = QString::fromLatin1(buffer, written.ptr - buffer).toUpper();
    // "1.5E-05" -> "1.5E-5", "1E+15" -> "1E15"
    const qsizetype e = text.indexOf(u'E');
    if (e >= 0) {
        String mantissa = text.left(e);
        String exponent = text.mid(e + 1);
        const bool negativeExponent = exponent.startsWith(u'-');
        // Takes off the sign, which to_chars always writes. Only "-" is put back, and leading
        // exponent zeros are then removed.
        exponent.remove(0, 1);
        while (exponent.size() > 1 && exponent.startsWith(u'0'))
            exponent.remove(0, 1);
        text = mantissa + u'E' + (negativeExponent ? QStringLiteral("-") : QString()) + exponent;
    }
    text.replace(u'.', FormatSettings().DecimalSeparator);
    return text;
}

bool TryStrToFloat(const String& text, double& value)
{
    // The system separator is tried first, even when the program has set FormatSettings to another
    // one.
    for (QChar separator : {SystemFormatSettings().DecimalSeparator, QChar(u'.')}) {
        DecimalText decimal;
        if (!ParseDecimal(text, separator, decimal))
            continue;
        QString plain = text.trimmed();
        if (separator != u'.')
            plain.replace(separator, u'.');
        bool ok = false;
        const double parsed = plain.toDouble(&ok);
        // A text that parses to infinity, such as "1e999", is refused.
        if (ok && std::isfinite(parsed)) {
            value = parsed;
            return true;
        }
    }
    return false;
}

double StrToFloat(const String& text)
{
    double value = 0;
    if (!TryStrToFloat(text, value))
        ThrowNotFloat(text);
    return value;
}

// ---- Dates ----

TDate Date()
{
    const QDate today = QDate::currentDate();
    return {today.year(), today.month(), today.day()};
}

String DateToStr(const TDate& date)
{
    return QDate(date.Year, date.Month, date.Day).toString(FormatSettings().ShortDateFormat);
}

// ---- Text ----

bool SameText(const String& a, const String& b) { return CompareText(a, b) == 0; }

int CompareText(const String& a, const String& b) { return a.compare(b, Qt::CaseInsensitive); }

String UpperCase(const String& text) { return text.toUpper(); }

String LowerCase(const String& text) { return text.toLower(); }

String Trim(const String& text)
{
    qsizetype begin = 0, end = text.size();
    // Everything at or below a space counts as blank, control characters included.
    while (begin < end && text[begin] <= u' ')
        ++begin;
    while (end > begin && text[end - 1] <= u' ')
        --end;
    return text.mid(begin, end - begin);
}

String Format(const String& pattern, std::initializer_list<String> args)
{
    String out;
    auto next = args.begin();
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'%' && i + 1 < pattern.size()) {
            const QChar kind = pattern[i + 1];
            if (kind == u'%') {
                out += u'%';
                ++i;
                continue;
            }
            // A %s or %d with no argument left is copied as it stands, and "%%" gives one "%":
            // Format("%d%%", {"5"}) is "5%".
            if ((kind == u's' || kind == u'd') && next != args.end()) {
                out += *next++;
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}
