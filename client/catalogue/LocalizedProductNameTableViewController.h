#pragma once

#include "catalogue/LocalizedProductNameTableViewController_DataObject.h"
#include "chart/LocalizedNameListOf.h"

// The names of one product in further languages.
class LocalizedProductNameTableViewController
    : public LocalizedNameListOf<LocalizedProductNameKind, LocalizedProductNameTableViewController_DataObject>
{
    Q_OBJECT

public:
    explicit LocalizedProductNameTableViewController(QObject *parent = nullptr);
    ~LocalizedProductNameTableViewController() override;

    const std::optional<CorvanProduct> &currentProduct() const { return currentOwner(); }
    void setCurrentProduct(const std::optional<CorvanProduct> &product) { setCurrentOwner(product); }
    QString productButtonTitle() const { return ownerButtonTitle(); }
    std::optional<CorvanLocalizedProductName> selectedLocalizedProductName() const
    {
        return selectedLocalizedNameRecord();
    }
    void showLocalizedProductNameEditorPopover(QWidget *sender) { showLocalizedNameEditorPopover(sender); }

signals:
    void currentProductChanged();

protected:
    void announceCurrentOwner() override { emit currentProductChanged(); }
};
