#pragma once

#include "catalogue/CatalogueListOf.h"
#include "catalogue/ProductTableViewController_DataObject.h"
#include "database/QDTypedQuery.h"
#include "records/CorvanProduct.h"

#include <functional>

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>

#include <optional>

class CorvanProductResult;
class PriceListItemInsertPopoverController;
class ProductEditorPopoverController;
class ProductTableCellView;
class QDError;
class QPushButton;
class QRect;
struct MediaImportResult;

// The list of the office's goods and services, following the database:
// mark, name, code and, when asked, the names per language and the price
// lists that offer each product (one query of every priced item, matched to
// the rows by product). It filters by type (all, goods, services), to the
// products on no price list at all (the row IDs of a live query: none match,
// none shown), and can leave out the products already on one price list.
// The product window lets it add, edit and delete products.
class ProductTableViewController : public CatalogueListOf<ProductTableViewController_DataObject>
{
    Q_OBJECT

public:
    explicit ProductTableViewController(QObject *parent = nullptr);
    ~ProductTableViewController() override;

    void refreshInterface() override;
    void loadSortButton() override;
    void setCurrentLanguageCode(const QString &languageCode) override;
    QList<Predicate> predicateTemplates() const override;

    std::optional<CorvanProduct> selectedProduct() const;

    // Runs the window of the names per language of the row that holds the
    // sender (the selected row for the button below the list) as a sheet on
    // the sender's window, for a user who may edit them.
    void showLocalizationPanel(QWidget *sender) override;

    // Shows only the products that no price-list item names.
    bool showOnlyProductsNotOnPriceList() const { return m_onlyNotOnPriceList; }
    void setShowOnlyProductsNotOnPriceList(bool show);
    // Leaves out the products that have an item in that price list.
    std::optional<qint32> priceListIDToIgnore() const { return m_priceListIDToIgnore; }
    void setPriceListIDToIgnore(std::optional<qint32> priceListID);

    // 0 every product, 1 goods, 2 services; the type buttons show it.
    uint selectedProductType() const { return m_selectedType; }
    void setSelectedProductType(uint type);
    // All, goods, services, in that order (the index is the type).
    const QList<QPushButton *> &typeButtons() const { return m_typeButtons; }

    // Add (the insert sheet), edit (the editor popover on the sender) and
    // delete (after a question) below the list: the product window's.
    void setCanEditProducts(bool canEdit);
    QPushButton *editButton() const { return m_editButton; }
    void showProductInsertPanel(QWidget *sender);
    void showProductEditorPopover(QWidget *sender);
    ProductEditorPopoverController *productEditorPopoverController() const { return m_editor; }
    void deleteSelectedProduct();
    // Puts the product on a price list: the two-step popover, back on its
    // price-list step, at anchor within view (a row's add button).
    void showPriceListItemEntryPopover(const CorvanProduct &product, QWidget *view, const QRect &anchor);
    PriceListItemInsertPopoverController *priceListItemInsertPopoverController() const
    {
        return m_priceListItemInsert;
    }

    // Whether the user may change products, asked at each write; with
    // showRefusal a refusal is shown.
    static bool canEditOfficeProduct(bool showRefusal);
    // "Execution Error" with the database's reason, for a refused write.
    static void showWriteFailure(const QDError &error);
    // Reports a picture the media store could not take ("Unknown" file:
    // the picture comes from memory).
    static std::function<void(const MediaImportResult &)> pictureUploadCompletion();

    // Draws the rows' price lists with their buttons.
    ProductTableCellView *cell() const { return m_cell; }

    bool showProductPriceListItemTableViewData() const { return m_showPriceListItems; }
    void setShowProductPriceListItemTableViewData(bool show);
    // "Hide Lists" while the price lists of the products show, else "Show
    // Lists": the title of the button that turns them on and off.
    QString showPriceListButtonTitle() const;
    void toggleShowPriceList() { setShowProductPriceListItemTableViewData(!m_showPriceListItems); }
    QPushButton *showPriceListButton() const { return m_showPriceListButton; }

signals:
    void selectedProductChanged();

protected:
    void loadView() override;
    KRDataSourceArrayController *createDataSource() override;
    bool rowPassesFilter(const KRDataObject &row) const override;
    void addButtonPressed(QWidget *sender) override { showProductInsertPanel(sender); }
    QList<KRTableColumn> columnsForFlags() const override;
    QStringList multiLineKeys() const override;
    void applyFlags(ProductTableViewController_DataObject &row) const override;
    void announceSelection() override { emit selectedProductChanged(); }

private:
    // The stored product of the sender's row (or of the selected row); none
    // without a sender.
    std::optional<CorvanProduct> storedProductOf(const QWidget *sender) const;
    void priceListItemsChanged();
    void updateNotOnPriceListQuery();
    void ownConditionsChanged();
    void retitleButtons();

    QDTypedQuery<CorvanPriceListItemTableViewDataResult> m_priceListItems;
    // The priced items of each product, sorted by price-list name.
    QHash<qint64, ProductTableViewController_DataObject::PriceListItems> m_itemsByProduct;
    std::optional<qint32> m_priceListIDToIgnore;
    bool m_onlyNotOnPriceList = false;
    bool m_showPriceListItems = false;
    uint m_selectedType = 0;
    QList<QPushButton *> m_typeButtons;
    // The products no price-list item names, by row ID.
    QDTypedQuery<CorvanProductResult> m_notOnPriceList;
    QSet<qint64> m_notOnPriceListIDs;
    quint64 m_conditionsVersion = 0;
    bool m_canEdit = false;
    QPushButton *m_editButton = nullptr;
    QPushButton *m_showPriceListButton = nullptr;
    ProductEditorPopoverController *m_editor = nullptr;
    PriceListItemInsertPopoverController *m_priceListItemInsert = nullptr;
    PersonPictureLoader *m_pictures = nullptr;
    ProductTableCellView *m_cell = nullptr;
};
