/*
 * Answers a check-box alert through plain runModal, reporting the box unticked.
 */
#include "ui/AlertPresenter.h"

AlertPresenter::~AlertPresenter() = default;

AlertPresenter::Answer AlertPresenter::runModalWithCheckBox(const Alert &alert, const QString &, QWidget *)
{
    return {runModal(alert), false};
}
