#pragma once
// Pop-up menus and their items.
#include "Component.h"

class QMenu;
class QAction;
class TPopupMenu;

class TMenuItem : public TComponent {
public:
    struct Props {
        String Name{};
        TPopupMenu* Menu = nullptr;
        String Caption{};
        bool Enabled = true;
        bool Visible = true;
        int Tag = 0;
        TNotifyEvent OnClick{};
    };
    explicit TMenuItem(TComponent* owner);
    ~TMenuItem() override;
    void ApplyProps(const Props& p);

    String Caption() const { return caption_; }
    void SetCaption(const String& caption);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v);
    bool Visible() const { return visible_; }
    void SetVisible(bool v);
    // Runs the item's action now; an exception travels to the caller.
    void Click();

    TNotifyEvent OnClick;

    // The user chooses the item in the shown menu (through the error box on an exception).
    void UserClick();
    QAction* QtAction() const { return action_; }

private:
    QAction* action_;
    String caption_;
    bool enabled_ = true;
    bool visible_ = true;
};

class TPopupMenu : public TComponent {
public:
    struct Props {
        String Name{};
        bool AutoPopup = true;
        int Tag = 0;
        TNotifyEvent OnPopup{};
    };
    explicit TPopupMenu(TComponent* owner);
    ~TPopupMenu() override;
    void ApplyProps(const Props& p);

    int Count() const { return int(items_.size()); }
    TMenuItem* Items(int index) const { return items_.at(index); }
    void Add(TMenuItem* item);
    void Remove(TMenuItem* item);
    // Shows the menu at a screen position; returns at once (the choice arrives as a click).
    void Popup(int x, int y);
    bool Showing() const;
    void CloseMenu();
    bool AutoPopup() const { return autoPopup_; }

    TNotifyEvent OnPopup;
    // Where the menu was last popped up.
    TPoint PopupPoint() const { return popupPoint_; }

private:
    QMenu* menu_;
    std::vector<TMenuItem*> items_;
    bool autoPopup_ = true;
    TPoint popupPoint_;
};
