/*
 * Puts a policy editor into a popover and passes policies on to it. The constructor creates the
 * editor and hands it straight to the base class. No pointer to it is stored here, so
 * setCurrentInsurancePolicy() looks it up again at each call.
 */
#include "insurance/InsurancePolicyEditorPopoverController.h"

#include "access/CorvanInsurancePolicyResult.h"
#include "access/CorvanQueries.h"
#include "contacts/ContactInfoViewController.h"
#include "contacts/ContactPickerButton.h"
#include "database/QDQuery.h"
#include "insurance/InsurancePolicyEditorViewController.h"
#include "records/RecordMerge.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "ui/SheetButtons.h"
#include "ui/Window.h"
#include "uicontrols/DatePickerButton.h"
#include "uicontrols/KRDatePicker.h"
#include "uiimages/CorvanColors.h"
#include "uistrings/CorvanStringAdditions.h"
#include "validation/RecordValidation.h"
#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The popover.

InsurancePolicyEditorPopoverController::InsurancePolicyEditorPopoverController(QObject *parent)
    : InsuranceEditorPopoverController(create<InsurancePolicyEditorViewController>(), parent)
{ }

void InsurancePolicyEditorPopoverController::setCurrentInsurancePolicy(
    const std::optional<CorvanInsurancePolicy> &policy)
{
    // Without an editor the policy is dropped, not kept for later.
    if (InsurancePolicyEditorViewController *editor = popoverInsurancePolicyEditorViewController())
        editor->setCurrentInsurancePolicy(policy);
}

InsurancePolicyEditorViewController *
InsurancePolicyEditorPopoverController::popoverInsurancePolicyEditorViewController() const
{
    // The cast gives null for a missing editor and for one of another class, so callers must test
    // the result.
    return editorAs<InsurancePolicyEditorViewController>();
}
