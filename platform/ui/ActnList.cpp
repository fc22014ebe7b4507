/*
 * Actions and their lists keep membership in two places, the action's list_ and the list's
 * actions_, and SetActionList is the only code that changes both, so either destructor detaches
 * through it.
 */
#include "ActnList.h"

#include <algorithm>

TAction::TAction(TComponent* owner) : TComponent(owner) {}

TAction::~TAction()
{
    SetActionList(nullptr);
}

void TAction::ApplyProps(const Props& p)
{
    SetName(p.Name);
    SetTag(p.Tag);
    caption_ = p.Caption;
    enabled_ = p.Enabled;
    OnExecute = p.OnExecute;
    SetActionList(p.ActionList);
}

void TAction::SetActionList(TActionList* list)
{
    if (list_)
        list_->actions_.erase(std::remove(list_->actions_.begin(), list_->actions_.end(), this), list_->actions_.end());
    list_ = list;
    if (list_)
        list_->actions_.push_back(this);
}

bool TAction::Execute()
{
    if (!enabled_ || !OnExecute)
        return false;
    OnExecute(this);
    return true;
}

TActionList::TActionList(TComponent* owner) : TComponent(owner) {}

TActionList::~TActionList()
{
    // A copy is walked, since each SetActionList(nullptr) erases this action from actions_ during
    // the loop.
    for (TAction* a : std::vector<TAction*>(actions_))
        a->SetActionList(nullptr);
}

void TActionList::ApplyProps(const Props& p)
{
    SetName(p.Name);
    SetTag(p.Tag);
}
