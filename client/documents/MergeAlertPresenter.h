#pragma once

#include "documents/MergeAlerts.h"

// The program's merge alerts: each is handed to the main thread and shown
// there modally through the alert service, title and text from the text
// catalogue in its current language, with one OK button. The merge that
// posts one goes on at once; a printout's merge runs on a worker thread.
class MergeAlertPresenter : public MergeAlerts
{
public:
    void postAlert(const QString &titleKey, const QString &textKey,
                   const QStringList &arguments = {}) override;
};
