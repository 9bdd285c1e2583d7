#pragma once

#include <QList>
#include <QString>

class QLabel;
class QLineEdit;
class QVBoxLayout;
class QWidget;

// The layout of the staff screens: a bold title and one labelled text field
// per value. A panel adds its sheet buttons below; a view adds SheetButtons.
// Texts are plain text and set by the caller in its language.
struct FieldForm
{
    QVBoxLayout *layout = nullptr;
    QLabel *titleLabel = nullptr;
    QList<QLabel *> labels;
    QList<QLineEdit *> fields;

    static FieldForm build(QWidget *parent, int fieldCount);
    // An entry of nothing but blanks counts as empty.
    static bool isBlank(const QString &text);
};
