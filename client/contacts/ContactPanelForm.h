#pragma once

#include <QColor>

class QFormLayout;
class QLabel;
class QVBoxLayout;
class QWidget;

// The layout of the contact panels: a bold title line and the panel's own
// rows (a form of labelled fields, or any widget put in between); the panel
// adds its sheet buttons below. Texts are plain text and set by the panel in
// its language.
struct ContactPanelForm
{
    QVBoxLayout *layout = nullptr;
    QLabel *titleLabel = nullptr;
    QFormLayout *form = nullptr;

    // Lays the panel out; the title's text is the caller's.
    static ContactPanelForm build(QWidget *panel);
    // A form row: a new plain label for the field; answers the label.
    QLabel *addRow(QWidget *field) const;
    // Shows the label in the colour; an invalid colour gives it back the
    // palette of its window (light or dark).
    static void setLabelColor(QLabel *label, const QColor &color);
};
