#pragma once
// Reads a printed PDF file back, as Qt's PDF writer makes it (plain dictionaries, streams
// compressed with Flate or JPEG): its pages with their size and the pictures drawn on them,
// each with its pixels and the rectangle it covers.
#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <vector>

struct PdfPicture {
    QImage image;       // the stored pixels
    QByteArray filter;  // how they are stored: "FlateDecode" (lossless) or "DCTDecode" (JPEG)
    QByteArray colourSpace;  // "DeviceRGB" (three bytes a pixel) or "DeviceGray" (one)
    QRectF placed;      // in points from the page's top left corner
    // The placed rectangle in the device pixels of a printer of this resolution.
    QRectF placedAt(int dotsPerInch) const;
};

struct PdfPage {
    QSizeF size;  // in points (1/72 inch)
    std::vector<PdfPicture> pictures;
};

// The pages in their order; empty when the file is missing or not such a PDF file.
std::vector<PdfPage> ReadPdfPages(const QString& path);
