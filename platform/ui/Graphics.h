#pragma once
// Fonts, canvases, bitmaps and pictures.
#include "Types.h"
#include "rtl/Exception.h"

#include <functional>
#include <memory>

class QFont;
class QImage;
class QPainter;
class QPaintDevice;
class QRect;

// ---- fonts ---------------------------------------------------------------------------------
enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;

constexpr int DEFAULT_CHARSET = 1;
constexpr int ANSI_CHARSET = 0;
constexpr int RUSSIAN_CHARSET = 204;

// A font as a stored form writes it. Height < 0 is the character height in pixels (the usual
// form); Size (points at 96 dpi) is used when Height is 0.
struct TFontSpec {
    String Name = u"MS Sans Serif"_qs;
    int Height = -11;
    int Size = 0;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    TColor Color = clWindowText;
    int Charset = DEFAULT_CHARSET;
};

class TFont {
public:
    TFont() = default;
    explicit TFont(const TFontSpec& description) { Assign(description); }

    String Name() const { return name_; }
    void SetName(const String& name);
    int Height() const { return height_; }
    void SetHeight(int height);
    int Size() const;          // points at 96 dpi
    void SetSize(int points);
    TFontStyles Style() const { return style_; }
    void SetStyle(TFontStyles style);
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    int Charset() const { return charset_; }
    void SetCharset(int charset) { charset_ = charset; }

    void Assign(const TFont& other);
    void Assign(const TFontSpec& description);

    // The Qt font that draws this font: the face mapped to an installed metric-compatible one,
    // the character height in pixels, full hinting.
    QFont ToQFont() const;
    // Runs after each change (controls repaint and re-measure).
    std::function<void()> OnChange;

private:
    void Changed();
    String name_ = u"MS Sans Serif"_qs;
    int height_ = -11;
    TFontStyles style_ = 0;
    TColor color_ = clWindowText;
    int charset_ = DEFAULT_CHARSET;
};

// The installed face that stands in for a face name of the platform.
String MapFontFamily(const String& name);

class TBrush {
public:
    TColor Color() const { return color_; }
    void SetColor(TColor c) { color_ = c; }
private:
    TColor color_ = clWhite;
};

class TPen {
public:
    TColor Color() const { return color_; }
    void SetColor(TColor c) { color_ = c; }
    int Width() const { return width_; }
    void SetWidth(int w) { width_ = w; }
private:
    TColor color_ = clBlack;
    int width_ = 1;
};

class TBitmap;
class TGraphic;

// Drawing surface of a bitmap, the printer or a control (for measuring text).
class TCanvas {
public:
    TCanvas();
    virtual ~TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    TFont& Font() { return font_; }
    TBrush& Brush() { return brush_; }
    TPen& Pen() { return pen_; }

    int TextWidth(const String& text) const;
    int TextHeight(const String& text) const;
    void TextOut(int x, int y, const String& text);
    void FillRect(const TRect& rect);
    void Rectangle(int left, int top, int right, int bottom);
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void Draw(int x, int y, TGraphic* graphic);
    void StretchDraw(const TRect& rect, TGraphic* graphic);
    void Lock();
    void Unlock();
    bool Locked() const { return lockCount_ > 0; }

    // The layer's painter on the surface; begun on first use, ended by Release().
    QPainter& Painter();
    void Release();

protected:
    virtual QPaintDevice* Device() = 0;
    // Puts a picture's pixels into the target rectangle; a surface may store them its own way.
    virtual void PaintImage(const QRect& target, const QImage& image);

private:
    TFont font_;
    TBrush brush_;
    TPen pen_;
    TPoint penPos_;
    int lockCount_ = 0;
    std::unique_ptr<QPainter> painter_;
};

class TGraphic {
public:
    virtual ~TGraphic() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual bool Empty() const = 0;
    virtual const QImage& Image() const = 0;
    // What drawing the graphic puts on a canvas: the same pixels as Image(), possibly in a form
    // that is quicker to draw.
    virtual const QImage& DrawnImage() const { return Image(); }
    virtual void LoadFromFile(const String& fileName) = 0;
    virtual void SaveToFile(const String& fileName) const = 0;
};

enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };

class TBitmap : public TGraphic {
public:
    TBitmap();
    ~TBitmap() override;
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    int Width() const override;
    int Height() const override;
    void SetWidth(int width);
    void SetHeight(int height);
    void SetSize(int width, int height);
    bool Empty() const override;

    TPixelFormat PixelFormat() const { return pixelFormat_; }
    // Converts the pixels: to 8 bits with Qt's colour reduction (a palette of at most 256
    // colours), to 24 or 32 bits without loss.
    void SetPixelFormat(TPixelFormat format);

    TCanvas* Canvas();
    void Assign(const TBitmap& other);

    // Windows BMP at the bitmap's depth (8 bits with palette, 24 or 32 bits).
    void SaveToFile(const String& fileName) const override;
    // Any picture format Qt reads (BMP, PNG, JPEG); the depth follows the file.
    void LoadFromFile(const String& fileName) override;

    const QImage& Image() const override;
    const QImage& DrawnImage() const override;
    void SetImage(const QImage& image);

private:
    class BitmapCanvas;
    void ForgetFullColour();
    const QImage& FullColour() const;
    std::unique_ptr<QImage> image_;
    // The pixels of a bitmap reduced to 256 colours in full colour (RGB32), kept from the reduction
    // for drawing it, painting on it and other depths; null when it is not current.
    std::unique_ptr<QImage> fullColour_;
    int width_ = 0, height_ = 0;  // kept apart: a bitmap may have one side before the other
    TPixelFormat pixelFormat_ = pfDevice;
    std::unique_ptr<BitmapCanvas> canvas_;
};

// A picture of any kind; the program only ever holds bitmaps in it.
class TPicture {
public:
    TPicture();
    ~TPicture();
    TPicture(const TPicture&) = delete;
    TPicture& operator=(const TPicture&) = delete;

    // The picture as a bitmap; made (empty) when the picture holds none.
    TBitmap* Bitmap();
    TGraphic* Graphic() const { return bitmap_.get(); }
    int Width() const;
    int Height() const;
    void LoadFromFile(const String& fileName);
    void SaveToFile(const String& fileName) const;
    void Assign(const TPicture* other);
    void Assign(const TGraphic* graphic);
    void Clear();

    std::function<void()> OnChange;
    void Changed();

private:
    std::unique_ptr<TBitmap> bitmap_;
};
