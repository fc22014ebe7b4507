/*
 * Turns fractional font metrics into whole pixels.
 */
#include "TextMetrics.h"

#include <QFontMetricsF>

#include <cmath>

int TextLineHeight(const QFont& font)
{
    QFontMetricsF m(font);
    // Taking 0.01 off before ceil stops a metric barely over a whole number from gaining a pixel:
    // an ascent of 12.005 gives 12.
    return int(std::ceil(m.ascent() - 0.01)) + int(std::ceil(m.descent() - 0.01)) + 1;
}

int TextAscent(const QFont& font)
{
    QFontMetricsF m(font);
    return int(std::ceil(m.ascent() - 0.01)) + 1;
}

int TextLineWidth(const QFont& font, const String& line)
{
    return int(std::lround(QFontMetricsF(font).horizontalAdvance(line)));
}
