/*
 * Shows alerts as Qt message boxes, either blocking until a button is chosen or returning at once
 * and passing the choice to a callback.
 */
#pragma once

#include "ui/AlertPresenter.h"

#include <QString>

#include <functional>

class QWidget;

// The presenter of the program: Qt message boxes.
class MessageBoxAlertPresenter : public AlertPresenter
{
public:
    int runModal(const Alert &alert) override;
    Answer runModalWithCheckBox(const Alert &alert, const QString &suppressionButtonTitle,
                                QWidget *accessoryView) override;
    void beginSheetModal(const Alert &alert, QWidget *window,
                         std::function<void(int response)> block) override;
};
