#pragma once
// The roots of the class tree: TObject and TComponent (ownership and names).
#include "Types.h"

#include <vector>

class TObject {
public:
    virtual ~TObject() = default;
};

// A component owns the components created with it as owner and frees them with itself,
// the last created first.
class TComponent : public TObject {
public:
    explicit TComponent(TComponent* owner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return owner_; }
    String Name() const { return name_; }
    void SetName(const String& name) { name_ = name; }
    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }

    int ComponentCount() const { return int(components_.size()); }
    TComponent* Components(int index) const { return components_.at(index); }
    TComponent* FindComponent(const String& name) const;

protected:
    // Frees the owned components now (a control does this before its widget goes).
    void DestroyComponents();

private:
    void Remove(TComponent* child);
    TComponent* owner_;
    String name_;
    int tag_ = 0;
    std::vector<TComponent*> components_;
};

// Builds a component from its stored properties: `Create<TLabel>(this, {.Name = u"Label1"_qs, ...})`.
// A control without a Parent is placed on its owner when the owner is a control.
template <class T>
T* Create(TComponent* owner, const typename T::Props& props)
{
    T* component = new T(owner);
    component->ApplyProps(props);
    return component;
}
