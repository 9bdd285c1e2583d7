/*
 * Shows one line in a single label and turns the pointer's enter and leave events into
 * mouseInsideChanged, which the table controller uses for its selection. setLine can be called
 * again with either kind of text, so each branch sets the format, link and interaction properties
 * in full.
 */
#include "contacts/ContactDetailTableRowView.h"

#include "contacts/ContactDetailTableViewController.h"
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

ContactDetailTableRowView::ContactDetailTableRowView(QWidget *parent)
    : QWidget(parent)
    , m_label(new QLabel(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->addWidget(m_label);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    // Ignored drops the text's own width from the layout, so a long line does not force the table
    // wider.
    m_label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ContactDetailTableRowView::setMouseInside(bool mouseInside)
{
    // Signals only on a real change, so a repeated enter does not select the row again.
    if (m_mouseInside == mouseInside)
        return;
    m_mouseInside = mouseInside;
    emit mouseInsideChanged(mouseInside);
}

void ContactDetailTableRowView::setLine(const ContactDetailTableViewController_DataObject &line,
                                        const QFont &font)
{
    m_label->setFont(font);
    if (const auto *text = std::get_if<QString>(&line.infoString)) {
        // Record text is never read as markup.
        m_label->setTextFormat(Qt::PlainText);
        m_label->setOpenExternalLinks(false);
        m_label->setTextInteractionFlags(Qt::NoTextInteraction);
        m_label->setText(*text);
        return;
    }
    // toHtml escapes the record's text and makes anchors of http, https and
    // mailto targets only.
    m_label->setTextFormat(Qt::RichText);
    m_label->setOpenExternalLinks(true);
    m_label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    m_label->setText(std::get<AttributedString>(line.infoString).toHtml());
}

void ContactDetailTableRowView::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    setMouseInside(true);
}

void ContactDetailTableRowView::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    setMouseInside(false);
}
