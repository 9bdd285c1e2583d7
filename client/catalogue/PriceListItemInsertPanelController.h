#pragma once

#include "records/CorvanPriceList.h"
#include "records/CorvanProduct.h"
#include "ui/KRWindowController.h"

#include <QPointer>

#include <optional>

class PriceListItemInsertViewController;

// The sheet that adds products to a price list: it hosts the insert view,
// passes it the list, and closes with 1 once the view saved an item, with 0
// on its Cancel.
class PriceListItemInsertPanelController : public KRWindowController
{
    Q_OBJECT

public:
    explicit PriceListItemInsertPanelController(QObject *parent = nullptr);
    ~PriceListItemInsertPanelController() override;

    void resetPanelWithPriceList(const std::optional<CorvanPriceList> &priceList);
    std::optional<CorvanPriceList> currentPriceList() const;
    void setCurrentPriceList(const std::optional<CorvanPriceList> &priceList);
    std::optional<qint32> currentProductID() const;
    void setCurrentProduct(const std::optional<CorvanProduct> &product);

    PriceListItemInsertViewController *priceListItemInsertViewController() const { return m_insertView; }

protected:
    void loadWindow() override;

private:
    PriceListItemInsertViewController *m_insertView = nullptr;
    QPointer<QWidget> m_viewSpace;
};
