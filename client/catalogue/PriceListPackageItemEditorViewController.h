#pragma once

#include "catalogue/CatalogueEditorViewController.h"
#include "database/QDTypedQuery.h"
#include "records/CorvanPriceListPackageItem.h"

#include <optional>

class CorvanPriceListPackageItemResult;
class QLabel;
class QLineEdit;
class QPushButton;

// The units of one package item. It follows the item's row while open:
// units typed here stay over a change made elsewhere (and a change of the
// other columns made elsewhere is kept), and Accept writes the units alone,
// guarded by the row as last read. Units are whole numbers of at least 1.
class PriceListPackageItemEditorViewController : public CatalogueEditorViewController
{
    Q_OBJECT

public:
    explicit PriceListPackageItemEditorViewController(QObject *parent = nullptr);
    ~PriceListPackageItemEditorViewController() override;

    const std::optional<CorvanPriceListPackageItem> &currentPriceListPackageItem() const { return m_current; }
    void setCurrentPriceListPackageItem(const std::optional<CorvanPriceListPackageItem> &item);
    const std::optional<CorvanPriceListPackageItem> &fetchedPriceListPackageItem() const { return m_fetched; }
    std::optional<qint32> units() const { return m_units; }
    // What the units field holds: a whole number of at least 1, or none.
    void setUnitsText(const QString &text);

    bool canAccept() const override;
    bool saveChangesToDatabase() override;

    void refreshInterface() override;
    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    QLineEdit *unitsField() const { return m_unitsField; }

protected:
    void loadView() override;

private:
    void rowsArrived();
    void showValues();

    std::optional<CorvanPriceListPackageItem> m_current;
    std::optional<CorvanPriceListPackageItem> m_fetched;
    std::optional<qint32> m_units = 1;
    bool m_unitsTyped = false;
    QDTypedQuery<CorvanPriceListPackageItemResult> m_viewQuery;
    QLabel *m_unitsLabel = nullptr;
    QLineEdit *m_unitsField = nullptr;
};
