#pragma once
// Rules of the document's kind and number that the build and the print share.
#include "rtl/String.h"

// The document type text that makes a pro-forma invoice; compared exactly.
inline const String kProformaTitle = u"ПРОФОРМА ФАКТУРА"_s;

// True only for exactly "ПРОФОРМА ФАКТУРА"; any other text is an invoice.
bool IsProforma(const String& documentType);

// The own firm's counter field that numbers a document of this type.
String CounterFieldName(const String& documentType);

// Left-pads a number text with "0" to ten characters; a longer text stays whole.
String PadDocumentNumber(const String& number);

// The number that follows the counter text, in its ten-digit form. An empty or non-numeric
// counter raises the conversion error; so does a negative counter or one at the largest
// 32-bit value, which has no next number.
String NextDocumentNumber(const String& counterField, const String& counterText);
