#pragma once

#include <QList>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The layout of the staff panels: a bold title, one labelled text field per
// value, and OK and Cancel at the bottom (callers insert their own rows
// above the buttons with insertRow). Texts are plain text and set by the
// caller in its language.
struct FieldForm
{
    QVBoxLayout *layout = nullptr;
    QLabel *titleLabel = nullptr;
    QList<QLabel *> labels;
    QList<QLineEdit *> fields;
    QPushButton *acceptButton = nullptr;
    QPushButton *cancelButton = nullptr;

    static FieldForm build(QWidget *parent, int fieldCount);
    // An entry of nothing but blanks counts as empty.
    static bool isBlank(const QString &text);
    // Puts the widget just above the buttons.
    void insertRow(QWidget *widget) const;
};
