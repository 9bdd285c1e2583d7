#pragma once

#include "catalogue/PriceListPackageEditorPopoverController.h"
#include "catalogue/PriceListPackageGroupPickerPopoverController.h"
#include "catalogue/PriceListPackageItemTableViewController.h"
#include "catalogue/PriceListPackageTableViewController_DataObject.h"
#include "records/CorvanPriceListPackageGroup.h"
#include "uilists/KRTableViewControllerOf.h"

#include <QList>
#include <QString>

#include <QPointer>
#include <functional>

#include <optional>

class KRSortTypeAndOrderPopUpButton;
class QDError;
class QMimeData;
class QPushButton;
class QMenu;
class QToolButton;
class TemplatePrintout;

// Every package with its group and grand total, live: searched by name,
// group and total, sorted by name, group or row ID. Its writes (rename,
// regroup, duplicate, delete, items dropped on a package) check the right
// to edit the price lists themselves and report a refusal.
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
    // Another server's data layer: a new query there, as on a refresh.
    void resetPanel() override;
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

    // Packages kept out of the list (those without a row ID are ignored).
    void setPriceListPackagesToHide(const QList<CorvanPriceListPackage> &packages);
    const QList<CorvanPriceListPackage> &priceListPackagesToHide() const { return m_toHide; }

    // A new package named "<name> Copy" in the same group with copies of
    // every item and its units, all or nothing.
    bool duplicatePriceListPackage(const std::optional<CorvanPriceListPackage> &package,
                                   QDError *error = nullptr);
    void duplicateSelectedPriceListPackage();
    // Deletes the package with its items (one statement: the items go with
    // their package).
    bool deletePriceListPackage(const CorvanPriceListPackage &package, QDError *error = nullptr);
    // Asks, then deletes the selected package; a refusal is shown.
    void deleteSelectedPriceListPackage();
    // Files the package under the group (none: under no group), guarded by
    // the package as read; the same group writes nothing.
    bool setGroupOfPriceListPackage(const CorvanPriceListPackage &package,
                                    const std::optional<CorvanPriceListPackageGroup> &group,
                                    QDError *error = nullptr);
    void showPriceListPackageGroupingPickerPopover(QWidget *sender);
    void showPriceListPackageEditorPopover(QWidget *sender);

    // Drops of dragged price-list items on a package row.
    bool canDropData(const QMimeData *data, int row) const;
    bool dropData(const QMimeData *data, int row);

    // The package-list templates' menu; a chosen template asks for the
    // group in the print selector sheet once its file is here, then merges
    // the packages the list shows at that moment (of that group) in their
    // order.
    QToolButton *printoutButton() const { return m_printoutButton; }
    TemplatePrintout *printout() const { return m_printout; }
    // The packages a printout for the group (none: every group) merges.
    QList<CorvanPriceListPackage>
    packagesToPrint(const std::optional<CorvanPriceListPackageGroup> &group) const;

    QPushButton *editButton() const { return m_editButton; }
    QPushButton *groupButton() const { return m_groupButton; }
    QPushButton *duplicateButton() const { return m_duplicateButton; }
    QPushButton *deleteButton() const { return m_deleteButton; }
    PriceListPackageEditorPopoverController *priceListPackageEditorPopoverController() const
    {
        return m_editor;
    }
    PriceListPackageGroupPickerPopoverController *priceListPackageGroupPickerPopoverController() const
    {
        return m_groupPicker;
    }

signals:
    void selectedPriceListPackageChanged();

protected:
    void loadView() override;
    KRDataSourceArrayController *createDataSource() override;

private:
    // A new view query on the current data layer.
    void followRows();
    // The package items' writes, without a view of their own.
    PriceListPackageItemTableViewController *itemWriter();

    KRSortTypeAndOrderPopUpButton *m_sortButton = nullptr;
    QToolButton *m_addButton = nullptr;
    void printAfterChoosingGroup(
        const QString &templatePath, const QString &languageCode,
        std::function<void(std::function<QString(const QString &, const QString &)>)> run);

    QToolButton *m_printoutButton = nullptr;
    QMenu *m_printoutMenu = nullptr;
    TemplatePrintout *m_printout = nullptr;
    QPushButton *m_editButton = nullptr;
    QPushButton *m_groupButton = nullptr;
    QPushButton *m_duplicateButton = nullptr;
    QPushButton *m_deleteButton = nullptr;
    QPointer<PriceListPackageEditorPopoverController> m_editor;
    QPointer<PriceListPackageGroupPickerPopoverController> m_groupPicker;
    QList<CorvanPriceListPackage> m_toHide;
    QPointer<PriceListPackageItemTableViewController> m_itemWriter;
};
