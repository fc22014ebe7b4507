#pragma once
// The speed button: a button drawn by the layer, with a picture (glyph) and a caption; it never
// takes the keyboard focus.
#include "Controls.h"

class TAction;

class TSpeedButton : public TControl {
public:
    struct Props {
        UI_PROPS_HEAD
        String Caption{};
        bool Flat = false;
        TButtonLayout Layout = blGlyphLeft;
        int Spacing = 4;
        int Margin = -1;
        // Picture file, relative to the program's data folder (or absolute).
        String Glyph{};
        int NumGlyphs = 1;
        int GroupIndex = 0;
        bool Down = false;
        bool AllowAllUp = false;
        bool Transparent = true;
        TAction* Action = nullptr;
        UI_PROPS_TAIL
        TNotifyEvent OnClick{};
        TMouseEvent OnMouseDown{};
    };
    explicit TSpeedButton(TComponent* owner);
    ~TSpeedButton() override;
    void ApplyProps(const Props& p);

    bool Flat() const { return flat_; }
    void SetFlat(bool v);
    TButtonLayout Layout() const { return layout_; }
    void SetLayout(TButtonLayout l);
    int Spacing() const { return spacing_; }
    void SetSpacing(int s);
    int Margin() const { return margin_; }
    void SetMargin(int m);
    TBitmap* Glyph() { return &glyph_; }
    void LoadGlyph(const String& fileName);
    bool Down() const { return down_; }
    void SetDown(bool v);
    TAction* Action() const { return action_; }
    void SetAction(TAction* action) { action_ = action; }

    void Click() override;

protected:
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y, bool inside) override;
    void CaptionChanged() override;
    void FontChanged() override;

private:
    friend class SpeedButtonPainter;
    bool flat_ = false;
    TButtonLayout layout_ = blGlyphLeft;
    int spacing_ = 4;
    int margin_ = -1;
    TBitmap glyph_;
    int numGlyphs_ = 1;
    int groupIndex_ = 0;
    bool down_ = false;
    bool allowAllUp_ = false;
    TAction* action_ = nullptr;
};

// Where a stored form's picture or text file lies: in the folder "data" beside the program file
// (Application->ExeName()), wherever the program was installed or copied to.
String DataFilePath(const String& relative);
