#include "Bmp.h"

#include <QByteArray>
#include <QImage>

namespace {

void PutU16(QByteArray& out, quint16 v)
{
    out.append(char(v & 0xFF));
    out.append(char(v >> 8));
}

void PutU32(QByteArray& out, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
}

}  // namespace

QByteArray EncodeBmp(const QImage& source, int bitsPerPixel)
{
    // Rows are taken in the file's own byte order: palette indices, B G R, or B G R X.
    QImage image;
    if (bitsPerPixel == 8)
        image = source.format() == QImage::Format_Indexed8 ? source
                                                           : source.convertToFormat(QImage::Format_Indexed8, kColourReduction);
    else if (bitsPerPixel == 24)
        image = source.convertToFormat(QImage::Format_BGR888);
    else
        image = source.convertToFormat(QImage::Format_RGB32);
    const int width = image.width();
    const int height = image.height();
    const int rowBytes = ((width * bitsPerPixel + 31) / 32) * 4;
    const QList<QRgb> palette = bitsPerPixel == 8 ? image.colorTable() : QList<QRgb>();
    const int paletteEntries = bitsPerPixel == 8 ? 256 : 0;
    const quint32 offset = 14 + 40 + paletteEntries * 4;
    const quint32 imageSize = quint32(rowBytes) * quint32(height);

    QByteArray out;
    out.reserve(int(offset + imageSize));
    // BITMAPFILEHEADER
    out.append("BM", 2);
    PutU32(out, offset + imageSize);
    PutU16(out, 0);
    PutU16(out, 0);
    PutU32(out, offset);
    // BITMAPINFOHEADER
    PutU32(out, 40);
    PutU32(out, quint32(width));
    PutU32(out, quint32(height));  // positive: rows bottom-up
    PutU16(out, 1);
    PutU16(out, quint16(bitsPerPixel));
    PutU32(out, 0);  // BI_RGB
    PutU32(out, imageSize);
    PutU32(out, 3780);  // 96 dpi in pixels per metre
    PutU32(out, 3780);
    PutU32(out, quint32(paletteEntries));
    PutU32(out, 0);
    for (int i = 0; i < paletteEntries; ++i) {
        const QRgb c = i < palette.size() ? palette[i] : 0;
        out.append(char(qBlue(c)));
        out.append(char(qGreen(c)));
        out.append(char(qRed(c)));
        out.append(char(0));
    }
    const qsizetype pixelsAt = out.size();
    out.resize(pixelsAt + qsizetype(imageSize), '\0');  // the padding of every row stays zero
    const int pixelBytes = width * bitsPerPixel / 8;
    for (int y = 0; y < height; ++y) {
        char* dst = out.data() + pixelsAt + qsizetype(height - 1 - y) * rowBytes;
        memcpy(dst, image.constScanLine(y), size_t(pixelBytes));
        if (bitsPerPixel == 32)  // the fourth byte of a pixel is reserved: zero
            for (int x = 0; x < width; ++x)
                dst[x * 4 + 3] = 0;
    }
    return out;
}
