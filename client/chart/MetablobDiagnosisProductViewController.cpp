/*
 * Lays out a diagnosis list and a product list side by side, each under its own heading, and shows
 * the links of one media item in both. loadView builds the spaces, headings and lists, then
 * applies the language and measures the minimum height. After that, setCurrentMetablob passes an
 * item to both lists and bestHeight reports the height the taller one needs.
 */
#include "chart/MetablobDiagnosisProductViewController.h"

#include "chart/MetablobDiagnosisTableViewController.h"
#include "chart/MetablobProductTableViewController.h"

#include "text/LocalizedStrings.h"
#include "ui/PlainLabels.h"
#include "uilists/KRTableView.h"
#include "uilists/KRTableViewControllerOf.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

#include <utility>

MetablobDiagnosisProductViewController::MetablobDiagnosisProductViewController(QObject *parent)
    : KRViewController(parent)
{ }

MetablobDiagnosisProductViewController::~MetablobDiagnosisProductViewController()
{
    // The lists are also children of this controller; deleting them here takes them out of its
    // children, and a list already gone is a null pointer, which delete ignores.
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
    // Equal stretch factors share the spare width evenly between the two lists.
    layout->addWidget(m_diagnosisViewSpace, 1);
    layout->addWidget(m_productViewSpace, 1);
    m_diagnosisTitle = plainLabel(view);
    m_productTitle = plainLabel(view);
    // The headings go into the layouts before the lists are added below, which puts them on top.
    for (auto [space, title] : {std::pair {m_diagnosisViewSpace, m_diagnosisTitle},
                                std::pair {m_productViewSpace, m_productTitle}}) {
        auto *spaceLayout = new QVBoxLayout(space);
        spaceLayout->setContentsMargins(0, 0, 0, 0);
        spaceLayout->addWidget(title);
    }
    m_diagnoses = create<MetablobDiagnosisTableViewController>();
    m_diagnoses->setParent(this);
    m_diagnosisViewSpace->layout()->addWidget(m_diagnoses->view());
    m_products = create<MetablobProductTableViewController>();
    m_products->setParent(this);
    m_productViewSpace->layout()->addWidget(m_products->view());
    // A language set before this point found no headings and changed no text, so the current one
    // is applied now that headings and lists exist. It also comes before the height is measured,
    // since the heading texts count towards the size hint.
    setCurrentLanguageCode(currentLanguageCode());
    // What the view needs beside the lists' own height.
    m_minHeight = qMax(40.0, double(view->sizeHint().height() - m_diagnosisViewSpace->sizeHint().height()));
}

void MetablobDiagnosisProductViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRViewController::setCurrentLanguageCode(languageCode);
    LocalizedStrings *strings = sharedLocalizedStrings();
    // Testing one heading is enough, as loadView makes both together.
    if (!strings || !m_diagnosisTitle)
        return;
    m_diagnosisTitle->setText(
        strings->localizedStringForProperty(QStringLiteral("diagnosisLabel"), languageCode));
    m_productTitle->setText(
        strings->localizedStringForProperty(QStringLiteral("productHeaderTitle"), languageCode));
    // An item without links says so under each heading.
    const QString none = strings->localizedStringForProperty(QStringLiteral("noItemsLabel"), languageCode);
    // The two lists are of different classes, so both are cast to their common base to fit one
    // loop.
    for (KRTableViewController *list : {static_cast<KRTableViewController *>(m_diagnoses.data()),
                                        static_cast<KRTableViewController *>(m_products.data())})
        if (list && list->tableView())
            list->tableView()->setPlaceholderText(none);
}

// No item is passed on as well, and empties both lists. Before loadView there are no lists, and
// the item is not remembered here.
void MetablobDiagnosisProductViewController::setCurrentMetablob(const std::optional<CorvanMetablob> &metablob)
{
    if (m_diagnoses)
        m_diagnoses->setCurrentMetablob(metablob);
    if (m_products)
        m_products->setCurrentMetablob(metablob);
}

double MetablobDiagnosisProductViewController::bestHeight() const
{
    // The lists stand side by side, so the largest value counts, not the sum: a minimum of 40 with
    // lists of 90 and 130 gives 130.
    double best = m_minHeight;
    if (m_diagnoses)
        best = qMax(best, m_diagnoses->bestHeight());
    if (m_products)
        best = qMax(best, m_products->bestHeight());
    return best;
}
