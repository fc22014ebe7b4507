#pragma once
// What a user does at the keyboard and with the mouse, delivered as Qt delivers it: QTest key
// events to the widget that holds the keyboard focus, QTest mouse clicks on the real widgets
// (a grid's viewport, a navigator's button, a speed button).
#include "ui/DBCtrls.h"
#include "ui/DBGrids.h"
#include "ui/Forms.h"

#include <QWidget>

namespace user {

// The form's window becomes the active one, as after a click on its title bar.
void Activate(TForm* form);
// The widget that takes the keys now; nullptr when none has the focus.
QWidget* FocusWidget();
// Each character as a key press and release to the widget with the focus.
void Type(const String& text);
void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// A left click in the middle of a control.
void Click(TControl* control);
// A left click on a cell of the grid (scrolled into view first, as a user would).
void ClickCell(TDBGrid* grid, int column, int row);
// A left click on one of the navigator's buttons.
void ClickButton(TDBNavigator* navigator, TNavigateBtn button);

}  // namespace user
