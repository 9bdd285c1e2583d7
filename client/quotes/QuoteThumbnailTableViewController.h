#pragma once

#include "uilists/KRThumbnailTableViewController.h"

class PatientQuoteTableViewController;

// The narrow list beside the patient's quotes: one line per quote (number,
// date, total), the quotes the quote list shows in its order, one selection
// for both; the delete key asks to delete the selected quotes as the quote
// list does.
class QuoteThumbnailTableViewController : public KRThumbnailTableViewController
{
    Q_OBJECT

public:
    explicit QuoteThumbnailTableViewController(QObject *parent = nullptr);
    ~QuoteThumbnailTableViewController() override;

    PatientQuoteTableViewController *patientQuoteTableViewController() const;
    void setPatientQuoteTableViewController(PatientQuoteTableViewController *list);

protected:
    void loadView() override;
    void deleteInController() override;
};
