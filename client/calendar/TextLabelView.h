#pragma once

#include "calendar/ClickCounter.h"

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <optional>

class QMouseEvent;

// One centred text on a background colour, sending doubleClicked on the
// release of a second click (click count exactly 2) inside it. The calendar
// shows its notices with it: a day without open columns, an office without
// a location.
//
// The text is plain: its colour is taken when it is set (the control text
// colour on the control background, else the contrasting colour of the
// background), so a later background keeps the old text's colour.
class TextLabelView : public QWidget
{
    Q_OBJECT

public:
    explicit TextLabelView(QWidget *parent = nullptr);

    // None leaves the view unfilled.
    std::optional<QColor> backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(std::optional<QColor> color);

    // The text as set, null for none.
    QString string() const { return m_text; }
    void setString(const QString &text);
    QColor textColor() const { return m_textColor; }
    QFont textFont() const { return m_font; }

signals:
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    std::optional<QColor> m_backgroundColor;
    QColor m_controlColor;
    QString m_text;
    QColor m_textColor;
    QFont m_font;
    ClickCounter m_clicks;
};
