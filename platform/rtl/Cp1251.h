#pragma once
// Code page 1251 (Windows Cyrillic), both ways, for the files the program keeps in it.
#include "String.h"

#include <QByteArray>

namespace Cp1251 {
// Every byte has a character; 0x98, unassigned in the code page, stands for U+0098 so that
// any byte sequence survives a round trip.
String Decode(const QByteArray& bytes);
// A text that ends at its first NUL.
String Decode(const char* text);
// A character outside the code page becomes "?".
QByteArray Encode(const String& text);
char16_t ToUnicode(unsigned char byte);
// The characters of the bytes 0x80..0xFF, in byte order.
const char16_t* UpperHalf();
}  // namespace Cp1251
