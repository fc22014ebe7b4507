#pragma once
// Visual controls: TControl (any control) and TWinControl (a control that holds others and can
// take the keyboard focus). Each control owns one Qt widget.
//
// Props field order, for every control kind:
//   Name, Parent, Left, Top, Width, Height, <the kind's own fields>, Visible, Enabled, Font,
//   ParentFont, Color, ParentColor, Hint, ShowHint, Anchors, TabOrder, Tag, PopupMenu, <events>
#include "Component.h"
#include "Graphics.h"

#include <optional>

class QWidget;
class TWinControl;
class TPopupMenu;
class ControlEventFilter;

#define UI_PROPS_HEAD                                                                               \
    String Name{};                                                                                  \
    TWinControl* Parent = nullptr;                                                                  \
    std::optional<int> Left{}, Top{}, Width{}, Height{};

#define UI_PROPS_TAIL                                                                               \
    std::optional<bool> Visible{};                                                                  \
    std::optional<bool> Enabled{};                                                                  \
    std::optional<TFontSpec> Font{};                                                                \
    std::optional<bool> ParentFont{};                                                               \
    std::optional<TColor> Color{};                                                                  \
    std::optional<bool> ParentColor{};                                                              \
    String Hint{};                                                                                  \
    bool ShowHint = false;                                                                          \
    std::optional<TAnchors> Anchors{};                                                              \
    int TabOrder = -1;                                                                              \
    int Tag = 0;                                                                                    \
    TPopupMenu* PopupMenu = nullptr;

class TControl : public TComponent {
public:
    explicit TControl(TComponent* owner);
    ~TControl() override;

    TWinControl* Parent() const { return parent_; }
    virtual void SetParent(TWinControl* parent);

    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
    void SetTop(int v) { SetBounds(left_, v, width_, height_); }
    void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
    void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
    virtual void SetBounds(int left, int top, int width, int height);
    virtual int ClientWidth() const { return width_; }
    virtual int ClientHeight() const { return height_; }
    void SetClientWidth(int w);
    void SetClientHeight(int h);
    TRect BoundsRect() const { return {left_, top_, left_ + width_, top_ + height_}; }
    TPoint ClientToScreen(TPoint p) const;

    bool Visible() const { return visible_; }
    virtual void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Visible itself and every parent up to a shown window.
    bool Showing() const;
    bool Enabled() const { return enabled_; }
    virtual void SetEnabled(bool enabled);

    String Caption() const { return caption_; }
    virtual void SetCaption(const String& caption);
    // The text of edits and combo boxes; the caption for other controls.
    virtual String Text() const { return caption_; }
    virtual void SetText(const String& text) { SetCaption(text); }

    TFont& Font() { return font_; }
    const TFont& Font() const { return font_; }
    bool ParentFont() const { return parentFont_; }
    void SetParentFont(bool v);
    TColor Color() const { return color_; }
    virtual void SetColor(TColor color);
    bool ParentColor() const { return parentColor_; }
    void SetParentColor(bool v);
    String Hint() const { return hint_; }
    void SetHint(const String& hint);
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool v);
    TAnchors Anchors() const { return anchors_; }
    void SetAnchors(TAnchors anchors);
    TPopupMenu* PopupMenu() const { return popupMenu_; }
    void SetPopupMenu(TPopupMenu* menu) { popupMenu_ = menu; }
    bool AutoSize() const { return autoSize_; }
    virtual void SetAutoSize(bool v);

    // Runs the click action now, as a press in code: also while hidden or disabled; an
    // exception travels to the caller.
    virtual void Click();
    // Stacking among the parent's controls: a windowless control (label, bevel, image, speed
    // button) always lies beneath every windowed one (panel, grid, edit), so these move it only
    // among its own kind.
    void BringToFront();
    void SendToBack();
    void Repaint();
    void Invalidate();
    void Refresh() { Repaint(); }
    void Update();

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnResize;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;

    // ---- for the layer and tests -----------------------------------------------------------
    // A left-button click of the user: mouse press and release through Qt's event path, so
    // an exception ends in the application's error box.
    void UserClick();
    void UserClick(TMouseButton button, int x, int y);
    QWidget* Widget() const;
    // While a stored form is being built, auto size waits until all its components exist.
    static bool Loading() { return loading_ > 0; }

protected:
    void ApplyControlProps(const String& name, TWinControl* parent, std::optional<int> left,
                           std::optional<int> top, std::optional<int> width, std::optional<int> height,
                           std::optional<bool> visible, std::optional<bool> enabled,
                           std::optional<TColor> color, std::optional<bool> parentColor,
                           const std::optional<TFontSpec>& font, std::optional<bool> parentFont,
                           const String& hint, bool showHint, std::optional<TAnchors> anchors, int tag,
                           TPopupMenu* popupMenu);
    template <class P>
    void ApplyCommon(const P& p)
    {
        ApplyControlProps(p.Name, p.Parent, p.Left, p.Top, p.Width, p.Height, p.Visible, p.Enabled, p.Color,
                          p.ParentColor, p.Font, p.ParentFont, p.Hint, p.ShowHint, p.Anchors, p.Tag, p.PopupMenu);
    }

    // The widget this control shows itself with; called once by the kind's constructor.
    void AttachWidget(QWidget* widget);
    // Input of an inner widget (a combo box's edit field) counts as the control's own.
    void WatchWidget(QWidget* widget);
    // Hooks for the kinds.
    virtual void FontChanged();
    virtual void ColorChanged();
    virtual void CaptionChanged() {}
    virtual void BoundsChanged() {}
    // Auto size: the kind's own size for its content, applied when AutoSize is on.
    virtual bool ContentSize(int& width, int& height) const { return false; }
    void AdjustSize();
    // The colour a control actually paints its background with.
    TColor EffectiveColor() const;
    void ParentFontChanged();
    void ParentColorChanged();
    virtual void PlaceWidget();
    // Qt delivers mouse and key input here (through the application's one dispatcher).
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y, bool inside);
    virtual void DoResize();

    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    bool visible_ = true;
    bool enabled_ = true;
    bool autoSize_ = false;
    String caption_;
    TFont font_;
    bool parentFont_ = true;
    TColor color_ = clBtnFace;
    bool parentColor_ = false;
    String hint_;
    bool showHint_ = false;
    TAnchors anchors_ = akLeft | akTop;
    TRect anchorOrigin_{};  // distances to the parent's edges when the anchors were taken
    int anchorParentWidth_ = -1, anchorParentHeight_ = -1;
    TPopupMenu* popupMenu_ = nullptr;
    TWinControl* parent_ = nullptr;
    bool pressed_ = false;

private:
    friend class TWinControl;
    friend class TForm;
    friend class ControlEventFilter;
    static inline int loading_ = 0;
    void TakeAnchors();
    void FollowAnchors(int parentWidth, int parentHeight);
    QWidget* LowestWindowedSibling() const;
    // Takes this control off its parent's child list.
    void LeaveParent();
    QWidget* widget_ = nullptr;
    ControlEventFilter* filter_ = nullptr;
};

class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* owner);
    ~TWinControl() override;

    int ControlCount() const { return int(controls_.size()); }
    TControl* Controls(int index) const { return controls_.at(index); }

    virtual void SetFocus();
    virtual bool CanFocus() const;
    bool Focused() const;
    int TabOrder() const { return tabOrder_; }
    void SetTabOrder(int order) { tabOrder_ = order; }
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool v) { tabStop_ = v; }

    // Paints this control with its visible children into the canvas at x, y, as on screen.
    void PaintTo(TCanvas* canvas, int x, int y);

    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;

    // The widget that holds the children (the scrolled client area of a form).
    virtual QWidget* ClientWidget() const;
    // A child moved or changed size: auto size and scrolling follow.
    virtual void ChildBoundsChanged(TControl* child);

protected:
    friend class TControl;
    void SetBounds(int left, int top, int width, int height) override;
    void DoResize() override;
    bool ContentSize(int& width, int& height) const override;
    void ChildrenExtent(int& right, int& bottom) const;
    // A key from Qt: OnKeyDown / OnKeyPress; returns false when the key is to be dropped.
    virtual bool KeyDown(WORD& key, TShiftState shift);
    virtual bool KeyPress(wchar_t& key);
    // The control took or lost the keyboard focus. Kinds hear their widgets through these hooks
    // only: the hooks stop before the widget goes, when the kind's own part is gone already.
    virtual void FocusChanged() {}

    std::vector<TControl*> controls_;
    int tabOrder_ = -1;
    bool tabStop_ = false;
    bool inChildAdjust_ = false;
    friend class ControlEventFilter;
};
