#pragma once
// Forms and the application object.
#include "Controls.h"

#include <vector>

class FormWindow;

// A window of the program. A form class derives from TForm and builds its stored form in
// CreateComponents(); the application creates it with CreateForm.
class TForm : public TWinControl {
public:
    explicit TForm(TComponent* owner);
    ~TForm() override;

    // The stored form: components, places, captions and event bindings.
    virtual void CreateComponents() {}
    // Builds the stored form and runs the creation step (OnCreate); an exception of the creation
    // step is shown in the error box and the form stays created.
    void BuildForm();

    void SetCaption(const String& caption) override;
    void SetVisible(bool visible) override;
    void SetBounds(int left, int top, int width, int height) override;
    int ClientWidth() const override;
    int ClientHeight() const override;
    void SetClientSize(int width, int height);
    void SetColor(TColor color) override;

    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle style);
    TBorderIcons BorderIcons() const { return borderIcons_; }
    void SetBorderIcons(TBorderIcons icons);
    TPosition Position() const { return position_; }
    void SetPosition(TPosition position) { position_ = position; }
    TWindowState WindowState() const { return windowState_; }
    void SetWindowState(TWindowState state);
    bool AutoScroll() const { return autoScroll_; }
    void SetAutoScroll(bool v);
    void SetIcon(const String& fileName);

    // Close as the program's code does: OnClose decides; the main form's close ends the run,
    // any other form is hidden. An exception of OnClose travels to the caller and the form stays.
    void Close();
    void BringToFront();
    bool Active() const;
    // The scroll offset of a form whose content is larger than its window.
    TPoint ScrollPosition() const;

    TNotifyEvent OnCreate;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TCloseEvent OnClose;
    TNotifyEvent OnDestroy;

    // ---- for the layer and tests -----------------------------------------------------------
    // The user closes the window (its close box): through the error box on an exception.
    void UserClose();
    QWidget* ClientWidget() const override;
    void Activated();
    void ChildBoundsChanged(TControl* child) override;
    void WindowResized(int clientWidth, int clientHeight);
    void WindowMoved(int clientLeft, int clientTop);

protected:
    void PlaceWidget() override;
    void FontChanged() override;
    void ColorChanged() override;

private:
    void ApplyWindowFlags();
    void UpdateScrollArea();
    void PlaceOnScreen();
    int FrameWidth() const;
    int CaptionHeight() const;
    FormWindow* window_ = nullptr;
    TFormBorderStyle borderStyle_ = bsSizeable;
    TBorderIcons borderIcons_ = biSystemMenu | biMinimize | biMaximize;
    TPosition position_ = poDesigned;
    TWindowState windowState_ = wsNormal;
    bool autoScroll_ = true;
    bool placed_ = false;
    bool closing_ = false;
    int normalLeft_ = 0, normalTop_ = 0, normalWidth_ = 0, normalHeight_ = 0;
};

class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    void Initialize();
    String Title() const { return title_; }
    void SetTitle(const String& title);
    // The program's icon (a picture of the data folder), shown by every window that has none of its own.
    void SetIcon(const String& fileName);
    // The path of the running program file, in the Windows view ("C:\\...").
    String ExeName() const;
    // A harness names the program file it stands for (a Windows path).
    void SetExeName(const String& windowsPath) { exeName_ = windowsPath; }

    template <class T>
    void CreateForm(T*& reference)
    {
        T* form = new T(this);
        reference = form;
        AddForm(form);
        form->BuildForm();
    }

    TForm* MainForm() const { return mainForm_; }
    // Shows the main form and runs the message loop until the main form closes, Terminate or
    // the quit message (PostQuitMessage).
    void Run();
    void Terminate();
    // The run is over or ending: Terminate was called or the quit message posted.
    bool Terminated() const;
    void ProcessMessages();
    // The standard error box: the exception's message, captioned with the title.
    void ShowException(const Exception& e);
    void ShowException(const std::exception& e);

    // Every event Qt delivers to a handler runs through here: an exception is shown in the
    // error box and the program goes on. Returns false when the handler raised.
    bool HandleEvent(const std::function<void()>& handler);

    const std::vector<TForm*>& Forms() const { return forms_; }
    void RemoveForm(TForm* form);

private:
    void AddForm(TForm* form);
    String title_;
    String exeName_;
    TForm* mainForm_ = nullptr;
    std::vector<TForm*> forms_;
    bool terminated_ = false;
    bool running_ = false;
};

extern TApplication* Application;
// Frees the application object with all its forms and makes a fresh one (a harness that starts
// the program many times in one process).
void ResetApplication();

// The screen and the mouse.
class TScreen {
public:
    int Width() const;
    int Height() const;
    TForm* ActiveForm() const { return activeForm_; }
    void SetActiveForm(TForm* form) { activeForm_ = form; }
private:
    TForm* activeForm_ = nullptr;
};
extern TScreen* Screen;

class TMouse {
public:
    TPoint CursorPos() const;
    void SetCursorPos(TPoint p);
};
extern TMouse* Mouse;
