/*
 * Puts the office ledger list and the attachment browser side by side in the summary screen and
 * keeps them in step through signals. A change of selection in the list passes its one transaction
 * to the browser; a change of totals or dates refreshes the header, which takes its sums from
 * moneyLines. The children exist only after loadView, so the methods that can be called earlier
 * check m_list first.
 */
#include "billing/screens/OfficeBillingViewController.h"

#include "billing/screens/BillingScreensHost.h"
#include "billing/screens/OfficeBillingTableViewController.h"
#include "billing/screens/TransactionAttachmentViewController.h"
#include "support/PlaceholderFormatter.h"

#include <QHBoxLayout>

OfficeBillingViewController::OfficeBillingViewController(QObject *parent)
    : OfficeSummaryViewController(parent)
{ }

OfficeBillingViewController::~OfficeBillingViewController() = default;

void OfficeBillingViewController::loadView()
{
    // The base goes first, since the view and the content layout used below come from it.
    OfficeSummaryViewController::loadView();
    view()->setObjectName(QStringLiteral("OfficeBillingViewController"));
    m_list = create<OfficeBillingTableViewController>(this);
    m_attachments = create<TransactionAttachmentViewController>(this);
    m_attachments->view()->setMinimumWidth(180);
    m_attachments->view()->setMaximumWidth(260);
    // The stretch of 1 gives spare width to the list; the attachments stay between 180 and 260
    // pixels.
    contentLayout()->addWidget(m_list->view(), 1);
    contentLayout()->addWidget(m_attachments->view());
    connect(m_list, &OfficeBillingTableViewController::onlySelectedPatientTransactionChanged, this, [this] {
        m_attachments->setCurrentPatientTransaction(m_list->onlySelectedPatientTransaction());
    });
    connect(m_list, &OfficeBillingTableViewController::totalsChanged, this,
            &OfficeBillingViewController::refreshHeader);
    connect(m_list, &OfficeBillingTableViewController::datesChanged, this,
            &OfficeBillingViewController::refreshHeader);
    // Comes last, when dateRangeList() has a list to return; during the base's loadView it was
    // still null.
    setYearStepperValue(yearStepperValue());
}

void OfficeBillingViewController::refreshInterface()
{
    if (m_list)
        m_list->updateQueries();
}

void OfficeBillingViewController::resetPanel()
{
    if (m_list)
        m_list->updateQueries();
}

DateRangeList *OfficeBillingViewController::dateRangeList() const
{
    return m_list;
}

QList<OfficeSummaryViewController::MoneyLine> OfficeBillingViewController::moneyLines() const
{
    if (!m_list)
        return {};
    const BillingScreensHost &host = BillingScreensHost::shared();
    // The tax's name is read at each call, so a refreshed header shows a new name: "VAT" with a
    // sum title of "total" gives "VAT total".
    const auto taxTitle = [&](int tax) {
        return PlaceholderFormatter::format(QStringLiteral("%@ %@"), {host.taxName(tax), text("sumTitle")});
    };
    return {{text("totalBilledTitle"), m_list->totalBilled()},
            {text("totalReceivedTitle"), m_list->totalReceived()},
            {taxTitle(1), m_list->totalTax1()},
            {taxTitle(2), m_list->totalTax2()}};
}

void OfficeBillingViewController::taxNamesChanged()
{
    refreshHeader();
    if (m_list)
        m_list->retitleColumns();
}
