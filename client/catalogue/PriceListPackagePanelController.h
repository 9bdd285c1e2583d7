#pragma once

#include "ui/KRWindowController.h"

#include <QPointer>

class PriceListPackageBrowserViewController;

// The window of the office's packages: the package browser (packages beside
// the items of the chosen one), whose package list adds new packages through
// the package insert sheet. Shown through the shared instance from the
// Tools menu.
class PriceListPackagePanelController : public KRWindowController
{
    Q_OBJECT

public:
    explicit PriceListPackagePanelController(QObject *parent = nullptr);
    ~PriceListPackagePanelController() override;

    PriceListPackageBrowserViewController *priceListPackageBrowserViewController() const { return m_browser; }
    QWidget *holderView() const { return m_holderView; }
    void setCurrentLanguageCode(const QString &languageCode) override;

protected:
    void loadWindow() override;

private:
    PriceListPackageBrowserViewController *m_browser = nullptr;
    QPointer<QWidget> m_holderView;
};
