/*
 * Hosts a product check list: loadView builds it, and the selection lives in the list alone, with
 * no copy kept here.
 */
#include "chart/MetablobProductPickerViewController.h"

#include "chart/MetablobChecklistPickers.h"

MetablobProductPickerViewController::MetablobProductPickerViewController(QObject *parent)
    : KRViewController(parent)
{
    setRespondsToDatabaseUpdates(true);
}

MetablobProductPickerViewController::~MetablobProductPickerViewController()
{
    delete m_list.data();
}

void MetablobProductPickerViewController::loadView()
{
    m_list = MetablobChecklistPickers::makePickerChecklist<ProductChecklistTableViewController>(
        this, &m_tableViewSpace);
}

QList<CorvanProduct> MetablobProductPickerViewController::selectedCorvanProductArray() const
{
    // Before loadView has run there is no list, and the selection reads as empty.
    return m_list ? m_list->selectedCorvanProductArray() : QList<CorvanProduct>();
}

void MetablobProductPickerViewController::setSelectedCorvanProductArray(const QList<CorvanProduct> &products)
{
    // A selection set before the view is loaded is lost, not applied later.
    if (m_list)
        m_list->setSelectedCorvanProductArray(products);
}
