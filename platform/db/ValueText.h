#pragma once
// Field values as text, in the process's format settings (decimal separator, short date format).
#include "ParadoxFile.h"

namespace db {

String ValueText(const FieldDef& field, const QVariant& value);
// False when the text is no value of the field's type; an empty text is blank.
bool ParseValueText(const FieldDef& field, const String& text, QVariant& value);
// What a grid shows for a blob field: "(MEMO)" with a value, "(memo)" without, and so on.
String BlobLabel(const FieldDef& field, bool blank);

}  // namespace db
