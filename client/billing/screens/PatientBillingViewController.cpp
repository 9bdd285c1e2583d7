/*
 * Puts a patient's ledger and the attachments of its one selected row side by side in a single
 * view. The person is held by the ledger alone: the getter and setter here pass through to it.
 * When the ledger's selection changes, its only selected transaction is handed on to the
 * attachments.
 */
#include "billing/screens/PatientBillingViewController.h"

#include "billing/screens/PatientBillingTableViewController.h"
#include "billing/screens/TransactionAttachmentViewController.h"

#include <QHBoxLayout>

PatientBillingViewController::PatientBillingViewController(QObject *parent)
    : KRViewController(parent)
{ }

PatientBillingViewController::~PatientBillingViewController() = default;

void PatientBillingViewController::loadView()
{
    QWidget *root = view();
    root->setObjectName(QStringLiteral("PatientBillingViewController"));
    auto *layout = new QHBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_ledger = create<PatientBillingTableViewController>(this);
    layout->addWidget(m_ledger->view(), 1);
    m_attachments = create<TransactionAttachmentViewController>(this);
    // Beside the ledger, as in the office's: below it, the attachments took
    // the height of the ledger's tall rows on a short window.
    m_attachments->view()->setMinimumWidth(200);
    m_attachments->view()->setMaximumWidth(240);
    layout->addWidget(m_attachments->view());
    connect(m_ledger, &KRTableViewController::selectedDataObjectsChanged, this, [this] {
        m_attachments->setCurrentPatientTransaction(m_ledger->onlySelectedPatientTransaction());
    });
}

const std::optional<CorvanPerson> &PatientBillingViewController::currentPerson() const
{
    // m_ledger is null until loadView() has run, so the view is asked for before the ledger is
    // used, here and in the setter.
    view();
    return m_ledger->currentPerson();
}

void PatientBillingViewController::setCurrentPerson(const std::optional<CorvanPerson> &person)
{
    view();
    m_ledger->setCurrentPerson(person);
}
