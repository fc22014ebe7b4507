#pragma once
// Panels, bevels and images.
#include "Controls.h"

// A container with a background; with AutoSize it takes the size of its visible children
// (their right and bottom edges) and then runs OnResize.
class TPanel : public TWinControl {
public:
    struct Props {
        UI_PROPS_HEAD
        String Caption{};
        std::optional<bool> AutoSize{};
        TBevelCut BevelOuter = bvRaised;
        TBevelCut BevelInner = bvNone;
        int BevelWidth = 1;
        int BorderWidth = 0;
        TAlignment Alignment = taCenter;
        UI_PROPS_TAIL
        TNotifyEvent OnResize{};
        TNotifyEvent OnClick{};
        TMouseEvent OnMouseDown{};
    };
    explicit TPanel(TComponent* owner);
    void ApplyProps(const Props& p);

    TBevelCut BevelOuter() const { return bevelOuter_; }
    void SetBevelOuter(TBevelCut v);
    TBevelCut BevelInner() const { return bevelInner_; }
    void SetBevelInner(TBevelCut v);
    void SetAutoSize(bool v) override;

protected:
    void CaptionChanged() override;
    // Auto size keeps the frame (bevels and border) free on the right and bottom as well.
    bool ContentSize(int& width, int& height) const override;

private:
    friend class PanelPainter;
    int FrameWidth() const;
    TBevelCut bevelOuter_ = bvRaised;
    TBevelCut bevelInner_ = bvNone;
    int bevelWidth_ = 1;
    int borderWidth_ = 0;
    TAlignment alignment_ = taCenter;
};

class TBevel : public TControl {
public:
    struct Props {
        UI_PROPS_HEAD
        TBevelShape Shape = bsBox;
        TBevelStyle Style = bsLowered;
        UI_PROPS_TAIL
    };
    explicit TBevel(TComponent* owner);
    void ApplyProps(const Props& p);

    TBevelShape Shape() const { return shape_; }
    void SetShape(TBevelShape s);
    TBevelStyle Style() const { return style_; }
    void SetStyle(TBevelStyle s);

private:
    friend class BevelPainter;
    TBevelShape shape_ = bsBox;
    TBevelStyle style_ = bsLowered;
};

class TPicture;

class TImage : public TControl {
public:
    struct Props {
        UI_PROPS_HEAD
        // Picture file, relative to the program's data folder (or absolute).
        String Picture{};
        std::optional<bool> AutoSize{};
        bool Center = false;
        bool Proportional = false;
        bool Stretch = false;
        bool Transparent = false;
        UI_PROPS_TAIL
        TNotifyEvent OnClick{};
        TMouseEvent OnMouseDown{};
        TMouseEvent OnMouseUp{};
    };
    explicit TImage(TComponent* owner);
    ~TImage() override;
    void ApplyProps(const Props& p);

    TPicture* Picture() { return picture_.get(); }
    bool Center() const { return center_; }
    void SetCenter(bool v);
    bool Proportional() const { return proportional_; }
    void SetProportional(bool v);
    bool Stretch() const { return stretch_; }
    void SetStretch(bool v);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool v);
    TCanvas* Canvas();

    // The rectangle the picture is drawn into, within the image.
    TRect DestRect() const;

protected:
    bool ContentSize(int& width, int& height) const override;

private:
    friend class ImagePainter;
    std::unique_ptr<TPicture> picture_;
    bool center_ = false;
    bool proportional_ = false;
    bool stretch_ = false;
    bool transparent_ = false;
};
