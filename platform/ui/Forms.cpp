#include "Forms.h"

#include "Buttons.h"
#include "Dialogs.h"
#include "Printers.h"
#include "Widgets_p.h"
#include "rtl/Files.h"
#include "rtl/Shell.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QProcessEnvironment>
#include <QScreen>
#include <QScrollBar>
#include <QTranslator>
#include <QWindow>

#include <algorithm>
#include <cerrno>
#include <clocale>

// ---- the Qt application --------------------------------------------------------------------

String PlatformForPlacedWindows(const QProcessEnvironment& environment)
{
    // On a Wayland session the compositor places every window and ignores the places the windows
    // ask for; through XWayland they keep them. A platform the user chose stays.
    const auto given = [&](const char* name) { return !environment.value(QString::fromLatin1(name)).isEmpty(); };
    const bool wayland = given("WAYLAND_DISPLAY") || environment.value(u"XDG_SESSION_TYPE"_qs) == u"wayland"_qs;
    if (given("QT_QPA_PLATFORM") || !given("DISPLAY") || !wayland)
        return {};
    return u"xcb;wayland"_qs;  // Wayland itself only when the X display cannot be reached
}

void EnsureQtApplication()
{
    if (QCoreApplication::instance())
        return;
    // The platform goes as an argument rather than into the environment, which the programs that
    // the shell starts from here inherit.
    static QByteArray platform = PlatformForPlacedWindows(QProcessEnvironment::systemEnvironment()).toLatin1();
    static char platformOption[] = "-platform";
    static int argc = platform.isEmpty() ? 1 : 3;
    static char* argv[] = {program_invocation_name, platformOption, platform.data(), nullptr};
    auto* app = new QApplication(argc, argv);
    // Qt puts the C library's locale in force from the environment; its number formats (the
    // decimal comma of bg_BG) go back to the plain ones, so that no number text made or read
    // through the C library, here or in a library below, follows the desktop's separator. The
    // program's numbers follow its own format settings.
    std::setlocale(LC_NUMERIC, "C");
    app->setQuitOnLastWindowClosed(false);
    // Desktops group windows by their class, which the X11 platform takes once, from the
    // application's name (here the program's own), when it makes its first window: one made now
    // fixes it, so that the installer's windows are not taken for the program's.
    if (QGuiApplication::platformName() == u"xcb"_qs) {
        QWindow first;
        first.create();
    }
    // A window shows its caption alone. Qt puts the application's name in place of an empty one;
    // a blank name keeps an empty caption empty.
    QCoreApplication::setApplicationName(u" "_qs);
    LoadStandardDialogTranslations(QLocale::system());
    SetPicturePrinter(PrintPicture);
}

bool LoadStandardDialogTranslations(const QLocale& locale)
{
    // Qt's own texts (the buttons of message boxes, the print and file dialogs) in the system's
    // language where it is Bulgarian; the program's own texts are Bulgarian already.
    if (locale.language() != QLocale::Bulgarian)
        return false;
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(locale, u"qt"_qs, u"_"_qs, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

// ---- the form's window ---------------------------------------------------------------------

FormWindow::FormWindow(TForm* form) : form_(form), client_(new QWidget)
{
    setFrameShape(QFrame::NoFrame);
    // A click on a control that takes no focus (a speed button, a navigator button, a label)
    // leaves the keyboard where it was instead of giving it to the window.
    setFocusPolicy(Qt::NoFocus);
    // The client area fills the window; scroll bars appear only where the controls reach beyond it.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    client_->setAutoFillBackground(true);
    setWidget(client_);
    viewport()->setAutoFillBackground(true);
}

void FormWindow::SetClientMinimum(int width, int height)
{
    if (client_->minimumSize() == QSize(width, height))
        return;
    client_->setMinimumSize(width, height);
    // The scroll bars and the client's size follow now, not at the next turn of the event loop.
    QEvent relayout(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(this, &relayout);
}

void FormWindow::closeEvent(QCloseEvent* event)
{
    // The close box: the form decides through its close step.
    event->ignore();
    TForm* form = form_;
    Dispatch([form] { form->Close(); });
}

void FormWindow::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    form_->WindowResized(width(), height());
}

void FormWindow::moveEvent(QMoveEvent* event)
{
    QScrollArea::moveEvent(event);
    form_->WindowMoved(geometry().x(), geometry().y());
}

bool FormWindow::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        form_->Activated();
    return QScrollArea::event(event);
}

// ---- TForm ---------------------------------------------------------------------------------

TForm::TForm(TComponent* owner) : TWinControl(owner)
{
    visible_ = false;
    window_ = new FormWindow(this);
    window_->setAttribute(Qt::WA_QuitOnClose, false);
    AttachWidget(window_);
    color_ = clBtnFace;
    parentFont_ = false;
    ColorChanged();
    ApplyWindowFlags();
    SetBounds(0, 0, 320, 240);
}

TForm::~TForm()
{
    // The components go first, while the form and its window still stand.
    DestroyComponents();
    if (Screen && Screen->ActiveForm() == this)
        Screen->SetActiveForm(nullptr);
    if (Application)
        Application->RemoveForm(this);
}

void TForm::BuildForm()
{
    ++loading_;
    try {
        CreateComponents();
    } catch (...) {
        --loading_;
        throw;
    }
    --loading_;
    // Auto size now that every component exists, the innermost first; resize hooks may run.
    for (int i = ComponentCount() - 1; i >= 0; --i)
        if (auto* control = dynamic_cast<TControl*>(Components(i)))
            control->AdjustSize();
    AdjustSize();
    if (OnCreate) {
        if (Application)
            Application->HandleEvent([this] { OnCreate(this); });
        else
            OnCreate(this);
    }
}

QWidget* TForm::ClientWidget() const
{
    return window_->Client();
}

int TForm::FrameWidth() const
{
    switch (borderStyle_) {
    case bsNone: return 0;
    case bsSizeable:
    case bsSizeToolWin: return 4;
    default: return 3;
    }
}

int TForm::CaptionHeight() const
{
    switch (borderStyle_) {
    case bsNone: return 0;
    case bsToolWindow:
    case bsSizeToolWin: return 18;
    default: return 26;
    }
}

int TForm::ClientWidth() const
{
    return std::max(0, width_ - 2 * FrameWidth());
}

int TForm::ClientHeight() const
{
    return std::max(0, height_ - 2 * FrameWidth() - CaptionHeight());
}

void TForm::SetClientSize(int width, int height)
{
    SetBounds(left_, top_, width + 2 * FrameWidth(), height + 2 * FrameWidth() + CaptionHeight());
}

void TForm::SetBounds(int left, int top, int width, int height)
{
    TWinControl::SetBounds(left, top, width, height);
    UpdateScrollArea();
}

void TForm::PlaceWidget()
{
    if (!window_)
        return;
    const int cw = ClientWidth(), ch = ClientHeight();
    if (borderStyle_ == bsSizeable || borderStyle_ == bsSizeToolWin) {
        window_->setMinimumSize(0, 0);
        window_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else if (windowState_ != wsMaximized) {
        window_->setFixedSize(cw, ch);
    }
    window_->setGeometry(left_ + FrameWidth(), top_ + FrameWidth() + CaptionHeight(), cw, ch);
}

void TForm::WindowResized(int clientWidth, int clientHeight)
{
    if (clientWidth == ClientWidth() && clientHeight == ClientHeight()) {
        UpdateScrollArea();
        return;
    }
    // The window changed size by itself (maximized or by the user).
    const int w = clientWidth + 2 * FrameWidth();
    const int h = clientHeight + 2 * FrameWidth() + CaptionHeight();
    TWinControl::SetBounds(left_, top_, w, h);
    UpdateScrollArea();
}

void TForm::WindowMoved(int clientLeft, int clientTop)
{
    // Moved on screen (by the user): the form keeps that place, also for its next showing.
    if (!visible_ || windowState_ != wsNormal)
        return;
    left_ = clientLeft - FrameWidth();
    top_ = clientTop - FrameWidth() - CaptionHeight();
}

void TForm::ChildBoundsChanged(TControl* child)
{
    TWinControl::ChildBoundsChanged(child);
    UpdateScrollArea();
}

void TForm::UpdateScrollArea()
{
    if (!window_)
        return;
    int right = 0, bottom = 0;
    if (autoScroll_)
        ChildrenExtent(right, bottom);
    window_->SetClientMinimum(right, bottom);
}

TPoint TForm::ScrollPosition() const
{
    return {window_->horizontalScrollBar()->value(), window_->verticalScrollBar()->value()};
}

void TForm::SetAutoScroll(bool v)
{
    autoScroll_ = v;
    window_->setHorizontalScrollBarPolicy(v ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    window_->setVerticalScrollBarPolicy(v ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    UpdateScrollArea();
}

void TForm::SetCaption(const String& caption)
{
    caption_ = caption;
    window_->setWindowTitle(caption);
}

void TForm::SetColor(TColor color)
{
    TWinControl::SetColor(color);
}

void TForm::ColorChanged()
{
    if (!window_)
        return;
    for (QWidget* w : {static_cast<QWidget*>(window_), window_->viewport(), window_->Client()}) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::Window, ToQColor(color_));
        w->setPalette(pal);
    }
    window_->update();
}

void TForm::FontChanged()
{
    TWinControl::FontChanged();
}

void TForm::SetBorderStyle(TFormBorderStyle style)
{
    const int cw = ClientWidth(), ch = ClientHeight();
    borderStyle_ = style;
    ApplyWindowFlags();
    SetClientSize(cw, ch);
    PlaceWidget();
}

void TForm::SetBorderIcons(TBorderIcons icons)
{
    borderIcons_ = icons;
    ApplyWindowFlags();
}

void TForm::ApplyWindowFlags()
{
    Qt::WindowFlags flags = Qt::Window;
    if (borderStyle_ == bsNone) {
        flags |= Qt::FramelessWindowHint;
    } else {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (borderIcons_ & biSystemMenu)
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (borderStyle_ != bsDialog && borderStyle_ != bsToolWindow && borderStyle_ != bsSizeToolWin) {
            if (borderIcons_ & biMinimize)
                flags |= Qt::WindowMinimizeButtonHint;
            if ((borderIcons_ & biMaximize) && borderStyle_ == bsSizeable)
                flags |= Qt::WindowMaximizeButtonHint;
        }
        if (borderStyle_ == bsToolWindow || borderStyle_ == bsSizeToolWin)
            flags |= Qt::Tool;
    }
    const bool shown = window_->isVisible();
    window_->setWindowFlags(flags);
    if (shown)
        window_->show();
}

void TForm::SetWindowState(TWindowState state)
{
    if (windowState_ == state)
        return;
    if (windowState_ == wsNormal) {
        normalLeft_ = left_;
        normalTop_ = top_;
        normalWidth_ = width_;
        normalHeight_ = height_;
    }
    windowState_ = state;
    if (!visible_)
        return;
    if (state == wsMaximized) {
        PlaceOnScreen();
        window_->showMaximized();
    } else if (state == wsNormal) {
        window_->showNormal();
        SetBounds(normalLeft_, normalTop_, normalWidth_, normalHeight_);
    } else {
        window_->showMinimized();
    }
}

void TForm::SetIcon(const String& fileName)
{
    window_->setWindowIcon(QIcon(DataFilePath(fileName)));
}

void TForm::PlaceOnScreen()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    if (windowState_ == wsMaximized) {
        if (normalWidth_ == 0) {
            normalLeft_ = left_;
            normalTop_ = top_;
            normalWidth_ = width_;
            normalHeight_ = height_;
        }
        const int fw = FrameWidth();
        window_->setMinimumSize(0, 0);
        window_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        SetBounds(area.left() - fw, area.top() - fw, area.width() + 2 * fw, area.height() + 2 * fw);
        return;
    }
    if (placed_)
        return;
    placed_ = true;
    switch (position_) {
    case poScreenCenter:
    case poDesktopCenter:
        SetBounds(area.left() + (area.width() - width_) / 2, area.top() + (area.height() - height_) / 2, width_,
                  height_);
        break;
    case poMainFormCenter:
    case poOwnerFormCenter:
        if (Application && Application->MainForm() && Application->MainForm() != this) {
            TForm* m = Application->MainForm();
            SetBounds(m->Left() + (m->Width() - width_) / 2, m->Top() + (m->Height() - height_) / 2, width_,
                      height_);
        }
        break;
    default:
        break;
    }
}

void TForm::SetVisible(bool visible)
{
    if (visible) {
        if (visible_ && window_->isVisible()) {
            BringToFront();
            return;
        }
        // The show step runs before the window appears; its exception travels to the caller.
        if (OnShow)
            OnShow(this);
        visible_ = true;
        PlaceOnScreen();
        if (windowState_ == wsMaximized)
            window_->showMaximized();
        else
            window_->show();
        PlaceWidget();
        UpdateScrollArea();
        RaiseWidget(window_);
        window_->activateWindow();
        Activated();
    } else {
        if (!visible_)
            return;
        if (OnHide)
            OnHide(this);
        visible_ = false;
        window_->hide();
        if (Screen && Screen->ActiveForm() == this) {
            Screen->SetActiveForm(nullptr);
        }
    }
}

void TForm::Activated()
{
    if (!Screen || Screen->ActiveForm() == this || !visible_)
        return;
    Screen->SetActiveForm(this);
    if (OnActivate)
        Dispatch([this] { OnActivate(this); });
}

bool TForm::Active() const
{
    return Screen && Screen->ActiveForm() == this;
}

void TForm::BringToFront()
{
    if (!visible_)
        return;
    RaiseWidget(window_);
    window_->activateWindow();
    Activated();
}

void TForm::Close()
{
    if (closing_)
        return;
    closing_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{closing_};
    TCloseAction action = caHide;
    if (OnClose)
        OnClose(this, action);
    if (action == caNone)
        return;
    if (Application && Application->MainForm() == this) {
        Application->Terminate();
        return;
    }
    if (action == caMinimize)
        SetWindowState(wsMinimized);
    else
        Hide();
}

void TForm::UserClose()
{
    Dispatch([this] { Close(); });
}

// ---- TApplication --------------------------------------------------------------------------

TApplication* Application = new TApplication;

namespace {
TScreen screenObject;
TMouse mouseObject;
}  // namespace

TScreen* Screen = &screenObject;
TMouse* Mouse = &mouseObject;

TApplication::TApplication() : TComponent(nullptr) {}

TApplication::~TApplication()
{
    for (TForm* form : std::vector<TForm*>(forms_))
        if (form->OnDestroy)
            HandleEvent([form] { form->OnDestroy(form); });
    DestroyComponents();
    if (Application == this)
        Application = nullptr;
}

void ResetApplication()
{
    delete Application;
    Screen->SetActiveForm(nullptr);
    ResetQuitPosted();
    Application = new TApplication;
}

void TApplication::Initialize()
{
    EnsureQtApplication();
    if (title_.isEmpty())
        title_ = QFileInfo(ExeName()).completeBaseName();
}

void TApplication::SetIcon(const String& fileName)
{
    // Every window without an icon of its own takes it: the forms, the message, input and error
    // boxes, the dialogs.
    QApplication::setWindowIcon(QIcon(DataFilePath(fileName)));
}

void TApplication::SetTitle(const String& title)
{
    // The caption of the layer's own boxes; a form's window shows its own caption alone.
    title_ = title;
}

String TApplication::ExeName() const
{
    if (!exeName_.isEmpty())
        return exeName_;
    return QCoreApplication::instance() ? ToWindowsPath(QCoreApplication::applicationFilePath()) : String();
}

void TApplication::AddForm(TForm* form)
{
    forms_.push_back(form);
    if (!mainForm_)
        mainForm_ = form;
}

void TApplication::RemoveForm(TForm* form)
{
    forms_.erase(std::remove(forms_.begin(), forms_.end(), form), forms_.end());
    if (mainForm_ == form)
        mainForm_ = nullptr;
}

void TApplication::Run()
{
    EnsureQtApplication();
    running_ = true;
    HandleEvent([this] {
        if (mainForm_ && !Terminated())
            mainForm_->Show();
    });
    // The quit message may have been posted before the loop started (it ends the loop at once).
    if (!Terminated())
        QCoreApplication::exec();
    running_ = false;
    terminated_ = true;
}

bool TApplication::Terminated() const
{
    return terminated_ || QuitPosted();
}

void TApplication::Terminate()
{
    terminated_ = true;
    if (running_)
        QCoreApplication::exit(0);
}

void TApplication::ProcessMessages()
{
    QCoreApplication::processEvents();
}

void TApplication::ShowException(const Exception& e)
{
    Dialogs().Error(title_, e.Message());
}

void TApplication::ShowException(const std::exception& e)
{
    if (auto* ours = dynamic_cast<const Exception*>(&e))
        ShowException(*ours);
    else
        Dialogs().Error(title_, String::fromUtf8(e.what()));
}

bool TApplication::HandleEvent(const std::function<void()>& handler)
{
    try {
        handler();
        return true;
    } catch (const Exception& e) {
        ShowException(e);
    } catch (const std::exception& e) {
        ShowException(e);
    }
    return false;
}

// ---- screen and mouse ----------------------------------------------------------------------

int TScreen::Width() const
{
    EnsureQtApplication();
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().width() : 800;
}

int TScreen::Height() const
{
    EnsureQtApplication();
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().height() : 600;
}

TPoint TMouse::CursorPos() const
{
    EnsureQtApplication();
    const QPoint p = QCursor::pos();
    return {p.x(), p.y()};
}

void TMouse::SetCursorPos(TPoint p)
{
    EnsureQtApplication();
    QCursor::setPos(p.X, p.Y);
}
