/*
 * Bridges Qt widgets to the TControl tree. Each control attaches one widget, and a
 * ControlEventFilter installed on it turns Qt mouse, context-menu, key and focus events into the
 * controls' MouseDown/MouseUp/KeyDown/KeyPress hooks and On* handlers, mostly run through
 * Dispatch. TControl keeps its own bounds, visibility, font and colour and pushes them onto the
 * widget. Parent links live in each TWinControl's controls_ list, and a child's change of bounds
 * or visibility calls the parent's ChildBoundsChanged so auto size can follow. Font and colour
 * inheritance cascades down controls_ while ParentFont or ParentColor is on, and a windowed
 * control's resize moves its children by their anchors.
 */
#include "Controls.h"

#include "Forms.h"
#include "Menus.h"
#include "Widgets_p.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

// ---- the widgets' plumbing -----------------------------------------------------------------

void PaintedWidget::paintEvent(QPaintEvent*)
{
    // The callback gets a painter bound to this widget for the duration of the event; with no
    // callback set, nothing is drawn here.
    QPainter p(this);
    if (paint_)
        paint_(p);
}

// With an Application object the handler goes through its HandleEvent, the one dispatcher for
// control input; without one the handler is called directly and anything it throws reaches the
// caller.
void Dispatch(const std::function<void()>& handler)
{
    if (Application)
        Application->HandleEvent(handler);
    else
        handler();
}

void RaiseWidget(QWidget* widget)
{
    // The offscreen platform has no stacking of windows (and says so on every call).
    if (widget->isWindow() && QGuiApplication::platformName() == u"offscreen"_qs)
        return;
    widget->raise();
}

// Each held modifier and each pressed mouse button sets its own bit, so Shift with the left button
// held gives ssShift plus ssLeft.
TShiftState ShiftFromQt(Qt::KeyboardModifiers m, Qt::MouseButtons b)
{
    TShiftState s;
    if (m & Qt::ShiftModifier) s.bits |= ssShift;
    if (m & Qt::AltModifier) s.bits |= ssAlt;
    if (m & Qt::ControlModifier) s.bits |= ssCtrl;
    if (b & Qt::LeftButton) s.bits |= ssLeft;
    if (b & Qt::RightButton) s.bits |= ssRight;
    if (b & Qt::MiddleButton) s.bits |= ssMiddle;
    return s;
}

namespace {

// Any button other than right or middle, including NoButton, maps to mbLeft.
TMouseButton ButtonFromQt(Qt::MouseButton b)
{
    if (b == Qt::RightButton)
        return mbRight;
    if (b == Qt::MiddleButton)
        return mbMiddle;
    return mbLeft;
}

// The platform's virtual key code of a Qt key (the keys the program tests).
WORD VirtualKey(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab: return VK_TAB;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Period: return 0xBE;
    case Qt::Key_Comma: return 0xBC;
    case Qt::Key_Minus: return 0xBD;
    // Key 0, as in the replacement event the filter sends itself, maps to 0 so the filter skips
    // KeyDown for it.
    case 0: return 0;
    default:
        // Qt's codes for digits and letters equal the ASCII codes of '0' to '9' and uppercase 'A'
        // to 'Z', which are also the platform's virtual key codes, so they pass through unchanged.
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            return WORD(key);
        if (key >= Qt::Key_A && key <= Qt::Key_Z)
            return WORD(key);
        return 0xFF;  // a key the program does not test
    }
}

}  // namespace

// Turns Qt input on a watched widget (the control's own, or one added by WatchWidget) into control
// calls. Returning false lets the widget still handle the event; returning true swallows it. The
// handlers capture locals by reference.
bool ControlEventFilter::eventFilter(QObject* watched, QEvent* event)
{
    TControl* c = control_;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* e = static_cast<QMouseEvent*>(event);
        const QPoint pos = e->position().toPoint();
        const TMouseButton button = ButtonFromQt(e->button());
        const TShiftState shift = ShiftFromQt(e->modifiers(), e->buttons());
        // A double click arrives as its own event type: it runs MouseDown again with the second
        // press's button and position, then OnDblClick.
        const bool dbl = event->type() == QEvent::MouseButtonDblClick;
        Dispatch([&] {
            c->MouseDown(button, shift, pos.x(), pos.y());
            if (dbl && c->OnDblClick)
                c->OnDblClick(c);
        });
        // Not consumed, so the widget still reacts to the press itself.
        return false;
    }
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        const QPoint pos = e->position().toPoint();
        // MouseUp turns the press into a Click only when the release falls inside the widget's
        // rectangle, so dragging off before releasing cancels the click.
        const bool inside = static_cast<QWidget*>(watched)->rect().contains(pos);
        const TMouseButton button = ButtonFromQt(e->button());
        const TShiftState shift = ShiftFromQt(e->modifiers(), e->buttons());
        Dispatch([&] { c->MouseUp(button, shift, pos.x(), pos.y(), inside); });
        return false;
    }
    case QEvent::ContextMenu: {
        // Only a popup menu with AutoPopup opens here, at the cursor's screen position, and the
        // event is consumed so the widget's own context menu does not appear too; otherwise the
        // widget handles the event as usual.
        if (c->popupMenu_ && c->popupMenu_->AutoPopup()) {
            const QPoint global = QCursor::pos();
            TPopupMenu* menu = c->popupMenu_;
            Dispatch([&] { menu->Popup(global.x(), global.y()); });
            return true;
        }
        return false;
    }
    case QEvent::KeyPress: {
        // Set while a replacement key event is sent back to the widget, so that event reaches the
        // widget without running OnKeyDown and OnKeyPress a second time. Being static, it is
        // shared by the filters of all controls.
        static bool resending = false;
        auto* wc = dynamic_cast<TWinControl*>(c);
        // Only windowed controls receive keys; for any other control the event passes through
        // untouched.
        if (!wc || resending)
            return false;
        auto* e = static_cast<QKeyEvent*>(event);
        WORD key = VirtualKey(e->key());
        bool keep = true;
        // KeyDown may set the key to 0 or return false; either way the key is swallowed, the
        // widget never sees it and no KeyPress follows. Keys outside VirtualKey's list still reach
        // KeyDown as 0xFF.
        if (key != 0) {
            Dispatch([&] { keep = wc->KeyDown(key, ShiftFromQt(e->modifiers())); });
            if (!keep || key == 0)
                return true;
        }
        const String text = e->text();
        // Only a key producing exactly one UTF-16 unit goes to KeyPress; keys with no text
        // (arrows) or longer text skip it.
        if (text.size() == 1) {
            wchar_t ch = wchar_t(text.at(0).unicode());
            const wchar_t before = ch;
            Dispatch([&] { keep = wc->KeyPress(ch); });
            // A handler that clears the character or returns false drops the key entirely.
            if (!keep || ch == 0)
                return true;
            if (ch != before) {
                // The handler changed the character: the control receives the new one.
                QKeyEvent replaced(QEvent::KeyPress, 0, e->modifiers(), String(QChar(char16_t(ch))));
                // The flag makes the nested filter call return at once, so the replacement reaches
                // the widget directly; the original event is consumed.
                resending = true;
                QCoreApplication::sendEvent(watched, &replaced);
                resending = false;
                return true;
            }
        }
        return false;
    }
    // FocusChanged is called directly for the kind, before OnEnter; only the user's handler goes
    // through Dispatch, and focus events are never consumed.
    case QEvent::FocusIn:
        if (auto* wc = dynamic_cast<TWinControl*>(c)) {
            wc->FocusChanged();
            if (wc->OnEnter)
                Dispatch([&] { wc->OnEnter(wc); });
        }
        return false;
    case QEvent::FocusOut:
        if (auto* wc = dynamic_cast<TWinControl*>(c)) {
            wc->FocusChanged();
            if (wc->OnExit)
                Dispatch([&] { wc->OnExit(wc); });
        }
        return false;
    default:
        return false;
    }
}

// ---- TControl ------------------------------------------------------------------------------

TControl::TControl(TComponent* owner) : TComponent(owner)
{
    EnsureQtApplication();
    font_.Assign(TFontSpec{});
    // Installed after the initial Assign, so any later change to the font turns ParentFont off;
    // ParentFontChanged detaches this handler while it copies the parent's font.
    font_.OnChange = [this] {
        parentFont_ = false;
        FontChanged();
    };
}

TControl::~TControl()
{
    // Owned components go first, then the control leaves its parent's list so the parent keeps no
    // pointer to it.
    DestroyComponents();
    LeaveParent();
    // The filter goes before the widget, so events raised while the widget is destroyed no longer
    // reach this control.
    delete filter_;
    // The QPointer becomes null if Qt already deleted the widget along with a parent widget, so it
    // is not deleted twice; widget_ is cleared first so nothing sees a widget being destroyed.
    QPointer<QWidget> widget(widget_);
    widget_ = nullptr;
    delete widget.data();
}

QWidget* TControl::Widget() const
{
    return widget_;
}

// Installs the filter, keeps Qt from deleting the widget on close (the destructor deletes it), and
// pushes the current font and colour, which were set before the widget existed.
void TControl::AttachWidget(QWidget* widget)
{
    widget_ = widget;
    filter_ = new ControlEventFilter(this);
    widget_->installEventFilter(filter_);
    widget_->setAttribute(Qt::WA_DeleteOnClose, false);
    FontChanged();
    ColorChanged();
}

void TControl::WatchWidget(QWidget* widget)
{
    // Does nothing before AttachWidget, since the filter does not exist yet.
    if (widget && filter_)
        widget->installEventFilter(filter_);
}

// Applies a Props block in a fixed order: name and tag; the owner as parent when none is given and
// the owner is windowed; colour and font before the parent, so an explicit value turns inheritance
// off before SetParent would copy the parent's; bounds before parenting; visibility last so the
// widget appears only once placed.
void TControl::ApplyControlProps(const String& name, TWinControl* parent, std::optional<int> left,
                                 std::optional<int> top, std::optional<int> width, std::optional<int> height,
                                 std::optional<bool> visible, std::optional<bool> enabled,
                                 std::optional<TColor> color, std::optional<bool> parentColor,
                                 const std::optional<TFontSpec>& font, std::optional<bool> parentFont,
                                 const String& hint, bool showHint, std::optional<TAnchors> anchors, int tag,
                                 TPopupMenu* popupMenu)
{
    SetName(name);
    SetTag(tag);
    if (!parent)
        parent = dynamic_cast<TWinControl*>(Owner());
    if (color) {
        SetColor(*color);
        parentColor_ = false;
    }
    // An explicit ParentColor of true after an explicit Color turns inheritance back on, and the
    // parent's colour replaces the given one once SetParent runs.
    if (parentColor)
        SetParentColor(*parentColor);
    if (font) {
        font_.Assign(*font);
        parentFont_ = false;
    }
    if (parentFont)
        SetParentFont(*parentFont);
    // Each missing coordinate keeps the control's current value; SetBounds clamps negative sizes
    // to 0.
    SetBounds(left.value_or(left_), top.value_or(top_), width.value_or(width_), height.value_or(height_));
    if (parent)
        SetParent(parent);
    if (enabled)
        SetEnabled(*enabled);
    if (!hint.isEmpty())
        SetHint(hint);
    if (showHint)
        SetShowHint(true);
    if (anchors)
        SetAnchors(*anchors);
    // A null menu leaves any menu already set in place.
    if (popupMenu)
        popupMenu_ = popupMenu;
    if (visible)
        SetVisible(*visible);
}

// Removes every occurrence of this control from the parent's list and clears parent_; the widget's
// Qt parent and the old parent's auto size are left to the caller.
void TControl::LeaveParent()
{
    if (!parent_)
        return;
    auto& siblings = parent_->controls_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
}

void TControl::SetParent(TWinControl* parent)
{
    if (parent_ == parent)
        return;
    // The old parent is kept so it can be told afterwards that a child left, letting its auto size
    // shrink.
    TWinControl* old = parent_;
    LeaveParent();
    parent_ = parent;
    if (parent_)
        parent_->controls_.push_back(this);
    if (widget_) {
        // The widget moves into the parent's client widget, or becomes parentless without a
        // parent.
        widget_->setParent(parent_ ? parent_->ClientWidget() : nullptr);
        if (parent_)
            BringToFront();
        PlaceWidget();
        // The widget is shown only while the control has a parent, so here an unparented control's
        // widget never appears as a window of its own.
        widget_->setVisible(visible_ && parent_);
    }
    // Inherited font and colour are refreshed from the new parent.
    if (parentFont_)
        ParentFontChanged();
    if (parentColor_)
        ParentColorChanged();
    // Anchor distances are retaken against the new parent's client size, or set to -1 (no
    // anchoring) without a parent.
    TakeAnchors();
    if (old)
        old->ChildBoundsChanged(this);
    if (parent_)
        parent_->ChildBoundsChanged(this);
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    // Negative sizes clamp to 0: SetBounds(10, 10, -5, 20) stores width 0.
    width = std::max(0, width);
    height = std::max(0, height);
    const bool sized = width != width_ || height != height_;
    const bool moved = left != left_ || top != top_;
    // An unchanged rectangle returns early, with no hooks, no OnResize and no parent notification.
    if (!sized && !moved)
        return;
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    PlaceWidget();
    BoundsChanged();
    // Every move or resize retakes the anchor distances, so a control moved in code anchors from
    // its new place; FollowAnchors restores the earlier ones after its own move.
    TakeAnchors();
    // OnResize fires only for a change of size, after the widget and anchors are updated.
    if (sized)
        DoResize();
    if (parent_)
        parent_->ChildBoundsChanged(this);
}

void TControl::PlaceWidget()
{
    if (widget_)
        widget_->setGeometry(left_, top_, width_, height_);
}

void TControl::SetClientWidth(int w)
{
    // Adds the frame (width minus client width) to the requested client width: width 200 with
    // client width 184 and w 300 gives SetWidth(316). For a kind without its own client size the
    // frame is 0.
    SetWidth(w + (width_ - ClientWidth()));
}

void TControl::SetClientHeight(int h)
{
    SetHeight(h + (height_ - ClientHeight()));
}

TPoint TControl::ClientToScreen(TPoint p) const
{
    // Without a widget the point comes back unchanged.
    if (!widget_)
        return p;
    const QPoint g = widget_->mapToGlobal(QPoint(p.X, p.Y));
    return {g.x(), g.y()};
}

void TControl::SetVisible(bool visible)
{
    if (visible_ == visible)
        return;
    visible_ = visible;
    // Without a parent only the flag changes; SetParent shows the widget later if the flag is set.
    if (widget_ && parent_)
        widget_->setVisible(visible);
    // ChildrenExtent skips hidden children, so showing or hiding one can change the parent's auto
    // size.
    if (parent_)
        parent_->ChildBoundsChanged(this);
}

bool TControl::Showing() const
{
    // Qt counts a widget visible only while all its ancestors up to the window are shown, unlike
    // Visible, which is this control's own flag.
    return widget_ && widget_->isVisible();
}

void TControl::SetEnabled(bool enabled)
{
    enabled_ = enabled;
    if (widget_)
        widget_->setEnabled(enabled);
}

void TControl::SetCaption(const String& caption)
{
    if (caption_ == caption)
        return;
    caption_ = caption;
    // The kind's hook runs before AdjustSize, so auto size sees the new caption.
    CaptionChanged();
    AdjustSize();
    if (widget_)
        widget_->update();
}

void TControl::SetParentFont(bool v)
{
    parentFont_ = v;
    if (v)
        ParentFontChanged();
}

void TControl::ParentFontChanged()
{
    if (!parentFont_ || !parent_)
        return;
    // The change handler is taken out while the parent's font is copied, since it would turn
    // ParentFont off; it is put back and FontChanged is called directly.
    auto handler = std::move(font_.OnChange);
    font_.Assign(parent_->Font());
    font_.OnChange = std::move(handler);
    FontChanged();
}

void TControl::SetColor(TColor color)
{
    // Setting any colour, even the current one, turns ParentColor off; only a real change repaints
    // and reaches children that inherit.
    parentColor_ = false;
    if (color_ == color)
        return;
    color_ = color;
    ColorChanged();
    if (auto* wc = dynamic_cast<TWinControl*>(this))
        for (TControl* child : wc->controls_)
            child->ParentColorChanged();
}

void TControl::SetParentColor(bool v)
{
    parentColor_ = v;
    if (v)
        ParentColorChanged();
}

void TControl::ParentColorChanged()
{
    if (!parentColor_ || !parent_)
        return;
    // The colour is written directly, not through SetColor, so ParentColor stays on.
    color_ = parent_->Color();
    ColorChanged();
    // Recurses down the tree; a child with ParentColor off returns at once, ending the cascade on
    // its branch.
    if (auto* wc = dynamic_cast<TWinControl*>(this))
        for (TControl* child : wc->controls_)
            child->ParentColorChanged();
}

TColor TControl::EffectiveColor() const
{
    return color_;
}

void TControl::FontChanged()
{
    if (widget_) {
        // The font's colour goes into all three text roles of the palette, so labels, edits and
        // buttons all draw with it.
        widget_->setFont(font_.ToQFont());
        QPalette pal = widget_->palette();
        pal.setColor(QPalette::WindowText, ToQColor(font_.Color()));
        pal.setColor(QPalette::Text, ToQColor(font_.Color()));
        pal.setColor(QPalette::ButtonText, ToQColor(font_.Color()));
        widget_->setPalette(pal);
    }
    // Auto size remeasures with the new font before the change passes to children with ParentFont
    // on.
    AdjustSize();
    if (auto* wc = dynamic_cast<TWinControl*>(this))
        for (TControl* child : wc->controls_)
            child->ParentFontChanged();
    if (widget_)
        widget_->update();
}

void TControl::ColorChanged()
{
    if (widget_)
        widget_->update();
}

void TControl::SetHint(const String& hint)
{
    hint_ = hint;
    // The tooltip shows the hint only while ShowHint is on; otherwise the tooltip is cleared but
    // the hint text is kept.
    if (widget_)
        widget_->setToolTip(showHint_ ? hint_ : String());
}

void TControl::SetShowHint(bool v)
{
    showHint_ = v;
    // Reapplies the stored hint so the tooltip follows the new setting.
    SetHint(hint_);
}

void TControl::SetAnchors(TAnchors anchors)
{
    anchors_ = anchors;
    TakeAnchors();
}

void TControl::TakeAnchors()
{
    // The -1 widths tell FollowAnchors to do nothing for an unparented control.
    if (!parent_) {
        anchorParentWidth_ = anchorParentHeight_ = -1;
        return;
    }
    anchorParentWidth_ = parent_->ClientWidth();
    anchorParentHeight_ = parent_->ClientHeight();
    // The four distances to the parent's client edges: in a 400x300 parent, a control at 10,20
    // sized 100x50 stores Left 10, Top 20, Right 290, Bottom 230.
    anchorOrigin_ = {left_, top_, anchorParentWidth_ - (left_ + width_), anchorParentHeight_ - (top_ + height_)};
}

void TControl::FollowAnchors(int parentWidth, int parentHeight)
{
    if (anchorParentWidth_ < 0)
        return;
    int left = left_, top = top_, width = width_, height = height_;
    // With Right 290 and a parent grown from 400 to 500: left and right anchors stretch the width
    // to 500-290-10 = 200; the right anchor alone moves left to 500-290-100 = 110. The left anchor
    // alone changes nothing.
    if (anchors_ & akRight) {
        if (anchors_ & akLeft)
            width = parentWidth - anchorOrigin_.Right - left;
        else
            left = parentWidth - anchorOrigin_.Right - width;
    } else if (!(anchors_ & akLeft)) {
        // Neither edge: the centre keeps its share of the parent's width.
        const int centre = anchorOrigin_.Left + width_ / 2;
        // Left 10 and width 100 give centre 60; in a parent grown from 400 to 800 that becomes
        // 120, so left = 120-50 = 70. The max guards against a parent that was 0 wide.
        left = int(std::lround(double(centre) * parentWidth / std::max(1, anchorParentWidth_))) - width_ / 2;
    }
    if (anchors_ & akBottom) {
        if (anchors_ & akTop)
            height = parentHeight - anchorOrigin_.Bottom - top;
        else
            top = parentHeight - anchorOrigin_.Bottom - height;
    } else if (!(anchors_ & akTop)) {
        const int centre = anchorOrigin_.Top + height_ / 2;
        top = int(std::lround(double(centre) * parentHeight / std::max(1, anchorParentHeight_))) - height_ / 2;
    }
    // Saved because SetBounds calls TakeAnchors, which would overwrite them with the moved
    // position.
    const TRect origin = anchorOrigin_;
    const int pw = anchorParentWidth_, ph = anchorParentHeight_;
    SetBounds(left, top, width, height);
    // Anchoring keeps the distances taken at design, not the ones after this move.
    anchorOrigin_ = origin;
    anchorParentWidth_ = pw;
    anchorParentHeight_ = ph;
}

void TControl::SetAutoSize(bool v)
{
    autoSize_ = v;
    AdjustSize();
}

void TControl::AdjustSize()
{
    // Nothing happens unless AutoSize is on and no stored form is loading.
    if (!autoSize_ || loading_ > 0)
        return;
    int w = width_, h = height_;
    // ContentSize starts from the current size and returns true only when it has a size to apply;
    // false leaves the bounds alone.
    if (ContentSize(w, h))
        SetBounds(left_, top_, w, h);
}

void TControl::Click()
{
    if (OnClick)
        OnClick(this);
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    // Only a left press arms the click; a right or middle press disarms it, so pressing left, then
    // right, then releasing left gives no click.
    pressed_ = button == mbLeft;
    if (OnMouseDown)
        OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y, bool inside)
{
    const bool wasPressed = pressed_;
    pressed_ = false;
    if (OnMouseUp)
        OnMouseUp(this, button, shift, x, y);
    // A click needs a left release, an armed left press, the pointer still inside and the control
    // enabled; OnMouseUp runs first either way.
    if (button == mbLeft && wasPressed && inside && enabled_)
        Click();
}

void TControl::DoResize()
{
    if (OnResize)
        OnResize(this);
}

// The windowed sibling (other than this control) lowest in the parent's stacking order.
QWidget* TControl::LowestWindowedSibling() const
{
    if (!widget_ || !parent_ || !widget_->parentWidget())
        return nullptr;
    for (QObject* child : widget_->parentWidget()->children()) {  // bottom first
        if (child == widget_)
            continue;
        // Qt's child list also holds objects that are not controls' widgets, so each is matched
        // against the parent's controls and only a windowed one counts.
        for (const TControl* sibling : parent_->controls_)
            if (sibling->widget_ == child && dynamic_cast<const TWinControl*>(sibling))
                return sibling->widget_;
    }
    return nullptr;
}

// A windowless control is raised, then put just under the lowest windowed sibling, ending above
// other windowless ones but below every windowed one; a windowed control is simply raised.
void TControl::BringToFront()
{
    if (!widget_)
        return;
    RaiseWidget(widget_);
    if (!dynamic_cast<TWinControl*>(this))
        if (QWidget* windowed = LowestWindowedSibling())
            widget_->stackUnder(windowed);
}

// A windowless control goes to the very bottom. A windowed one goes just under the lowest other
// windowed sibling, staying above all windowless ones; with no other windowed sibling, raising it
// does the same.
void TControl::SendToBack()
{
    if (!widget_)
        return;
    if (!dynamic_cast<TWinControl*>(this))
        widget_->lower();
    else if (QWidget* windowed = LowestWindowedSibling())
        widget_->stackUnder(windowed);
    else
        RaiseWidget(widget_);
}

// Paints at once, unlike Invalidate, which only schedules a paint.
void TControl::Repaint()
{
    if (widget_)
        widget_->repaint();
}

void TControl::Invalidate()
{
    if (widget_)
        widget_->update();
}

// Same as Repaint: the widget paints immediately.
void TControl::Update()
{
    if (widget_)
        widget_->repaint();
}

void TControl::UserClick()
{
    // Clicks the middle of the control: 75x23 gives 37,11.
    UserClick(mbLeft, std::max(0, width_ / 2), std::max(0, height_ / 2));
}

// Sends a real press and release to the widget, so the filter turns them into MouseDown, MouseUp
// and, when x,y lies inside, a Click, as the user's mouse would; without a widget nothing happens.
void TControl::UserClick(TMouseButton button, int x, int y)
{
    if (!widget_)
        return;
    const Qt::MouseButton b = button == mbRight ? Qt::RightButton : button == mbMiddle ? Qt::MiddleButton : Qt::LeftButton;
    const QPointF local(x, y);
    const QPointF global = widget_->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, b, b, Qt::NoModifier);
    QCoreApplication::sendEvent(widget_, &press);
    // The release reports no buttons still held.
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, b, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget_, &release);
    // A right click also sends a context-menu event, which opens an AutoPopup menu through the
    // filter.
    if (button == mbRight) {
        QContextMenuEvent menu(QContextMenuEvent::Mouse, local.toPoint(), global.toPoint());
        QCoreApplication::sendEvent(widget_, &menu);
    }
}

// ---- TWinControl ---------------------------------------------------------------------------

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

// The owned components go while this control is still whole (they leave its child list). Children
// owned elsewhere outlive it: they leave it too, and their widgets leave its widget before Qt
// would delete them with it.
TWinControl::~TWinControl()
{
    DestroyComponents();
    while (!controls_.empty()) {
        TControl* child = controls_.back();
        controls_.pop_back();
        // parent_ is cleared directly rather than through LeaveParent, since the child is already
        // off the list.
        child->parent_ = nullptr;
        if (QWidget* w = child->Widget())
            w->setParent(nullptr);
    }
}

// A plain windowed control holds its children on its own widget.
QWidget* TWinControl::ClientWidget() const
{
    return Widget();
}

void TWinControl::SetFocus()
{
    // Throws when CanFocus refuses; otherwise focuses the widget and activates its top-level
    // window so keyboard input reaches it.
    if (!CanFocus())
        throw Exception(u"Cannot focus a disabled or invisible window"_qs);
    if (QWidget* w = Widget()) {
        w->setFocus(Qt::OtherFocusReason);
        if (QWidget* top = w->window())
            top->activateWindow();
    }
}

bool TWinControl::CanFocus() const
{
    // Walks up from this control: any hidden or disabled one refuses, and the first form found
    // decides. A chain ending without a form refuses too, so an unparented control cannot take
    // focus.
    for (const TControl* c = this; c; c = c->Parent()) {
        if (!c->Visible() || !c->Enabled())
            return false;
        if (auto* form = dynamic_cast<const TForm*>(c))
            return form->Visible();
    }
    return false;
}

bool TWinControl::Focused() const
{
    return Widget() && Widget()->hasFocus();
}

void TWinControl::SetBounds(int left, int top, int width, int height)
{
    // The size change is judged before the base call overwrites width_ and height_.
    const bool sized = width != width_ || height != height_;
    TControl::SetBounds(left, top, width, height);
    if (sized)
        for (TControl* child : std::vector<TControl*>(controls_))
            child->FollowAnchors(ClientWidth(), ClientHeight());
}

void TWinControl::DoResize()
{
    TControl::DoResize();
}

void TWinControl::ChildrenExtent(int& right, int& bottom) const
{
    // Right and bottom edges of the visible children, at least 0: children at 10,10 sized 50x20
    // and at 80,5 sized 30x60 give right 110 and bottom 65.
    right = 0;
    bottom = 0;
    for (const TControl* child : controls_) {
        if (!child->Visible())
            continue;
        right = std::max(right, child->Left() + child->Width());
        bottom = std::max(bottom, child->Top() + child->Height());
    }
}

bool TWinControl::ContentSize(int& width, int& height) const
{
    // The incoming size is ignored; the frame is added so the client area just holds the children,
    // and the true result means auto size always applies it.
    ChildrenExtent(width, height);
    width += Width() - ClientWidth();
    height += Height() - ClientHeight();
    return true;
}

void TWinControl::ChildBoundsChanged(TControl*)
{
    // AdjustSize resizes this control, which moves anchored children, whose SetBounds calls back
    // here; the flag skips that nested call.
    if (inChildAdjust_)
        return;
    inChildAdjust_ = true;
    AdjustSize();
    inChildAdjust_ = false;
}

bool TWinControl::KeyDown(WORD& key, TShiftState shift)
{
    if (OnKeyDown)
        OnKeyDown(this, key, shift);
    // A handler that sets the key to 0 drops it, and the filter then swallows the event.
    return key != 0;
}

bool TWinControl::KeyPress(wchar_t& key)
{
    if (OnKeyPress)
        OnKeyPress(this, key);
    // A handler that sets the character to 0 drops it.
    return key != 0;
}

void TWinControl::PaintTo(TCanvas* canvas, int x, int y)
{
    QWidget* w = Widget();
    if (!w)
        return;
    // Polishing first applies the style, so a widget never shown yet renders with its proper look.
    w->ensurePolished();
    QPainter& p = canvas->Painter();
    // An empty region means the whole widget; background and children are drawn at x,y on the
    // canvas's painter.
    w->render(&p, QPoint(x, y), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
}
