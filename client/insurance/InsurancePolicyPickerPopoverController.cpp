/*
 * Wraps the policy picker in a popover: it reads the choice back through the picker, but sets a
 * selection directly on the picker's list.
 */
#include "insurance/InsurancePolicyPickerPopoverController.h"

#include "contacts/ContactInfoViewController.h"
#include "insurance/InsurancePolicyPickerViewController.h"
#include "insurance/InsurancePolicyTableViewController.h"
#include "text/LocalizedStrings.h"
#include "ui/Window.h"
#include "uilists/KRTableView.h"
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// The picker's popover.

InsurancePolicyPickerPopoverController::InsurancePolicyPickerPopoverController(QObject *parent)
    : KRPopoverController(parent)
{
    m_picker = create<InsurancePolicyPickerViewController>(this);
    setPopoverViewController(m_picker);
}

InsurancePolicyPickerPopoverController::~InsurancePolicyPickerPopoverController()
{
    // The close comes first, while the picker is still the popover's content; this body also runs
    // before the base class's own destructor.
    closeWithReturnCode(Cancel);
    setPopoverViewController(nullptr);
}

std::optional<CorvanInsurancePolicy> InsurancePolicyPickerPopoverController::selectedInsurancePolicy() const
{
    return m_picker->selectedInsurancePolicy();
}

void InsurancePolicyPickerPopoverController::selectItemWithRowID(std::optional<qint64> rowID)
{
    InsurancePolicyTableViewController *list = m_picker->insurancePolicyTableViewController();
    // An absent row ID becomes an empty list of IDs, so no policy is asked for.
    list->selectItemsWithRowIDs(rowID ? QList<qint64> {*rowID} : QList<qint64>(), false);
}
