#include "chart/MetablobDiagnosisProductViewController.h"

#include "access/CorvanQueries.h"
#include "uilists/KRTableView.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

namespace {

Predicate metablobLinkNameTemplate(const char *key)
{
    return Predicate::comparison(Predicate::Expression::keyPath(QString::fromLatin1(key)), Predicate::Like,
                                 Predicate::Expression::variable(QStringLiteral("VALUE")),
                                 Predicate::CaseInsensitive);
}

// A plain list of names: no selection highlight (nothing is chosen here),
// sorted by name, then row ID.
void setUpMetablobLinkList(KRTableViewController *list, const char *nameKey)
{
    KRTableView *table = list->tableView();
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->horizontalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    list->setColumns({{QStringLiteral("name"), QString(), QString::fromLatin1(nameKey)}});
    list->setSortDescriptors(
        {{QString::fromLatin1(nameKey), true, KRSortDescriptor::Comparison::LocalizedStandard},
         {QStringLiteral("rowID"), true}});
}

} // namespace

void MetablobDiagnosisTableViewController::loadView()
{
    KRTableViewControllerOf::loadView();
    setUpMetablobLinkList(this, "diagnosisNameString");
}

void MetablobDiagnosisTableViewController::setCurrentMetablob(const std::optional<CorvanMetablob> &metablob)
{
    m_currentMetablob = metablob;
    CorvanQueries *queries = queriesInstance();
    setViewQuery(metablob && metablob->rowID && queries
                     ? queries->metablobDiagnosisTableViewDataWithMetablobID(metablob->rowID)
                     : std::shared_ptr<QDQuery>());
}

void MetablobDiagnosisTableViewController::refreshInterface()
{
    KRTableViewControllerOf::refreshInterface();
    setCurrentMetablob(m_currentMetablob);
}

void MetablobDiagnosisTableViewController::resetPanel()
{
    KRTableViewControllerOf::resetPanel();
    setCurrentMetablob(std::nullopt);
}

QList<Predicate> MetablobDiagnosisTableViewController::predicateTemplates() const
{
    static const QList<Predicate> templates = {metablobLinkNameTemplate("diagnosisNameString")};
    return templates;
}

void MetablobProductTableViewController::loadView()
{
    KRTableViewControllerOf::loadView();
    setUpMetablobLinkList(this, "productNameString");
}

void MetablobProductTableViewController::setCurrentMetablob(const std::optional<CorvanMetablob> &metablob)
{
    m_currentMetablob = metablob;
    CorvanQueries *queries = queriesInstance();
    setViewQuery(metablob && metablob->rowID && queries
                     ? queries->metablobProductTableViewDataWithMetablobID(metablob->rowID)
                     : std::shared_ptr<QDQuery>());
}

void MetablobProductTableViewController::refreshInterface()
{
    KRTableViewControllerOf::refreshInterface();
    setCurrentMetablob(m_currentMetablob);
}

void MetablobProductTableViewController::resetPanel()
{
    KRTableViewControllerOf::resetPanel();
    setCurrentMetablob(std::nullopt);
}

QList<Predicate> MetablobProductTableViewController::predicateTemplates() const
{
    static const QList<Predicate> templates = {metablobLinkNameTemplate("productNameString")};
    return templates;
}

// The two lists.

MetablobDiagnosisProductViewController::MetablobDiagnosisProductViewController(QObject *parent)
    : KRViewController(parent)
{ }

MetablobDiagnosisProductViewController::~MetablobDiagnosisProductViewController()
{
    delete m_diagnoses.data();
    delete m_products.data();
}

void MetablobDiagnosisProductViewController::loadView()
{
    QWidget *view = this->view();
    auto *layout = new QHBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    m_diagnosisViewSpace = new QWidget(view);
    m_productViewSpace = new QWidget(view);
    layout->addWidget(m_diagnosisViewSpace, 1);
    layout->addWidget(m_productViewSpace, 1);
    for (QWidget *space : {m_diagnosisViewSpace, m_productViewSpace}) {
        auto *spaceLayout = new QVBoxLayout(space);
        spaceLayout->setContentsMargins(0, 0, 0, 0);
    }
    m_diagnoses = create<MetablobDiagnosisTableViewController>();
    m_diagnoses->setParent(this);
    m_diagnosisViewSpace->layout()->addWidget(m_diagnoses->view());
    m_products = create<MetablobProductTableViewController>();
    m_products->setParent(this);
    m_productViewSpace->layout()->addWidget(m_products->view());
    // What the view needs beside the lists' own height.
    m_minHeight = qMax(40.0, double(view->sizeHint().height() - m_diagnosisViewSpace->sizeHint().height()));
}

void MetablobDiagnosisProductViewController::setCurrentMetablob(const std::optional<CorvanMetablob> &metablob)
{
    if (m_diagnoses)
        m_diagnoses->setCurrentMetablob(metablob);
    if (m_products)
        m_products->setCurrentMetablob(metablob);
}

double MetablobDiagnosisProductViewController::bestHeight() const
{
    double best = m_minHeight;
    if (m_diagnoses)
        best = qMax(best, m_diagnoses->bestHeight());
    if (m_products)
        best = qMax(best, m_products->bestHeight());
    return best;
}
