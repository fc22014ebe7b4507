/*
 * Exercises panels and their neighbours. Auto-size wraps the visible children plus any bevel frame
 * and then calls OnResize. Anchors move or stretch controls when the form's client area changes.
 * An action's Execute runs its handler on the spot. Windowless children paint beneath windowed
 * ones. Each test builds its own forms through NewForm and reads results from sizes, bounds and
 * grabbed images.
 */
#include "UiTestSupport.h"

namespace {
using PanelsTest = UiFixture;
}

TEST_F(PanelsTest, AnAutoSizedPanelFollowsItsVisibleChildrenAndThenRunsItsResizeHook)
{
    TForm* form = NewForm();
    std::vector<std::pair<int, int>> resizes;
    // The stored 232 x 112 is only a start: AutoSize replaces it with the children's extent, and
    // the hook logs every size it is given.
    TPanel* panel = Create<TPanel>(form, {.Left = 72, .Top = 120, .Width = 232, .Height = 112, .AutoSize = true,
                                          .BevelOuter = bvNone, .Color = clWhite,
                                          .OnResize = [&](TObject* s) {
                                              auto* p = static_cast<TPanel*>(s);
                                              resizes.emplace_back(p->Width(), p->Height());
                                          }});
    TLabel* name = Create<TLabel>(form, {.Parent = panel, .Left = 72, .Top = 0, .Caption = u"...."_qs,
                                         .Font = Arial(13)});
    TLabel* last = Create<TLabel>(form, {.Parent = panel, .Left = 0, .Top = 96, .Caption = u"ИН:"_qs,
                                         .Font = Arial(13, true)});
    // Height is the lowest child's Top plus one Arial 13 line: 96 + 16 = 112. Width is the name
    // label's Left plus its width, since that label reaches furthest right.
    EXPECT_EQ(panel->Height(), 96 + 16);
    EXPECT_EQ(panel->Width(), 72 + name->Width());
    ASSERT_FALSE(resizes.empty());
    // The last logged size equals the final one, so the hook runs after the panel has settled.
    EXPECT_EQ(resizes.back(), std::make_pair(panel->Width(), panel->Height()));

    // Grows with a longer caption, shrinks when the lowest child goes; the hook sees the new size.
    name->SetCaption(u"Много дълго име на клиент, второ име"_qs);
    EXPECT_EQ(panel->Width(), 72 + name->Width());
    EXPECT_EQ(resizes.back().first, panel->Width());
    // With the label at Top 96 hidden, only the name label at Top 0 counts: 0 + 16.
    last->Hide();
    EXPECT_EQ(panel->Height(), 16);
    EXPECT_EQ(resizes.back().second, 16);
    // The same size again runs no hook.
    const size_t count = resizes.size();
    // Setting Left to the value it already has changes no size, so the log must not grow.
    name->SetLeft(72);
    EXPECT_EQ(resizes.size(), count);
}

TEST_F(PanelsTest, AnchoredControlsFollowTheEdgesOfTheirParent)
{
    TForm* form = NewForm(691, 396);
    struct Case {
        const char* what;
        TAnchors anchors;
        TRect expected;  // after the client area grows by 100 x 50
    } cases[] = {
        {"left top", akLeft | akTop, {8, 64, 8 + 100, 64 + 40}},
        {"all four", akLeft | akTop | akRight | akBottom, {8, 64, 8 + 200, 64 + 90}},
        {"left top right", akLeft | akTop | akRight, {8, 64, 8 + 200, 64 + 40}},
        {"top right", akTop | akRight, {108, 64, 108 + 100, 64 + 40}},
        // Without either edge of a direction, the centre keeps its share of the parent's size.
        {"right only", akRight, {108, 95 - 20, 108 + 100, 95 + 20}},      // 84 * 446 / 396 = 94.6
        {"top only", akTop, {66 - 50, 64, 66 + 50, 64 + 40}},             // 58 * 791 / 691 = 66.4
    };
    std::vector<TControl*> controls;
    for (const Case& c : cases)
        controls.push_back(Create<TPanel>(form, {.Left = 8, .Top = 64, .Width = 100, .Height = 40, .Anchors = c.anchors}));
    // The client area grows from 691 x 396 by 100 x 50, so right edges move by 100 and bottom
    // edges by 50. Without either edge of a direction, the centre is scaled and rounded to the
    // nearest pixel, and the stored size is laid around it. For "top only", centre 58 becomes 66,
    // giving 16..116.
    form->SetClientSize(791, 446);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(controls[i]->BoundsRect(), cases[i].expected) << cases[i].what;
    // Back to the stored size: back to the stored places.
    form->SetClientSize(691, 396);
    // All six rectangles must come back exactly, including the centred ones whose centres were
    // rounded on the way out.
    for (TControl* c : controls)
        EXPECT_EQ(c->BoundsRect(), (TRect{8, 64, 108, 104}));
}

TEST_F(PanelsTest, ActionsRunSynchronouslyAndLetExceptionsTravel)
{
    TForm* form = NewForm();
    int runs = 0;
    TActionList* list = Create<TActionList>(form, {.Name = u"ActionList1"_qs});
    TAction* resized = Create<TAction>(form, {.Name = u"Resized"_qs, .ActionList = list, .Caption = u"Resized"_qs,
                                             .OnExecute = [&](TObject*) {
                                                 // Counts its runs and throws only on the second, so
                                                 // each Execute can be told apart.
                                                 if (++runs == 2)
                                                     throw Exception(u"layout"_qs);
                                             }});
    // Execute returns true when the handler ran. The second call passes the handler's exception to
    // the caller, and runs reaching 2 shows that it was raised inside that call.
    EXPECT_TRUE(resized->Execute());
    EXPECT_THROW(resized->Execute(), Exception);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(list->ActionCount(), 1);
}

// Where a windowless control (label, bevel) overlaps a windowed one (panel) of the same parent, the
// windowed one shows, whatever the order of creation and also after the label is brought to front;
// among labels the later one lies on top.
TEST_F(PanelsTest, WindowlessControlsLieBeneathWindowedOnesWhateverTheCreationOrder)
{
    // LabelFirst and PanelFirst differ only in creation order. The other two create the panel
    // first and then reorder with BringToFront or SendToBack.
    enum Order { LabelFirst, PanelFirst, LabelBroughtToFront, PanelSentToBack };
    for (const Order order : {LabelFirst, PanelFirst, LabelBroughtToFront, PanelSentToBack}) {
        SCOPED_TRACE(order);
        TForm* form = NewForm();
        TPanel* page = Create<TPanel>(form, {.Left = 0, .Top = 0, .Width = 200, .Height = 100,
                                             .BevelOuter = bvNone, .Color = clWhite});
        const auto label = [&](TColor colour, int left) {
            return Create<TLabel>(form, {.Parent = page, .Left = left, .Top = 0, .Width = 60, .Height = 60,
                                         .Caption = u" "_qs, .AutoSize = false, .Color = colour});
        };
        const auto panel = [&] {
            return Create<TPanel>(form, {.Parent = page, .Left = 40, .Top = 40, .Width = 60, .Height = 60,
                                         .BevelOuter = bvNone, .Color = clBlue});
        };
        TLabel* lower = nullptr;
        TPanel* block = nullptr;
        if (order == LabelFirst) {
            lower = label(clRed, 0);
            block = panel();
        } else {
            block = panel();
            lower = label(clRed, 0);
        }
        TLabel* upper = label(clLime, 30);
        // The bevel spans y 70..71 and crosses the panel, which starts at y 40.
        Create<TBevel>(form, {.Parent = page, .Left = 0, .Top = 70, .Width = 200, .Height = 2});
        if (order == LabelBroughtToFront)
            lower->BringToFront();
        if (order == PanelSentToBack)
            block->SendToBack();

        // (45, 45) lies in the red label and the blue panel, and (50, 71) lies in the bevel and
        // the panel. (35, 10) is where the two labels overlap above the panel: it shows lime from
        // the later label unless BringToFront raised the red one.
        const QImage shown = Grab(page);
        EXPECT_EQ(shown.pixelColor(45, 45).name(), u"#0000ff"_qs) << "label over the panel";
        EXPECT_EQ(shown.pixelColor(50, 71).name(), u"#0000ff"_qs) << "bevel over the panel";
        EXPECT_EQ(shown.pixelColor(35, 10).name(), order == LabelBroughtToFront ? u"#ff0000"_qs : u"#00ff00"_qs);
        // Deleting the form each round keeps one order's controls out of the next.
        delete form;
    }
}

// An auto-sized panel keeps its frame free beside its children on every side: the totals panel of
// the line editor, its labels from 1, 1 inside a raised bevel, keeps its stored 144 x 62.
TEST_F(PanelsTest, AnAutoSizedPanelWithABevelKeepsItsFrame)
{
    // frame is what auto-size adds beyond the child's right and bottom edges. The cases give one
    // pixel per bevel plus BorderWidth: 1, 0 and 1 + 1 + 2 = 4.
    const struct {
        TBevelCut outer, inner;
        int borderWidth, frame;
    } cases[] = {
        {bvRaised, bvNone, 0, 1},
        {bvNone, bvNone, 0, 0},
        {bvLowered, bvRaised, 2, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        TForm* form = NewForm();
        TPanel* totals = Create<TPanel>(form, {.Left = 8, .Top = 400, .Width = 144, .Height = 62, .AutoSize = true,
                                               .BevelOuter = c.outer, .BevelInner = c.inner,
                                               .BorderWidth = c.borderWidth, .Color = TColor(0xD3D3D3)});
        // The only child spans 137..143 across and 1..61 down, so the raised case returns to the
        // stored 144 x 62.
        TLabel* right = Create<TLabel>(form, {.Parent = totals, .Left = 137, .Top = 1, .Width = 6, .Height = 60,
                                              .Caption = u" "_qs, .AutoSize = false, .Color = clBlack});
        EXPECT_EQ(totals->Width(), 143 + c.frame);
        EXPECT_EQ(totals->Height(), 61 + c.frame);
        if (c.outer == bvRaised) {
            const QImage shown = Grab(totals);
            // The shadow is sampled on the bottom row at x 2, where no label lies. It must not be
            // black, or the edge checks could be satisfied by the black child itself.
            const QColor shadow = shown.pixelColor(2, totals->Height() - 1);  // beneath no label
            ASSERT_NE(shadow, QColor(Qt::black));
            EXPECT_EQ(shown.pixelColor(totals->Width() - 1, 30), shadow) << "right edge";
            EXPECT_EQ(shown.pixelColor(140, totals->Height() - 1), shadow) << "bottom edge";
        }
        // Widening the child to 16 moves its right edge to 153, and the panel follows with the
        // same frame.
        right->SetWidth(16);
        EXPECT_EQ(totals->Width(), 153 + c.frame);
        delete form;
    }
}
