#pragma once

#include "scheduling/ReminderTableViewController_DataObject.h"
#include "uilists/KRTableViewControllerOf.h"

#include <QMetaObject>
#include <QPointer>

class ReminderTableViewController;

// The compact list beside the notes: one line per reminder, the same rows
// as the reminder list (filtered and sorted as there), its selection the
// same. Selecting one reminder here scrolls the notes to it; the delete key
// deletes through the reminder list, after its question.
class ReminderThumbnailTableViewController
    : public KRTableViewControllerOf<ReminderTableViewController_DataObject>
{
    Q_OBJECT

public:
    explicit ReminderThumbnailTableViewController(QObject *parent = nullptr);
    ~ReminderThumbnailTableViewController() override;

    ReminderTableViewController *reminderTableViewController() const { return m_list; }
    void setReminderTableViewController(ReminderTableViewController *list);

protected:
    void loadView() override;

private:
    void followRows();
    void ownSelectionDidChange();
    void listSelectionDidChange();
    void listScrollingDidEnd();

    QPointer<ReminderTableViewController> m_list;
    QList<QMetaObject::Connection> m_connections;
    bool m_following = false;
};
