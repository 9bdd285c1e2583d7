#pragma once

class QObject;

namespace FirstResponder {
// What keyboard actions go to now: the focused widget (while a field is
// edited, the field itself), else the active window, else the application.
QObject *currentFirstResponder();
} // namespace FirstResponder
