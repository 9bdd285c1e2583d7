#pragma once

#include "catalogue/PriceListItemEditorPopoverController.h"
#include "catalogue/PriceListPackagePickerPopoverController.h"
#include "contacts/PersonPictureLoader.h"
#include "records/CorvanPriceList.h"
#include "records/CorvanPriceListItem.h"
#include "records/CorvanPriceListPackage.h"
#include "results/CorvanPriceListItemTableViewDataResult.h"
#include "results/CorvanSummarizedPriceListPackageItemDataResult.h"
#include "ui/RowHeightCache.h"
#include "ui/RowHeights.h"
#include "uilists/KRDataObject.h"
#include "uilists/KRTableViewControllerOf.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>

#include <memory>
#include <optional>

class CorvanQueries;
class KRSortTypeAndOrderPopUpButton;
class PriceListItemTableCellView;
class QLineEdit;
class QPushButton;

// One row of a price list's item list (also the rows of a product's
// price-list items): the product with its duration, the unit charge with its
// taxes and total, the transaction type, the collection and the comment, and
// while asked the packages that hold the item.
class PriceListItemTableViewController_DataObject
    : public KRDataObjectOf<PriceListItemTableViewController_DataObject,
                            CorvanPriceListItemTableViewDataResult>
{
public:
    using PackageItemResult = std::shared_ptr<const CorvanSummarizedPriceListPackageItemDataResult>;

    static std::optional<qint64> rowIDForResult(const CorvanPriceListItemTableViewDataResult &result);

    const CorvanPriceListItemTableViewDataResult *corvanPriceListItemTableViewDataResult() const
    {
        return result();
    }
    std::optional<CorvanPriceListItem> corvanPriceListItem() const;
    std::optional<CorvanPriceList> priceList() const;

    QString productName() const;
    bool productHasName() const;
    // The disabled text colour for "name not set"; none for a name.
    QColor productNameFontColor() const;
    // The product's own picture once its list has it, else the mark of the
    // product's type.
    QImage productImage() const;
    std::optional<qint32> productImageMetablobID() const;
    // Where the row finds the decoded pictures of its list (none: the marks).
    void setPictureSource(const PersonPictureLoader *pictures) { m_pictures = pictures; }
    QString priceListName() const;
    std::optional<QString> durationString() const;
    // "Unit Charge: 100.00"; the tax lines name the office's tax and give the
    // row's tax of one unit; the total adds the taxes present.
    QString unitChargeString() const;
    std::optional<QString> tax1String() const;
    std::optional<QString> tax2String() const;
    QString totalAmountString() const;
    QString transactionTypeString() const;
    QString toCollectString() const;
    std::optional<QString> commentString() const;
    // The unit-charge line and the tax lines whose tax is not zero.
    std::optional<QString> multilineChargesString() const;
    // Transaction type, collection and comment, pushed down to three lines.
    std::optional<QString> multilineCommentString() const;
    bool editButtonHidden() const;

    // The packages that hold the item, sorted by package name, and whether
    // the row shows them.
    const QList<PackageItemResult> &corvanSummarizedPriceListPackageItemDataResults() const
    {
        return m_packageItems;
    }
    void setCorvanSummarizedPriceListPackageItemDataResults(QList<PackageItemResult> results);
    bool showSummarizedPriceListPackageItemData() const { return m_showPackages; }
    void setShowSummarizedPriceListPackageItemData(bool show);
    // Changes whenever the packages shown change (the lines or whether they
    // show), so that the row is measured again.
    quint64 packagesStamp() const { return m_packagesStamp; }

    // The height the row's cell measured last (0 until measured).
    double bestHeight() const { return m_bestHeight; }
    void setBestHeight(double height) { m_bestHeight = height; }

    QVariant valueForKey(const QString &key) const override;
    std::optional<QStringList> csvFriendlyStringData() const override;

private:
    QString text(const char *key) const;
    QString money(const QString &prefix, const std::optional<Decimal> &value) const;

    QPointer<const PersonPictureLoader> m_pictures;
    QList<PackageItemResult> m_packageItems;
    bool m_showPackages = false;
    quint64 m_packagesStamp = 0;
    double m_bestHeight = 0;
};

// The live list of one price list's items, and the transfers of items
// between price lists: copy and move, with the replacement question when
// the target already prices a product, and the deletes. Every write checks
// the right to edit the office's price lists and runs as one unit of work.
class PriceListItemTableViewController
    : public KRTableViewControllerOf<PriceListItemTableViewController_DataObject>
{
    Q_OBJECT
    Q_PROPERTY(QString showPackageButtonTitle READ showPackageButtonTitle NOTIFY
                   showSummarizedPriceListPackageItemDataChanged)

public:
    enum TransferType { CopyTransfer = 0, MoveTransfer = 1 };

    explicit PriceListItemTableViewController(QObject *parent = nullptr);
    ~PriceListItemTableViewController() override;

    // The right to change price lists and their items, asked at the write;
    // without it the refusal is shown when asked.
    static bool canEditOfficePriceList(bool showRefusal);

    void refreshInterface() override;
    void resetPanel() override;
    void loadSortButton() override;
    void setCurrentLanguageCode(const QString &languageCode) override;
    QList<Predicate> predicateTemplates() const override;
    void queryDidUpdate(const std::shared_ptr<QDQuery> &query) override;

    const std::optional<CorvanPriceList> &currentPriceList() const { return m_currentPriceList; }
    void setCurrentPriceList(const std::optional<CorvanPriceList> &priceList);
    std::optional<CorvanPriceListItem> selectedPriceListItem() const;
    void setPriceListItemsToHide(const QList<CorvanPriceListItem> &items);

    bool showSummarizedPriceListPackageItemData() const { return m_showPackages; }
    void setShowSummarizedPriceListPackageItemData(bool show);
    void toggleShowPackageList() { setShowSummarizedPriceListPackageItemData(!m_showPackages); }
    QString showPackageButtonTitle() const;

    // Actions.
    void showPriceListItemInsertPanel();
    void showPriceListItemEditorPopover(QWidget *sender);
    void deleteSelectedPriceListItem();
    // Puts the selected item into a package picked in a popover; a refusal
    // is shown with its reason.
    void showPriceListPackageItemEntryPanel(QWidget *sender);
    // Makes the item a new item of the package, one unit of it (a package
    // item always holds whole units, at least one). The right to edit price
    // lists is asked here; false, with the reason in *error, when refused.
    bool putPriceListItemInPackage(const CorvanPriceListItem &item, const CorvanPriceListPackage &package,
                                   QDError *error = nullptr);

    // Deletes the items in order as one unit of work; false (nothing
    // deleted) at the first refusal, whose reason *error receives.
    bool deletePriceListItems(const QList<CorvanPriceListItem> &items, QDError *error = nullptr);
    // Copies (new rows) or moves (same rows, so their packages follow) every
    // item of one list into another, after asking to replace the target's
    // items for the same products; all or nothing. A target made in the
    // caller's transaction (targetIsNew) holds no item: nothing is asked or
    // cleared.
    bool copyItemsFromPriceList(const CorvanPriceList &source, const CorvanPriceList &target,
                                QDError *error = nullptr, bool targetIsNew = false);
    bool moveItemsFromPriceList(const CorvanPriceList &source, const CorvanPriceList &target,
                                QDError *error = nullptr);
    bool transferCorvanPriceListItems(const QList<CorvanPriceListItem> &items, const CorvanPriceList &target,
                                      int transferType, QDError *error = nullptr, bool targetIsNew = false);
    // Removes the list's item for the item's product (read again with a row
    // lock); true when there was none.
    bool productsClearedForPriceListItem(const CorvanPriceListItem &item, const CorvanPriceList &priceList,
                                         bool lock, QDError *error = nullptr);
    // The list's items for the products of the items; none when they could
    // not be read.
    std::optional<QList<CorvanPriceListItem>>
    priceListItemsFromPriceList(const CorvanPriceList &priceList, const QList<CorvanPriceListItem> &items,
                                QDError *error = nullptr) const;
    // Every item stored on the list, as read at once; none when they could
    // not be read.
    static std::optional<QList<CorvanPriceListItem>>
    itemsStoredOnPriceList(CorvanQueries &queries, const CorvanPriceList &priceList, QDError *error);

    PriceListItemEditorPopoverController *editorPopover() const { return m_editorPopover; }
    PriceListPackagePickerPopoverController *packagePickerPopover() const { return m_packagePicker; }
    QPushButton *putInPackageButton() const { return m_putInPackageButton; }
    // Enables the buttons for the selection and the rights; a list that
    // offers no add button (inside a picker) only picks, so its add, edit,
    // delete and package buttons are hidden.
    void updateButtons();
    QLineEdit *searchField() const { return m_searchField; }
    QPushButton *addButton() const { return m_addButton; }
    QPushButton *deleteButton() const { return m_deleteButton; }
    QPushButton *editButton() const { return m_editButton; }
    QPushButton *showPackagesButton() const { return m_showPackagesButton; }
    // Draws and measures every row, its packages with their actions
    // included.
    PriceListItemTableCellView *cell() const { return m_cell; }
    const RowHeightCache &rowHeightCache() const { return m_heights; }

signals:
    void currentPriceListChanged();
    void selectedPriceListItemChanged();
    void showSummarizedPriceListPackageItemDataChanged();

protected:
    std::shared_ptr<KRDataObject> dataObjectInstance() const override;
    KRDataSourceArrayController *createDataSource() override;
    void loadView() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Every item of the source list, copied or moved.
    bool transferItemsFromPriceList(const CorvanPriceList &source, const CorvanPriceList &target,
                                    int transferType, QDError *error, bool targetIsNew);
    void startPackageItemQuery();
    // Hands every row the package items of its item, found through a hash
    // of the package-item rows by item ID; only rows whose packages changed
    // are redrawn.
    void applyPackageItems();
    // Gives the rows in view the height their cells measure, measuring
    // only rows whose content or width changed.
    void updateRowHeightsInView();
    void retitle();
    // False, with *error given the catalogue's "command could not be
    // completed" when the server left no reason.
    bool failed(QDError *error) const;

    std::optional<CorvanPriceList> m_currentPriceList;
    QList<CorvanPriceListItem> m_itemsToHide;
    QDTypedQuery<CorvanSummarizedPriceListPackageItemDataResult> m_packageItemQuery;
    QHash<qint32, QList<PriceListItemTableViewController_DataObject::PackageItemResult>>
        m_packageItemsByItemID;
    bool m_showPackages = false;
    QPointer<PriceListItemEditorPopoverController> m_editorPopover;
    QPointer<PriceListPackagePickerPopoverController> m_packagePicker;
    QLineEdit *m_searchField = nullptr;
    KRSortTypeAndOrderPopUpButton *m_sortButton = nullptr;
    QPushButton *m_addButton = nullptr;
    QPushButton *m_deleteButton = nullptr;
    QPushButton *m_editButton = nullptr;
    QPushButton *m_showPackagesButton = nullptr;
    QPushButton *m_putInPackageButton = nullptr;
    PriceListItemTableCellView *m_cell = nullptr;
    PersonPictureLoader *m_pictures = nullptr;
    RowHeightCache m_heights;
    int m_measuredWidth = -1;
};
