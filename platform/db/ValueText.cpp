/*
 * Turns field values into text and back, by field kind, using the process's decimal separator and
 * short date format. ValueText and ParseValueText mirror each other: dates go out in the short
 * format and are read back through several formats, timestamps drop a midnight time and read a
 * missing one as midnight, and decimals have the process separator swapped for '.' before they are
 * checked. BlobLabel only names a blob field's kind for display.
 */
#include "ValueText.h"

#include "rtl/SysUtils.h"

#include <cmath>

namespace db {
namespace {

// Output and input of times share this format, so a time written by ValueText reads back
// unchanged.
const QString kTimeFormat = u"hh:mm:ss"_qs;

// Falls back to day.month.year when the settings leave the short date format empty.
String DateFormat()
{
    const String f = FormatSettings().ShortDateFormat;
    return f.isEmpty() ? u"dd.MM.yyyy"_qs : f;
}

// Decimal text comes in with '.', and here it gets the process separator, e.g. "1.5" becomes "1,5"
// when the separator is ','.
String WithSeparator(String plain)
{
    const QChar sep = FormatSettings().DecimalSeparator;
    if (sep != u'.') plain.replace(u'.', sep);
    return plain;
}

// A decimal text with the process's separator (or "."): optional sign, digits, one separator.
bool PlainDecimal(const String& text, String& plain, bool allowExponent)
{
    plain = text.trimmed();
    const QChar sep = FormatSettings().DecimalSeparator;
    if (sep != u'.') plain.replace(sep, u'.');
    if (plain.isEmpty()) return false;
    // Counts digits and points, with a sign allowed only in first place. For example, "-1,5" with
    // ',' as separator becomes "-1.5", which has 2 digits and 1 point and is accepted. "." alone
    // has no digit and "1.2.3" has two points, so both are refused.
    int digits = 0, points = 0;
    for (qsizetype i = 0; i < plain.size(); ++i) {
        const QChar c = plain[i];
        if (c >= u'0' && c <= u'9') ++digits;
        else if (c == u'.') ++points;
        else if ((c == u'-' || c == u'+') && i == 0) continue;
        else if (allowExponent && (c == u'e' || c == u'E') && digits > 0) {
            // An exponent needs a digit before it and ends the scan. After it only an optional
            // sign and at least one digit may follow, so "1e5" and "2.5E-3" pass while "1e" and
            // "e5" do not.
            String rest = plain.mid(i + 1);
            if (rest.startsWith(u'-') || rest.startsWith(u'+')) rest.remove(0, 1);
            if (rest.isEmpty()) return false;
            for (QChar d : rest)
                if (d < u'0' || d > u'9') return false;
            break;
        } else return false;
    }
    return digits > 0 && points <= 1;
}

QDate ParseDate(const String& text)
{
    // Formats are tried in order and the first valid date wins: the settings' format, its
    // two-digit and four-digit year variants, then ISO year-month-day.
    const String format = DateFormat();
    for (const String& f : {format, String(format).replace(u"yyyy"_qs, u"yy"_qs), String(format).replace(u"yy"_qs, u"yyyy"_qs),
                            u"yyyy-MM-dd"_qs}) {
        const QDate d = QDate::fromString(text, f);
        if (d.isValid()) return d;
    }
    return {};
}

}  // namespace

String ValueText(const FieldDef& field, const QVariant& value)
{
    // A blank value gives empty text, which ParseValueText reads back as blank.
    if (!value.isValid()) return {};
    switch (field.kind) {
    case FieldKind::Short: case FieldKind::Long: case FieldKind::AutoInc:
        return String::number(value.toLongLong());
    case FieldKind::Money: case FieldKind::Number:
        return FloatToStr(value.toDouble());
    case FieldKind::Bcd:
        return WithSeparator(value.toString());
    case FieldKind::Date:
        return value.toDate().toString(DateFormat());
    case FieldKind::Time:
        return value.toTime().toString(kTimeFormat);
    case FieldKind::Timestamp: {
        const QDateTime dt = value.toDateTime();
        const String date = dt.date().toString(DateFormat());
        // A timestamp at exactly midnight shows only its date. ParseValueText reads a missing time
        // as midnight, so the value comes back the same.
        return dt.time().msecsSinceStartOfDay() == 0 ? date : date + u' ' + dt.time().toString(kTimeFormat);
    }
    case FieldKind::Logical:
        return value.toBool() ? u"True"_qs : u"False"_qs;
    default:
        return value.toString();
    }
}

bool ParseValueText(const FieldDef& field, const String& text, QVariant& value)
{
    value = QVariant();
    // Text kinds are kept untrimmed and only an empty text is blank, so "  " stays a value.
    if (field.kind == FieldKind::Alpha || field.IsMemo()) {
        if (!text.isEmpty()) value = text;
        return true;
    }
    // Other kinds ignore surrounding spaces, and spaces alone mean blank.
    const String t = text.trimmed();
    if (t.isEmpty()) return true;
    String plain;
    switch (field.kind) {
    case FieldKind::Short: case FieldKind::Long: case FieldKind::AutoInc: {
        bool ok = false;
        const qint64 v = t.toLongLong(&ok);
        // toLongLong accepts a leading '+' and this refuses it, so "+5" is not a number here while
        // "-5" is.
        if (!ok || t.startsWith(u'+')) return false;
        value = v;
        return true;
    }
    case FieldKind::Money: case FieldKind::Number: {
        if (!PlainDecimal(t, plain, true)) return false;
        bool ok = false;
        const double d = plain.toDouble(&ok);
        // Refuses infinite or not-a-number results, however the text produced them.
        if (!ok || !std::isfinite(d)) return false;
        value = d;
        return true;
    }
    case FieldKind::Bcd:
        if (!PlainDecimal(t, plain, false)) return false;
        // Keeps the normalized text with '.' instead of a double, so no digits are rounded.
        value = plain;
        return true;
    case FieldKind::Date: {
        const QDate d = ParseDate(t);
        if (!d.isValid()) return false;
        value = d;
        return true;
    }
    case FieldKind::Time: {
        QTime tm = QTime::fromString(t, kTimeFormat);
        // Reads hh:mm:ss or, failing that, h:mm; e.g. "9:05" gives 09:05:00.
        if (!tm.isValid()) tm = QTime::fromString(t, u"h:mm"_qs);
        if (!tm.isValid()) return false;
        value = tm;
        return true;
    }
    case FieldKind::Timestamp: {
        // The date is what precedes the first space and the time is everything after it, e.g.
        // "01.02.2020 10:00:00" splits into "01.02.2020" and "10:00:00".
        const String datePart = t.section(u' ', 0, 0), timePart = t.section(u' ', 1).trimmed();
        const QDate d = ParseDate(datePart);
        QTime tm = timePart.isEmpty() ? QTime(0, 0) : QTime::fromString(timePart, kTimeFormat);
        if (!d.isValid() || !tm.isValid()) return false;
        value = QDateTime(d, tm, Qt::UTC);
        return true;
    }
    case FieldKind::Logical: {
        // Compared lowercased, so "TRUE", "Yes" and "T" all count as true.
        const String l = t.toLower();
        if (l == u"true" || l == u"t" || l == u"yes" || l == u"1") value = true;
        else if (l == u"false" || l == u"f" || l == u"no" || l == u"0") value = false;
        else return false;
        return true;
    }
    default:  // bytes and binary blobs: the text's bytes, one per character
        // Checks the untrimmed text and refuses any character above 0xFF, so toLatin1 maps each
        // character to exactly one byte without loss.
        for (QChar c : text)
            if (c.unicode() > 0xFF) return false;
        value = text.toLatin1();
        return true;
    }
}

String BlobLabel(const FieldDef& field, bool blank)
{
    String label;
    switch (field.kind) {
    case FieldKind::Memo: label = u"(MEMO)"_qs; break;
    case FieldKind::FmtMemo: label = u"(FMTMEMO)"_qs; break;
    case FieldKind::Graphic: label = u"(GRAPHIC)"_qs; break;
    case FieldKind::Ole: label = u"(OLE)"_qs; break;
    default: label = u"(BLOB)"_qs; break;
    }
    // Blank fields get the lowercase label, e.g. "(memo)" instead of "(MEMO)".
    return blank ? label.toLower() : label;
}

}  // namespace db
