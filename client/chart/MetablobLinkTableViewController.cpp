/*
 * Lists the names of the entries linked to one media item, with one template serving diagnoses and
 * products. loadView sets up the table, and setCurrentMetablob remembers the item and sets the
 * query that MetablobLinkKind chooses for the kind of row. Refreshing sets the query again for the
 * remembered item; resetting forgets the item and clears the query.
 */
#include "chart/MetablobLinkTableViewController.h"

#include "access/CorvanQueries.h"
#include "chart/MetablobDiagnosisTableView_DataObject.h"
#include "chart/MetablobProductTableView_DataObject.h"
#include "uilists/KRTableView.h"
#include "uilists/KRTableViewControllerOf.h"

#include <QHeaderView>

namespace {

// Gives a search of the form "key like VALUE", ignoring case, where VALUE stays a variable to be
// filled in for each search.
Predicate metablobLinkNameTemplate(QLatin1String key)
{
    return Predicate::comparison(Predicate::Expression::keyPath(QString(key)), Predicate::Like,
                                 Predicate::Expression::variable(QStringLiteral("VALUE")),
                                 Predicate::CaseInsensitive);
}

// A plain list of names: no selection highlight (nothing is chosen here),
// sorted by name, then row ID.
void setUpMetablobLinkList(KRTableViewController *list, QLatin1String nameKey)
{
    KRTableView *table = list->tableView();
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->horizontalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    list->setColumns({{QStringLiteral("name"), QString(), QString(nameKey)}});
    // Entries of the same name fall back to ascending row ID, so their order does not vary between
    // loads.
    list->setSortDescriptors({{QString(nameKey), true, KRSortDescriptor::Comparison::LocalizedStandard},
                              {QStringLiteral("rowID"), true}});
}

} // namespace

// What tells the two kinds of links apart: their query (the key of the name
// they list is the row's NameKey).
template<class DataObject> struct MetablobLinkKind;

template<> struct MetablobLinkKind<MetablobDiagnosisTableView_DataObject>
{
    static std::shared_ptr<QDQuery> query(CorvanQueries &queries, const std::optional<qint32> &metablobID)
    {
        return queries.metablobDiagnosisTableViewDataWithMetablobID(metablobID);
    }
};

template<> struct MetablobLinkKind<MetablobProductTableView_DataObject>
{
    static std::shared_ptr<QDQuery> query(CorvanQueries &queries, const std::optional<qint32> &metablobID)
    {
        return queries.metablobProductTableViewDataWithMetablobID(metablobID);
    }
};

template<class DataObject> void MetablobLinkTableViewController<DataObject>::loadView()
{
    // The base class goes first, because the set-up below works on the table view right away.
    KRTableViewControllerOf<DataObject>::loadView();
    setUpMetablobLinkList(this, DataObject::NameKey);
}

template<class DataObject>
void MetablobLinkTableViewController<DataObject>::setCurrentMetablob(
    const std::optional<CorvanMetablob> &metablob)
{
    // Remembered even when no query can be made yet, so that a later refreshInterface can try
    // again.
    m_currentMetablob = metablob;
    CorvanQueries *queries = this->queriesInstance();
    // An item without a row ID has no links to look up; it gets an empty query, as do a missing
    // item and missing queries. The row ID is tested before it is read.
    this->setViewQuery(metablob && metablob->rowID && queries
                           ? MetablobLinkKind<DataObject>::query(*queries, metablob->rowID)
                           : std::shared_ptr<QDQuery>());
}

template<class DataObject> void MetablobLinkTableViewController<DataObject>::refreshInterface()
{
    KRTableViewControllerOf<DataObject>::refreshInterface();
    // Passes the member by reference to a method that assigns it to that same member; the
    // self-assignment leaves it unchanged.
    setCurrentMetablob(m_currentMetablob);
}

template<class DataObject> void MetablobLinkTableViewController<DataObject>::resetPanel()
{
    KRTableViewControllerOf<DataObject>::resetPanel();
    // Clears the remembered item too, or the next refreshInterface would bring its links back.
    setCurrentMetablob(std::nullopt);
}

template<class DataObject>
QList<Predicate> MetablobLinkTableViewController<DataObject>::predicateTemplates() const
{
    // Each instantiation has its own static list, so diagnoses and products do not share a key.
    static const QList<Predicate> templates = {metablobLinkNameTemplate(DataObject::NameKey)};
    return templates;
}

// The method bodies are in this source file, so both kinds are instantiated here, after their
// MetablobLinkKind. A further kind needs its own specialisation above and a line here, or it will
// not link.
template class MetablobLinkTableViewController<MetablobDiagnosisTableView_DataObject>;
template class MetablobLinkTableViewController<MetablobProductTableView_DataObject>;
