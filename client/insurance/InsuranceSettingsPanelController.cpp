#include "insurance/InsuranceSettingsPanelController.h"

#include "insurance/PersonGuarantorViewController.h"

#include "contacts/ContactInfoViewController.h"
#include "insurance/InsurancePolicyPickers.h"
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
    layout->addWidget(m_guarantorView->view(), 1);
}

void InsuranceSettingsViewController::setCurrentPerson(const std::optional<CorvanPerson> &person)
{
    m_currentPerson = person;
    if (!m_header)
        return;
    m_header->setCurrentContact(m_currentPerson ? &*m_currentPerson : nullptr);
    m_guarantorView->setCurrentPerson(m_currentPerson);
}

void InsuranceSettingsViewController::acceptPressed()
{
    if (m_guarantorView && m_guarantorView->saveChangesToDatabase())
        accept(view());
}

// The window.

InsuranceSettingsPanelController::InsuranceSettingsPanelController(QObject *parent)
    : KRWindowController(parent)
{ }

InsuranceSettingsPanelController::~InsuranceSettingsPanelController()
{
    if (m_settingsView)
        m_settingsView->setDelegate(nullptr);
}

void InsuranceSettingsPanelController::runInsuranceSettingsSheet(QWidget *window, const CorvanPerson &person,
                                                                 CompletionBlock completion)
{
    auto *panel = sharedInstance<InsuranceSettingsPanelController>();
    panel->window();
    panel->resetPanel();
    panel->setCurrentPerson(person);
    panel->runSheetForWindow(window, std::move(completion));
}

void InsuranceSettingsPanelController::setUp()
{
    if (isSetUp())
        return;
    KRWindowController::setUp();
    resetPanel();
}

void InsuranceSettingsPanelController::loadWindow()
{
    Window *panel = window();
    panel->setObjectName(QStringLiteral("InsuranceSettingsPanelController"));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(20, 16, 20, 16);
    m_settingsView = create<InsuranceSettingsViewController>(this);
    m_settingsView->setDelegate(this);
    layout->addWidget(m_settingsView->view(), 1);
    addSheetButtons(layout, [this] { acceptWithSave(); });
    connect(personGuarantorViewController(), &KRViewController::canAcceptChanged, this,
            [this] { acceptButton()->setEnabled(personGuarantorViewController()->canAccept()); });
    acceptButton()->setEnabled(false);
    panel->resize(panel->sizeHint().expandedTo(QSize(480, 0)));
}

void InsuranceSettingsPanelController::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    if (!acceptButton())
        return;
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    window()->setWindowTitle(
        strings->localizedStringForProperty(QStringLiteral("insuranceSettingsTitle"), languageCode));
}

void InsuranceSettingsPanelController::resetPanel()
{
    KRWindowController::resetPanel();
    setCurrentPerson(std::nullopt);
}

PersonGuarantorViewController *InsuranceSettingsPanelController::personGuarantorViewController() const
{
    return m_settingsView ? m_settingsView->personGuarantorViewController() : nullptr;
}

std::optional<CorvanPerson> InsuranceSettingsPanelController::currentPerson() const
{
    return m_settingsView ? m_settingsView->currentPerson() : std::nullopt;
}

void InsuranceSettingsPanelController::setCurrentPerson(const std::optional<CorvanPerson> &person)
{
    if (m_settingsView)
        m_settingsView->setCurrentPerson(person);
}

void InsuranceSettingsPanelController::acceptWithSave()
{
    PersonGuarantorViewController *settings = personGuarantorViewController();
    if (settings && settings->saveChangesToDatabase())
        closeWithCode(1);
}

void InsuranceSettingsPanelController::acceptPressed(KRViewController *controller)
{
    Q_UNUSED(controller);
    closeWithCode(1);
}
