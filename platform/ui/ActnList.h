/*
 * Declares TAction, a component whose Execute calls OnExecute only when it is enabled, and
 * TActionList, which holds pointers to its actions without owning them; the friend declaration
 * lets TAction edit the list's vector directly when it joins or leaves.
 */
#pragma once
// Action lists and actions: named operations that code executes.
#include "Component.h"

class TActionList;

class TAction : public TComponent {
public:
    struct Props {
        String Name{};
        // Applied through SetActionList, so the action is also appended to that list's actions_.
        TActionList* ActionList = nullptr;
        String Caption{};
        bool Enabled = true;
        int Tag = 0;
        TNotifyEvent OnExecute{};
    };
    explicit TAction(TComponent* owner);
    ~TAction() override;
    void ApplyProps(const Props& p);

    String Caption() const { return caption_; }
    void SetCaption(const String& c) { caption_ = c; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v) { enabled_ = v; }
    TActionList* ActionList() const { return list_; }
    void SetActionList(TActionList* list);
    // Runs OnExecute now; returns whether it ran. An exception travels to the caller.
    bool Execute();

    TNotifyEvent OnExecute;

private:
    TActionList* list_ = nullptr;
    String caption_;
    bool enabled_ = true;
};

class TActionList : public TComponent {
public:
    struct Props {
        String Name{};
        int Tag = 0;
    };
    explicit TActionList(TComponent* owner);
    ~TActionList() override;
    void ApplyProps(const Props& p);

    int ActionCount() const { return int(actions_.size()); }
    // at() throws std::out_of_range for an index outside 0 to ActionCount()-1.
    TAction* Actions(int index) const { return actions_.at(index); }

private:
    friend class TAction;
    std::vector<TAction*> actions_;
};
