/*
 * Stacks a contact header over the guarantor settings and feeds both from one stored patient.
 * setCurrentPerson() stores the value in any case, but passes it on only once loadView() has made
 * the two children. acceptPressed() leaves the save to the settings child and reports to the
 * delegate only if that returns true.
 */
#include "insurance/InsuranceSettingsViewController.h"
#include "contacts/PersonSmallContactViewController.h"
#include "insurance/PatientInsurancePolicyViewController.h"

#include "contacts/ContactInfoViewController.h"
#include "insurance/InsuranceSettingsPanelController.h"
#include "insurance/PersonGuarantorViewController.h"
#include "text/LocalizedStrings.h"
#include "ui/Window.h"
#include <QFrame>
#include <QPushButton>
#include <QVBoxLayout>

// The settings view.

InsuranceSettingsViewController::InsuranceSettingsViewController(QObject *parent)
    : KRViewController(parent)
{ }

InsuranceSettingsViewController::~InsuranceSettingsViewController() = default;

void InsuranceSettingsViewController::loadView()
{
    view()->setObjectName(QStringLiteral("InsuranceSettingsViewController"));
    auto *layout = new QVBoxLayout(view());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    m_header = create<PersonSmallContactViewController>(this);
    fitInsuranceContactHeader(m_header);
    layout->addWidget(m_header->view());
    auto *line = new QFrame(view());
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    m_guarantorView = create<PersonGuarantorViewController>(this);
    // The stretch of 1 gives spare height to the settings, so the header stays compact.
    layout->addWidget(m_guarantorView->view(), 1);
}

void InsuranceSettingsViewController::setCurrentPerson(const std::optional<CorvanPerson> &person)
{
    m_currentPerson = person;
    if (!m_header)
        return;
    // The pointer goes to the member's copy, not to the argument, which may be a caller's
    // temporary; null stands for no patient.
    m_header->setCurrentContact(m_currentPerson ? &*m_currentPerson : nullptr);
    m_guarantorView->setCurrentPerson(m_currentPerson);
}

void InsuranceSettingsViewController::acceptPressed()
{
    if (m_guarantorView && m_guarantorView->saveChangesToDatabase())
        accept(view());
}
