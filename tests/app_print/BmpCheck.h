#pragma once
// Reads a stored page back independently of the program: the file's own header bytes and Qt's
// image reader.
#include <QFile>
#include <QImage>
#include <QSet>
#include <QString>

#include <cstdint>

struct BmpFacts {
    bool signature = false;   // "BM"
    uint32_t fileSize = 0;    // as the header says
    qint64 actualSize = 0;    // as the disk says
    uint32_t pixelOffset = 0;
    uint32_t infoSize = 0;
    int32_t width = 0;
    int32_t height = 0;       // positive: rows stored bottom-up
    uint16_t bitsPerPixel = 0;
    uint32_t compression = 0;
    QImage image;             // as Qt's reader sees it
};

inline BmpFacts ReadBmp(const QString& path)
{
    BmpFacts facts;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return facts;
    const QByteArray bytes = file.readAll();
    facts.actualSize = bytes.size();
    if (bytes.size() < 54)
        return facts;
    const auto u16 = [&](int at) { return uint16_t(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8); };
    const auto u32 = [&](int at) { return uint32_t(u16(at)) | uint32_t(u16(at + 2)) << 16; };
    facts.signature = bytes[0] == 'B' && bytes[1] == 'M';
    facts.fileSize = u32(2);
    facts.pixelOffset = u32(10);
    facts.infoSize = u32(14);
    facts.width = int32_t(u32(18));
    facts.height = int32_t(u32(22));
    facts.bitsPerPixel = u16(28);
    facts.compression = u32(30);
    facts.image = QImage::fromData(bytes, "BMP");
    return facts;
}

inline int DistinctColours(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    QSet<QRgb> colours;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            colours.insert(line[x]);
    }
    return int(colours.size());
}
