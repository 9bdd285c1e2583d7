#pragma once

#include "records/CorvanScheduleColumn.h"

#include <QWidget>

class ContactPickerButton;
class QLabel;
class QLineEdit;

// The fields of one schedule column, shared by the insert sheet and the
// editor: its label and its location, chosen with the location picker.
class ScheduleColumnForm : public QWidget
{
    Q_OBJECT

public:
    explicit ScheduleColumnForm(QWidget *parent = nullptr);

    // Shows the column (none: empty and disabled) without reporting an edit.
    void showRecord(const CorvanScheduleColumn *column);
    // Copies the person's fields into the column.
    void applyTo(CorvanScheduleColumn &column) const;
    void retranslate();

    QLineEdit *labelField() const { return m_labelField; }
    // The location picker's button (contact kind 2); its title follows the
    // chosen location's row.
    ContactPickerButton *locationButton() const { return m_locationButton; }
    QLabel *labelLabel() const { return m_labelLabel; }
    QLabel *locationLabel() const { return m_locationLabel; }

signals:
    void edited();

private:
    QLabel *m_labelLabel;
    QLabel *m_locationLabel;
    QLineEdit *m_labelField;
    ContactPickerButton *m_locationButton;
};
