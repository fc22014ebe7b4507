/*
 * Tests the form and application layer on real widgets: showing and activating, closing, the run
 * loop, border styles and client size, scrolling of a maximized form, remembered placement,
 * captions, auto-size and rendering to PNG. TLog notes each event handler it runs as a string, so
 * tests can compare the order in which Show, activation and Close reach the handlers. Each test
 * starts from the fixture's freshly initialized Application. Forms that take part in the main-form
 * and run behaviour are made through Application->CreateForm; the rest come from NewForm.
 */
#include "UiTestSupport.h"

#include "rtl/Shell.h"

#include <QFile>
#include <QGuiApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

namespace {

// A form whose handlers record what reached them; closeFails makes OnClose throw, and closeAction
// is the action OnClose hands back.
struct TLog : TForm {
    using TForm::TForm;
    // Handler calls in order; "show (visible)" in place of "show" would mean OnShow ran after the
    // widget was already visible.
    std::vector<std::string> events;
    bool closeFails = false;
    TCloseAction closeAction = caHide;
    // The first entry is always "create", so the handlers set here are in place before OnCreate
    // fires.
    void CreateComponents() override
    {
        OnCreate = [this](TObject*) { events.push_back("create"); };
        OnShow = [this](TObject*) { events.push_back(Visible() ? "show (visible)" : "show"); };
        OnActivate = [this](TObject*) { events.push_back("activate"); };
        // When closeFails is set the throw comes before action is assigned, so the caller's action
        // stays as it was.
        OnClose = [this](TObject*, TCloseAction& action) {
            events.push_back("close");
            if (closeFails)
                throw EFCreateError(u"Cannot create file C:\\mem.txt"_qs);
            action = closeAction;
        };
    }
};

using WindowsTest = UiFixture;

}  // namespace

// The second Show on an already visible form must add no second "show" or "activate", so the list
// holds exactly three entries.
TEST_F(WindowsTest, ShowRunsTheShowStepBeforeTheWindowAppearsThenActivates)
{
    TLog* main = nullptr;
    TLog* other = nullptr;
    Application->CreateForm(main);
    Application->CreateForm(other);
    other->Show();
    other->Show();  // already visible: comes to the front only
    EXPECT_EQ(other->events, (std::vector<std::string>{"create", "show", "activate"}));
    EXPECT_TRUE(other->Visible());
    EXPECT_TRUE(other->Active());
    main->Show();
    EXPECT_TRUE(main->Active());
    other->BringToFront();
    EXPECT_EQ(other->events.back(), "activate");
}

// caNone keeps the form visible and caHide hides it, without ending the program, because other is
// not the first form created.
TEST_F(WindowsTest, CloseHidesOtherFormsEndsTheRunForTheMainFormAndObeysTheCloseStep)
{
    TLog* main = nullptr;
    TLog* other = nullptr;
    Application->CreateForm(main);
    Application->CreateForm(other);
    other->Show();
    other->closeAction = caNone;
    other->Close();
    EXPECT_TRUE(other->Visible());
    other->closeAction = caHide;
    other->Close();
    EXPECT_FALSE(other->Visible());

    // A failing close step keeps the window and the program; by code the error travels, by the
    // close box it lands in the error box.
    main->Show();
    main->closeFails = true;
    // Closing by code lets the exception out to the caller.
    EXPECT_THROW(main->Close(), EFCreateError);
    dialogs.expectError(u"Cannot create file C:\\mem.txt"_qs).withCaption(u"TALLORA 2007"_qs);
    // Closing through the close box shows the exception's text in an error box captioned with the
    // fixture's application title, and the form stays.
    main->UserClose();
    EXPECT_TRUE(main->Visible());
    EXPECT_FALSE(Application->Terminated());
    main->closeFails = false;
    main->UserClose();
    EXPECT_TRUE(Application->Terminated());
}

TEST_F(WindowsTest, RunShowsTheMainFormAndEndsOnCloseOrOnTheQuitMessage)
{
    // Each case names a way to end Application->Run while the loop is running.
    struct Case {
        const char* how;
        std::function<void(TLog*)> end;
    } cases[] = {
        {"quit message", [](TLog*) { PostQuitMessage(1); }},
        {"main form closed", [](TLog* main) { main->UserClose(); }},
        {"terminate", [](TLog*) { Application->Terminate(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // Reset and Initialize again so no case starts with the previous case's Terminated state.
        ResetApplication();
        Application->Initialize();
        TLog* main = nullptr;
        Application->CreateForm(main);
        bool shownInLoop = false;
        // A zero-delay timer fires only once Run's event loop is going, so shownInLoop records
        // whether Run had shown the main form by then.
        QTimer::singleShot(0, [&] {
            shownInLoop = main->Visible();
            c.end(main);
        });
        Application->Run();
        EXPECT_TRUE(shownInLoop);
        EXPECT_TRUE(Application->Terminated());
    }
    // Posted before the loop starts, the quit message ends it at once.
    ResetApplication();
    TLog* main = nullptr;
    Application->CreateForm(main);
    // The quit message is queued before Run, so the loop ends on its first turn.
    PostQuitMessage(1);
    Application->Run();
    EXPECT_TRUE(Application->Terminated());
}

TEST_F(WindowsTest, BorderStylesKeepTheClientAreaAndPlacementFollowsThePosition)
{
    // With bsDialog the frame adds nothing to the client size: 224 wide client gives a 224 wide
    // widget, and poScreenCenter places it at half the leftover screen.
    TForm* dialog = NewForm();
    dialog->SetBorderStyle(bsDialog);
    dialog->SetClientSize(224, 194);
    dialog->SetPosition(poScreenCenter);
    dialog->Show();
    EXPECT_EQ(dialog->ClientWidth(), 224);
    EXPECT_EQ(dialog->ClientHeight(), 194);
    EXPECT_EQ(dialog->Widget()->width(), 224);
    EXPECT_EQ(dialog->Left(), (Screen->Width() - dialog->Width()) / 2);
    EXPECT_EQ(dialog->Top(), (Screen->Height() - dialog->Height()) / 2);

    // With bsNone the outer size equals the client size.
    TForm* borderless = NewForm();
    borderless->SetBorderStyle(bsNone);
    borderless->SetClientSize(735, 551);
    EXPECT_EQ(borderless->Width(), 735);
    EXPECT_EQ(borderless->Height(), 551);

    // A sizeable frame takes 8 pixels of width and 34 of height: 699 by 430 outside gives a 691 by
    // 396 client.
    TForm* sizeable = NewForm();
    sizeable->SetBounds(29, 305, 699, 430);
    EXPECT_EQ(sizeable->ClientWidth(), 691);
    EXPECT_EQ(sizeable->ClientHeight(), 396);
}

TEST_F(WindowsTest, AMaximizedFormScrollsContentLargerThanTheScreen)
{
    // The page spans 8 + 1168 = 1176 pixels vertically, taller than the screen, so the maximized
    // form must scroll.
    TForm* doc = NewForm(946, 486);
    doc->SetWindowState(wsMaximized);
    TPanel* page = Create<TPanel>(doc, {.Left = 8, .Top = 8, .Width = 859, .Height = 1168, .BevelOuter = bvNone,
                                        .Color = clWhite});
    doc->Show();
    EXPECT_EQ(doc->ClientWidth(), Screen->Width());
    // The static_cast relies on a maximized form's widget being a QScrollArea.
    auto* area = static_cast<QScrollArea*>(doc->Widget());
    EXPECT_GE(area->widget()->height(), page->Top() + page->Height());
    EXPECT_GT(area->verticalScrollBar()->maximum(), 0);
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    EXPECT_GT(doc->ScrollPosition().Y, 0);

    // Narrower than the screen: no horizontal scroll bar, also beside the vertical one.
    page->SetWidth(Screen->Width() / 2);
    // Lets the scroll area lay out again after the width change before the scroll bars are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(doc->ScrollPosition().X, 0);
    EXPECT_GT(area->verticalScrollBar()->maximum(), 0);
}

// As for a form that is only hidden, the place the user moved a window to holds for its next showing.
TEST_F(WindowsTest, AFormTheUserMovedShowsAgainWhereTheUserLeftIt)
{
    TForm* form = NewForm();
    form->SetBorderStyle(bsSizeable);
    form->SetBounds(29, 305, 699, 430);
    form->Show();
    QWindow* window = form->Widget()->windowHandle();
    ASSERT_NE(window, nullptr);
    // Moved by (150, -200) from the form's position: Left becomes 29 + 150 = 179 and Top becomes
    // 305 - 200 = 105.
    const QPoint moved = window->position() + QPoint(150, -200);
    window->setPosition(moved);  // the user drags the title bar
    QCoreApplication::processEvents();
    EXPECT_EQ(form->Left(), 179);
    EXPECT_EQ(form->Top(), 105);
    // Close only hides this form, so the next Show must reuse the dragged position rather than the
    // bounds set in code.
    form->Close();
    EXPECT_FALSE(form->Visible());
    form->Show();
    QCoreApplication::processEvents();
    EXPECT_EQ(form->Widget()->geometry().topLeft(), moved);
    EXPECT_EQ(form->Left(), 179);
}

TEST_F(WindowsTest, AWindowShowsItsCaptionAloneAndAnEmptyCaptionStaysEmpty)
{
    // A Cyrillic title, one with a trailing space and an empty one; each must reach the window
    // title unchanged.
    for (const String& caption : {u"Tallora 2007 - Меню"_qs, u"№ "_qs, String()}) {
        TForm* form = NewForm();
        form->SetCaption(caption);
        form->Show();
        EXPECT_EQ(form->Widget()->windowTitle(), caption);
    }
    // The window system is given the caption followed by Qt's display name, or Qt's application
    // name in place of an empty caption: neither may add a visible character.
    EXPECT_EQ(QGuiApplication::applicationDisplayName().trimmed(), String())
        << QGuiApplication::applicationDisplayName().toStdString();
}

// Rows sit at 0, 120, ..., 480, and the 121-high row 3 ends at 481, still inside row 4. The extent
// is therefore 180 + 180 = 360 wide and 480 + 120 = 600 high, the size already set.
TEST_F(WindowsTest, AnAutoSizedFormTakesTheExtentOfItsControls)
{
    struct TMenu : TForm {
        using TForm::TForm;
        void CreateComponents() override
        {
            SetBorderStyle(bsDialog);
            SetClientSize(360, 600);
            SetAutoSize(true);
            for (int row = 0; row < 5; ++row)
                Create<TSpeedButton>(this, {.Left = 180, .Top = row * 120, .Width = 180, .Height = row == 3 ? 121 : 120});
        }
    };
    TMenu* menu = nullptr;
    Application->CreateForm(menu);
    EXPECT_EQ(menu->ClientWidth(), 360);
    EXPECT_EQ(menu->ClientHeight(), 600);
}

TEST_F(WindowsTest, AFormRendersToAPngFileOfItsClientArea)
{
    QTemporaryDir dir;
    TForm* form = NewForm(360, 600);
    // Pixel (300, 500) lies far from the label, so it must show this background colour.
    form->SetColor(RGB(223, 223, 223));
    Create<TLabel>(form, {.Left = 10, .Top = 10, .Caption = u"Меню"_qs, .Font = Arial(13)});
    const String png = dir.filePath(u"menu.png"_qs);
    SaveControlImage(form, png);
    const QImage image(png);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(360, 600));
    EXPECT_EQ(QColor(image.pixel(300, 500)), QColor(223, 223, 223));
    // A path in a folder that does not exist makes the save throw EFCreateError.
    EXPECT_THROW(SaveControlImage(form, dir.filePath(u"none/menu.png"_qs)), EFCreateError);
}
