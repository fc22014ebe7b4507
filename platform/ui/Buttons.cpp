/*
 * Draws and drives the speed button. SpeedButtonPainter lays out the glyph and caption and paints
 * a raised or sunken frame. The mouse handlers turn a left press and release inside the button
 * into Click, which calls OnClick or else the action's Execute. Glyph files are found through
 * DataFilePath.
 */
#include "Buttons.h"

#include "ActnList.h"
#include "Forms.h"
#include "TextMetrics.h"
#include "Widgets_p.h"
#include "rtl/Files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

String DataFilePath(const String& relative)
{
    if (QFileInfo(relative).isAbsolute())
        return relative;
    // A relative name is looked up in the data folder beside the executable, e.g. "btn.bmp"
    // becomes "<exe folder>/data/btn.bmp".
    return QFileInfo(ToNativePath(Application->ExeName())).absolutePath() + u"/data/"_qs + relative;
}

class SpeedButtonPainter {
public:
    static void Paint(TSpeedButton& b, QPainter& p)
    {
        const QRect r(0, 0, b.width_, b.height_);
        // A flat button that is not down gets no background or frame, only its glyph and caption.
        if (!b.flat_ || b.down_) {
            p.fillRect(r, ToQColor(b.color_));
            const bool sunken = b.down_ || b.pressed_;
            p.setPen(ToQColor(sunken ? clBtnShadow : clBtnHighlight));
            p.drawLine(0, 0, r.width() - 1, 0);
            p.drawLine(0, 0, 0, r.height() - 1);
            p.setPen(ToQColor(sunken ? clBtnHighlight : clBtnShadow));
            p.drawLine(r.width() - 1, 0, r.width() - 1, r.height() - 1);
            p.drawLine(0, r.height() - 1, r.width() - 1, r.height() - 1);
        }
        const QFont font = b.font_.ToQFont();
        p.setFont(font);
        const QImage& glyph = b.glyph_.Image();
        // The glyph image holds NumGlyphs pictures side by side and only the first is drawn: a
        // 64-pixel-wide image with NumGlyphs 4 gives gw 16.
        const int gw = glyph.isNull() ? 0 : glyph.width() / std::max(1, b.numGlyphs_);
        const int gh = glyph.isNull() ? 0 : glyph.height();
        const String text = b.caption_;
        const int tw = text.isEmpty() ? 0 : TextLineWidth(font, text);
        const int th = text.isEmpty() ? 0 : TextLineHeight(font);
        const int spacing = (gw > 0 && !text.isEmpty()) ? b.spacing_ : 0;
        int gx = 0, gy = 0, tx = 0, ty = 0;
        const bool vertical = b.layout_ == blGlyphTop || b.layout_ == blGlyphBottom;
        if (vertical) {
            const int total = gh + spacing + th;
            // A negative margin centres the glyph-and-caption group; the +1 rounds up, e.g. height
            // 22 and total 15 give start (22-15+1)/2 = 4.
            const int start = b.margin_ >= 0 ? b.margin_ : (b.height_ - total + 1) / 2;
            gx = (b.width_ - gw + 1) / 2;
            tx = (b.width_ - tw + 1) / 2;
            if (b.layout_ == blGlyphTop) {
                gy = start;
                ty = start + gh + spacing;
            } else {
                ty = start;
                gy = start + th + spacing;
            }
        } else {
            const int total = gw + spacing + tw;
            const int start = b.margin_ >= 0 ? b.margin_ : (b.width_ - total + 1) / 2;
            gy = (b.height_ - gh + 1) / 2;
            ty = (b.height_ - th + 1) / 2;
            // Any layout other than blGlyphLeft in this branch puts the caption first and the
            // glyph after it.
            if (b.layout_ == blGlyphLeft) {
                gx = start;
                tx = start + gw + spacing;
            } else {
                tx = start;
                gx = start + tw + spacing;
            }
        }
        // Pressed or down content moves one pixel right and down so it looks sunken.
        const int shift = (b.pressed_ || b.down_) ? 1 : 0;
        if (gw > 0)
            p.drawImage(QPoint(gx + shift, gy + shift), glyph, QRect(0, 0, gw, gh));
        if (!text.isEmpty()) {
            p.setPen(ToQColor(b.enabled_ ? b.font_.Color() : clGrayText));
            // drawText takes a baseline, so the ascent is added to the top of the text box.
            p.drawText(tx + shift, ty + shift + TextAscent(font), text);
        }
    }
};

TSpeedButton::TSpeedButton(TComponent* owner) : TControl(owner)
{
    parentColor_ = false;
    AttachWidget(new PaintedWidget([this](QPainter& p) { SpeedButtonPainter::Paint(*this, p); }));
    Widget()->setFocusPolicy(Qt::NoFocus);
    SetBounds(0, 0, 23, 22);
}

TSpeedButton::~TSpeedButton() = default;

void TSpeedButton::ApplyProps(const Props& p)
{
    caption_ = p.Caption;
    flat_ = p.Flat;
    layout_ = p.Layout;
    spacing_ = p.Spacing;
    margin_ = p.Margin;
    // At least 1, so the painter's glyph width division never divides by zero.
    numGlyphs_ = std::max(1, p.NumGlyphs);
    groupIndex_ = p.GroupIndex;
    down_ = p.Down;
    allowAllUp_ = p.AllowAllUp;
    action_ = p.Action;
    if (!p.Glyph.isEmpty())
        LoadGlyph(p.Glyph);
    ApplyCommon(p);
    OnClick = p.OnClick;
    OnMouseDown = p.OnMouseDown;
    Invalidate();
}

void TSpeedButton::LoadGlyph(const String& fileName)
{
    glyph_.LoadFromFile(DataFilePath(fileName));
    Invalidate();
}

void TSpeedButton::SetFlat(bool v)
{
    flat_ = v;
    Invalidate();
}

void TSpeedButton::SetLayout(TButtonLayout l)
{
    layout_ = l;
    Invalidate();
}

void TSpeedButton::SetSpacing(int s)
{
    spacing_ = s;
    Invalidate();
}

void TSpeedButton::SetMargin(int m)
{
    margin_ = m;
    Invalidate();
}

void TSpeedButton::SetDown(bool v)
{
    down_ = v;
    Invalidate();
}

void TSpeedButton::Click()
{
    if (OnClick)
        OnClick(this);
    else if (action_)
        action_->Execute();
}

void TSpeedButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TControl::MouseDown(button, shift, x, y);
    Repaint();
}

void TSpeedButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y, bool inside)
{
    // pressed_ is remembered and then cleared, so the repaint shows the button raised before
    // OnMouseUp runs.
    const bool wasPressed = pressed_;
    pressed_ = false;
    Repaint();
    if (OnMouseUp)
        OnMouseUp(this, button, shift, x, y);
    // Only a left release that follows a press, ends inside and finds the button enabled counts as
    // a click.
    if (button == mbLeft && wasPressed && inside && enabled_) {
        if (groupIndex_ != 0)
            down_ = allowAllUp_ ? !down_ : true;
        Click();
    }
}

void TSpeedButton::CaptionChanged()
{
    Invalidate();
}

void TSpeedButton::FontChanged()
{
    TControl::FontChanged();
}
