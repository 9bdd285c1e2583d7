#pragma once

#include "quotes/QuoteChargeEntryTableViewController_DataObject.h"
#include "records/CorvanPriceListItem.h"
#include "records/CorvanPriceListPackage.h"
#include "records/CorvanProduct.h"
#include "support/Decimal.h"
#include "uilists/KRTableViewController.h"
#include "uistrings/AttributedString.h"

#include <QList>

#include <memory>
#include <optional>

class QLabel;
class QuoteChargeEditorPopoverController;
class QuoteChargeRow;

// What the two lists of a quote's charges share: new charges made from a
// product (through the charge editor's sheet), a price-list item or a
// package's items, the charge editor's popover, and the totals they publish
// (grand total, total to collect, total duration). Where a new charge goes
// is the list's own: the entry list keeps it in memory, the stored list
// inserts it.
class QuoteChargeListController : public KRTableViewController
{
    Q_OBJECT
    Q_PROPERTY(Decimal grandTotal READ grandTotal NOTIFY totalsChanged)

public:
    using EntryRow = QuoteChargeEntryTableViewController_DataObject;

    explicit QuoteChargeListController(QObject *parent = nullptr);
    ~QuoteChargeListController() override;

    static std::shared_ptr<QuoteChargeRow> chargeRow(const std::shared_ptr<KRDataObject> &object);

    // Opens the charge editor's sheet on a new charge of the product; the
    // charge joins the list only when the sheet is accepted.
    void addProduct(const CorvanProduct &product);
    void addPriceListItem(const CorvanPriceListItem &item, const std::optional<qint64> &units = std::nullopt);
    void addCorvanPriceListItems(const QList<CorvanPriceListItem> &items);
    // False, after the no-connection alert, when the package's items could
    // not be read; true otherwise, also for a package without items.
    bool addPriceListItemsAssociatedWithPackage(const CorvanPriceListPackage &package);

    // Over every row (the search does not change them).
    Decimal grandTotal() const;
    AttributedString grandTotalAttrString() const;
    Decimal grandTotalToCollect() const;
    AttributedString grandTotalToCollectAttrString() const;
    // Over the rows shown; none when none is shown.
    std::optional<qint64> totalDuration() const;
    std::optional<QString> totalDurationString() const;
    std::optional<QString> totalDurationAndGrandTotalString() const;

    QuoteChargeEditorPopoverController *editorPopover() const { return m_editorPopover; }
    QLabel *totalsLabel() const { return m_totalsLabel; }

    void setCurrentLanguageCode(const QString &languageCode) override;

signals:
    void totalsChanged();

protected:
    void loadView() override;
    // Whether new charges may be made now.
    virtual bool canAddCharges() const { return true; }
    // Takes the new charges (one, or a package's in order); false when they
    // were not kept.
    virtual bool takeNewCharges(const QList<std::shared_ptr<EntryRow>> &rows) = 0;
    virtual const char *grandTotalPrefixKey() const = 0;
    QuoteChargeEditorPopoverController *ensureEditorPopover();
    std::shared_ptr<QuoteChargeRow> rowOfSender(QWidget *sender) const;
    void rowsChanged();
    QString text(const char *key) const;

private:
    std::shared_ptr<EntryRow>
    newPriceListItemRow(const CorvanPriceListItem &item, const std::optional<qint64> &units,
                        const std::optional<QString> &productName = std::nullopt) const;

    QuoteChargeEditorPopoverController *m_editorPopover = nullptr;
    QLabel *m_totalsLabel = nullptr;
};
