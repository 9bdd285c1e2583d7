#pragma once

#include "uilists/KRThumbnailTableViewController.h"

class ReminderTableViewController;

// The compact list beside the notes: one line per reminder, the same rows
// as the reminder list (filtered and sorted as there), its selection the
// same. Selecting one reminder here scrolls the notes to it; the delete key
// deletes through the reminder list, after its question.
class ReminderThumbnailTableViewController : public KRThumbnailTableViewController
{
    Q_OBJECT

public:
    explicit ReminderThumbnailTableViewController(QObject *parent = nullptr);
    ~ReminderThumbnailTableViewController() override;

    ReminderTableViewController *reminderTableViewController() const;
    void setReminderTableViewController(ReminderTableViewController *list);
    void setCurrentLanguageCode(const QString &languageCode) override;

protected:
    void loadView() override;
    void scrollControllerToDataObject(const std::shared_ptr<KRDataObject> &row) override;
    void deleteInController() override;
};
