/*
 * Lays out a patient's claims as cards with a thumbnail list beside them, and the charges and
 * attachments of the chosen claim below. loadView() builds the parts and connects the claim list's
 * signals to followSelection(), which passes the selected claim to the charge list and enables the
 * buttons. setCurrentPerson() changes whose claims are listed and runs the same step. The claim
 * list m_claims is the centre: thumbnails, charges and buttons all take their state from it or act
 * on it.
 */
#include "insurance/PatientUSInsuranceViewController.h"

#include "insurance/InsuranceClaimAttachmentViewController.h"
#include "insurance/InsuranceListTexts.h"
#include "insurance/USInsuranceChargeSummaryTableViewController.h"
#include "insurance/USInsuranceClaimTableViewController.h"
#include "insurance/USInsuranceClaimThumbnailTableViewController.h"
#include "insurance/USInsuranceFatClaimTableViewController.h"
#include "text/LocalizedStrings.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

using namespace InsuranceListTexts;

PatientUSInsuranceViewController::PatientUSInsuranceViewController(QObject *parent)
    : USInsuranceModuleViewController("patientUSInsuranceToolbarPaletteLabel", parent)
{ }

// This body runs before QObject's destructor deletes the children, so both lists can still be
// reached here.
PatientUSInsuranceViewController::~PatientUSInsuranceViewController()
{
    // The thumbnails stop following the list before either goes.
    if (m_thumbnails)
        m_thumbnails->setInsuranceFatClaimTableViewController(nullptr);
}

// The order matters: loadClaims() has to come before the thumbnails and the connections, which use
// m_claims, and the closing calls need the buttons and the charge list.
void PatientUSInsuranceViewController::loadView()
{
    QWidget *enabledView = loadModuleSwitch(QStringLiteral("PatientUSInsuranceViewController"));
    auto *layout = new QVBoxLayout(enabledView);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *claimArea = new QWidget(enabledView);
    auto *claimLayout = new QVBoxLayout(claimArea);
    claimLayout->setContentsMargins(0, 0, 0, 0);
    auto *actions = new QHBoxLayout;
    actions->setContentsMargins(6, 0, 6, 4);
    // The patient's claims as cards.
    loadClaims(create<USInsuranceFatClaimTableViewController>(this), claimArea, actions);
    m_charges = create<USInsuranceChargeSummaryTableViewController>(this);
    // The narrow list of the same claims beside the list.
    auto *listAndThumbnails = new QSplitter(Qt::Horizontal, claimArea);
    m_thumbnails = create<USInsuranceClaimThumbnailTableViewController>(this);
    m_thumbnails->view()->setMinimumWidth(170);
    m_thumbnails->setInsuranceFatClaimTableViewController(m_claims);
    listAndThumbnails->addWidget(m_thumbnails->view());
    listAndThumbnails->addWidget(m_claims->view());
    // Extra width goes to the claim list alone; the thumbnails keep their 170 until the user drags
    // the handle.
    listAndThumbnails->setStretchFactor(0, 0);
    listAndThumbnails->setStretchFactor(1, 1);
    listAndThumbnails->setSizes({170, 730});
    claimLayout->addWidget(listAndThumbnails, 1);
    m_settingsButton = new QPushButton(claimArea);
    m_settingsButton->setObjectName(QStringLiteral("insuranceSettingsButton"));
    m_policyButton = new QPushButton(claimArea);
    m_policyButton->setObjectName(QStringLiteral("insurancePolicyButton"));
    m_deleteClaimButton = new QPushButton(claimArea);
    m_deleteClaimButton->setObjectName(QStringLiteral("deleteClaimButton"));
    actions->addStretch(1);
    actions->addWidget(m_settingsButton);
    actions->addWidget(m_policyButton);
    actions->addWidget(m_deleteClaimButton);
    claimLayout->addLayout(actions);
    auto *split = new QSplitter(Qt::Vertical, enabledView);
    split->addWidget(claimArea);
    // The chosen claim's charges and, beside them, its attachments.
    split->addWidget(loadAttachmentsBeside(m_charges->view(), enabledView));
    // Extra height is shared 3 to 2: of 100 more pixels the claims get about 60 and the charges
    // with the attachments about 40.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    layout->addWidget(split, 1);

    connect(m_deleteClaimButton, &QPushButton::clicked, m_claims,
            &USInsuranceClaimTableViewController::deleteSelectedClaims);
    // The cast holds because loadClaims() was given a USInsuranceFatClaimTableViewController
    // above. Putting another kind of list there would make it invalid.
    auto *claims = static_cast<USInsuranceFatClaimTableViewController *>(m_claims);
    connect(m_settingsButton, &QPushButton::clicked, claims,
            &USInsuranceFatClaimTableViewController::showInsuranceSettingsPanel);
    connect(m_policyButton, &QPushButton::clicked, claims,
            &USInsuranceFatClaimTableViewController::showInsurancePolicyPanel);
    connect(m_claims, &KRTableViewController::selectedDataObjectsChanged, this,
            &PatientUSInsuranceViewController::followSelection);
    // A claim's charges change when it is printed or batched: the charge
    // list reads its claim again.
    connect(m_claims, &KRTableViewController::itemsChanged, this,
            &PatientUSInsuranceViewController::followSelection);
    retranslate();
    followSelection();
}

void PatientUSInsuranceViewController::setCurrentPerson(const std::optional<CorvanPerson> &person)
{
    m_currentPerson = person;
    if (m_claims) {
        // The list gets the person first, since followSelection() then reads the selection from
        // it.
        m_claims->setCurrentPerson(person);
        followSelection();
    }
}

void PatientUSInsuranceViewController::selectClaim(qint32 claimRowID)
{
    if (!m_claims)
        return;
    // The rows are read before selecting, so that a claim created a moment ago can be found in the
    // list. The charges then follow through the selection signal connected in loadView().
    m_claims->synchronouslyUpdateQueryResults();
    m_claims->selectItemsWithRowIDs({claimRowID}, false);
}

// Does nothing until the charge list exists, so it may be called while the view is not loaded.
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
    // Deleting works on any number of selected claims, whereas the charge list takes only a single
    // one.
    m_deleteClaimButton->setEnabled(!m_claims->selectedInsuranceClaims().isEmpty());
    // A patient without a row ID is not stored yet. New claims, settings and policies stay
    // disabled for such a patient, just as when there is none.
    const bool storedPatient = m_currentPerson && m_currentPerson->rowID;
    m_newClaimButton->setEnabled(storedPatient);
    m_settingsButton->setEnabled(storedPatient);
    m_policyButton->setEnabled(storedPatient);
}

void PatientUSInsuranceViewController::retranslate()
{
    USInsuranceModuleViewController::retranslate();
    // The delete button is the last of the three to be created, so once it exists the other two do
    // as well. Testing another one would not cover all three.
    if (!m_deleteClaimButton)
        return;
    m_deleteClaimButton->setText(text("deleteString"));
    m_settingsButton->setText(text("insuranceSettingsTitle"));
    m_policyButton->setText(text("insurancePolicyTitle"));
}
