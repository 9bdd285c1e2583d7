#pragma once

#include <QString>

class QImage;
class QWidget;

namespace Screenshots {
// Saves the widget's window as <CORVAN_SCREENSHOT_DIR>/<name>.png when that
// variable names a folder (made when missing), so a person can look at every
// screen after a run. Returns the file's path; empty when the variable is
// unset or the picture could not be written.
QString save(QWidget *widget, const QString &name);
// The same for a drawn image (badges, icons, shapes), saved as it is.
QString saveImage(const QImage &image, const QString &name);
// The window as <name> and again as <name>-dark with the application
// switched to the dark palette of DarkPalette.h (put back afterwards).
void saveLightAndDark(QWidget *window, const QString &name);
} // namespace Screenshots
