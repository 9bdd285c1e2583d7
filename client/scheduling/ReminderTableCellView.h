#pragma once

#include "uilists/KRTableRowView.h"

#include <QHash>
#include <QImage>
#include <QPointer>
#include <QRect>

#include <memory>

class KRTableViewController;
class ReminderTableViewController;
class ReminderTableViewController_DataObject;
class QFont;

// One reminder drawn as a sticky note: a pale yellow card with a soft,
// curled shadow (its bottom edge raised in the middle, so the shadow is
// deepest at the lower corners) and, when selected, a halo. The header lines
// (number and personal flag, remind-on, staff member, chart) and the note's
// text are drawn as plain text; clicks on them start the list's edits.
//
// The shadow and the halo are blurred images made once per note size and
// kept, so scrolling only copies them. On paper (a paged device) the card is
// drawn without shadow and halo.
class ReminderTableCellView : public KRTableRowView
{
public:
    // Where the parts of a note lie inside its row rectangle.
    struct Layout
    {
        QRect card;
        QRect number;
        QRect personal;
        QRect remindOn;
        QRect staff;
        QRect chart;
        QRect copyToHistory;
        QRect note;
        QRect footer;
    };
    // The margins around the card (room for the shadow) and inside it.
    static constexpr int Margin = 16;
    static constexpr int Padding = 10;

    ReminderTableCellView(ReminderTableViewController *list, QObject *parent);

    static Layout layout(const QRect &rowRect, const QFont &font,
                         const ReminderTableViewController_DataObject &row);
    // The height that fits the row at the width: the card's header lines,
    // the note's wrapped text (at least one line) and the footer, with the
    // margins.
    static int estimatedViewHeightForDataObject(const ReminderTableViewController_DataObject &row, int width,
                                                const QFont &font);
    // Draws the note into the rectangle; selected adds the halo. Shadow and
    // halo only on screen.
    void drawNote(QPainter *painter, const QRect &rect, const QPalette &palette, const QFont &font,
                  const ReminderTableViewController_DataObject &row, bool selected) const;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    // The reminder the list's model shows at the index (the row a delegate
    // draws); null without a list or row.
    static std::shared_ptr<ReminderTableViewController_DataObject> rowAt(const KRTableViewController *list,
                                                                         const QModelIndex &index);

    static QColor noteColor(const QPalette &palette);
    static QColor noteTextColor(const QPalette &palette);
    // How many shadow images were made (each is kept for its size).
    int shadowImagesMade() const { return m_shadowImagesMade; }

private:
    QImage shadowImage(const QSize &size, const QColor &color) const;
    QImage haloImage(const QSize &size, const QColor &color) const;

    QPointer<ReminderTableViewController> m_list;
    mutable QHash<quint64, QImage> m_shadows;
    mutable QHash<quint64, QImage> m_halos;
    mutable int m_shadowImagesMade = 0;
};
