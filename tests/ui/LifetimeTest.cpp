#include "UiTestSupport.h"

namespace {

// An edit that says when it goes.
class TWatchedEdit : public TEdit {
public:
    TWatchedEdit(TComponent* owner, bool& gone) : TEdit(owner), gone_(gone) {}
    ~TWatchedEdit() override { gone_ = true; }

private:
    bool& gone_;
};

using LifetimeTest = UiFixture;

}  // namespace

// Form A with panel P, and form B. An edit owned by one of them and placed on one of them, made
// before or after the panel; then A or P goes. The edit goes with its owner and nothing else; an
// edit whose parent went stays whole without a parent and can be placed again.
TEST_F(LifetimeTest, AComponentGoesWithItsOwnerAndAControlOutlivesItsParent)
{
    enum Role { FormA, PanelP, FormB };
    const char* names[] = {"form A", "panel P", "form B"};
    for (Role owner : {FormA, PanelP, FormB})
        for (Role parent : {FormA, PanelP, FormB})
            for (Role destroyed : {FormA, PanelP})
                for (bool editFirst : {false, true}) {
                    if (editFirst && owner == PanelP)
                        continue;
                    SCOPED_TRACE(testing::Message() << "owned by " << names[owner] << ", on " << names[parent]
                                                    << ", " << names[destroyed] << " goes"
                                                    << (editFirst ? ", edit made before the panel" : ""));
                    TForm* a = NewForm();
                    TForm* b = NewForm();
                    TWinControl* roles[3] = {a, nullptr, b};
                    bool gone = false;
                    TWatchedEdit* edit = editFirst ? new TWatchedEdit(roles[owner], gone) : nullptr;
                    roles[PanelP] = Create<TPanel>(a, {.Name = u"P"_qs, .Width = 200, .Height = 100});
                    if (!edit)
                        edit = new TWatchedEdit(roles[owner], gone);
                    edit->SetParent(roles[parent]);
                    edit->SetText(u"Пловдив"_qs);

                    delete roles[destroyed];
                    const auto goesWith = [&](Role r) { return r == destroyed || (r == PanelP && destroyed == FormA); };
                    EXPECT_EQ(gone, goesWith(owner));
                    if (!gone) {
                        EXPECT_EQ(edit->Parent(), goesWith(parent) ? nullptr : roles[parent]);
                        edit->SetParent(b);
                        EXPECT_EQ(edit->Widget()->parentWidget(), b->ClientWidget());
                        EXPECT_EQ(edit->Text(), u"Пловдив"_qs);
                    }
                    EXPECT_EQ(b->ControlCount(), gone ? 0 : 1);
                    delete b;
                    if (destroyed != FormA)
                        delete a;
                }
}
