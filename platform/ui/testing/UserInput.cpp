/*
 * Drives the program's Qt widgets through QTest, as a user would: windows are activated, keys go
 * to the widget with the focus, and clicks land in the middle of a control, a grid cell or a
 * navigator button. Each helper reports a missing focus, cell or button as a test failure.
 */
#include "UserInput.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace user {

void Activate(TForm* form)
{
    QWidget* window = form->Widget()->window();
    window->show();
    window->activateWindow();
    // The offscreen platform may keep a window that was hidden and shown again for active
    // without telling the application: make it the application's active window then.
    if (!QTest::qWaitForWindowActive(window) || QApplication::activeWindow() != window)
        QApplication::setActiveWindow(window);
    EXPECT_EQ(QApplication::activeWindow(), window) << "the window does not become active";
}

QWidget* FocusWidget()
{
    return QApplication::focusWidget();
}

namespace {

// The key code Qt gives a character typed on the keyboard.
Qt::Key KeyOf(QChar ch)
{
    if (ch == u' ')
        return Qt::Key_Space;
    // Qt's key codes for letters are their upper-case code points, so 'a' and 'A' both give the
    // same key; the event's text still carries the character as typed.
    return Qt::Key(ch.toUpper().unicode());
}

}  // namespace

void Type(const String& text)
{
    for (QChar ch : text) {
        QWidget* focus = FocusWidget();
        // With no focus, ASSERT_NE returns from Type and the remaining characters are dropped.
        ASSERT_NE(focus, nullptr) << "no widget has the keyboard focus";
        QTest::sendKeyEvent(QTest::Click, focus, KeyOf(ch), String(ch), Qt::NoModifier);
    }
}

void Press(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget* focus = FocusWidget();
    ASSERT_NE(focus, nullptr) << "no widget has the keyboard focus";
    QTest::keyClick(focus, key, modifiers);
}

void Click(TControl* control)
{
    QWidget* widget = control->Widget();
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

void ClickCell(TDBGrid* grid, int column, int row)
{
    // The grid's widget must be a QTableView, whose model row and column address the cell.
    auto* view = qobject_cast<QTableView*>(grid->Widget());
    ASSERT_NE(view, nullptr);
    const QModelIndex cell = view->model()->index(row, column);
    ASSERT_TRUE(cell.isValid()) << "the grid has no cell " << column << ", " << row;
    // Scrolling first keeps visualRect inside the viewport, which is where the click is delivered.
    view->scrollTo(cell);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(cell).center());
}

void ClickButton(TDBNavigator* navigator, TNavigateBtn button)
{
    for (QAbstractButton* b : navigator->Widget()->findChildren<QAbstractButton*>())
        if (b->toolTip() == navigator->Hints(button)) {
            ASSERT_TRUE(b->isVisible()) << "the button is hidden";
            QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
            return;
        }
    FAIL() << "the navigator has no such button";
}

}  // namespace user
