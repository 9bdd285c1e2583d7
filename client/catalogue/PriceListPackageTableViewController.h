#pragma once

#include "catalogue/PriceListPackageTableViewController_DataObject.h"
#include "uilists/KRTableViewControllerOf.h"

#include <optional>

class KRSortTypeAndOrderPopUpButton;
class QToolButton;

// Every package with its group and grand total, live: searched by name,
// group and total, sorted by name, group or row ID.
class PriceListPackageTableViewController
    : public KRTableViewControllerOf<PriceListPackageTableViewController_DataObject>
{
    Q_OBJECT

public:
    explicit PriceListPackageTableViewController(QObject *parent = nullptr);
    ~PriceListPackageTableViewController() override;

    // The package of the selected row; none without a selection.
    std::optional<CorvanPriceListPackage> selectedPriceListPackage() const;

    void refreshInterface() override;
    void loadSortButton() override;
    void setCurrentLanguageCode(const QString &languageCode) override;
    QList<Predicate> predicateTemplates() const override;

    // The add command: the shared package insert sheet, reset, as a sheet on
    // the list's window; the new package arrives through the live query.
    void showPriceListPackageInsertPanel();
    QToolButton *addButton() const { return m_addButton; }
    // Shows the add button as showAddButton says (a picker only picks) and
    // enables it for a member who may edit the price lists.
    void updateButtons();

signals:
    void selectedPriceListPackageChanged();

protected:
    void loadView() override;

private:
    KRSortTypeAndOrderPopUpButton *m_sortButton = nullptr;
    QToolButton *m_addButton = nullptr;
};
