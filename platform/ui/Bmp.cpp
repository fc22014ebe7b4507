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
    QImage image;
    if (bitsPerPixel == 8)
        image = source.format() == QImage::Format_Indexed8 ? source
                                                           : source.convertToFormat(QImage::Format_Indexed8);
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
    QByteArray row(rowBytes, '\0');
    for (int y = height - 1; y >= 0; --y) {
        row.fill('\0');
        const uchar* line = image.constScanLine(y);
        char* dst = row.data();
        if (bitsPerPixel == 8) {
            memcpy(dst, line, size_t(width));
        } else {
            const QRgb* px = reinterpret_cast<const QRgb*>(line);
            for (int x = 0; x < width; ++x) {
                const int step = bitsPerPixel / 8;
                dst[x * step] = char(qBlue(px[x]));
                dst[x * step + 1] = char(qGreen(px[x]));
                dst[x * step + 2] = char(qRed(px[x]));
                if (step == 4)
                    dst[x * step + 3] = char(0);
            }
        }
        out.append(row);
    }
    return out;
}
