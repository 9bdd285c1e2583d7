/*
 * Puts a DiagnosisTableViewController into a popover and reduces it to picking. The constructor
 * switches off adding and editing and hands double clicks to the inherited handler;
 * selectedDiagnosis reads the list's selection at the moment it is asked.
 */
#include "catalogue/DiagnosisPickerPopoverController.h"

#include "catalogue/DiagnosisTableViewController.h"

#include <QPushButton>

DiagnosisPickerPopoverController::DiagnosisPickerPopoverController(QObject *parent)
    : KRPopoverController(parent)
{
    auto *list = create<DiagnosisTableViewController>();
    list->setParent(this);
    list->setShowAddButton(false);
    // The rows show the translated names, which are edited elsewhere.
    list->setShowLocalizationButton(false);
    list->setShowLocalizationString(true);
    list->controls().addButton->hide();
    // The list's edit, delete and lookup buttons follow showAddButton only when this runs, so it
    // has to come after the flag was cleared.
    list->updateButtons();
    // Room for the translated names beside the name and the code.
    list->view()->resize(480, 380);
    setPopoverViewController(list);
    connect(list, &KRTableViewController::controllerTableViewDoubleClicked, this,
            [this](KRTableViewController *sender) { controllerTableViewDoubleClicked(sender); });
}

DiagnosisPickerPopoverController::~DiagnosisPickerPopoverController()
{
    // Closes as cancelled while the list is still the content, and only then detaches it.
    closeWithReturnCode(Cancel);
    setPopoverViewController(nullptr);
}

DiagnosisTableViewController *DiagnosisPickerPopoverController::diagnosisTableViewController() const
{
    return qobject_cast<DiagnosisTableViewController *>(popoverViewController());
}

std::optional<CorvanDiagnosis> DiagnosisPickerPopoverController::selectedDiagnosis() const
{
    DiagnosisTableViewController *list = diagnosisTableViewController();
    return list ? list->selectedDiagnosis() : std::nullopt;
}
