/*
 * Paints the gauge and keeps its progress inside the range. GaugePainter draws an optional
 * one-pixel black border, the background, and a bar scaled by PercentDone (upward for the vertical
 * kind, left to right for every other kind except the text kind), then the percentage text. The
 * setters clamp progress_ and repaint.
 */
#include "CGauges.h"

#include "TextMetrics.h"
#include "Widgets_p.h"

#include <QPainter>

class GaugePainter {
public:
    static void Paint(TCGauge& g, QPainter& p)
    {
        QRect r(0, 0, g.width_, g.height_);
        if (g.borderStyle_ != bsNone) {
            p.setPen(ToQColor(clBlack));
            p.drawRect(0, 0, g.width_ - 1, g.height_ - 1);
            r.adjust(1, 1, -1, -1);
        }
        p.fillRect(r, ToQColor(g.backColor_));
        const int percent = g.PercentDone();
        if (g.kind_ == gkVerticalBar) {
            // Integer scaling rounds the bar down, e.g. an inner height of 98 at 45 percent gives
            // 44 pixels, drawn up from the bottom.
            const int h = r.height() * percent / 100;
            p.fillRect(QRect(r.left(), r.bottom() - h + 1, r.width(), h), ToQColor(g.foreColor_));
        } else if (g.kind_ != gkText) {
            const int w = r.width() * percent / 100;
            p.fillRect(QRect(r.left(), r.top(), w, r.height()), ToQColor(g.foreColor_));
        }
        if (g.showText_) {
            const QFont font = g.font_.ToQFont();
            p.setFont(font);
            p.setPen(ToQColor(g.font_.Color()));
            p.drawText(r, Qt::AlignCenter, u"%1%"_qs.arg(percent));
        }
    }
};

TCGauge::TCGauge(TComponent* owner) : TControl(owner)
{
    AttachWidget(new PaintedWidget([this](QPainter& p) { GaugePainter::Paint(*this, p); }));
    SetBounds(0, 0, 100, 100);
}

void TCGauge::ApplyProps(const Props& p)
{
    kind_ = p.Kind;
    minValue_ = p.MinValue;
    maxValue_ = p.MaxValue;
    // The upper bound is never below MinValue, so std::clamp gets a valid range even when MaxValue
    // is smaller.
    progress_ = std::clamp(p.Progress, minValue_, std::max(minValue_, maxValue_));
    showText_ = p.ShowText;
    borderStyle_ = p.BorderStyle;
    foreColor_ = p.ForeColor;
    backColor_ = p.BackColor;
    ApplyCommon(p);
}

int TCGauge::PercentDone() const
{
    const long long span = (long long)maxValue_ - minValue_;
    // An empty or inverted range reads as 0 percent.
    if (span <= 0)
        return 0;
    // 64-bit arithmetic keeps the multiplication by 100 from overflowing int; e.g. min 0, max 200,
    // progress 75 gives 37.
    return int(((long long)progress_ - minValue_) * 100 / span);
}

void TCGauge::SetKind(TGaugeKind k)
{
    kind_ = k;
    Invalidate();
}

void TCGauge::SetMinValue(int v)
{
    minValue_ = v;
    progress_ = std::max(progress_, minValue_);
    Repaint();
}

void TCGauge::SetMaxValue(int v)
{
    maxValue_ = v;
    progress_ = std::clamp(progress_, minValue_, std::max(minValue_, maxValue_));
    Repaint();
}

void TCGauge::SetProgress(int v)
{
    const int before = PercentDone();
    progress_ = std::clamp(v, minValue_, std::max(minValue_, maxValue_));
    // Repainted at once when the whole-number percentage moves: the caller may hold the thread.
    if (PercentDone() != before)
        Repaint();
}

void TCGauge::SetShowText(bool v)
{
    showText_ = v;
    Invalidate();
}

void TCGauge::SetForeColor(TColor c)
{
    foreColor_ = c;
    Invalidate();
}

void TCGauge::SetBackColor(TColor c)
{
    backColor_ = c;
    Invalidate();
}

void TCGauge::SetBorderStyle(TBorderStyle s)
{
    borderStyle_ = s;
    Invalidate();
}
