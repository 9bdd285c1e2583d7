#pragma once

#include <QString>

class QWidget;

namespace Screenshots {
// Saves the widget's window as <CORVAN_SCREENSHOT_DIR>/<name>.png when that
// variable names a folder (made when missing), so a person can look at every
// screen after a run. Returns the file's path; empty when the variable is
// unset or the picture could not be written.
QString save(QWidget *widget, const QString &name);
} // namespace Screenshots
