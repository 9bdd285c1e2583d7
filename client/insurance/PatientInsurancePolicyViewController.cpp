/*
 * Stacks a contact header over the list of one person's policies and keeps both on the same
 * person. setCurrentPerson() feeds the two, and a double click in the list ends in accept().
 */
#include "insurance/PatientInsurancePolicyViewController.h"
#include "contacts/PersonSmallContactViewController.h"

#include "insurance/InsurancePolicyTableViewController.h"

#include "contacts/ContactInfoViewController.h"
#include "text/LocalizedStrings.h"
#include "ui/Window.h"
#include "uilists/KRTableView.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// The height is the header's best one, capped at 8 above the minimum hint: with a hint of 90, a
// best height of 120 gives 98 and one of 80 stays 80. Zero or less leaves the height as it was.
void fitInsuranceContactHeader(PersonSmallContactViewController *header)
{
    header->setShowPersonPickerButton(false);
    QWidget *view = header->view();
    const auto fit = [header, view] {
        const int height = int(header->bestHeight());
        if (height > 0)
            view->setFixedHeight(qMin(height, view->minimumSizeHint().height() + 8));
    };
    // With the view as context the connection ends when the view is destroyed, so the lambda never
    // uses a dead pointer to it. The direct call below sets the first height, before any change is
    // signalled.
    QObject::connect(header, &ContactInfoViewController::bestHeightChanged, view, fit);
    fit();
}

// The person's policies under the header.

PatientInsurancePolicyViewController::PatientInsurancePolicyViewController(QObject *parent)
    : KRViewController(parent)
{ }

PatientInsurancePolicyViewController::~PatientInsurancePolicyViewController() = default;

void PatientInsurancePolicyViewController::loadView()
{
    view()->setObjectName(QStringLiteral("PatientInsurancePolicyViewController"));
    auto *layout = new QVBoxLayout(view());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    m_header = create<PersonSmallContactViewController>(this);
    fitInsuranceContactHeader(m_header);
    layout->addWidget(m_header->view());
    m_list = create<InsurancePolicyTableViewController>(this);
    layout->addWidget(m_list->view(), 1);
    connect(m_list, &KRTableViewController::controllerTableViewDoubleClicked, this,
            [this] { accept(m_list); });
    view()->resize(460, 420);
}

void PatientInsurancePolicyViewController::setCurrentPerson(const std::optional<CorvanPerson> &person)
{
    m_currentPerson = person;
    if (!m_header)
        return;
    // The pointer goes to the member, not to the argument, which may be gone after this call.
    m_header->setCurrentContact(m_currentPerson ? &*m_currentPerson : nullptr);
    m_list->setCurrentPerson(m_currentPerson);
}
