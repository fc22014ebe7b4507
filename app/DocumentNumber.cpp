/*
 * Works out the document kind from its type text and names the own firm's counter field for that
 * kind. It also turns a counter text into the next ten-digit number and refuses a counter that has
 * no valid next number.
 */
#include "DocumentNumber.h"

#include "rtl/SysUtils.h"

#include <limits>

bool IsProforma(const String& documentType)
{
    return documentType == kProformaTitle;
}

String CounterFieldName(const String& documentType)
{
    return IsProforma(documentType) ? u"Проформа №"_s : u"Фактура №"_s;
}

String PadDocumentNumber(const String& number)
{
    return number.size() < 10 ? String(10 - number.size(), u'0') + number : number;
}

String NextDocumentNumber(const String& counterField, const String& counterText)
{
    const int counter = StrToInt(counterText);
    // Refusing the largest int keeps counter + 1 from overflowing; e.g. counter 41 gives
    // "0000000042".
    if (counter < 0 || counter == std::numeric_limits<int>::max())
        throw EConvertError(Format(
            u"Броячът \"%s\" на собствената фирма съдържа %s и не дава следващ номер. "
            u"Впишете в \"Собствени фирми\" последния издаден номер (от 0 до 2147483646)."_s,
            {counterField, counterText}));
    return PadDocumentNumber(IntToStr(counter + 1));
}
