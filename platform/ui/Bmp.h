#pragma once
// Our own writer of Windows BMP files: file header, info header (40 bytes), a palette for
// 8 bits, bottom-up rows padded to four bytes.
#include "rtl/String.h"

#include <functional>

class QImage;
class QByteArray;

// bitsPerPixel: 8 (the image is reduced to 256 colours when it is not indexed), 24 or 32.
QByteArray EncodeBmp(const QImage& image, int bitsPerPixel);

// The same bytes handed to `put` piece by piece, without the whole file in memory; stops at the
// first piece that `put` refuses and returns false then.
bool WriteBmp(const QImage& image, int bitsPerPixel, const std::function<bool(const char* data, qint64 size)>& put);

// The reduction to 256 colours: each pixel takes the nearest colour of the palette, without
// spreading the error onto its neighbours, so that areas of one colour (the white page) stay clean.
inline constexpr Qt::ImageConversionFlags kColourReduction = Qt::ThresholdDither;
