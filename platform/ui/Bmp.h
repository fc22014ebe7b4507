#pragma once
// Our own writer of Windows BMP files: file header, info header (40 bytes), a palette for
// 8 bits, bottom-up rows padded to four bytes.
#include "rtl/String.h"

class QImage;
class QByteArray;

// bitsPerPixel: 8 (the image must be indexed), 24 or 32.
QByteArray EncodeBmp(const QImage& image, int bitsPerPixel);

// The reduction to 256 colours: each pixel takes the nearest colour of the palette, without
// spreading the error onto its neighbours, so that areas of one colour (the white page) stay clean.
inline constexpr Qt::ImageConversionFlags kColourReduction = Qt::ThresholdDither;
