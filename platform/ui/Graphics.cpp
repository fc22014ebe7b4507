/*
 * Maps colour values and font descriptions to Qt, draws on a canvas, and keeps bitmaps and
 * pictures. A canvas starts its QPainter only when it first draws, on the device its subclass
 * supplies, and keeps it until Release. A bitmap owns its pixels in a QImage. After a reduction to
 * 256 colours it also keeps a full-colour copy, which is used for drawing and for converting back.
 * Each bitmap change, and each read through Image, first releases the bitmap's canvas, so drawing
 * in progress reaches the pixels before they change or are read. A picture owns at most one bitmap
 * and reports each change through OnChange.
 */
#include "Graphics.h"

#include "rtl/AtomicFile.h"
#include "rtl/Files.h"

#include "Bmp.h"
#include "ColourReduction.h"
#include "TextMetrics.h"
#include "Widgets_p.h"

#include <QFile>
#include <QFont>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <cmath>

// ---- colours -------------------------------------------------------------------------------

TColor ColorToRGB(TColor color)
{
    // A non-negative value is a plain colour, and its top byte is masked off. Negative values are
    // the system colour constants handled below.
    if (color >= 0)
        return color & 0xFFFFFF;
    switch (color) {
    case clScrollBar: return RGB(212, 208, 200);
    case clDesktop: return RGB(58, 110, 165);
    case clActiveCaption: return RGB(10, 36, 106);
    case clWindow: return RGB(255, 255, 255);
    case clWindowText: return RGB(0, 0, 0);
    case clHighlight: return RGB(10, 36, 106);
    case clHighlightText: return RGB(255, 255, 255);
    case clBtnFace: return RGB(212, 208, 200);
    case clBtnShadow: return RGB(128, 128, 128);
    case clGrayText: return RGB(128, 128, 128);
    case clBtnText: return RGB(0, 0, 0);
    case clBtnHighlight: return RGB(255, 255, 255);
    case cl3DDkShadow: return RGB(64, 64, 64);
    case cl3DLight: return RGB(212, 208, 200);
    case clInfoBk: return RGB(255, 255, 225);
    // A system colour that is not listed falls back to black.
    default: return RGB(0, 0, 0);
    }
}

QColor ToQColor(TColor color)
{
    // Resolving first turns system colours into concrete ones too, so clWindow gives white.
    const TColor c = ColorToRGB(color);
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// ---- fonts ---------------------------------------------------------------------------------

String MapFontFamily(const String& name)
{
    // Names are trimmed and compared case-insensitively, so " arial " maps like Arial. A name that
    // is not listed is returned trimmed.
    const String n = name.trimmed();
    if (n.compare(u"Arial"_qs, Qt::CaseInsensitive) == 0 || n.compare(u"MS Sans Serif"_qs, Qt::CaseInsensitive) == 0
        || n.compare(u"Tahoma"_qs, Qt::CaseInsensitive) == 0 || n.compare(u"Verdana"_qs, Qt::CaseInsensitive) == 0)
        return u"Liberation Sans"_qs;
    if (n.compare(u"Times New Roman"_qs, Qt::CaseInsensitive) == 0)
        return u"Liberation Serif"_qs;
    if (n.compare(u"Courier New"_qs, Qt::CaseInsensitive) == 0)
        return u"Liberation Mono"_qs;
    return n;
}

void TFont::SetName(const String& name)
{
    // Each setter compares first, so OnChange fires only on a real change. The Assign overloads
    // fire it every time.
    if (name_ == name)
        return;
    name_ = name;
    Changed();
}

void TFont::SetHeight(int height)
{
    if (height_ == height)
        return;
    height_ = height;
    Changed();
}

// Example: a height of -13 gives 13*72/96 = 9.75, rounded to 10 points. A positive cell height
// such as 15 gives -11.
int TFont::Size() const
{
    // Points at 96 pixels per inch, rounded as the platform's MulDiv does.
    return int(std::lround(-height_ * 72.0 / 96.0));
}

void TFont::SetSize(int points)
{
    // Example: 8 points gives 8*96/72 = 10.67, which rounds to 11 and is stored as -11. Size then
    // reports lround(8.25) = 8, so this value survives the round trip.
    SetHeight(-int(std::lround(points * 96.0 / 72.0)));
}

void TFont::SetStyle(TFontStyles style)
{
    if (style_ == style)
        return;
    style_ = style;
    Changed();
}

void TFont::SetColor(TColor color)
{
    if (color_ == color)
        return;
    color_ = color;
    Changed();
}

void TFont::Assign(const TFont& other)
{
    name_ = other.name_;
    height_ = other.height_;
    style_ = other.style_;
    color_ = other.color_;
    charset_ = other.charset_;
    Changed();
}

void TFont::Assign(const TFontSpec& description)
{
    name_ = description.Name;
    // A non-zero Height wins. Otherwise Size is converted as in SetSize, so Size 10 gives -13.
    height_ = description.Height != 0 ? description.Height : -int(std::lround(description.Size * 96.0 / 72.0));
    // Only bold, italic and underline are carried over, so strike-out is left off.
    style_ = (description.Bold ? unsigned(fsBold) : 0u) | (description.Italic ? unsigned(fsItalic) : 0u)
             | (description.Underline ? unsigned(fsUnderline) : 0u);
    color_ = description.Color;
    charset_ = description.Charset;
    Changed();
}

void TFont::Changed()
{
    if (OnChange)
        OnChange();
}

QFont TFont::ToQFont() const
{
    QFont f(MapFontFamily(name_));
    // A negative height is the character height (em) in pixels; a positive one the cell height,
    // which holds the internal leading as well.
    const int pixels = height_ < 0 ? -height_ : std::max(1, int(std::lround(height_ / 1.15)));
    f.setPixelSize(std::max(1, pixels));
    f.setBold(style_ & fsBold);
    f.setItalic(style_ & fsItalic);
    f.setUnderline(style_ & fsUnderline);
    f.setStrikeOut(style_ & fsStrikeOut);
    f.setHintingPreference(QFont::PreferFullHinting);
    // With kerning off, a string's width does not depend on which letters stand next to each
    // other.
    f.setKerning(false);
    return f;
}

// ---- canvas --------------------------------------------------------------------------------

TCanvas::TCanvas()
{
    // The canvas font starts from a default TFontSpec, taking the same path as any other Assign.
    font_.Assign(TFontSpec{});
}

TCanvas::~TCanvas() = default;

QPainter& TCanvas::Painter()
{
    // The painter is created and begun on Device() at the first drawing call. After Release the
    // next call begins again, which for a bitmap may convert its image.
    if (!painter_) {
        painter_ = std::make_unique<QPainter>();
        QPaintDevice* device = Device();
        if (!device || !painter_->begin(device))
            throw Exception(u"Canvas does not allow drawing"_qs);
    }
    return *painter_;
}

void TCanvas::Release()
{
    if (painter_) {
        // Ending the painter commits the drawing to the device. Bitmap changes call Release first,
        // so a QImage is never changed while a painter is active on it.
        painter_->end();
        painter_.reset();
    }
}

int TCanvas::TextWidth(const String& text) const
{
    return TextLineWidth(font_.ToQFont(), text);
}

int TCanvas::TextHeight(const String& text) const
{
    // The height depends only on the font, and the text is not measured.
    return TextLineHeight(font_.ToQFont());
}

void TCanvas::TextOut(int x, int y, const String& text)
{
    QPainter& p = Painter();
    const QFont f = font_.ToQFont();
    p.setFont(f);
    // The text's box is filled with the brush colour first, so the text is drawn opaque. The
    // baseline sits at y plus the ascent, which makes y the top of the line.
    p.fillRect(QRect(x, y, TextLineWidth(f, text), TextLineHeight(f)), ToQColor(brush_.Color()));
    p.setPen(ToQColor(font_.Color()));
    p.drawText(x, y + TextAscent(f), text);
    // The pen position moves to the right end of the text, on the same y.
    penPos_ = {x + TextLineWidth(f, text), y};
}

void TCanvas::FillRect(const TRect& r)
{
    Painter().fillRect(QRect(r.Left, r.Top, r.Width(), r.Height()), ToQColor(brush_.Color()));
}

void TCanvas::Rectangle(int left, int top, int right, int bottom)
{
    QPainter& p = Painter();
    p.setPen(QPen(ToQColor(pen_.Color()), pen_.Width()));
    p.setBrush(ToQColor(brush_.Color()));
    // Right and bottom are exclusive. Rectangle(0,0,10,10) becomes drawRect(0,0,9,9), whose
    // one-pixel outline covers pixels 0 to 9.
    p.drawRect(left, top, right - left - 1, bottom - top - 1);
}

void TCanvas::MoveTo(int x, int y)
{
    // Only the position is stored. Nothing is drawn and no painter is started.
    penPos_ = {x, y};
}

void TCanvas::LineTo(int x, int y)
{
    QPainter& p = Painter();
    p.setPen(QPen(ToQColor(pen_.Color()), pen_.Width()));
    // The line starts at the current pen position and leaves the pen at its end, so chained calls
    // draw a polyline.
    p.drawLine(penPos_.X, penPos_.Y, x, y);
    penPos_ = {x, y};
}

void TCanvas::Draw(int x, int y, TGraphic* graphic)
{
    // A null or empty graphic draws nothing and does not start the painter.
    if (!graphic || graphic->Empty())
        return;
    // The image is drawn at its natural size, in full colour when a copy from a reduction is kept.
    const QImage& image = graphic->DrawnImage();
    PaintImage(QRect(QPoint(x, y), image.size()), image);
}

void TCanvas::StretchDraw(const TRect& r, TGraphic* graphic)
{
    if (!graphic || graphic->Empty())
        return;
    // With smoothing off, scaling picks the nearest pixels. The hint stays on this painter until
    // Release.
    Painter().setRenderHint(QPainter::SmoothPixmapTransform, false);
    PaintImage(QRect(r.Left, r.Top, r.Width(), r.Height()), graphic->DrawnImage());
}

void TCanvas::PaintImage(const QRect& target, const QImage& image)
{
    Painter().drawImage(target, image);
}

void TCanvas::Lock()
{
    // Lock and Unlock only keep a count, which never drops below zero.
    ++lockCount_;
}

void TCanvas::Unlock()
{
    if (lockCount_ > 0)
        --lockCount_;
}

// ---- bitmaps -------------------------------------------------------------------------------

class TBitmap::BitmapCanvas : public TCanvas {
public:
    // The bitmap owns this canvas through canvas_, so the canvas never outlives the pointer it
    // holds.
    explicit BitmapCanvas(TBitmap* bitmap) : bitmap_(bitmap) {}

protected:
    QPaintDevice* Device() override
    {
        // Qt cannot paint on an indexed image: draw on full colour and keep the pixel format.
        QImage& image = *bitmap_->image_;
        // An indexed image, as after pf8bit, is replaced by the kept full-colour copy if there is
        // one. Otherwise it is converted to RGB32. pixelFormat_ is left as it was.
        if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32_Premultiplied)
            image = bitmap_->fullColour_ ? std::move(*bitmap_->fullColour_) : image.convertToFormat(QImage::Format_RGB32);
        // The copy is dropped in every case, because the image is now the drawing target and the
        // copy would go stale.
        bitmap_->ForgetFullColour();
        return &image;
    }

private:
    TBitmap* bitmap_;
};

TBitmap::TBitmap() : image_(std::make_unique<QImage>()) {}

TBitmap::~TBitmap()
{
    // The painter is ended while the image it paints on still exists.
    if (canvas_)
        canvas_->Release();
}

int TBitmap::Width() const
{
    return width_;
}

int TBitmap::Height() const
{
    return height_;
}

bool TBitmap::Empty() const
{
    // Emptiness follows the image, not the stored size. A 100×0 bitmap has a null image but keeps
    // width_ at 100.
    return image_->isNull();
}

void TBitmap::SetWidth(int width)
{
    SetSize(width, Height());
}

void TBitmap::SetHeight(int height)
{
    SetSize(Width(), height);
}

void TBitmap::SetSize(int width, int height)
{
    if (canvas_)
        canvas_->Release();
    // Negative sizes clamp to zero. An unchanged size returns here, after the canvas has already
    // been released.
    width = std::max(0, width);
    height = std::max(0, height);
    if (width == width_ && height == height_)
        return;
    width_ = width;
    height_ = height;
    ForgetFullColour();
    if (width == 0 || height == 0) {
        *image_ = QImage();
        return;
    }
    // The old pixels are copied to the top-left of a white image, so resizing 10×10 to 20×5 keeps
    // the top 10×5 area. The result is always RGB32, whatever the pixel format.
    QImage resized(width, height, QImage::Format_RGB32);
    resized.fill(Qt::white);
    if (!image_->isNull() && !resized.isNull()) {
        QPainter p(&resized);
        p.drawImage(0, 0, *image_);
    }
    *image_ = resized;
}

void TBitmap::SetPixelFormat(TPixelFormat format)
{
    if (canvas_)
        canvas_->Release();
    // The format is recorded even for a null image, and is converted only when pixels exist.
    pixelFormat_ = format;
    if (image_->isNull())
        return;
    switch (format) {
    case pf1bit:
        *image_ = image_->convertToFormat(QImage::Format_Mono);
        ForgetFullColour();
        break;
    case pf4bit:
    case pf8bit:
        // 4-bit and 8-bit both reduce to 256 colours, and only when the image is not already
        // indexed. The indexed image and the full-colour copy are both kept.
        if (image_->format() != QImage::Format_Indexed8) {
            ReducedPicture reduced = ReduceTo256Colours(std::move(*image_));
            *image_ = std::move(reduced.indexed);
            fullColour_ = std::make_unique<QImage>(std::move(reduced.fullColour));
        }
        break;
    case pf24bit:
        *image_ = FullColour().convertToFormat(QImage::Format_RGB888);
        break;
    case pf32bit:
    case pfDevice:
    default:
        *image_ = FullColour().convertToFormat(QImage::Format_RGB32);
        break;
    }
}

// The pixels in full colour: those kept from a reduction to 256 colours, or the image itself.
const QImage& TBitmap::FullColour() const
{
    return fullColour_ ? *fullColour_ : *image_;
}

void TBitmap::ForgetFullColour()
{
    fullColour_.reset();
}

TCanvas* TBitmap::Canvas()
{
    // The canvas is created on first request and then reused.
    if (!canvas_)
        canvas_ = std::make_unique<BitmapCanvas>(this);
    return canvas_.get();
}

void TBitmap::Assign(const TBitmap& other)
{
    if (canvas_)
        canvas_->Release();
    *image_ = other.Image();
    // The full-colour copy is copied deeply. other.Image() has already released the other bitmap's
    // canvas.
    fullColour_ = other.fullColour_ ? std::make_unique<QImage>(*other.fullColour_) : nullptr;
    width_ = other.width_;
    height_ = other.height_;
    pixelFormat_ = other.pixelFormat_;
}

const QImage& TBitmap::Image() const
{
    // Pending drawing belongs to the image before anyone reads it.
    if (canvas_)
        canvas_->Release();
    return *image_;
}

const QImage& TBitmap::DrawnImage() const
{
    // Image() is called only for its release of the canvas. The full-colour pixels are then
    // preferred.
    Image();
    return FullColour();
}

void TBitmap::SetImage(const QImage& image)
{
    if (canvas_)
        canvas_->Release();
    *image_ = image;
    ForgetFullColour();
    width_ = image.width();
    height_ = image.height();
    // The pixel format follows the image depth. An 8-bit indexed image gives pf8bit, and a 16-bit
    // one gives pfDevice.
    switch (image.depth()) {
    case 1: pixelFormat_ = pf1bit; break;
    case 8: pixelFormat_ = pf8bit; break;
    case 24: pixelFormat_ = pf24bit; break;
    case 32: pixelFormat_ = pf32bit; break;
    default: pixelFormat_ = pfDevice; break;
    }
}

void TBitmap::SaveToFile(const String& fileName) const
{
    const QImage& image = Image();
    int bits = 32;
    // The 1-bit, 4-bit and 8-bit formats are all written at 8 bits per pixel, pf24bit at 24, and
    // every other format at 32.
    if (pixelFormat_ == pf8bit || pixelFormat_ == pf4bit || pixelFormat_ == pf1bit)
        bits = 8;
    else if (pixelFormat_ == pf24bit)
        bits = 24;
    // Written piece by piece: the page's file is never whole in memory.
    TAtomicFile file(ToNativePath(fileName));
    // A failure to open, write or commit raises EFCreateError, carrying the file's error text.
    if (!file.Open() || !WriteBmp(image, bits, [&](const char* data, qint64 size) { return file.Write(data, size); })
        || !file.Commit())
        throw EFCreateError(u"Cannot create file \"%1\". %2"_qs.arg(fileName, file.ErrorString()));
}

void TBitmap::LoadFromFile(const String& fileName)
{
    QImageReader reader(ToNativePath(fileName));
    QImage image = reader.read();
    if (image.isNull()) {
        // A missing file raises EFOpenError. A file that exists but cannot be read raises a plain
        // Exception.
        if (!QFile::exists(reader.fileName()))
            throw EFOpenError(u"Cannot open file \"%1\". Файлът не съществува"_qs.arg(fileName));
        throw Exception(u"Bitmap image is not valid: %1"_qs.arg(fileName));
    }
    // A 32-bit image without alpha becomes RGB32, so it is recorded as pf32bit and the canvas can
    // draw on it directly.
    SetImage(image.depth() == 32 && !image.hasAlphaChannel() ? image.convertToFormat(QImage::Format_RGB32) : image);
}

// ---- pictures ------------------------------------------------------------------------------

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

TBitmap* TPicture::Bitmap()
{
    // The bitmap is made on demand, so Width and Height report 0 until then.
    if (!bitmap_)
        bitmap_ = std::make_unique<TBitmap>();
    return bitmap_.get();
}

int TPicture::Width() const
{
    return bitmap_ ? bitmap_->Width() : 0;
}

int TPicture::Height() const
{
    return bitmap_ ? bitmap_->Height() : 0;
}

void TPicture::LoadFromFile(const String& fileName)
{
    // The file is loaded into a new bitmap, so a failed load throws before bitmap_ is replaced.
    // The old picture stays and OnChange does not fire.
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->LoadFromFile(fileName);
    bitmap_ = std::move(bitmap);
    Changed();
}

void TPicture::SaveToFile(const String& fileName) const
{
    if (bitmap_)
        bitmap_->SaveToFile(fileName);
}

void TPicture::Assign(const TPicture* other)
{
    // A null source, or one without a bitmap, clears this picture, which fires OnChange.
    if (!other || !other->bitmap_) {
        Clear();
        return;
    }
    // Copying into this picture's existing bitmap keeps its TBitmap object and any canvas pointer
    // taken from it.
    Bitmap()->Assign(*other->bitmap_);
    Changed();
}

void TPicture::Assign(const TGraphic* graphic)
{
    if (!graphic) {
        Clear();
        return;
    }
    // Only the graphic's Image is taken, so the full-colour copy of an indexed source does not
    // come along.
    Bitmap()->SetImage(graphic->Image());
    Changed();
}

void TPicture::Clear()
{
    // The next Bitmap() call after this makes a fresh, empty bitmap.
    bitmap_.reset();
    Changed();
}

void TPicture::Changed()
{
    if (OnChange)
        OnChange();
}
