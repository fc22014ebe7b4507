#include "ColourReduction.h"

#include "Bmp.h"

#include <array>
#include <cstring>

namespace {

// The colours of an image in the order in which they first appear, as long as there are at most
// 256 of them.
class FirstColours {
public:
    // False on the 257th colour.
    bool Add(QRgb colour, uchar& index)
    {
        size_t slot = Hash(colour);
        while (used_[slot]) {
            if (colours_[slot] == colour) {
                index = indices_[slot];
                return true;
            }
            slot = (slot + 1) & (kSlots - 1);
        }
        if (count_ == 256)
            return false;
        used_[slot] = true;
        colours_[slot] = colour;
        indices_[slot] = uchar(count_);
        table_.append(colour);
        index = uchar(count_++);
        return true;
    }
    const QList<QRgb>& Table() const { return table_; }

private:
    static constexpr size_t kSlots = 1024;
    static size_t Hash(QRgb c) { return ((c * 2654435761u) >> 22) & (kSlots - 1); }
    std::array<bool, kSlots> used_{};
    std::array<QRgb, kSlots> colours_{};
    std::array<uchar, kSlots> indices_{};
    QList<QRgb> table_;
    int count_ = 0;
};

}  // namespace

ReducedPicture ReduceTo256Colours(QImage image)
{
    ReducedPicture out;
    if (image.format() != QImage::Format_RGB32 || image.isNull()) {
        // Other formats (transparency, fewer bits) are Qt's own business.
        out.indexed = image.convertToFormat(QImage::Format_Indexed8, kColourReduction);
        out.fullColour = out.indexed.convertToFormat(QImage::Format_RGB32);
        return out;
    }
    const int width = image.width(), height = image.height();
    out.indexed = QImage(width, height, QImage::Format_Indexed8);
    out.indexed.setDotsPerMeterX(image.dotsPerMeterX());
    out.indexed.setDotsPerMeterY(image.dotsPerMeterY());

    // First the colours as they appear, row by row; a page of at most 256 keeps exactly those.
    FirstColours colours;
    bool fits = true;
    for (int y = 0; y < height && fits; ++y) {
        const auto* s = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        uchar* b = out.indexed.scanLine(y);
        QRgb last = 0;
        uchar lastIndex = 0;
        bool haveLast = false;
        for (int x = 0; x < width; ++x) {
            const QRgb c = s[x] | 0xff000000;
            if (haveLast && c == last) {
                b[x] = lastIndex;
                continue;
            }
            if (!colours.Add(c, lastIndex)) {
                fits = false;
                break;
            }
            b[x] = lastIndex;
            last = c;
            haveLast = true;
        }
    }
    if (fits) {
        out.indexed.setColorTable(colours.Table());
        out.fullColour = image;
        return out;
    }

    // More colours: the 6x6x6 cube, each pixel the cube's colour nearest in every channel. The
    // palette's 40 places after the cube keep the 217th to 256th colours that appeared.
    QList<QRgb> table = colours.Table();
    for (int r = 0; r <= 5; ++r)
        for (int g = 0; g <= 5; ++g)
            for (int b = 0; b <= 5; ++b)
                table[(r * 6 + g) * 6 + b] = qRgb(r * 255 / 5, g * 255 / 5, b * 255 / 5);
    out.indexed.setColorTable(table);
    std::array<uchar, 256> red, green, blue;
    for (int v = 0; v < 256; ++v) {
        const int step = (v * 5 + 127) / 255;
        red[size_t(v)] = uchar(step * 36);
        green[size_t(v)] = uchar(step * 6);
        blue[size_t(v)] = uchar(step);
    }
    out.fullColour = std::move(image);
    for (int y = 0; y < height; ++y) {
        auto* p = reinterpret_cast<QRgb*>(out.fullColour.scanLine(y));  // the page's own pixels when no one else holds them
        uchar* b = out.indexed.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const QRgb c = p[x];
            const uchar index = uchar(red[qRed(c)] + green[qGreen(c)] + blue[qBlue(c)]);
            b[x] = index;
            p[x] = table[index];
        }
    }
    return out;
}
