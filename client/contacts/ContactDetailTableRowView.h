#pragma once

#include "contacts/ContactDetailTableViewController_DataObject.h"

#include <QWidget>

class QEnterEvent;
class QEvent;
class QFont;
class QLabel;

// One row of the table. It selects itself while the pointer is over it (the
// table draws no selection), and its label takes clicks, so that its links
// open.
class ContactDetailTableRowView : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool mouseInside READ mouseInside WRITE setMouseInside NOTIFY mouseInsideChanged)

public:
    explicit ContactDetailTableRowView(QWidget *parent = nullptr);

    bool mouseInside() const { return m_mouseInside; }
    // Setting the same value again does nothing.
    void setMouseInside(bool mouseInside);

    QLabel *label() const { return m_label; }
    // Shows the line: plain text as plain text, linked text as escaped rich
    // text whose http, https and mailto links open.
    void setLine(const ContactDetailTableViewController_DataObject &line, const QFont &font);

signals:
    void mouseInsideChanged(bool mouseInside);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QLabel *m_label;
    bool m_mouseInside = false;
};
