#pragma once

#include "ui/KRViewController.h"

#include <QVBoxLayout>
#include <QWidget>

class MetablobDiagnosisPickerPopoverController;
class MetablobProductPickerPopoverController;

namespace MetablobChecklistPickers {

// The pickers the history offers beside an event (ChartPickers): one shared
// popover of each kind, made on first use.
MetablobDiagnosisPickerPopoverController &sharedDiagnosisPicker();
MetablobProductPickerPopoverController &sharedProductPicker();

// Fills the picker's table space with a new check-list (whose rows are there
// at once: the caller sets the checks right after making the picker).
template<class List> List *makePickerChecklist(KRViewController *picker, QWidget **space)
{
    QWidget *view = picker->view();
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(8, 8, 8, 8);
    *space = new QWidget(view);
    auto *spaceLayout = new QVBoxLayout(*space);
    spaceLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(*space);
    List *list = create<List>();
    list->setParent(picker);
    list->setIsInPopover(true);
    spaceLayout->addWidget(list->view());
    view->resize(340, 380);
    return list;
}

} // namespace MetablobChecklistPickers
