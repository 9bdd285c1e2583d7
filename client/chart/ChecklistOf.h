#pragma once

#include "chart/ChecklistRowDelegate.h"
#include "uilists/KRTableViewControllerOf.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>

#include <memory>
#include <optional>

class KRSortTypeAndOrderPopUpButton;
class QDQuery;

// A check list of the catalogue's diagnoses or products with the number of
// media items of the chart (of the whole office without a chart) tagged with
// each; the checked array is the records of the checked rows in list order.
// Checked rows lead; below them the list sorts by the choice of its sort
// button (Frequency or Name), which the office shares: every workstation
// sorts the list alike and follows a change made elsewhere.
template<class Row, class Record>
class ChecklistOf : public KRTableViewControllerOf<Row>, public ChecklistRowDelegate
{
public:
    using KRTableViewControllerOf<Row>::KRTableViewControllerOf;

    // The rows are there once the list is set up: its first run is made at
    // once, so a caller may set and read the checks right away.
    void setUp() override;
    void refreshInterface() override;
    void resetPanel() override;
    void loadSortButton() override;
    KRSortTypeAndOrderPopUpButton *sortButton() const { return m_sortButton; }
    QList<Predicate> predicateTemplates() const override;

    // The chart whose counts are shown; none counts over every media item.
    std::optional<qint32> personRowID() const { return m_personRowID; }
    void setPersonRowID(std::optional<qint32> rowID);

    // The records of the checked rows, in the order the query delivered
    // them (not the order shown).
    QList<Record> selectedRecords() const;
    // Checks exactly the rows whose record's row ID is among the records'
    // (records holding only a row ID will do), as one change.
    void setSelectedRecords(const QList<Record> &records);
    // Whether any row is checked; unchecks every row as one change.
    bool canDeselectAll() const { return !m_wantedRowIDs.isEmpty(); }
    void deselectAll() { setSelectedRecords({}); }
    // Counts the changes of the checked set (one per click, one per applied
    // selection, one when checked rows vanish from the office).
    quint64 didUpdateCount() const { return m_didUpdateCount; }

    void dataObjectDidUpdate(KRDataObject *row) override;

protected:
    void loadView() override;
    KRDataSourceArrayController *createDataSource() override;
    // Checked rows stay in view whatever the search text.
    bool rowPassesFilter(const KRDataObject &row) const override;
    virtual void announceCheckedArray() = 0;
    virtual std::shared_ptr<QDQuery> countQuery() = 0;

private:
    void adoptRows();
    void checkedSetDidChange();
    void followSortButton();
    void followStoredOrder();

    std::optional<qint32> m_personRowID;
    QList<qint64> m_wantedRowIDs;
    bool m_isSettingChecks = false;
    quint64 m_didUpdateCount = 0;
    QPointer<KRSortTypeAndOrderPopUpButton> m_sortButton;
    QList<QMetaObject::Connection> m_sortBindings;
    bool m_syncingStoredOrder = false;
};
