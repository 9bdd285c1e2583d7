#include "insurance/InsuranceCompanyStaffViewController.h"

#include "insurance/InsuranceCompanyStaffTableViewController.h"

#include "contacts/ContactListTableViewController.h"
#include "records/CorvanInsuranceCompany.h"

#include <QHBoxLayout>
#include <QSplitter>

namespace {

constexpr quint64 InsuranceCompanies = 3;

} // namespace

InsuranceCompanyStaffViewController::InsuranceCompanyStaffViewController(QObject *parent)
    : KRViewController(parent)
{ }

InsuranceCompanyStaffViewController::~InsuranceCompanyStaffViewController() = default;

void InsuranceCompanyStaffViewController::loadView()
{
    view()->setObjectName(QStringLiteral("InsuranceCompanyStaffViewController"));
    auto *layout = new QHBoxLayout(view());
    layout->setContentsMargins(0, 0, 0, 0);
    m_companies = create<ContactListTableViewController>(this);
    m_companies->setContactType(InsuranceCompanies);
    // The companies are only chosen here; they are added and deleted in
    // their own window.
    m_companies->setShowAddButton(false);
    m_identifiers = create<InsuranceCompanyStaffTableViewController>(this);
    auto *split = new QSplitter(Qt::Horizontal, view());
    split->setObjectName(QStringLiteral("insuranceCompanyStaffSplitView"));
    split->setChildrenCollapsible(false);
    split->addWidget(m_companies->view());
    split->addWidget(m_identifiers->view());
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 3);
    // The company names whole beside the identifiers' two lines.
    split->setSizes({330, 490});
    layout->addWidget(split);
    connect(m_companies, &ContactListTableViewController::selectedContactChanged, this,
            &InsuranceCompanyStaffViewController::followSelectedCompany);
    followSelectedCompany();
}

void InsuranceCompanyStaffViewController::followSelectedCompany()
{
    const std::shared_ptr<const CorvanContact> contact = m_companies->selectedContact();
    const auto *company = dynamic_cast<const CorvanInsuranceCompany *>(contact.get());
    const std::optional<qint32> rowID = company ? company->rowID : std::nullopt;
    const std::optional<CorvanInsuranceCompany> &current = m_identifiers->currentInsuranceCompany();
    // A re-read of the same company keeps the identifier list as it is.
    if (current.has_value() == (company != nullptr) && (!current || current->rowID == rowID))
        return;
    m_identifiers->setCurrentInsuranceCompany(company ? std::optional(*company) : std::nullopt);
}
