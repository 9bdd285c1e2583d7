#pragma once

#include "ui/KRWindowController.h"

#include <QPointer>

class PriceListBrowserViewController;

// The window of the office's price lists (Tools' Price List): the price
// lists beside the items of the chosen one, each item with the packages
// that hold it. Shown through the shared instance.
class PriceListPanelController : public KRWindowController
{
    Q_OBJECT

public:
    explicit PriceListPanelController(QObject *parent = nullptr);
    ~PriceListPanelController() override;

    PriceListBrowserViewController *priceListBrowserViewController() const { return m_browser; }
    QWidget *holderView() const { return m_holderView; }

protected:
    void loadWindow() override;

private:
    PriceListBrowserViewController *m_browser = nullptr;
    QPointer<QWidget> m_holderView;
};
