#pragma once

#include "media/OpenPanelPresenter.h"

#include <QStringList>

class QWidget;

// The presenter of the program: Qt file dialogs.
class FileDialogOpenPanelPresenter : public OpenPanelPresenter
{
public:
    QStringList runModal(const Request &request, QWidget *window) override;
};
