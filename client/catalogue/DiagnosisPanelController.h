#pragma once

#include "catalogue/DiagnosisTableViewController.h"
#include "ui/KRWindowController.h"

#include <QPointer>

// The diagnosis window: the diagnosis list, with its add button for a new
// diagnosis. Shown from the Tools menu as an ordinary window, and as a sheet
// by a diagnosis pop-up's add item, which then takes the selected diagnosis.
class DiagnosisPanelController : public KRWindowController
{
    Q_OBJECT

public:
    explicit DiagnosisPanelController(QObject *parent = nullptr);
    ~DiagnosisPanelController() override;

    DiagnosisTableViewController *diagnosisTableViewController() const;
    QWidget *holderView() const { return m_holderView; }
    void setCurrentLanguageCode(const QString &languageCode) override;

protected:
    void loadWindow() override;

private:
    QPointer<DiagnosisTableViewController> m_list;
    QWidget *m_holderView = nullptr;
};
