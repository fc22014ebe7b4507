#pragma once
// The gauge: a progress bar drawn by the layer, repainted at once whenever its whole-number
// percentage changes (so it moves during a long operation on the one thread).
#include "Controls.h"

class TCGauge : public TControl {
public:
    struct Props {
        UI_PROPS_HEAD
        TGaugeKind Kind = gkHorizontalBar;
        int MinValue = 0;
        int MaxValue = 100;
        int Progress = 0;
        bool ShowText = true;
        TBorderStyle BorderStyle = bsSingle;
        TColor ForeColor = clBlack;
        TColor BackColor = clWhite;
        UI_PROPS_TAIL
    };
    explicit TCGauge(TComponent* owner);
    void ApplyProps(const Props& p);

    TGaugeKind Kind() const { return kind_; }
    void SetKind(TGaugeKind k);
    int MinValue() const { return minValue_; }
    void SetMinValue(int v);
    int MaxValue() const { return maxValue_; }
    void SetMaxValue(int v);
    int Progress() const { return progress_; }
    // Kept within MinValue and MaxValue.
    void SetProgress(int v);
    void AddProgress(int v) { SetProgress(progress_ + v); }
    int PercentDone() const;
    bool ShowText() const { return showText_; }
    void SetShowText(bool v);
    TColor ForeColor() const { return foreColor_; }
    void SetForeColor(TColor c);
    TColor BackColor() const { return backColor_; }
    void SetBackColor(TColor c);
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle s);

private:
    friend class GaugePainter;
    TGaugeKind kind_ = gkHorizontalBar;
    int minValue_ = 0, maxValue_ = 100, progress_ = 0;
    bool showText_ = true;
    TBorderStyle borderStyle_ = bsSingle;
    TColor foreColor_ = clBlack, backColor_ = clWhite;
};
