#include "Bmp.h"

#include <QByteArray>
#include <QImage>

#include <algorithm>
#include <cstring>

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

// One row in the file's byte order (palette indices, B G R, or B G R and a zero byte) from the
// image's own format where that is one of the usual ones, so that no converted copy of the whole
// page is needed.
void FileRow(const QImage& image, int y, int bitsPerPixel, char* dst)
{
    const int width = image.width();
    const uchar* src = image.constScanLine(y);
    if (bitsPerPixel == 8 || image.format() == QImage::Format_BGR888) {
        std::memcpy(dst, src, size_t(width) * size_t(bitsPerPixel / 8));
    } else if (image.format() == QImage::Format_RGB888) {
        for (int x = 0; x < width; ++x, src += 3, dst += 3) {
            dst[0] = char(src[2]);
            dst[1] = char(src[1]);
            dst[2] = char(src[0]);
        }
    } else {
        const auto* pixels = reinterpret_cast<const QRgb*>(src);
        const int step = bitsPerPixel / 8;
        for (int x = 0; x < width; ++x, dst += step) {
            dst[0] = char(qBlue(pixels[x]));
            dst[1] = char(qGreen(pixels[x]));
            dst[2] = char(qRed(pixels[x]));
            if (step == 4)
                dst[3] = 0;  // reserved
        }
    }
}

}  // namespace

bool WriteBmp(const QImage& source, int bitsPerPixel, const std::function<bool(const char*, qint64)>& put)
{
    // Rows are taken from the page as it is where its format allows, otherwise from a copy in
    // the file's own byte order.
    const QImage::Format format = source.format();
    QImage image = source;
    if (bitsPerPixel == 8 && format != QImage::Format_Indexed8)
        image = source.convertToFormat(QImage::Format_Indexed8, kColourReduction);
    else if (bitsPerPixel == 24 && format != QImage::Format_RGB888 && format != QImage::Format_RGB32)
        image = source.convertToFormat(QImage::Format_BGR888);
    else if (bitsPerPixel == 32 && format != QImage::Format_RGB32)
        image = source.convertToFormat(QImage::Format_RGB32);
    const int width = image.width();
    const int height = image.height();
    const int rowBytes = ((width * bitsPerPixel + 31) / 32) * 4;
    const QList<QRgb> palette = bitsPerPixel == 8 ? image.colorTable() : QList<QRgb>();
    const int paletteEntries = bitsPerPixel == 8 ? 256 : 0;
    const quint32 offset = 14 + 40 + paletteEntries * 4;
    const quint32 imageSize = quint32(rowBytes) * quint32(height);

    QByteArray head;
    head.reserve(int(offset));
    // BITMAPFILEHEADER
    head.append("BM", 2);
    PutU32(head, offset + imageSize);
    PutU16(head, 0);
    PutU16(head, 0);
    PutU32(head, offset);
    // BITMAPINFOHEADER
    PutU32(head, 40);
    PutU32(head, quint32(width));
    PutU32(head, quint32(height));  // positive: rows bottom-up
    PutU16(head, 1);
    PutU16(head, quint16(bitsPerPixel));
    PutU32(head, 0);  // BI_RGB
    PutU32(head, imageSize);
    PutU32(head, 3780);  // 96 dpi in pixels per metre
    PutU32(head, 3780);
    PutU32(head, quint32(paletteEntries));
    PutU32(head, 0);
    for (int i = 0; i < paletteEntries; ++i) {
        const QRgb c = i < palette.size() ? palette[i] : 0;
        head.append(char(qBlue(c)));
        head.append(char(qGreen(c)));
        head.append(char(qRed(c)));
        head.append(char(0));
    }
    if (!put(head.constData(), head.size()))
        return false;
    // Rows go out in pieces of about 64 KB; the padding of every row stays zero.
    const int rowsPerPiece = std::max(1, 65536 / std::max(rowBytes, 1));
    QByteArray piece(qsizetype(rowsPerPiece) * rowBytes, '\0');
    for (int y = height - 1; y >= 0;) {
        int rows = 0;
        for (; rows < rowsPerPiece && y >= 0; ++rows, --y)
            FileRow(image, y, bitsPerPixel, piece.data() + qsizetype(rows) * rowBytes);
        if (!put(piece.constData(), qint64(rows) * rowBytes))
            return false;
    }
    return true;
}

QByteArray EncodeBmp(const QImage& image, int bitsPerPixel)
{
    QByteArray out;
    WriteBmp(image, bitsPerPixel, [&](const char* data, qint64 size) {
        out.append(data, size);
        return true;
    });
    return out;
}
