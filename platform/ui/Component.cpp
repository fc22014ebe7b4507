/*
 * Keeps the owner tree: each component registers with its owner on construction, unregisters on
 * destruction, and deletes what it owns last-created first.
 */
#include "Component.h"

#include <algorithm>

TComponent::TComponent(TComponent* owner) : owner_(owner)
{
    if (owner_)
        owner_->components_.push_back(this);
}

TComponent::~TComponent()
{
    DestroyComponents();
    if (owner_)
        owner_->Remove(this);
}

void TComponent::DestroyComponents()
{
    while (!components_.empty()) {
        TComponent* last = components_.back();
        components_.pop_back();
        // Clearing owner_ first keeps the child's destructor from calling Remove on the vector
        // being emptied.
        last->owner_ = nullptr;
        delete last;
    }
}

void TComponent::Remove(TComponent* child)
{
    components_.erase(std::remove(components_.begin(), components_.end(), child), components_.end());
}

TComponent* TComponent::FindComponent(const String& name) const
{
    for (TComponent* c : components_)
        if (c->Name().compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}
