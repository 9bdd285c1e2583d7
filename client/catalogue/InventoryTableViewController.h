#pragma once

#include "catalogue/InventoryTableViewController_DataObject.h"
#include "database/QDTypedQuery.h"
#include "records/CorvanInventory.h"
#include "support/Decimal.h"
#include "uicontrols/DateRangeBoundsOf.h"
#include "uicontrols/DateRangeListOf.h"
#include "uilists/KRTableViewControllerOf.h"

#include <QDateTime>
#include <QList>

#include <optional>

class CorvanEarliestInventoryDateResult;
class CorvanInventoryTableViewOpeningBalanceResult;
class CorvanLatestInventoryDateResult;
class KRSortTypeAndOrderPopUpButton;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;

// The units of stock entered within a date range (both days included),
// live, each with the stock value before and after it, and the range's
// totals: the opening balance (units on hand when the range starts), the
// value entered, the value sold within the range, and the closing balance,
// which is the opening balance of the day after the range, so that
// consecutive ranges chain. While a search hides rows the balances show
// none. Presets and the year steps are counted from a settable clock; a
// preset or a step runs the queries once for the whole new range.
class InventoryTableViewController
    : public DateRangeListOf<KRTableViewControllerOf<InventoryTableViewController_DataObject>>
{
    Q_OBJECT

public:
    explicit InventoryTableViewController(QObject *parent = nullptr);
    ~InventoryTableViewController() override;

    std::optional<QDateTime> earliestInventoryDate() const;
    std::optional<QDateTime> latestInventoryDate() const;
    // A search hides rows.
    bool hasCulledDataSet() const;
    // None while rows are hidden; 0 before the first answer.
    std::optional<Decimal> openingBalance() const;
    Decimal totalEnteredAmount() const;
    // The value of the units sold within the range; while rows are hidden,
    // of the shown rows that were sold.
    Decimal totalRemovedAmount() const;
    std::optional<Decimal> closingBalance() const;

    QList<CorvanInventory> selectedCorvanInventory() const;
    std::optional<CorvanInventory> onlySelectedInventory() const;

    // The entry sheet, as a sheet on the list's window.
    void showInventoryEntryPanel();

    void refreshInterface() override;
    void resetPanel() override;
    void loadSortButton() override;
    void setCurrentLanguageCode(const QString &languageCode) override;
    QList<Predicate> predicateTemplates() const override;

    QComboBox *presetButton() const { return m_presets; }
    QPushButton *addButton() const { return m_addButton; }
    QLabel *totalsLabel() const { return m_totals; }

signals:
    void balancesChanged();

protected:
    void loadView() override;
    void dateRangeDidChange() override;
    std::optional<QDateTime> earliestRangeDate() const override { return earliestInventoryDate(); }

private:
    void updateQueries();
    void assignRunningBalances();
    void showDates();
    std::optional<Decimal>
    balanceOf(const QDTypedQuery<CorvanInventoryTableViewOpeningBalanceResult> &query) const;

    QDTypedQuery<CorvanInventoryTableViewOpeningBalanceResult> m_openingBalanceQuery;
    // The opening balance of the day after the range.
    QDTypedQuery<CorvanInventoryTableViewOpeningBalanceResult> m_closingBalanceQuery;
    DateRangeBoundsOf<CorvanEarliestInventoryDateResult, CorvanLatestInventoryDateResult> m_dateBounds;
    KRSortTypeAndOrderPopUpButton *m_sortButton = nullptr;
    QComboBox *m_presets = nullptr;
    QDateEdit *m_startEdit = nullptr;
    QDateEdit *m_endEdit = nullptr;
    QPushButton *m_backButton = nullptr;
    QPushButton *m_aheadButton = nullptr;
    QPushButton *m_addButton = nullptr;
    QLabel *m_totals = nullptr;
};
