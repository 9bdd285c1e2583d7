#include "chart/ChecklistOf.h"
#include "chart/ChartPreferences.h"
#include "chart/ChecklistCheckRowView.h"
#include "chart/DiagnosisChecklistTableView_DataObject.h"
#include "chart/ProductChecklistTableView_DataObject.h"

#include "database/QDQuery.h"
#include "records/CorvanDiagnosis.h"
#include "records/CorvanProduct.h"
#include "shortcuts/ShortcutListSupport.h"
#include "text/LocalizedStrings.h"
#include "uilists/CheckBoxColumnOf.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"
#include "uilists/KRTableView.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QSet>
#include <QVBoxLayout>

#include <type_traits>

namespace {

// Which of the office's two stored orders a list of these rows follows.
template<class Row> constexpr ChartPreferences::Checklist checklistOf()
{
    return std::is_same_v<Row, DiagnosisChecklistTableView_DataObject>
               ? ChartPreferences::Checklist::Diagnosis
               : ChartPreferences::Checklist::Product;
}

const KRSortDescriptor CheckedFirst {QStringLiteral("checkboxSelected"), false};

} // namespace

template<class Row, class Record> KRDataSourceArrayController *ChecklistOf<Row, Record>::createDataSource()
{
    // The check column: a check box per row that the person toggles.
    return new CheckBoxColumnOf<>(
        0,
        [](const KRDataObject &row) { return row.valueForKey(QStringLiteral("checkboxSelected")).toBool(); },
        [](KRDataObject &row, bool checked) { static_cast<Row &>(row).setCheckboxSelected(checked); }, this);
}

template<class Row, class Record> void ChecklistOf<Row, Record>::loadView()
{
    KRTableViewControllerOf<Row>::loadView();
    KRTableView *table = this->tableView();
    // Rows are chosen by their check boxes, not by selecting them: a
    // highlighted row would read as chosen.
    table->setSelectionMode(QAbstractItemView::NoSelection);
    QAbstractItemDelegate *plainRows = table->itemDelegate();
    table->setItemDelegate(new ChecklistCheckRowView(table));
    delete plainRows;
    table->horizontalHeader()->setStretchLastSection(false);
    // The search field takes the whole width (the lists stand in narrow
    // columns of the import panels), the sort button below it on the right.
    auto *bar = new QVBoxLayout;
    bar->setContentsMargins(0, 0, 0, 4);
    bar->setSpacing(4);
    auto *search = new QLineEdit(this->view());
    search->setClearButtonEnabled(true);
    bar->addWidget(search);
    m_sortButton = new KRSortTypeAndOrderPopUpButton(this->view(), this->sharedLocalizedStrings());
    bar->addWidget(m_sortButton, 0, Qt::AlignRight);
    qobject_cast<QVBoxLayout *>(this->view()->layout())->insertLayout(0, bar);
    this->setSearchField(search);
    this->setColumns({{QStringLiteral("name"), QString(), QString(Row::NameKey)},
                      {QStringLiteral("count"), QString(), QStringLiteral("count")}});
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    table->horizontalHeader()->hide();
    // What the person chose stays in sight at the top until the sort button
    // is filled.
    this->setSortDescriptors({CheckedFirst});
    QObject::connect(this, &KRTableViewController::itemsChanged, this, [this] { adoptRows(); });
}

template<class Row, class Record> void ChecklistOf<Row, Record>::setUp()
{
    if (this->isSetUp())
        return;
    KRTableViewControllerOf<Row>::setUp();
    this->synchronouslyUpdateQueryResults();
}

template<class Row, class Record> void ChecklistOf<Row, Record>::loadSortButton()
{
    if (!m_sortButton)
        return;
    for (const QMetaObject::Connection &binding : std::as_const(m_sortBindings))
        QObject::disconnect(binding);
    m_sortBindings.clear();
    KRSortTypeAndOrderPopUpButton *button = m_sortButton;
    const ChartPreferences &preferences = ChartPreferences::shared();
    button->removeAllItems();
    button->addItemWithTitle(ShortcutListSupport::text(this, "frequencyHeaderTitle"),
                             QStringLiteral("count"));
    button->addItemWithTitle(ShortcutListSupport::text(this, "nameLabel"), QString(Row::UnaccentedNameKey),
                             KRSortDescriptor::Comparison::LocalizedStandard);
    button->setShowGroupItem(false);
    if (const std::optional<QString> key = preferences.checklistSortKeyPreference(checklistOf<Row>()))
        button->selectItemWithSortingKey(*key);
    if (!preferences.checklistSortAscendingPreference(checklistOf<Row>()))
        button->setSortDirectionDescending();
    m_sortBindings << QObject::connect(button, &KRSortTypeAndOrderPopUpButton::sortDescriptorsChanged, this,
                                       [this] { followSortButton(); });
    m_sortBindings << QObject::connect(&ChartPreferences::shared(),
                                       &ChartPreferences::checklistSortPreferencesChanged, this,
                                       [this](ChartPreferences::Checklist list) {
                                           if (list == checklistOf<Row>())
                                               followStoredOrder();
                                       });
    followSortButton();
}

template<class Row, class Record> void ChecklistOf<Row, Record>::followSortButton()
{
    KRSortTypeAndOrderPopUpButton *button = m_sortButton;
    if (!button || !button->sortDescriptors())
        return;
    this->setSortDescriptors(QList<KRSortDescriptor> {CheckedFirst} + *button->sortDescriptors());
    // The office keeps the choice, so that every workstation sorts alike.
    // While the stored order is applied, the button passes through a mix of
    // the old and the new order, which must not be stored; while the key is
    // stored, the old direction must not be applied.
    if (m_syncingStoredOrder)
        return;
    const QScopedValueRollback syncing(m_syncingStoredOrder, true);
    ChartPreferences &preferences = ChartPreferences::shared();
    const QString key = button->selectedSortingKey();
    if (!key.isEmpty() && preferences.checklistSortKeyPreference(checklistOf<Row>()) != key)
        preferences.setChecklistSortKeyPreference(checklistOf<Row>(), key);
    if (preferences.checklistSortAscendingPreference(checklistOf<Row>()) != button->sortAscending())
        preferences.setChecklistSortAscendingPreference(checklistOf<Row>(), button->sortAscending());
}

template<class Row, class Record> void ChecklistOf<Row, Record>::followStoredOrder()
{
    // Another workstation (or another list of this one) chose an order.
    KRSortTypeAndOrderPopUpButton *button = m_sortButton;
    if (!button || m_syncingStoredOrder)
        return;
    const QScopedValueRollback syncing(m_syncingStoredOrder, true);
    const ChartPreferences &preferences = ChartPreferences::shared();
    const std::optional<QString> key = preferences.checklistSortKeyPreference(checklistOf<Row>());
    if (key && !button->selectedSortingKey().isEmpty() && button->selectedSortingKey() != *key)
        button->selectItemWithSortingKey(*key);
    const bool ascending = preferences.checklistSortAscendingPreference(checklistOf<Row>());
    if (ascending && !button->sortAscending())
        button->setSortDirectionAscending();
    else if (!ascending && button->sortAscending())
        button->setSortDirectionDescending();
}

template<class Row, class Record> void ChecklistOf<Row, Record>::refreshInterface()
{
    KRTableViewControllerOf<Row>::refreshInterface();
    this->setViewQuery(this->queriesInstance() ? countQuery() : std::shared_ptr<QDQuery>());
}

template<class Row, class Record> void ChecklistOf<Row, Record>::resetPanel()
{
    KRTableViewControllerOf<Row>::resetPanel();
    // A chart of another server's data is not this one's: the counts go back
    // to the whole office.
    m_personRowID.reset();
    refreshInterface();
}

template<class Row, class Record> QList<Predicate> ChecklistOf<Row, Record>::predicateTemplates() const
{
    static const QList<Predicate> templates = {Predicate::comparison(
        Predicate::Expression::keyPath(QString(Row::NameKey)), Predicate::Like,
        Predicate::Expression::variable(QStringLiteral("VALUE")), Predicate::CaseInsensitive)};
    return templates;
}

template<class Row, class Record> void ChecklistOf<Row, Record>::setPersonRowID(std::optional<qint32> rowID)
{
    if (rowID == m_personRowID)
        return;
    m_personRowID = rowID;
    refreshInterface();
}

template<class Row, class Record> QList<Record> ChecklistOf<Row, Record>::selectedRecords() const
{
    QList<Record> records;
    for (const std::shared_ptr<KRDataObject> &item : this->items()) {
        Row *row = this->cast(item).get();
        if (!row->checkboxSelected())
            continue;
        if (const std::optional<Record> record = row->entry())
            records.append(*record);
    }
    return records;
}

template<class Row, class Record>
void ChecklistOf<Row, Record>::setSelectedRecords(const QList<Record> &records)
{
    m_wantedRowIDs.clear();
    for (const Record &record : records)
        if (record.rowID)
            m_wantedRowIDs.append(*record.rowID);
    m_isSettingChecks = true;
    for (const std::shared_ptr<KRDataObject> &item : this->items()) {
        Row *row = this->cast(item).get();
        const std::optional<qint64> rowID = row->rowID();
        row->setCheckboxSelected(rowID && m_wantedRowIDs.contains(*rowID));
    }
    m_isSettingChecks = false;
    if (KRDataSourceArrayController *model = this->dataSource(); model && model->rowCount() > 0)
        emit model->dataChanged(model->index(0, 0), model->index(model->rowCount() - 1, 0),
                                {Qt::CheckStateRole});
    this->rearrangeObjectsSafely();
    checkedSetDidChange();
}

template<class Row, class Record> void ChecklistOf<Row, Record>::checkedSetDidChange()
{
    ++m_didUpdateCount;
    announceCheckedArray();
}

template<class Row, class Record>
bool ChecklistOf<Row, Record>::rowPassesFilter(const KRDataObject &row) const
{
    return KRTableViewControllerOf<Row>::rowPassesFilter(row)
           || row.valueForKey(QStringLiteral("checkboxSelected")).toBool();
}

template<class Row, class Record> void ChecklistOf<Row, Record>::adoptRows()
{
    // A checked entry that another workstation deleted leaves the checked
    // set once the query has delivered the office's rows without it, so that
    // it does not come back checked (nor is handed back) later.
    const std::shared_ptr<QDQuery> &query = this->viewQuery();
    if (query && query->results() && this->isCurrent()) {
        QSet<qint64> present;
        for (const std::shared_ptr<KRDataObject> &item : this->items())
            if (const std::optional<qint64> rowID = item->rowID())
                present.insert(*rowID);
        const qsizetype before = m_wantedRowIDs.size();
        m_wantedRowIDs.removeIf([&present](qint64 rowID) { return !present.contains(rowID); });
        if (m_wantedRowIDs.size() != before)
            checkedSetDidChange();
    }
    // Rows that arrive after the checks were set take them.
    for (const std::shared_ptr<KRDataObject> &item : this->items()) {
        Row *row = this->cast(item).get();
        if (row->delegate() == this)
            continue;
        row->setDelegate(this);
        const std::optional<qint64> rowID = row->rowID();
        if (rowID && m_wantedRowIDs.contains(*rowID)) {
            m_isSettingChecks = true;
            row->setCheckboxSelected(true);
            m_isSettingChecks = false;
        }
    }
}

template<class Row, class Record> void ChecklistOf<Row, Record>::dataObjectDidUpdate(KRDataObject *row)
{
    if (m_isSettingChecks)
        return;
    // A check by the person: it is what later rows keep too.
    if (const std::optional<qint64> rowID = row->rowID()) {
        m_wantedRowIDs.removeAll(*rowID);
        if (row->valueForKey(QStringLiteral("checkboxSelected")).toBool())
            m_wantedRowIDs.append(*rowID);
    }
    this->rearrangeObjectsSafely();
    checkedSetDidChange();
}

template class ChecklistOf<DiagnosisChecklistTableView_DataObject, CorvanDiagnosis>;
template class ChecklistOf<ProductChecklistTableView_DataObject, CorvanProduct>;
