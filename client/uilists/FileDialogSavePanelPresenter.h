#pragma once

#include "uilists/SavePanelPresenter.h"

// The presenter of the program: Qt file dialogs.
class FileDialogSavePanelPresenter : public SavePanelPresenter
{
public:
    QString runModal(const Request &request, QWidget *window) override;
};
