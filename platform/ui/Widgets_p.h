#pragma once
// Inside the layer: the Qt widgets behind the controls.
#include "Controls.h"

#include <QColor>
#include <QObject>
#include <QScrollArea>
#include <QWidget>

class QLocale;
class QProcessEnvironment;

class TForm;

QColor ToQColor(TColor color);

// A widget that the layer paints itself (labels, speed buttons, bevels, images, panels, gauges).
class PaintedWidget : public QWidget {
public:
    explicit PaintedWidget(std::function<void(QPainter&)> paint) : paint_(std::move(paint)) {}

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::function<void(QPainter&)> paint_;
};

// Brings Qt's input and resize events of a control's widget to the control, through the
// application's one dispatcher.
class ControlEventFilter : public QObject {
public:
    explicit ControlEventFilter(TControl* control) : control_(control) {}
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TControl* control_;
};

// A form's window: a scroll area whose content widget is the client area.
class FormWindow : public QScrollArea {
public:
    explicit FormWindow(TForm* form);
    QWidget* Client() const { return client_; }
    // The client area fills the window and is at least this large (the extent of its controls).
    void SetClientMinimum(int width, int height);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool event(QEvent* event) override;

private:
    TForm* form_;
    QWidget* client_;
};

// Runs a handler for an event that Qt delivered (the error box on an exception).
void Dispatch(const std::function<void()>& handler);
TShiftState ShiftFromQt(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons = Qt::NoButton);
void RaiseWidget(QWidget* widget);
// The platform to run on where the windows must keep the places they ask for: X11 through
// XWayland on a Wayland session with an X display, unless the user chose a platform; empty
// where Qt's own choice holds.
String PlatformForPlacedWindows(const QProcessEnvironment& environment);
// Makes sure the Qt application object exists (created once per process).
void EnsureQtApplication();
// Installs Qt's own translations of its standard dialogs when the locale's language is Bulgarian;
// true when they were found and installed.
bool LoadStandardDialogTranslations(const QLocale& locale);
