/*
 * Lists the items of one price list, one drawn row per item, and carries out the changes a user
 * makes to them. The row class at the top turns a query result into the texts, sums and picture
 * that the cell, the search, the sorting and the CSV export read by key or method. The controller
 * below runs two queries: one for the current list's items, and one for package items, which it
 * hashes by item ID and hands to the rows. Either query's update leads to applyPackageItems, which
 * then has the rows in view measured again. Deleting, copying, moving and putting into a package
 * check the editing right and report through a QDError; the transfers and deletions run in
 * transactions.
 */
#include "catalogue/PriceListItemTableViewController.h"

#include "access/CorvanPriceListItemResult.h"
#include "access/CorvanQueries.h"
#include "catalogue/CatalogueAlerts.h"
#include "catalogue/CatalogueHost.h"
#include "catalogue/CatalogueRowFilters.h"
#include "catalogue/CatalogueRowTexts.h"
#include "catalogue/PriceListDataSource.h"
#include "catalogue/PriceListItemEditorPopoverController.h"
#include "catalogue/PriceListItemInsertPanelController.h"
#include "catalogue/PriceListItemPasteboard.h"
#include "catalogue/PriceListItemTableCellView.h"
#include "catalogue/PriceListPackagePickerPopoverController.h"
#include "catalogue/PriceListWrites.h"
#include "contacts/ContactListBar.h"
#include "database/QDTransactionScope.h"
#include "shortcuts/ShortcutListSupport.h"
#include "support/PlaceholderFormatter.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "ui/PermissionRefusal.h"
#include "ui/RowHeights.h"
#include "uiimages/KRDataToImage.h"
#include "uilists/KRDataSourceArrayController.h"
#include "uilists/KRTableView.h"
#include "uilists/MeasuredRowHeights.h"
#include "uistrings/CorvanStringAdditions.h"
#include "uistrings/KRDataToString.h"
#include "validation/RecordValidation.h"
#include "vocabulary/CorvanStrings.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QSize>
#include <QVBoxLayout>

#include <algorithm>

using namespace CorvanStringAdditions;

namespace {

// Folds an empty text into "no text", so a caller building lines has one case to test.
// multilineCommentString relies on this to leave out an empty comment instead of adding a blank
// line for it.
std::optional<QString> present(const std::optional<QString> &text)
{
    return text && !text->isEmpty() ? text : std::nullopt;
}

// An absent text becomes an invalid QVariant, which stays distinct from a valid one that holds an
// empty string.
QVariant optionalText(const std::optional<QString> &text)
{
    return text ? QVariant(*text) : QVariant();
}

} // namespace

// Gives the error the general "could not be completed" text and hands back the helper's result, so
// a failing method can end with "return failed(error)".
bool PriceListItemTableViewController::failed(QDError *error) const
{
    return CatalogueAlerts::failWithReason(error,
                                           ShortcutListSupport::text(this, "commandCouldNotBeCompleted"));
}

// Row.

std::optional<qint64> PriceListItemTableViewController_DataObject::rowIDForResult(
    const CorvanPriceListItemTableViewDataResult &result)
{
    // The row's identity is the price list item's own ID, not the product's. A result without one
    // gives no ID.
    return result.priceListItem.rowID ? std::optional<qint64>(*result.priceListItem.rowID) : std::nullopt;
}

// Returns a copy, so a caller may keep it after the row's result is replaced, as the package
// picker's callback does.
std::optional<CorvanPriceListItem> PriceListItemTableViewController_DataObject::corvanPriceListItem() const
{
    return result() ? std::optional<CorvanPriceListItem>(result()->priceListItem) : std::nullopt;
}

std::optional<CorvanPriceList> PriceListItemTableViewController_DataObject::priceList() const
{
    return result() ? std::optional<CorvanPriceList>(result()->priceList) : std::nullopt;
}

QString PriceListItemTableViewController_DataObject::text(const char *key) const
{
    return ShortcutListSupport::text(*this, key);
}

QString PriceListItemTableViewController_DataObject::money(const QString &prefix,
                                                           const std::optional<Decimal> &value) const
{
    return KRDataToString::sharedInstance().moneyStringWithPrefix(prefix, value).string();
}

// A name that is null and a name that is empty count alike as not set. productName and
// productNameFontColor both ask here, so the placeholder text and its dimmed colour appear
// together.
bool PriceListItemTableViewController_DataObject::productHasName() const
{
    return result() && result()->product.name && !result()->product.name->isEmpty();
}

QString PriceListItemTableViewController_DataObject::productName() const
{
    return productHasName() ? *result()->product.name : text("nameNotSet");
}

QColor PriceListItemTableViewController_DataObject::productNameFontColor() const
{
    return CatalogueRowTexts::dimmedUnless(productHasName());
}

std::optional<qint32> PriceListItemTableViewController_DataObject::productImageMetablobID() const
{
    return result() ? result()->product.imageMetablobID : std::nullopt;
}

// Falls back to the default thumbnail in three cases: the product has no picture ID, the row has
// no loader, or the loader returns a null image for that ID. The default is chosen from the
// product, or from a null pointer while the row has no result.
QImage PriceListItemTableViewController_DataObject::productImage() const
{
    if (const std::optional<qint32> pictureID = productImageMetablobID(); pictureID && m_pictures)
        if (const QImage picture = m_pictures->picture(*pictureID); !picture.isNull())
            return picture;
    return KRDataToImage::defaultThumbnailForCorvanProduct(result() ? &result()->product : nullptr);
}

QString PriceListItemTableViewController_DataObject::priceListName() const
{
    const bool named = result() && result()->priceList.name && !result()->priceList.name->isEmpty();
    return named ? *result()->priceList.name : text("nameNotSet");
}

// Two kinds of absence are kept apart: without a product row there is no duration line at all,
// while a product whose item lacks a duration shows the "not set" text.
std::optional<QString> PriceListItemTableViewController_DataObject::durationString() const
{
    if (!result() || !result()->product.rowID)
        return std::nullopt;
    const std::optional<qint32> &duration = result()->priceListItem.duration;
    if (!duration)
        return text("durationNotSet");
    LocalizedStrings *strings = sharedLocalizedStrings();
    return KRDataToString::stringFromDurationInMinutes(*duration, false,
                                                       strings ? strings->currentLanguageCode() : QString());
}

QString PriceListItemTableViewController_DataObject::unitChargeString() const
{
    return money(text("unitChargeLabel") + QLatin1String(": "),
                 result() ? result()->priceListItem.unitCharge : std::nullopt);
}

// The tax's name becomes the label, so a tax named "VAT" is prefixed with "VAT: ". A tax of zero
// still gives a text here; multilineChargesString is what drops it, while the CSV data keeps it.
std::optional<QString> PriceListItemTableViewController_DataObject::tax1String() const
{
    if (!result() || !result()->tax1)
        return std::nullopt;
    return money(
        PlaceholderFormatter::format(QStringLiteral("%@: "), {result()->tax1Name.value_or(QString())}),
        result()->tax1);
}

std::optional<QString> PriceListItemTableViewController_DataObject::tax2String() const
{
    if (!result() || !result()->tax2)
        return std::nullopt;
    return money(
        PlaceholderFormatter::format(QStringLiteral("%@: "), {result()->tax2Name.value_or(QString())}),
        result()->tax2);
}

// Adds the unit charge and both taxes, passing over whichever is absent: a charge of 100 with a
// first tax of 16 and no second tax gives 116. The taxes are added as amounts, not applied as
// rates. Without a result the total stays at its starting value and is still shown.
QString PriceListItemTableViewController_DataObject::totalAmountString() const
{
    Decimal total;
    if (result()) {
        for (const std::optional<Decimal> &part :
             {result()->priceListItem.unitCharge, result()->tax1, result()->tax2})
            if (part)
                total = total + *part;
    }
    return money(PlaceholderFormatter::format(QStringLiteral("%@: "), {text("total")}), total);
}

// The type's text comes from the shared vocabulary in its current language. The "unknown" text
// stands in both for an item without a type and for the case where no vocabulary object exists.
QString PriceListItemTableViewController_DataObject::transactionTypeString() const
{
    const std::optional<qint32> type = result() ? result()->priceListItem.transactionType : std::nullopt;
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!type || !strings)
        return text("transactionTypeUnknown");
    return strings->stringForCorvanStringKey(CorvanStrings_TransactionType, *type,
                                             strings->currentLanguageCode());
}

// Three states: no value means not set, 0 means the office does not collect, and any other number
// means it does.
QString PriceListItemTableViewController_DataObject::toCollectString() const
{
    const std::optional<qint32> toCollect = result() ? result()->priceListItem.toCollect : std::nullopt;
    if (!toCollect)
        return text("collectionTypeNotSet");
    return text(*toCollect != 0 ? "officeToCollect" : "officeNotToCollect");
}

std::optional<QString> PriceListItemTableViewController_DataObject::commentString() const
{
    return result() ? result()->priceListItem.comment : std::nullopt;
}

// The unit charge has a line in every case, the taxes only when present and not zero. With a
// charge, a first tax of 0 and a second tax of 5 the result is two lines.
std::optional<QString> PriceListItemTableViewController_DataObject::multilineChargesString() const
{
    if (!result())
        return std::nullopt;
    QStringList lines {unitChargeString()};
    const Decimal zero;
    // tax1String returns a text only when tax1 holds a value, so testing the text first is what
    // makes the dereference of tax1 valid. The second tax below follows the same pattern.
    if (const std::optional<QString> tax = tax1String(); tax && !(*result()->tax1 == zero))
        lines << *tax;
    if (const std::optional<QString> tax = tax2String(); tax && !(*result()->tax2 == zero))
        lines << *tax;
    return lines.join(QLatin1Char('\n'));
}

std::optional<QString> PriceListItemTableViewController_DataObject::multilineCommentString() const
{
    if (!result())
        return std::nullopt;
    QStringList lines;
    for (const std::optional<QString> &line :
         {present(transactionTypeString()), present(toCollectString()), present(commentString())})
        if (line)
            lines << *line;
    if (lines.isEmpty())
        return std::nullopt;
    // Padding goes in front, so shorter texts sit on the last of three lines: type and collection
    // without a comment give an empty line, the type, then the collection. A comment with line
    // breaks of its own counts as one entry, so the text can be taller than three lines.
    while (lines.size() < 3)
        lines.prepend(QString());
    return lines.join(QLatin1Char('\n'));
}

// Asks for the right with false, because a row is queried while it is shown and must not raise the
// refusal message.
bool PriceListItemTableViewController_DataObject::editButtonHidden() const
{
    return !isSelected() || !PriceListItemTableViewController::canEditOfficePriceList(false);
}

// The stamp is part of the key under which the row's height is remembered, so raising it makes the
// row be measured again. It goes up even when the new results equal the old ones;
// applyPackageItems compares first to avoid needless work.
void PriceListItemTableViewController_DataObject::setCorvanSummarizedPriceListPackageItemDataResults(
    QList<PackageItemResult> results)
{
    m_packageItems = std::move(results);
    ++m_packagesStamp;
}

void PriceListItemTableViewController_DataObject::setShowSummarizedPriceListPackageItemData(bool show)
{
    // Showing or hiding the packages changes the row's height, hence the stamp. Setting the same
    // value again leaves the remembered height usable.
    if (show != m_showPackages)
        ++m_packagesStamp;
    m_showPackages = show;
}

// These keys are named as plain strings in the column setup, the sort button and the search
// templates, so renaming one here means changing it there too. Keys not listed fall through to the
// base class.
QVariant PriceListItemTableViewController_DataObject::valueForKey(const QString &key) const
{
    if (key == QLatin1String("productName"))
        return productName();
    // An accent-free form of the name for sorting. It is made from productName, so items without a
    // name sort by the placeholder text.
    if (key == QLatin1String("unaccentedProductName"))
        return optionalText(corvanUnaccentedStringFromString(productName()));
    if (key == QLatin1String("priceListName"))
        return priceListName();
    if (key == QLatin1String("unaccentedPriceListName"))
        return optionalText(corvanUnaccentedStringFromString(priceListName()));
    if (key == QLatin1String("durationString"))
        return optionalText(durationString());
    // The list's single column reads this key: the name, then the duration on a second line when
    // there is one.
    if (key == QLatin1String("productAndDurationString")) {
        const std::optional<QString> duration = durationString();
        return duration ? productName() + QLatin1Char('\n') + *duration : productName();
    }
    if (key == QLatin1String("multilineChargesString"))
        return optionalText(multilineChargesString());
    if (key == QLatin1String("totalAmountString"))
        return totalAmountString();
    if (key == QLatin1String("multilineCommentString"))
        return optionalText(multilineCommentString());
    return KRDataObject::valueForKey(key);
}

// Absent values become empty strings instead of being left out, so each record has the same nine
// fields in the same order.
std::optional<QStringList> PriceListItemTableViewController_DataObject::csvFriendlyStringData() const
{
    return QStringList {prefixedRowIDString().value_or(QString()),
                        productName(),
                        durationString().value_or(QString()),
                        unitChargeString(),
                        tax1String().value_or(QString()),
                        tax2String().value_or(QString()),
                        transactionTypeString(),
                        toCollectString(),
                        commentString().value_or(QString())};
}

// List.

PriceListItemTableViewController::PriceListItemTableViewController(QObject *parent)
    : KRTableViewControllerOf<PriceListItemTableViewController_DataObject>(parent)
    , m_pictures(new PersonPictureLoader(this))
{
    // Pictures are requested at twice the side the cell draws, 64 by 64 for a 32 by 32 picture.
    m_pictures->setPictureSize(
        QSize(PriceListItemTableCellView::PictureSize, PriceListItemTableCellView::PictureSize) * 2);
    // The static_cast holds because dataObjectInstance creates this list's rows with exactly this
    // class. A row without a picture ID returns nothing.
    m_pictures->followRowsInView(this, [](const KRDataObject &row) {
        return static_cast<const PriceListItemTableViewController_DataObject &>(row).productImageMetablobID();
    });
}

// Rows made here share the controller's one picture loader. A row without it would show the
// default thumbnail, whatever picture its product has.
std::shared_ptr<KRDataObject> PriceListItemTableViewController::dataObjectInstance() const
{
    auto row = std::make_shared<PriceListItemTableViewController_DataObject>();
    row->setPictureSource(m_pictures);
    return row;
}

PriceListItemTableViewController::~PriceListItemTableViewController() = default;

// Superusers pass without the specific right. Commands started by the user pass true so that a
// refusal is explained; the methods that write and the code that updates buttons pass false and
// deal with the result themselves.
bool PriceListItemTableViewController::canEditOfficePriceList(bool showRefusal)
{
    const CatalogueHost::Rights rights = CatalogueHost::shared().rights();
    if (rights.superuser || rights.editOfficePriceList)
        return true;
    if (showRefusal) {
        LocalizedStrings *strings = LocalizedStrings::sharedInstance();
        refuseWithoutPermission(
            strings ? strings->localizedStringForProperty(
                QStringLiteral("invalidPermissionsToModifyPriceLists"), strings->currentLanguageCode())
                    : QString());
    }
    return false;
}

// The base class builds the view first, since the controls, connections and delegate below all
// attach to it. The titles and button states come last because they touch the buttons and the cell
// made on the way.
void PriceListItemTableViewController::loadView()
{
    KRTableViewControllerOf<PriceListItemTableViewController_DataObject>::loadView();
    const ShortcutListSupport::ListControls controls = ShortcutListSupport::addListControls(this);
    m_searchField = controls.searchField;
    m_sortButton = controls.sortButton;
    m_addButton = controls.addButton;
    m_deleteButton = controls.deleteButton;
    // Finds the button row as the last item in the layout of the delete button's parent, so this
    // depends on how addListControls arranges its widgets. If that item is no horizontal layout,
    // the cast gives null and the three extra buttons are created but not placed.
    auto *bottom =
        qobject_cast<QHBoxLayout *>(m_deleteButton->parentWidget()
                                        ->layout()
                                        ->itemAt(m_deleteButton->parentWidget()->layout()->count() - 1)
                                        ->layout());
    m_editButton = new QPushButton(view());
    m_editButton->setObjectName(QStringLiteral("editPriceListItemButton"));
    m_showPackagesButton = new QPushButton(view());
    m_showPackagesButton->setObjectName(QStringLiteral("showPackagesButton"));
    m_putInPackageButton = new QPushButton(view());
    m_putInPackageButton->setObjectName(QStringLiteral("putInPackageButton"));
    if (bottom) {
        // Positions 2 and 3 count the items already in the row, so a change to the shared
        // controls' order moves these buttons too.
        bottom->insertWidget(2, m_editButton);
        bottom->insertWidget(3, m_putInPackageButton);
        bottom->addWidget(m_showPackagesButton);
    }
    m_addButton->setObjectName(QStringLiteral("addPriceListItemButton"));
    m_deleteButton->setObjectName(QStringLiteral("deletePriceListItemButton"));
    connect(m_addButton, &QPushButton::clicked, this,
            &PriceListItemTableViewController::showPriceListItemInsertPanel);
    connect(m_deleteButton, &QPushButton::clicked, this,
            &PriceListItemTableViewController::deleteSelectedPriceListItem);
    connect(m_editButton, &QPushButton::clicked, this,
            [this] { showPriceListItemEditorPopover(m_editButton); });
    connect(m_showPackagesButton, &QPushButton::clicked, this,
            &PriceListItemTableViewController::toggleShowPackageList);
    connect(m_putInPackageButton, &QPushButton::clicked, this,
            [this] { showPriceListPackageItemEntryPanel(m_putInPackageButton); });
    // The Delete key takes the same path as the button, so it meets the same permission check and
    // confirmation.
    connect(this, &KRTableViewController::controllerTableViewDeleteKeyPressed, this,
            &PriceListItemTableViewController::deleteSelectedPriceListItem);
    // Listeners hear of the new selection before the buttons follow it.
    connect(this, &KRTableViewController::selectedDataObjectsChanged, this, [this] {
        emit selectedPriceListItemChanged();
        updateButtons();
    });
    // Inside a picker a double click accepts instead.
    connect(this, &KRTableViewController::controllerTableViewDoubleClicked, this, [this] {
        if (showAddButton())
            showPriceListItemEditorPopover(m_editButton);
    });
    // Rows coming into view, or a list filtered, sorted or resized, are
    // measured then.
    connect(tableView()->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &PriceListItemTableViewController::updateRowHeightsInView);
    connect(this, &KRTableViewController::visibleItemsChanged, this,
            &PriceListItemTableViewController::updateRowHeightsInView);
    connect(tableView(), &KRTableView::tableViewLiveResizeDidEnd, this,
            &PriceListItemTableViewController::updateRowHeightsInView);
    // Rows that left the list leave the measures.
    connect(this, &KRTableViewController::itemsChanged, this, [this] {
        // Measures are filed by row address. Dropping those of rows that are gone keeps the store
        // from growing, and keeps a later row that happens to get a freed address from meeting an
        // old entry.
        QList<const void *> kept;
        kept.reserve(items().size());
        for (const std::shared_ptr<KRDataObject> &object : items())
            kept << object.get();
        m_heights.forgetAllBut(kept);
    });
    // The selected items drag out as archived item records, marked as this
    // process's own.
    if (auto *source = qobject_cast<PriceListDataSource *>(dataSource()))
        source->enableDrags();
    // One column: the cell draws the whole row, its packages included.
    KRTableView *table = tableView();
    // A view does not take ownership of its item delegate, so the controller is the cell's parent
    // and keeps it alive.
    m_cell = new PriceListItemTableCellView(this);
    // Drawing and measuring both use the cell's font, so it has to match the table's before the
    // first height is computed.
    m_cell->setFont(table->font());
    table->setItemDelegate(m_cell);
    table->horizontalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->setShowGrid(false);
    table->setWordWrap(true);
    table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The height a row has until it is measured: three text lines and 8 pixels, so 56 with a line
    // spacing of 16.
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().lineSpacing() * 3 + 8);
    // The cell wraps its texts to the viewport's width, so a resize of the viewport, which
    // eventFilter watches for, can change the heights.
    table->viewport()->installEventFilter(this);
    retitle();
    updateButtons();
}

// Runs at the end of loadView and again whenever the language changes. The heights are cleared
// before measuring, because their keys follow the row's data and not the language: a translated
// text that wraps differently would otherwise keep its old height.
void PriceListItemTableViewController::retitle()
{
    setColumns({{QStringLiteral("product"), ShortcutListSupport::text(this, "productLabel"),
                 QStringLiteral("productAndDurationString")}});
    // The cells' texts are the new language's.
    m_heights.clear();
    updateRowHeightsInView();
    if (m_editButton)
        m_editButton->setText(ShortcutListSupport::text(this, "editLabel"));
    if (m_showPackagesButton)
        m_showPackagesButton->setText(showPackageButtonTitle());
    if (m_putInPackageButton)
        m_putInPackageButton->setText(ShortcutListSupport::text(this, "addToPriceListPackageTitle"));
}

void PriceListItemTableViewController::updateButtons()
{
    // A price list or a reset can arrive before the view is loaded. loadView calls this again once
    // the buttons exist.
    if (!m_addButton)
        return;
    // A price list that has no row ID is not stored yet and cannot take items, so it counts as no
    // list.
    const bool hasList = m_currentPriceList && m_currentPriceList->rowID;
    const bool edits = showAddButton();
    const bool mayEditSelected = selectedPriceListItem().has_value() && canEditOfficePriceList(false);
    m_addButton->setVisible(edits);
    // The line buttons are painted by the cell and are not widgets, so the viewport needs a
    // repaint when they appear or go. The comparison avoids one on each selection change.
    if (m_cell && m_cell->showsLineActions() != edits) {
        m_cell->setShowsLineActions(edits);
        tableView()->viewport()->update();
    }
    m_editButton->setVisible(edits);
    m_deleteButton->setVisible(edits);
    m_putInPackageButton->setVisible(edits);
    // Adding depends on the list alone; a user without the right can press the button and is told
    // why. Editing and putting into a package stay disabled without the right.
    m_addButton->setEnabled(hasList);
    m_editButton->setEnabled(mayEditSelected);
    m_putInPackageButton->setEnabled(mayEditSelected);
}

// The language may be set before the view exists, in which case loadView does the titles later.
void PriceListItemTableViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRTableViewControllerOf<PriceListItemTableViewController_DataObject>::setCurrentLanguageCode(
        languageCode);
    if (tableView())
        retitle();
}

// Starts the package query afresh and drops the old hash at once. Until the new answer arrives,
// applying packages finds none for any item. The query is not limited to the current price list,
// so switching lists needs no new run.
void PriceListItemTableViewController::startPackageItemQuery()
{
    // Without a database the query is a default one.
    CorvanQueries *queries = queriesInstance();
    m_packageItemQuery = queries ? queries->typedSummarizedPriceListPackageItemData()
                                 : QDTypedQuery<CorvanSummarizedPriceListPackageItemDataResult>();
    m_packageItemsByItemID.clear();
    m_packageItemQuery.onUpdate(this, [this](const auto &rows, const QDError &) {
        // One pass over the package items builds the hash; each row then
        // finds its packages by its item ID.
        m_packageItemsByItemID.clear();
        // An item that lies in three packages gets three entries in one list. Results without an
        // item ID cannot be matched to a row and are passed over.
        for (const auto &row : rows)
            if (row->priceListItem.rowID)
                m_packageItemsByItemID[*row->priceListItem.rowID].append(row);
        // Sorted by package name in the user's locale, with a missing name treated as empty. The
        // sort is stable, so packages of equal name keep the query's order and the lines do not
        // swap places between updates.
        for (auto &list : m_packageItemsByItemID)
            std::stable_sort(list.begin(), list.end(), [](const auto &a, const auto &b) {
                return QString::localeAwareCompare(a->priceListPackage.name.value_or(QString()),
                                                   b->priceListPackage.name.value_or(QString()))
                       < 0;
            });
        applyPackageItems();
    });
    m_packageItemQuery.start();
}

namespace {

// Whether two package lists of an item show the same: the same packages,
// names and units in the same order. Every run of the package-item query
// brings new result objects, so their addresses say nothing.
bool showSamePackages(const QList<PriceListItemTableViewController_DataObject::PackageItemResult> &a,
                      const QList<PriceListItemTableViewController_DataObject::PackageItemResult> &b)
{
    // The form of std::equal with both ends also compares the lengths, so a package added or
    // removed at the end counts as a difference.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto &x, const auto &y) {
        // The same object, or null on both sides, is equal without looking further. Null on one
        // side only is a difference, and the test for it protects the field comparisons.
        return x == y
               || (x && y && x->priceListPackageItem == y->priceListPackageItem
                   && x->priceListPackage == y->priceListPackage);
    });
}

} // namespace

// Brings the rows in line with the hash and the show setting. It runs after either query updates
// and after the setting is switched, so the order in which the two queries answer does not matter.
void PriceListItemTableViewController::applyPackageItems()
{
    // Static so that the reference chosen below can bind to a list that outlives the loop's steps.
    // An item in no package then goes through the same comparison as the others, which also clears
    // packages it had before.
    static const QList<PriceListItemTableViewController_DataObject::PackageItemResult> none;
    // A package item changed elsewhere changes one or two rows: only those
    // are told, so the table redraws and measures what changed, not the
    // whole list.
    for (const std::shared_ptr<KRDataObject> &object : items()) {
        const auto row = cast(object);
        const std::optional<CorvanPriceListItem> item = row->corvanPriceListItem();
        const auto found = item && item->rowID ? m_packageItemsByItemID.constFind(*item->rowID)
                                               : m_packageItemsByItemID.constEnd();
        const auto &packages = found != m_packageItemsByItemID.constEnd() ? *found : none;
        // Compared before the setters run, since setting the packages raises the stamp even for
        // equal content and would have each row measured again.
        const bool changed =
            row->showSummarizedPriceListPackageItemData() != m_showPackages
            || !showSamePackages(row->corvanSummarizedPriceListPackageItemDataResults(), packages);
        if (!changed)
            continue;
        // Both values are in place before the row announces the change, so an observer that reads
        // the row at once sees its new state.
        row->setShowSummarizedPriceListPackageItemData(m_showPackages);
        row->setCorvanSummarizedPriceListPackageItemDataResults(packages);
        row->announce(KRDataObjectObserver::Change::DataResult);
    }
    // Called even if no row changed, because a fresh query result may have brought rows that have
    // no packages and no measured height yet.
    updateRowHeightsInView();
}

// The one place where heights are set. Scrolling, filtering, resizing, a new language and changed
// packages all end here, and remembered heights make repeated calls cheap.
void PriceListItemTableViewController::updateRowHeightsInView()
{
    KRTableView *table = tableView();
    auto *model = table ? qobject_cast<KRDataSourceArrayController *>(table->model()) : nullptr;
    if (!model || !m_cell)
        return;
    const int width = table->viewport()->width();
    // Remembered so that eventFilter can tell a real change of width from other resizes.
    m_measuredWidth = width;
    // Only the rows in view are measured (a screen's worth, whatever the
    // list's length); the others are measured as they scroll into view. A
    // row measured at this width keeps its height until its item or its
    // packages change.
    using Row = PriceListItemTableViewController_DataObject;
    // The key joins the address of the row's result with its package stamp: a new result object or
    // a raised stamp gives a new key and so a new measurement. Anything else that affects the
    // height must either enter this key or clear m_heights, as retitle does.
    RowHeights::applyInView(table, measuredRowHeights<Row>(
                                       table, m_heights, width,
                                       [](const Row &row) {
                                           return qHashMulti(0, quintptr(row.dataResult().get()),
                                                             row.packagesStamp());
                                       },
                                       [this](const Row &row, int cellWidth) {
                                           return m_cell->estimatedViewHeightForDataObject(row, cellWidth);
                                       }));
}

// Reacts to a width that differs from the last one measured; a change of height alone wraps no
// text. The event is passed on to the base class in either case.
bool PriceListItemTableViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && tableView() && watched == tableView()->viewport()
        && tableView()->viewport()->width() != m_measuredWidth)
        updateRowHeightsInView();
    return KRTableViewControllerOf<PriceListItemTableViewController_DataObject>::eventFilter(watched, event);
}

// Runs both queries again for the same price list. As the list is unchanged, setCurrentPriceList
// renews the query but emits no signal.
void PriceListItemTableViewController::refreshInterface()
{
    KRTableViewControllerOf<PriceListItemTableViewController_DataObject>::refreshInterface();
    startPackageItemQuery();
    setCurrentPriceList(m_currentPriceList);
}

// Unlike a refresh, this leaves the list without a price list, and listeners are told if one was
// set before.
void PriceListItemTableViewController::resetPanel()
{
    KRTableViewControllerOf<PriceListItemTableViewController_DataObject>::resetPanel();
    startPackageItemQuery();
    setCurrentPriceList(std::nullopt);
}

// Names sort by the accent-free key that valueForKey supplies, so accented letters do not fall
// apart from their plain forms.
void PriceListItemTableViewController::loadSortButton()
{
    ShortcutListSupport::fillSortButton(
        this, m_sortButton, {{"nameLabel", "unaccentedProductName", true}, {"rowIDLabel", "rowID", false}});
}

QList<Predicate> PriceListItemTableViewController::predicateTemplates() const
{
    // Built once and shared by all lists of this class. The names are keys that valueForKey
    // answers, so a search covers the same texts the row shows for duration, charges and comment.
    static const QList<Predicate> templates = ContactListBar::searchTemplates(
        {"productName", "durationString", "multilineChargesString", "multilineCommentString"});
    return templates;
}

void PriceListItemTableViewController::queryDidUpdate(const std::shared_ptr<QDQuery> &query)
{
    KRTableViewControllerOf<PriceListItemTableViewController_DataObject>::queryDidUpdate(query);
    // The base class has updated the rows by now, and new ones know nothing of their packages
    // until this call. The null test keeps an absent query from matching an absent view query.
    if (query && query == viewQuery())
        applyPackageItems();
}

// Sets the query even when the list is the same one, which is what refreshInterface relies on; the
// signal goes out only for a different list. Without a database or a stored list the view gets an
// empty query, so items of the previous list do not stay on screen.
void PriceListItemTableViewController::setCurrentPriceList(const std::optional<CorvanPriceList> &priceList)
{
    const bool changed = !(priceList == m_currentPriceList);
    m_currentPriceList = priceList;
    CorvanQueries *queries = queriesInstance();
    if (queries && priceList && priceList->rowID)
        setViewQuery(queries->typedPriceListItemTableViewDataWithPriceListID(priceList->rowID));
    else
        setViewQuery(std::shared_ptr<QDQuery>());
    // Done before the signal, so listeners find the buttons already matching the new list.
    updateButtons();
    if (changed)
        emit currentPriceListChanged();
}

// Gives nothing when no row is selected and also when the selected row has no result yet, so
// callers need a single test.
std::optional<CorvanPriceListItem> PriceListItemTableViewController::selectedPriceListItem() const
{
    const std::shared_ptr<KRDataObject> row = selectedDataObject();
    return row ? cast(row)->corvanPriceListItem() : std::nullopt;
}

void PriceListItemTableViewController::setPriceListItemsToHide(const QList<CorvanPriceListItem> &items)
{
    m_itemsToHide = items;
    // Hides the rows through a filter and leaves the query as it is. Each call replaces the
    // earlier set of hidden items.
    setAuxiliaryPredicate(CatalogueRowFilters::hidingRowsOf(items));
}

void PriceListItemTableViewController::setShowSummarizedPriceListPackageItemData(bool show)
{
    if (show == m_showPackages)
        return;
    // Must be set before applyPackageItems, which compares each row's setting with this member to
    // find the rows to change.
    m_showPackages = show;
    applyPackageItems();
    if (m_showPackagesButton)
        m_showPackagesButton->setText(showPackageButtonTitle());
    emit showSummarizedPriceListPackageItemDataChanged();
}

QString PriceListItemTableViewController::showPackageButtonTitle() const
{
    // The title names what a press will do, not the present state: while packages are shown it
    // offers to hide them.
    return ShortcutListSupport::text(this, m_showPackages ? "hideListsTitle" : "showListsTitle");
}

void PriceListItemTableViewController::showPriceListItemInsertPanel()
{
    // The right is tested last, so the refusal message appears only when there is a stored list to
    // add to.
    if (!m_currentPriceList || !m_currentPriceList->rowID || !canEditOfficePriceList(true))
        return;
    auto *panel = KRWindowController::sharedInstance<PriceListItemInsertPanelController>();
    // The panel is one shared instance and may still hold an earlier entry, so it is reset with
    // this list before it is shown.
    panel->resetPanelWithPriceList(*m_currentPriceList);
    panel->runSheetForWindow(view()->window(), [](int) {});
}

void PriceListItemTableViewController::showPriceListItemEditorPopover(QWidget *sender)
{
    const std::optional<CorvanPriceListItem> item = selectedPriceListItem();
    if (!sender || !item || !canEditOfficePriceList(true))
        return;
    // Created on first use and kept for later calls, so the item has to be set each time before it
    // pops in.
    if (!m_editorPopover)
        m_editorPopover = new PriceListItemEditorPopoverController(this);
    m_editorPopover->setCurrentPriceListItem(*item);
    m_editorPopover->popInAttachedToCenterOfView(sender);
}

// Asks for the right before the confirmation, so nobody confirms a deletion that would then be
// refused. An execution error is shown in an alert; success needs no step here.
void PriceListItemTableViewController::deleteSelectedPriceListItem()
{
    const std::optional<CorvanPriceListItem> item = selectedPriceListItem();
    if (!item || !canEditOfficePriceList(true))
        return;
    if (!CatalogueAlerts::confirmWithOK(
            [this](const char *key) { return ShortcutListSupport::text(this, key); },
            "deletePriceListItemTitle", "deletePriceListItemConfirmation"))
        return;
    QDError error;
    if (!deletePriceListItems({*item}, &error))
        AlertPresenter::shared().runModal(
            {ShortcutListSupport::text(this, "executionErrorTitle"), error.description(), {}});
}

void PriceListItemTableViewController::showPriceListPackageItemEntryPanel(QWidget *sender)
{
    const std::optional<CorvanPriceListItem> item = selectedPriceListItem();
    if (!sender || !item || !item->rowID || !canEditOfficePriceList(true))
        return;
    if (!m_packagePicker)
        m_packagePicker = new PriceListPackagePickerPopoverController(this);
    // The picker is reused, so a package chosen the last time is deselected first.
    m_packagePicker->selectPriceListPackageWithRowID(std::nullopt);
    // The item is captured by value: the package receives the item that was selected when the
    // picker opened, even if the selection or the rows change meanwhile.
    m_packagePicker->popInAttachedToCenterOfView(sender, [this, item](int code) {
        const std::optional<CorvanPriceListPackage> package =
            m_packagePicker ? m_packagePicker->selectedPriceListPackage() : std::nullopt;
        if (code == KRPopoverController::Cancel || !package || !package->rowID)
            return;
        // This record serves the validation alone. putPriceListItemInPackage builds its own, with
        // the units filled in.
        CorvanPriceListPackageItem packageItem;
        packageItem.priceListPackageID = package->rowID;
        packageItem.priceListItemID = item->rowID;
        // An item already in the package is refused with its own message.
        if (!RecordValidation::validate(packageItem))
            return;
        QDError error;
        if (putPriceListItemInPackage(*item, *package, &error))
            return;
        CatalogueAlerts::showExecutionError(
            error, [this](const char *key) { return ShortcutListSupport::text(this, key); });
    });
}

// Inserts the item into the package without any dialog, so other code can call it too. Both
// records need a row ID, since the new row consists of references to them.
bool PriceListItemTableViewController::putPriceListItemInPackage(const CorvanPriceListItem &item,
                                                                 const CorvanPriceListPackage &package,
                                                                 QDError *error)
{
    CorvanQueries *queries = queriesInstance();
    if (!queries || !item.rowID || !package.rowID)
        return failed(error);
    if (!canEditOfficePriceList(false)) {
        // A missing right gets its own code and text, so the caller's alert can name the reason
        // instead of the general failure.
        QDError::fail(error, QStringLiteral("CorvanCatalogue"), 2,
                      ShortcutListSupport::text(this, "invalidPermissionsToModifyPriceLists"));
        return false;
    }
    CorvanPriceListPackageItem packageItem;
    packageItem.priceListPackageID = package.rowID;
    packageItem.priceListItemID = item.rowID;
    // An item enters a package with one unit.
    packageItem.units = 1;
    if (!queries->insertRowForPriceListPackageItem(packageItem, error))
        return failed(error);
    return true;
}

bool PriceListItemTableViewController::deletePriceListItems(const QList<CorvanPriceListItem> &items,
                                                            QDError *error)
{
    // Nothing to delete is a success, even without a database or the right.
    // productsClearedForPriceListItem depends on this when the target has no matching item.
    if (items.isEmpty())
        return true;
    CorvanQueries *queries = queriesInstance();
    if (!queries || !canEditOfficePriceList(false))
        return failed(error);
    // All or nothing: the commit is reached only after every delete has succeeded, and the first
    // failure leaves before it.
    QDTransactionScope scope(*queries);
    for (const CorvanPriceListItem &item : items) {
        if (!queries->deleteRowForPriceListItem(item, error))
            return failed(error);
    }
    return scope.commit(error);
}

bool PriceListItemTableViewController::copyItemsFromPriceList(const CorvanPriceList &source,
                                                              const CorvanPriceList &target, QDError *error,
                                                              bool targetIsNew)
{
    return transferItemsFromPriceList(source, target, CopyTransfer, error, targetIsNew);
}

bool PriceListItemTableViewController::moveItemsFromPriceList(const CorvanPriceList &source,
                                                              const CorvanPriceList &target, QDError *error)
{
    // A move passes false for a new target, so the target's existing items are looked up and the
    // user is asked about replacing them.
    return transferItemsFromPriceList(source, target, MoveTransfer, error, false);
}

// Takes the items from the database and not from the rows on screen, so a search filter or hidden
// items do not shorten the transfer. A failed read ends it with the query's error.
bool PriceListItemTableViewController::transferItemsFromPriceList(const CorvanPriceList &source,
                                                                  const CorvanPriceList &target,
                                                                  int transferType, QDError *error,
                                                                  bool targetIsNew)
{
    if (!source.rowID || !target.rowID)
        return false;
    CorvanQueries *queries = queriesInstance();
    if (!queries)
        return false;
    const std::optional<QList<CorvanPriceListItem>> items = itemsStoredOnPriceList(*queries, source, error);
    return items && transferCorvanPriceListItems(*items, target, transferType, error, targetIsNew);
}

// Runs the list's own query once, without keeping it updated. No value means the read failed; an
// empty list means the price list has no items.
std::optional<QList<CorvanPriceListItem>>
PriceListItemTableViewController::itemsStoredOnPriceList(CorvanQueries &queries,
                                                         const CorvanPriceList &priceList, QDError *error)
{
    const auto rows = queries.typedPriceListItemTableViewDataWithPriceListID(priceList.rowID).execute(error);
    if (!rows)
        return std::nullopt;
    QList<CorvanPriceListItem> items;
    items.reserve(rows->size());
    for (const auto &row : *rows)
        items << row->priceListItem;
    return items;
}

// Finds the items of the price list whose product is also among the given items. The match is by
// product ID, since an item's own row ID differs from list to list.
std::optional<QList<CorvanPriceListItem>> PriceListItemTableViewController::priceListItemsFromPriceList(
    const CorvanPriceList &priceList, const QList<CorvanPriceListItem> &items, QDError *error) const
{
    CorvanQueries *queries = queriesInstance();
    if (!queries || !priceList.rowID)
        return std::nullopt;
    QStringList productIDs;
    for (const CorvanPriceListItem &item : items)
        if (item.productID)
            productIDs << QString::number(*item.productID);
    // Without a product ID nothing can match, so the answer is an empty list, not a failure, and
    // no query is run.
    if (productIDs.isEmpty())
        return QList<CorvanPriceListItem>();
    // The product IDs travel as one array text: products 12 and 40 become {12,40}.
    const std::shared_ptr<QDQuery> query = queries->priceListItemRowsWithPriceListID(
        priceList.rowID, QLatin1Char('{') + productIDs.join(QLatin1Char(',')) + QLatin1Char('}'));
    const std::optional<QDResultList> results = query->executeWithAvailableSessionUsingError(error);
    if (!results)
        return std::nullopt;
    QList<CorvanPriceListItem> found;
    // Results of another class, or without an item, are skipped.
    for (const std::shared_ptr<QDResult> &result : *results)
        if (const auto *row = dynamic_cast<const CorvanPriceListItemResult *>(result.get());
            row && row->priceListItem())
            found << *row->priceListItem();
    return found;
}

// Removes from the price list whatever items hold this item's product, making room for the one to
// be stored. True means the way is free, including when there was nothing to remove.
bool PriceListItemTableViewController::productsClearedForPriceListItem(const CorvanPriceListItem &item,
                                                                       const CorvanPriceList &priceList,
                                                                       bool lock, QDError *error)
{
    if (!item.productID || !priceList.rowID)
        return true;
    CorvanQueries *queries = queriesInstance();
    if (!queries)
        return false;
    // Reading and deleting share one scope, so a lock taken by the read still covers the deletion.
    // When called from a transfer this scope lies inside the transfer's own, and
    // deletePriceListItems opens a further one within it.
    QDTransactionScope scope(*queries);
    const auto found =
        queries->typedPriceListItemWithPriceListID(priceList.rowID, item.productID, lock).execute(error);
    if (!found)
        return false;
    QList<CorvanPriceListItem> existing;
    for (const auto &row : *found)
        if (row->priceListItem())
            existing << *row->priceListItem();
    if (!deletePriceListItems(existing, error))
        return false;
    return scope.commit(error);
}

// Stores the items on the target in this order: drop those already there, check the type and the
// right, ask about products the target already has, then write everything in one transaction.
bool PriceListItemTableViewController::transferCorvanPriceListItems(const QList<CorvanPriceListItem> &items,
                                                                    const CorvanPriceList &target,
                                                                    int transferType, QDError *error,
                                                                    bool targetIsNew)
{
    if (!target.rowID)
        return false;
    // With target 5 and items on lists 5, 3 and 3, the two from list 3 remain. Without this step
    // an item already on the target could be cleared as a duplicate of itself.
    QList<CorvanPriceListItem> moving;
    for (const CorvanPriceListItem &item : items)
        if (item.priceListID != target.rowID)
            moving << item;
    if (moving.isEmpty())
        return true;
    if (transferType != CopyTransfer && transferType != MoveTransfer)
        return false;
    CorvanQueries *queries = queriesInstance();
    if (!queries || !canEditOfficePriceList(false))
        return failed(error);

    // The question is asked outside any transaction; the target's items are
    // read again under a row lock once the user agreed.
    const std::optional<QList<CorvanPriceListItem>> existing =
        targetIsNew ? QList<CorvanPriceListItem>() : priceListItemsFromPriceList(target, moving, error);
    // No value means the lookup failed, which must not be mistaken for a target without
    // duplicates. A new target skips the lookup and gets an empty list.
    if (!existing)
        return false;
    if (!existing->isEmpty()) {
        // Picks the singular or plural wording by the number of items found on the target.
        const bool one = existing->size() == 1;
        AlertPresenter::Alert alert;
        alert.messageText = ShortcutListSupport::text(this, one ? "productAlreadyExistsInPriceList"
                                                                : "productsAlreadyExistsInPriceList");
        alert.informativeText = PlaceholderFormatter::format(
            ShortcutListSupport::text(this, one ? "replaceExistingProductInPriceListAlert"
                                                : "replaceExistingProductsInPriceListAlert"),
            {target.name.value_or(QString())});
        alert.buttonTitles = {ShortcutListSupport::text(this, "cancel"),
                              ShortcutListSupport::text(this, "ok")};
        // Cancel is the first title in the list above, so the first button's return value means
        // the user declined. Changing the order of the titles would turn the answer around.
        // Nothing has been written at this point.
        if (AlertPresenter::shared().runModal(alert) == AlertPresenter::FirstButtonReturn)
            return false;
    }

    // Covers both the clearing and the storing of all items, so a failure partway does not commit
    // a target whose old items are gone and whose new ones are missing.
    QDTransactionScope scope(*queries);
    for (const CorvanPriceListItem &item : moving) {
        // Clearing comes before storing; the other way round it would find the item just stored
        // and delete it. The true asks for the row lock, and a new target has nothing to clear.
        if (!targetIsNew && !productsClearedForPriceListItem(item, target, true, error))
            return false;
        // Apart from the list it belongs to, the item keeps its values, the charge and duration
        // among them.
        CorvanPriceListItem copy = item;
        copy.priceListID = target.rowID;
        std::optional<CorvanPriceListItem> stored;
        // A copy goes in as a new row and leaves the source untouched. A move updates the existing
        // row from the old values to the new ones, so the item leaves its former list by the same
        // write.
        if (transferType == CopyTransfer) {
            stored = queries->insertRowForPriceListItem(PriceListWrites::asNewRow(copy), error);
        } else {
            stored = queries->updateExistingPriceListItem(item, copy, error);
        }
        if (!stored)
            return failed(error);
    }
    return scope.commit(error);
}

// loadView looks for this class when it turns on dragging; with another data source the cast there
// fails and the rows cannot be dragged out through it.
KRDataSourceArrayController *PriceListItemTableViewController::createDataSource()
{
    return new PriceListDataSource(this);
}
