#pragma once

#include <QColor>

class QFormLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The layout of the contact panels: a bold title line, the panel's own rows
// (a form of labelled fields, or any widget put in between), and Cancel and
// the default accept button at the bottom right. Texts are plain text and
// set by the panel in its language.
struct ContactPanelForm
{
    QVBoxLayout *layout = nullptr;
    QLabel *titleLabel = nullptr;
    QFormLayout *form = nullptr;
    QPushButton *acceptButton = nullptr;
    QPushButton *cancelButton = nullptr;

    // Lays the panel out; the title's text is the caller's.
    static ContactPanelForm build(QWidget *panel);
    // A label that shows its text as plain text.
    static QLabel *plainLabel(QWidget *parent);
    // A form row: a new plain label for the field; answers the label.
    QLabel *addRow(QWidget *field) const;
    // Shows the label in the colour; an invalid colour gives it back the
    // palette of its window (light or dark).
    static void setLabelColor(QLabel *label, const QColor &color);
};
