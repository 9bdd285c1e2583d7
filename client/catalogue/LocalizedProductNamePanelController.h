#pragma once

#include "ui/KRWindowController.h"

#include <QPointer>

class LocalizedProductNameTableViewController;

// The window of the names of one product in further languages. The
// product list takes the shared instance, sets the product on its list
// and runs it as a sheet on its own window.
class LocalizedProductNamePanelController : public KRWindowController
{
    Q_OBJECT

public:
    explicit LocalizedProductNamePanelController(QObject *parent = nullptr);
    ~LocalizedProductNamePanelController() override;

    LocalizedProductNameTableViewController *localizedProductNameTableViewController() const
    {
        return m_list;
    }
    QWidget *holderView() const { return m_holderView; }
    void setCurrentLanguageCode(const QString &languageCode) override;

protected:
    void loadWindow() override;

private:
    QPointer<LocalizedProductNameTableViewController> m_list;
    QWidget *m_holderView = nullptr;
};
