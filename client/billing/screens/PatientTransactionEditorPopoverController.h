#pragma once

#include "records/CorvanPatientTransaction.h"
#include "ui/KRPopoverController.h"

#include <optional>

class PatientTransactionEditorViewController;

// The transaction editor in a popover that stays open until the editor's OK
// or Cancel (it follows the database while open).
class PatientTransactionEditorPopoverController : public KRPopoverController
{
    Q_OBJECT

public:
    explicit PatientTransactionEditorPopoverController(QObject *parent = nullptr);
    ~PatientTransactionEditorPopoverController() override;

    std::optional<CorvanPatientTransaction> currentPatientTransaction() const;
    void setCurrentPatientTransaction(const std::optional<CorvanPatientTransaction> &transaction);
    PatientTransactionEditorViewController *popoverPatientTransactionEditorViewController() const
    {
        return m_editor;
    }

private:
    PatientTransactionEditorViewController *m_editor = nullptr;
};
