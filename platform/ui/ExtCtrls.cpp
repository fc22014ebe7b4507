/*
 * Panels, bevels and images drawn into painted widgets. Each control's constructor installs a
 * paint callback that hands the control to a friend painter class, which reads its private fields
 * directly. Setters store the value, then call AdjustSize where the size can depend on it and
 * Invalidate to repaint. ApplyProps copies a Props block's fields and calls ApplyCommon; for the
 * panel and the image, an AutoSize that is given is applied after that. Auto size asks
 * ContentSize: the panel adds its frame width to its children's extent, and the image takes its
 * picture's size.
 */
#include "ExtCtrls.h"

#include "Buttons.h"
#include "TextMetrics.h"
#include "Widgets_p.h"

#include <QBitmap>
#include <QImage>
#include <QPainter>

namespace {

// Draws a one-pixel outline inside r: the top and left edges in the first colour, the right and
// bottom edges in the second. QRect's right() and bottom() are the last pixel, so the outline
// stays within r.
void Frame3D(QPainter& p, QRect r, TColor topLeft, TColor bottomRight)
{
    p.setPen(ToQColor(topLeft));
    p.drawLine(r.left(), r.top(), r.right(), r.top());
    p.drawLine(r.left(), r.top(), r.left(), r.bottom());
    p.setPen(ToQColor(bottomRight));
    p.drawLine(r.right(), r.top(), r.right(), r.bottom());
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
}

}  // namespace

// ---- TPanel --------------------------------------------------------------------------------

class PanelPainter {
public:
    static void Paint(TPanel& panel, QPainter& p)
    {
        QRect r(0, 0, panel.width_, panel.height_);
        p.fillRect(r, ToQColor(panel.color_));
        auto bevel = [&](TBevelCut cut) {
            if (cut == bvNone)
                return;
            // Each bevel draws bevelWidth_ nested frames and shrinks r by one pixel per side after
            // each frame. The border width between the outer and inner bevels is only skipped, so
            // it shows the background fill. Example: a 185x41 panel with a raised outer bevel of
            // width 1 has its frame at 0..184, and r is 1..183 afterwards.
            for (int i = 0; i < panel.bevelWidth_; ++i) {
                if (cut == bvRaised)
                    Frame3D(p, r, clBtnHighlight, clBtnShadow);
                else if (cut == bvLowered)
                    Frame3D(p, r, clBtnShadow, clBtnHighlight);
                r.adjust(1, 1, -1, -1);
            }
        };
        bevel(panel.bevelOuter_);
        r.adjust(panel.borderWidth_, panel.borderWidth_, -panel.borderWidth_, -panel.borderWidth_);
        bevel(panel.bevelInner_);
        if (!panel.caption_.isEmpty()) {
            const QFont font = panel.font_.ToQFont();
            p.setFont(font);
            p.setPen(ToQColor(panel.font_.Color()));
            const int w = TextLineWidth(font, panel.caption_);
            int x = r.left();
            // Centring uses the whole panel's width, while left and right alignment use the
            // rectangle inside the frame.
            if (panel.alignment_ == taCenter)
                x = (panel.width_ - w) / 2;
            else if (panel.alignment_ == taRightJustify)
                x = r.right() - w;
            // Centres the line vertically in the whole panel. drawText takes a baseline, so the
            // ascent is added; with a height of 41 and a line height of 15, the top of the text is
            // at y=13.
            const int y = (panel.height_ - TextLineHeight(font)) / 2;
            p.drawText(x, y + TextAscent(font), panel.caption_);
        }
    }
};

TPanel::TPanel(TComponent* owner) : TWinControl(owner)
{
    AttachWidget(new PaintedWidget([this](QPainter& p) { PanelPainter::Paint(*this, p); }));
    SetBounds(0, 0, 185, 41);
}

void TPanel::ApplyProps(const Props& p)
{
    caption_ = p.Caption;
    bevelOuter_ = p.BevelOuter;
    bevelInner_ = p.BevelInner;
    bevelWidth_ = p.BevelWidth;
    borderWidth_ = p.BorderWidth;
    alignment_ = p.Alignment;
    ApplyCommon(p);
    // A negative TabOrder keeps the current tab order.
    if (p.TabOrder >= 0)
        tabOrder_ = p.TabOrder;
    OnResize = p.OnResize;
    OnClick = p.OnClick;
    OnMouseDown = p.OnMouseDown;
    if (p.AutoSize)
        SetAutoSize(*p.AutoSize);
}

void TPanel::SetBevelOuter(TBevelCut v)
{
    bevelOuter_ = v;
    AdjustSize();
    Invalidate();
}

void TPanel::SetBevelInner(TBevelCut v)
{
    bevelInner_ = v;
    AdjustSize();
    Invalidate();
}

void TPanel::SetAutoSize(bool v)
{
    TWinControl::SetAutoSize(v);
}

void TPanel::CaptionChanged()
{
    Invalidate();
}

int TPanel::FrameWidth() const
{
    // Example: border 2 with a raised outer bevel and a lowered inner bevel of width 1 gives
    // 2+1+1=4. A bevel set to bvNone adds nothing.
    return borderWidth_ + (bevelOuter_ != bvNone ? bevelWidth_ : 0) + (bevelInner_ != bvNone ? bevelWidth_ : 0);
}

bool TPanel::ContentSize(int& width, int& height) const
{
    TWinControl::ContentSize(width, height);
    width += FrameWidth();
    height += FrameWidth();
    return true;
}

// ---- TBevel --------------------------------------------------------------------------------

class BevelPainter {
public:
    static void Paint(TBevel& b, QPainter& p)
    {
        TColor c1 = clBtnShadow, c2 = clBtnHighlight;
        // Raised puts the highlight on the top and left edges and the shadow on the bottom and
        // right.
        if (b.style_ == bsRaised)
            std::swap(c1, c2);
        const int w = b.width_, h = b.height_;
        auto line = [&](TColor c, int x1, int y1, int x2, int y2) {
            p.setPen(ToQColor(c));
            p.drawLine(x1, y1, x2, y2);
        };
        switch (b.shape_) {
        case bsBox:
            Frame3D(p, QRect(0, 0, w, h), c1, c2);
            break;
        case bsFrame:
            p.setPen(ToQColor(c1));
            // Two rectangles of the same size, the second one pixel down and to the right, so the
            // second ends on the last column and row.
            p.drawRect(0, 0, w - 2, h - 2);
            p.setPen(ToQColor(c2));
            p.drawRect(1, 1, w - 2, h - 2);
            break;
        case bsTopLine:
            line(c1, 0, 0, w - 1, 0);
            line(c2, 0, 1, w - 1, 1);
            break;
        case bsBottomLine:
            // The bottom and right lines take the control's last two rows or columns.
            line(c1, 0, h - 2, w - 1, h - 2);
            line(c2, 0, h - 1, w - 1, h - 1);
            break;
        case bsLeftLine:
            line(c1, 0, 0, 0, h - 1);
            line(c2, 1, 0, 1, h - 1);
            break;
        case bsRightLine:
            line(c1, w - 2, 0, w - 2, h - 1);
            line(c2, w - 1, 0, w - 1, h - 1);
            break;
        case bsSpacer:
            break;
        }
    }
};

TBevel::TBevel(TComponent* owner) : TControl(owner)
{
    AttachWidget(new PaintedWidget([this](QPainter& p) { BevelPainter::Paint(*this, p); }));
    SetBounds(0, 0, 50, 50);
}

void TBevel::ApplyProps(const Props& p)
{
    shape_ = p.Shape;
    style_ = p.Style;
    ApplyCommon(p);
}

void TBevel::SetShape(TBevelShape s)
{
    shape_ = s;
    Invalidate();
}

void TBevel::SetStyle(TBevelStyle s)
{
    style_ = s;
    Invalidate();
}

// ---- TImage --------------------------------------------------------------------------------

class ImagePainter {
public:
    static void Paint(TImage& img, QPainter& p)
    {
        TGraphic* g = img.picture_->Graphic();
        // Nothing is drawn without a graphic or for an empty one.
        if (!g || g->Empty())
            return;
        const TRect d = img.DestRect();
        QImage image = g->Image();
        if (img.transparent_) {
            // The bitmap's transparent colour is its bottom-left pixel.
            const QRgb key = image.pixel(0, image.height() - 1);
            QImage argb = image.convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < argb.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(argb.scanLine(y));
                for (int x = 0; x < argb.width(); ++x)
                    if ((line[x] & 0xFFFFFF) == (key & 0xFFFFFF))
                        line[x] = 0;
            }
            image = argb;
        }
        // Smoothing is off, so a scaled picture keeps hard pixel edges.
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        p.drawImage(QRect(d.Left, d.Top, d.Width(), d.Height()), image);
    }
};

TImage::TImage(TComponent* owner) : TControl(owner), picture_(std::make_unique<TPicture>())
{
    // A changed picture resizes the control (under auto size) and repaints it.
    picture_->OnChange = [this] {
        AdjustSize();
        Invalidate();
    };
    AttachWidget(new PaintedWidget([this](QPainter& p) { ImagePainter::Paint(*this, p); }));
    SetBounds(0, 0, 105, 105);
}

TImage::~TImage() = default;

void TImage::ApplyProps(const Props& p)
{
    center_ = p.Center;
    proportional_ = p.Proportional;
    stretch_ = p.Stretch;
    transparent_ = p.Transparent;
    // An empty Picture loads nothing; a given one is resolved through DataFilePath.
    if (!p.Picture.isEmpty())
        picture_->LoadFromFile(DataFilePath(p.Picture));
    ApplyCommon(p);
    OnClick = p.OnClick;
    OnMouseDown = p.OnMouseDown;
    OnMouseUp = p.OnMouseUp;
    if (p.AutoSize)
        SetAutoSize(*p.AutoSize);
}

void TImage::SetCenter(bool v)
{
    center_ = v;
    Invalidate();
}

void TImage::SetProportional(bool v)
{
    proportional_ = v;
    Invalidate();
}

void TImage::SetStretch(bool v)
{
    stretch_ = v;
    Invalidate();
}

void TImage::SetTransparent(bool v)
{
    transparent_ = v;
    Invalidate();
}

TCanvas* TImage::Canvas()
{
    return picture_->Bitmap()->Canvas();
}

TRect TImage::DestRect() const
{
    const int pw = picture_->Width(), ph = picture_->Height();
    int w = pw, h = ph;
    // Scales when Stretch is set, or when Proportional is set and the picture is larger than the
    // control on either side. A smaller picture under Proportional alone keeps its own size.
    if (stretch_ || (proportional_ && (pw > width_ || ph > height_))) {
        if (proportional_ && pw > 0 && ph > 0) {
            // Scaled to fit with its proportions kept.
            if (double(width_) / pw < double(height_) / ph) {
                w = width_;
                h = int(double(ph) * width_ / pw);
            } else {
                h = height_;
                w = int(double(pw) * height_ / ph);
            }
        } else {
            // Stretch without Proportional, or a picture with a zero side, fills the whole
            // control.
            w = width_;
            h = height_;
        }
    }
    int x = 0, y = 0;
    if (center_) {
        x = (width_ - w) / 2;
        y = (height_ - h) / 2;
    }
    return {x, y, x + w, y + h};
}

bool TImage::ContentSize(int& width, int& height) const
{
    // Without a picture size there is no content to size to, so auto size is left to the caller's
    // default.
    if (picture_->Width() <= 0 || picture_->Height() <= 0)
        return false;
    width = picture_->Width();
    height = picture_->Height();
    return true;
}
