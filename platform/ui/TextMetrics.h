#pragma once
// Text measuring as the platform measures it: full hinting, whole pixels, line height from the
// rounded-up ascent and descent plus one pixel (a line of Arial 13 px is 16 px high).
#include "rtl/String.h"

class QFont;

int TextLineHeight(const QFont& font);
int TextLineWidth(const QFont& font, const String& line);
// Baseline of the first line, from the line's top.
int TextAscent(const QFont& font);
