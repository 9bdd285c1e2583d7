/*
 * Carries the common part of the insurance screens: a stack of two pages, one offering the module
 * and one holding the screen, with the claim list and its attachments tied together by signals. A
 * screen first calls loadModuleSwitch and fills the page it answers; loadClaims must come before
 * loadAttachmentsBeside, which connects to m_claims. The preference and the language may arrive
 * before the widgets exist, so updateView and retranslate check for that. Turning the module on is
 * left to whoever listens to enableModuleRequested.
 */
#include "insurance/USInsuranceModuleViewController.h"

#include "insurance/InsuranceClaimAttachmentViewController.h"
#include "insurance/InsuranceHost.h"
#include "insurance/InsuranceListTexts.h"
#include "insurance/InsuranceModuleDisabledPage.h"
#include "insurance/InsuranceModuleSwitch.h"
#include "insurance/USInsuranceClaimTableViewController.h"
#include "ui/AlertPresenter.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>

using namespace InsuranceListTexts;

// The key is kept as a bare pointer, not copied, so its text must outlive the controller, as a
// string literal does.
USInsuranceModuleViewController::USInsuranceModuleViewController(const char *titleKey, QObject *parent)
    : KRViewController(parent)
    , m_titleKey(titleKey)
{ }

USInsuranceModuleViewController::~USInsuranceModuleViewController() = default;

// Puts a layout on view(), which can have just one, so it runs once per screen. The buttons stay
// without text until retranslate.
QWidget *USInsuranceModuleViewController::loadModuleSwitch(const QString &objectName)
{
    QWidget *root = view();
    root->setObjectName(objectName);
    auto *rootLayout = new QVBoxLayout(root);
    rootLayout->setContentsMargins(0, 0, 0, 0);
    m_stack = new InsuranceModuleSwitch(root);
    rootLayout->addWidget(m_stack);
    InsuranceModuleDisabledPage *disabled = m_stack->disabledPage();
    m_disabledView = disabled;
    m_disabledTitle = disabled->titleLabel();
    m_enableButton = disabled->enableButton();
    connect(m_enableButton, &QPushButton::clicked, this,
            &USInsuranceModuleViewController::enableModuleRequested);
    m_modifyToolbarButton = disabled->addButton(QStringLiteral("modifyToolbarButton"));
    connect(m_modifyToolbarButton, &QPushButton::clicked, this,
            &USInsuranceModuleViewController::modifyToolbar);
    m_enabledView = m_stack->enabledPage();
    // A preference set before the view was built has so far just been stored; this call brings it
    // to the new stack.
    updateView();
    return m_enabledView;
}

void USInsuranceModuleViewController::loadClaims(USInsuranceClaimTableViewController *claims,
                                                 QWidget *buttonParent, QBoxLayout *buttonRow)
{
    m_claims = claims;
    m_newClaimButton = new QPushButton(buttonParent);
    m_newClaimButton->setObjectName(QStringLiteral("newClaimButton"));
    m_duplicateClaimButton = new QPushButton(buttonParent);
    m_duplicateClaimButton->setObjectName(QStringLiteral("duplicateClaimButton"));
    // Starts disabled because the lambda below runs on the list's signals and is not called here.
    m_duplicateClaimButton->setEnabled(false);
    buttonRow->addWidget(m_newClaimButton);
    buttonRow->addWidget(m_duplicateClaimButton);
    connect(m_newClaimButton, &QPushButton::clicked, m_claims,
            &USInsuranceClaimTableViewController::newInsuranceClaim);
    connect(m_duplicateClaimButton, &QPushButton::clicked, m_claims,
            &USInsuranceClaimTableViewController::duplicateSelectedInsuranceClaim);
    // A re-read can drop the selected claim as well as a click.
    const auto followSelection = [this] {
        m_duplicateClaimButton->setEnabled(m_claims->onlySelectedInsuranceClaim().has_value());
    };
    connect(m_claims, &KRTableViewController::selectedDataObjectsChanged, this, followSelection);
    connect(m_claims, &KRTableViewController::itemsChanged, this, followSelection);
}

QWidget *USInsuranceModuleViewController::loadAttachmentsBeside(QWidget *beside, QWidget *parent)
{
    m_attachments = create<InsuranceClaimAttachmentViewController>(this);
    auto *split = new QSplitter(Qt::Horizontal, parent);
    split->addWidget(beside);
    split->addWidget(m_attachments->view());
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    // A re-read of the same claim keeps the attachment query running.
    const auto followSelection = [this] {
        const std::optional<CorvanInsuranceClaim> claim = m_claims->onlySelectedInsuranceClaim();
        const auto &shown = m_attachments->currentInsuranceClaim();
        // Compares row IDs, not whole claims: with claim 7 shown, a re-read of claim 7 passes
        // nothing on, while a change to claim 8 or to no selection does. No claim and a claim
        // without a row ID count as equal.
        if ((claim ? claim->rowID : std::nullopt) != (shown ? shown->rowID : std::nullopt))
            m_attachments->setCurrentInsuranceClaim(claim);
    };
    connect(m_claims, &KRTableViewController::selectedDataObjectsChanged, this, followSelection);
    connect(m_claims, &KRTableViewController::itemsChanged, this, followSelection);
    // The list may already have a selection at this point, and no signal would announce it.
    followSelection();
    return split;
}

void USInsuranceModuleViewController::setInsuranceModuleEnabled(bool enabled)
{
    m_insuranceModuleEnabled = enabled;
    updateView();
}

void USInsuranceModuleViewController::updateView()
{
    if (m_stack)
        m_stack->showModule(m_insuranceModuleEnabled);
}

void USInsuranceModuleViewController::retranslate()
{
    // The language can be set before loadModuleSwitch has run. The second check below lets a
    // screen that has no claim buttons get its page texts alone.
    if (!m_enableButton)
        return;
    m_enableButton->setText(text("enableInsuranceTitle"));
    m_modifyToolbarButton->setText(text("modifyToolbarTitle"));
    m_disabledTitle->setText(text(m_titleKey));
    if (!m_newClaimButton)
        return;
    m_newClaimButton->setText(text("newMenuItemTitle"));
    m_duplicateClaimButton->setText(text("duplicateSelectedClaimTitle"));
}

void USInsuranceModuleViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRViewController::setCurrentLanguageCode(languageCode);
    retranslate();
}

void USInsuranceModuleViewController::modifyToolbar()
{
    const int answer =
        AlertPresenter::shared().runModal({text("modifyToolbarTitle"),
                                           text("modifyToolbarToRemoveInsuranceItemsConfirmationAlert"),
                                           {text("yes"), text("cancel")}});
    // Answers count up from FirstButtonReturn in the order of the texts, so one above it is
    // cancel, the second.
    if (answer != AlertPresenter::FirstButtonReturn + 1)
        InsuranceHost::shared().customizeToolbar(this);
}
