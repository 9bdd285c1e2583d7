#pragma once

#include "contacts/AllergiesEditorViewController.h"
#include "contacts/EditorPopoverController.h"
#include "records/CorvanPerson.h"
#include "ui/TextViewWithPlaceholder.h"
#include "ui/TitledTextViewController.h"
#include "uicontrols/TextContentPopoverController.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QCheckBox;

// The popover that edits a patient's allergies. Only its OK stores
// anything (return code 1); Cancel and Escape close it with 0. A click
// elsewhere leaves it open, so that a glance at the chart behind it loses
// nothing typed. Its values are its content's.
class AllergiesEditorPopoverController
    : public TextContentPopoverController<EditorPopoverController, AllergiesEditorViewController>
{
    Q_OBJECT

public:
    using TextContentPopoverController::TextContentPopoverController;

    AllergiesEditorViewController *popoverAllergiesEditorViewController() const { return textContent(); }
    bool allergyStatusConfirmed() const;
    void setAllergyStatusConfirmed(bool confirmed);

    bool popoverShouldClose(ResizingPopover *popover) override;

    // What the chart's pages and the contact header do with it: fills it
    // from the person as read, shows it at the centre of the sender and, on
    // OK, writes the trimmed text (none when blank) and the check into the
    // person's row, guarded by that person as read when the popover opened:
    // a change another workstation made meanwhile is not overwritten, and
    // the refusal is reported with "Execution Error". done hears the row as
    // stored, or none when nothing was written (cancelled, unchanged or
    // refused; the caller then reads the row again).
    using Done = std::function<void(std::optional<CorvanPerson> stored)>;
    void editAllergiesOfPerson(const CorvanPerson &person, QWidget *sender, Done done = {});

signals:
    // The OK's write was refused (the row changed elsewhere) or failed, and
    // the person was told: the shown row is stale.
    void writeRefused();
};
