#include "insurance/PatientUSInsuranceViewController.h"

#include "insurance/InsuranceListTexts.h"
#include "insurance/InsuranceModuleDisabledPage.h"
#include "insurance/InsuranceModuleSwitch.h"
#include "insurance/USInsuranceChargeSummaryTableViewController.h"
#include "insurance/USInsuranceClaimTableViewController.h"
#include "text/LocalizedStrings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

using namespace InsuranceListTexts;

PatientUSInsuranceViewController::PatientUSInsuranceViewController(QObject *parent)
    : KRViewController(parent)
{ }

PatientUSInsuranceViewController::~PatientUSInsuranceViewController() = default;

void PatientUSInsuranceViewController::loadView()
{
    QWidget *root = view();
    root->setObjectName(QStringLiteral("PatientUSInsuranceViewController"));
    auto *rootLayout = new QVBoxLayout(root);
    rootLayout->setContentsMargins(0, 0, 0, 0);
    // Off: only the offer to switch the module on.
    m_stack = new InsuranceModuleSwitch(root);
    rootLayout->addWidget(m_stack);
    InsuranceModuleDisabledPage *disabled = m_stack->disabledPage();
    m_disabledView = disabled;
    m_disabledTitle = disabled->titleLabel();
    m_enableButton = disabled->enableButton();
    connect(m_enableButton, &QPushButton::clicked, this,
            &PatientUSInsuranceViewController::enableModuleRequested);

    m_enabledView = m_stack->enabledPage();
    auto *layout = new QVBoxLayout(m_enabledView);
    layout->setContentsMargins(0, 0, 0, 0);
    m_claims = create<USInsuranceClaimTableViewController>(this);
    m_claims->setControllerMode(USInsuranceClaimTableViewController::PatientClaims);
    m_charges = create<USInsuranceChargeSummaryTableViewController>(this);
    auto *claimArea = new QWidget(m_enabledView);
    auto *claimLayout = new QVBoxLayout(claimArea);
    claimLayout->setContentsMargins(0, 0, 0, 0);
    claimLayout->addWidget(m_claims->view(), 1);
    auto *actions = new QHBoxLayout;
    actions->setContentsMargins(6, 0, 6, 4);
    m_deleteClaimButton = new QPushButton(claimArea);
    m_deleteClaimButton->setObjectName(QStringLiteral("deleteClaimButton"));
    m_newClaimButton = new QPushButton(claimArea);
    m_newClaimButton->setObjectName(QStringLiteral("newClaimButton"));
    m_duplicateClaimButton = new QPushButton(claimArea);
    m_duplicateClaimButton->setObjectName(QStringLiteral("duplicateClaimButton"));
    actions->addWidget(m_newClaimButton);
    actions->addWidget(m_duplicateClaimButton);
    actions->addStretch(1);
    actions->addWidget(m_deleteClaimButton);
    claimLayout->addLayout(actions);
    auto *split = new QSplitter(Qt::Vertical, m_enabledView);
    split->addWidget(claimArea);
    split->addWidget(m_charges->view());
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    layout->addWidget(split, 1);

    connect(m_deleteClaimButton, &QPushButton::clicked, m_claims,
            &USInsuranceClaimTableViewController::deleteSelectedClaims);
    connect(m_newClaimButton, &QPushButton::clicked, m_claims,
            &USInsuranceClaimTableViewController::newInsuranceClaim);
    connect(m_duplicateClaimButton, &QPushButton::clicked, m_claims,
            &USInsuranceClaimTableViewController::duplicateSelectedInsuranceClaim);
    connect(m_claims, &KRTableViewController::selectedDataObjectsChanged, this,
            &PatientUSInsuranceViewController::followSelection);
    // A claim's charges change when it is printed or batched: the charge
    // list reads its claim again.
    connect(m_claims, &KRTableViewController::itemsChanged, this,
            &PatientUSInsuranceViewController::followSelection);
    retranslate();
    followSelection();
    updateView();
}

void PatientUSInsuranceViewController::setCurrentPerson(const std::optional<CorvanPerson> &person)
{
    m_currentPerson = person;
    if (m_claims) {
        m_claims->setCurrentPerson(person);
        followSelection();
    }
}

void PatientUSInsuranceViewController::setInsuranceModuleEnabled(bool enabled)
{
    m_insuranceModuleEnabled = enabled;
    updateView();
}

void PatientUSInsuranceViewController::updateView()
{
    if (m_stack)
        m_stack->showModule(m_insuranceModuleEnabled);
}

void PatientUSInsuranceViewController::selectClaim(qint32 claimRowID)
{
    if (!m_claims)
        return;
    m_claims->synchronouslyUpdateQueryResults();
    m_claims->selectItemsWithRowIDs({claimRowID}, false);
}

void PatientUSInsuranceViewController::followSelection()
{
    if (!m_charges)
        return;
    const std::optional<CorvanInsuranceClaim> claim = m_claims->onlySelectedInsuranceClaim();
    const auto rowID = [](const std::optional<CorvanInsuranceClaim> &c) {
        return c ? c->rowID : std::nullopt;
    };
    if (rowID(claim) != rowID(m_charges->currentInsuranceClaim()))
        m_charges->setCurrentInsuranceClaim(claim);
    m_deleteClaimButton->setEnabled(!m_claims->selectedInsuranceClaims().isEmpty());
    m_newClaimButton->setEnabled(m_currentPerson && m_currentPerson->rowID);
    m_duplicateClaimButton->setEnabled(claim.has_value());
}

void PatientUSInsuranceViewController::retranslate()
{
    if (!m_enableButton)
        return;
    m_enableButton->setText(text("enableInsuranceTitle"));
    m_disabledTitle->setText(text("patientUSInsuranceToolbarPaletteLabel"));
    m_deleteClaimButton->setText(text("deleteString"));
    m_newClaimButton->setText(text("newMenuItemTitle"));
    m_duplicateClaimButton->setText(text("duplicateSelectedClaimTitle"));
}

void PatientUSInsuranceViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRViewController::setCurrentLanguageCode(languageCode);
    retranslate();
}
