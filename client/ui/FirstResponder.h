#pragma once

class QObject;
class QWidget;

namespace FirstResponder {
// What keyboard actions go to now: the focused widget (while a field is
// edited, the field itself), else the active window, else the application.
QObject *currentFirstResponder();
// The focused widget of the front window: the application's focused widget
// (in a popover, the popover's), except while the active window shows a
// sheet (its menu bar took the click that made it active, and a menu may be
// open from it): then the sheet's, where the typing goes.
QWidget *focusedWidget();
} // namespace FirstResponder
