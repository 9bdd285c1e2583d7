#pragma once

#include "ui/KRWindowController.h"

#include <QPointer>

class LocalizedDiagnosisNameTableViewController;

// The window of the names of one diagnosis in further languages. The
// diagnosis list takes the shared instance, sets the diagnosis on its list
// and runs it as a sheet on its own window.
class LocalizedDiagnosisNamePanelController : public KRWindowController
{
    Q_OBJECT

public:
    explicit LocalizedDiagnosisNamePanelController(QObject *parent = nullptr);
    ~LocalizedDiagnosisNamePanelController() override;

    LocalizedDiagnosisNameTableViewController *localizedDiagnosisNameTableViewController() const
    {
        return m_list;
    }
    QWidget *holderView() const { return m_holderView; }
    void setCurrentLanguageCode(const QString &languageCode) override;

protected:
    void loadWindow() override;

private:
    QPointer<LocalizedDiagnosisNameTableViewController> m_list;
    QWidget *m_holderView = nullptr;
};
