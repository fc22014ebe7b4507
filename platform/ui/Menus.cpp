/*
 * A menu item wraps a QAction whose caption, enabled and visible state it mirrors, and a pop-up
 * menu owns a QMenu with a list of items kept in step with the menu's actions. Add and Remove
 * change both the list and the QMenu together. Triggering an item's action dispatches its Click,
 * which runs OnClick. Popup runs OnPopup before the menu shows, records the point and returns at
 * once.
 */
#include "Menus.h"

#include "Widgets_p.h"

#include <QAction>
#include <QMenu>

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner)
{
    EnsureQtApplication();
    action_ = new QAction;
    // A real menu choice and UserClick's trigger both reach Click through Dispatch on this one
    // connection.
    QObject::connect(action_, &QAction::triggered, action_, [this](bool) { Dispatch([this] { Click(); }); });
}

TMenuItem::~TMenuItem()
{
    delete action_;
}

void TMenuItem::ApplyProps(const Props& p)
{
    SetName(p.Name);
    SetTag(p.Tag);
    SetCaption(p.Caption);
    SetEnabled(p.Enabled);
    SetVisible(p.Visible);
    OnClick = p.OnClick;
    if (p.Menu)
        p.Menu->Add(this);
}

void TMenuItem::SetCaption(const String& caption)
{
    caption_ = caption;
    action_->setText(caption);
}

void TMenuItem::SetEnabled(bool v)
{
    enabled_ = v;
    action_->setEnabled(v);
}

void TMenuItem::SetVisible(bool v)
{
    visible_ = v;
    action_->setVisible(v);
}

void TMenuItem::Click()
{
    if (OnClick)
        OnClick(this);
}

void TMenuItem::UserClick()
{
    // A disabled or hidden item ignores the simulated choice, just as a user could not pick it.
    if (enabled_ && visible_)
        action_->trigger();
}

TPopupMenu::TPopupMenu(TComponent* owner) : TComponent(owner)
{
    EnsureQtApplication();
    menu_ = new QMenu;
}

TPopupMenu::~TPopupMenu()
{
    delete menu_;
}

void TPopupMenu::ApplyProps(const Props& p)
{
    SetName(p.Name);
    SetTag(p.Tag);
    autoPopup_ = p.AutoPopup;
    OnPopup = p.OnPopup;
}

void TPopupMenu::Add(TMenuItem* item)
{
    items_.push_back(item);
    menu_->addAction(item->QtAction());
}

void TPopupMenu::Remove(TMenuItem* item)
{
    items_.erase(std::remove(items_.begin(), items_.end(), item), items_.end());
    menu_->removeAction(item->QtAction());
}

void TPopupMenu::Popup(int x, int y)
{
    if (OnPopup)
        OnPopup(this);
    popupPoint_ = {x, y};
    menu_->popup(QPoint(x, y));
}

bool TPopupMenu::Showing() const
{
    return menu_->isVisible();
}

void TPopupMenu::CloseMenu()
{
    menu_->hide();
}
