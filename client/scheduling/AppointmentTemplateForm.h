#pragma once

#include "records/CorvanAppointmentTemplate.h"

#include <QColor>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QSpinBox;
class QToolButton;

// The fields of one appointment template, shared by the insert sheet and
// the editor: the reason, the default duration in minutes (with its hours
// and minutes beside it) and the colour.
class AppointmentTemplateForm : public QWidget
{
    Q_OBJECT

public:
    explicit AppointmentTemplateForm(QWidget *parent = nullptr);

    // Shows the template (none: empty and disabled) without reporting an edit.
    void showRecord(const CorvanAppointmentTemplate *record);
    // Copies the person's fields into the record.
    void applyTo(CorvanAppointmentTemplate &record) const;
    void retranslate();

    QLineEdit *reasonField() const { return m_reasonField; }
    QSpinBox *durationField() const { return m_durationField; }
    QLabel *durationText() const { return m_durationText; }
    QLabel *reasonLabel() const { return m_reasonLabel; }
    QLabel *durationLabel() const { return m_durationLabel; }
    // The colour well (the colour dialog, without alpha) and the button that
    // takes the colour away; the colour as the person left it.
    QToolButton *colorWell() const { return m_colorWell; }
    QToolButton *clearColorButton() const { return m_clearColorButton; }
    const std::optional<QColor> &color() const { return m_color; }
    void setColor(const std::optional<QColor> &color);

signals:
    void edited();

private:
    void showLabelColors(const CorvanAppointmentTemplate *record);

    QLabel *m_reasonLabel;
    QLabel *m_durationLabel;
    QLineEdit *m_reasonField;
    QSpinBox *m_durationField;
    QLabel *m_durationText;
    QLabel *m_colorLabel;
    QToolButton *m_colorWell;
    QToolButton *m_clearColorButton;
    std::optional<QColor> m_color;
    bool m_showing = false;
};
