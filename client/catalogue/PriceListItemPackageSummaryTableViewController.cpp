/*
 * Shows, edits or deletes the package item behind a line. The methods ending in ForMyRow, and
 * deleteMyRow, start from a widget and find its line through packageItemForSender(); the other
 * methods take the item itself, so a caller that paints its own lines can use them with a view and
 * an anchor. Both popovers are made on first use, kept, and given the item anew before each
 * opening. A delete asks first and then runs in one transaction.
 */
#include "catalogue/PriceListItemPackageSummaryTableViewController.h"

#include "access/CorvanQueries.h"
#include "shortcuts/ShortcutListSupport.h"
#include "support/QDError.h"
#include "uilists/KRTableView.h"

#include <QHeaderView>

PriceListItemPackageSummaryTableViewController::PriceListItemPackageSummaryTableViewController(
    QObject *parent)
    : CatalogueSummaryListOf<PriceListItemPackageSummaryTableViewController_DataObject>(parent)
{ }

PriceListItemPackageSummaryTableViewController::~PriceListItemPackageSummaryTableViewController() = default;

void PriceListItemPackageSummaryTableViewController::loadView()
{
    // The base class goes first, since the object name and the controls below are put on its view.
    CatalogueSummaryListOf<PriceListItemPackageSummaryTableViewController_DataObject>::loadView();
    view()->setObjectName(QStringLiteral("PriceListItemPackageSummaryTableViewController"));
    // Package items are added from the item list (Put In Package).
    loadSummaryControls({"showPriceListPackageButton", "editPriceListPackageItemButton",
                         "deletePriceListPackageItemButton",
                         [this](QWidget *sender) { showPriceListPackageItemForMyRow(sender); },
                         [this](QWidget *sender) { editPriceListPackageItemForMyRow(sender); },
                         [this](QWidget *sender) { deleteMyRow(sender); }});
    // retitle() sets texts on the show and edit buttons without checking them, so it has to come
    // after loadSummaryControls().
    retitle();
    updateButtons();
}

void PriceListItemPackageSummaryTableViewController::retitle()
{
    // Without a table there is nothing to title; loadView() calls this again when the table is
    // there.
    if (!tableView())
        return;
    setColumns(
        {{QStringLiteral("package"), ShortcutListSupport::text(this, "packageLabel"),
          QStringLiteral("packageName")},
         {QStringLiteral("units"), ShortcutListSupport::text(this, "units"), QStringLiteral("unitsString")}});
    // Section 0 is the package column only once setColumns() has run. It starts 200 pixels wide,
    // and the units column, being last, takes the rest.
    tableView()->horizontalHeader()->resizeSection(0, 200);
    tableView()->horizontalHeader()->setStretchLastSection(true);
    tableView()->setPlaceholderText(ShortcutListSupport::text(this, "noneFound"));
    m_showButton->setText(ShortcutListSupport::text(this, "showTitle"));
    m_editButton->setText(ShortcutListSupport::text(this, "editLabel"));
    // The sort entries are texts too, so they are filled again with the titles.
    loadSortButton();
}

void PriceListItemPackageSummaryTableViewController::updateButtons()
{
    // No show button means that the controls are not loaded yet. The null sender asks for the
    // selected line, so the buttons are enabled only while that line has a stored package item.
    if (m_showButton)
        enableLineButtons(packageItemForSender(nullptr).has_value());
}

void PriceListItemPackageSummaryTableViewController::loadSortButton()
{
    ShortcutListSupport::fillSortButton(
        this, m_sortButton,
        {{"packageLabel", "unaccentedPackageName", true}, {"rowIDLabel", "rowID", false}});
}

std::optional<CorvanPriceListPackageItem>
PriceListItemPackageSummaryTableViewController::packageItemForSender(QWidget *sender) const
{
    const auto line = lineForSender(sender);
    const std::optional<CorvanPriceListPackageItem> item = line ? line->priceListPackageItem() : std::nullopt;
    // An item without a row ID counts as no item, so the callers can rely on the ID being set.
    return item && item->rowID ? item : std::nullopt;
}

void PriceListItemPackageSummaryTableViewController::showPriceListPackageItemForMyRow(QWidget *sender)
{
    const std::optional<CorvanPriceListPackageItem> item = packageItemForSender(sender);
    // A null sender could still find the selected line, but the popover needs a widget to attach
    // to, so nothing opens.
    if (sender && item)
        showPriceListPackageItem(*item, sender, sender->rect());
}

void PriceListItemPackageSummaryTableViewController::showPriceListPackageItem(
    const CorvanPriceListPackageItem &item, QWidget *view, const QRect &anchor)
{
    // The row ID is dereferenced below, so an item without one must stop here.
    if (!view || !item.rowID)
        return;
    if (!m_packagePicker)
        m_packagePicker = new PriceListPackagePickerPopoverController(this);
    // Two different keys: the package is selected by the ID the item refers to, the item by its
    // own row ID.
    m_packagePicker->selectPriceListPackageWithRowID(item.priceListPackageID);
    m_packagePicker->selectPriceListPackageItemWithRowID(*item.rowID);
    // Only shown: nothing chosen in it is applied.
    m_packagePicker->popInAttachedRelativeToRect(anchor, view, [](int) {});
}

void PriceListItemPackageSummaryTableViewController::editPriceListPackageItemForMyRow(QWidget *sender)
{
    const std::optional<CorvanPriceListPackageItem> item = packageItemForSender(sender);
    if (sender && item)
        editPriceListPackageItem(*item, sender, sender->rect());
}

void PriceListItemPackageSummaryTableViewController::editPriceListPackageItem(
    const CorvanPriceListPackageItem &item, QWidget *view, const QRect &anchor)
{
    if (!view || !item.rowID)
        return;
    if (!m_editorPopover)
        m_editorPopover = new PriceListPackageItemEditorPopoverController(this);
    // The popover is reused, so it must get the item on every call or it would still hold the one
    // edited before.
    m_editorPopover->setCurrentPriceListPackageItem(item);
    m_editorPopover->popInAttachedRelativeToRect(anchor, view);
}

void PriceListItemPackageSummaryTableViewController::deleteMyRow(QWidget *sender)
{
    // Checked before the lookup: a null sender would resolve to the selected line and delete that
    // one.
    if (!sender)
        return;
    const std::optional<CorvanPriceListPackageItem> item = packageItemForSender(sender);
    if (!item) {
        qWarning("Corvan Developer Alert: PriceListItemPackageSummaryTableViewController cannot find the "
                 "dataObject and priceListPackageItem corresponding to the subview %s. Will abort from code "
                 "'deleteMyRow:'",
                 qPrintable(sender->objectName()));
        return;
    }
    confirmAndPermanentlyDeleteCorvanPriceListPackageItems({*item});
}

bool PriceListItemPackageSummaryTableViewController::confirmAndPermanentlyDeleteCorvanPriceListPackageItems(
    const QList<CorvanPriceListPackageItem> &items)
{
    // An empty list returns before the question is asked, and counts as nothing deleted.
    if (items.isEmpty())
        return false;
    // The lambda borrows items by reference, so it must not be kept beyond this call.
    return confirmAndDelete([this, &items](QDError *error) {
        return permanentlyDeleteCorvanPriceListPackageItems(items, error);
    });
}

bool PriceListItemPackageSummaryTableViewController::permanentlyDeleteCorvanPriceListPackageItems(
    const QList<CorvanPriceListPackageItem> &items, QDError *error)
{
    return deleteInOneTransaction(
        items, error, [](CorvanQueries &queries, const CorvanPriceListPackageItem &item, QDError *failure) {
            return bool(queries.deleteRowForPriceListPackageItem(item, failure));
        });
}
