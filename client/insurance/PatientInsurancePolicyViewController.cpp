#include "insurance/InsurancePolicyPickers.h"

#include "insurance/InsurancePolicyTableViewController.h"

#include "contacts/ContactInfoViewController.h"
#include "text/LocalizedStrings.h"
#include "ui/Window.h"
#include "uilists/KRTableView.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

void fitInsuranceContactHeader(PersonSmallContactViewController *header)
{
    header->setShowPersonPickerButton(false);
    QWidget *view = header->view();
    const auto fit = [header, view] {
        const int height = int(header->bestHeight());
        if (height > 0)
            view->setFixedHeight(qMin(height, view->minimumSizeHint().height() + 8));
    };
    QObject::connect(header, &ContactInfoViewController::bestHeightChanged, view, fit);
    fit();
}

// The picker.

InsurancePolicyPickerViewController::InsurancePolicyPickerViewController(QObject *parent)
    : KRListPickerViewController(parent)
{
    setRespondsToDatabaseUpdates(true);
}

InsurancePolicyPickerViewController::~InsurancePolicyPickerViewController() = default;

void InsurancePolicyPickerViewController::loadView()
{
    m_list = create<InsurancePolicyTableViewController>(this);
    m_list->setShowAddButton(false);
    m_list->updateButtons();
    loadPickerView(m_list, QStringLiteral("InsurancePolicyPickerViewController"), QSize(380, 360));
}

std::optional<CorvanPerson> InsurancePolicyPickerViewController::currentPerson() const
{
    return m_list ? m_list->currentPerson() : std::nullopt;
}

void InsurancePolicyPickerViewController::setCurrentPerson(const std::optional<CorvanPerson> &person)
{
    if (m_list)
        m_list->setCurrentPerson(person);
}

std::optional<CorvanInsurancePolicy> InsurancePolicyPickerViewController::selectedInsurancePolicy() const
{
    return m_list ? m_list->selectedInsurancePolicy() : std::nullopt;
}

// The picker's popover.

InsurancePolicyPickerPopoverController::InsurancePolicyPickerPopoverController(QObject *parent)
    : KRPopoverController(parent)
{
    m_picker = create<InsurancePolicyPickerViewController>(this);
    setPopoverViewController(m_picker);
}

InsurancePolicyPickerPopoverController::~InsurancePolicyPickerPopoverController()
{
    closeWithReturnCode(Cancel);
    setPopoverViewController(nullptr);
}

std::optional<CorvanInsurancePolicy> InsurancePolicyPickerPopoverController::selectedInsurancePolicy() const
{
    return m_picker->selectedInsurancePolicy();
}

void InsurancePolicyPickerPopoverController::selectItemWithRowID(std::optional<qint64> rowID)
{
    InsurancePolicyTableViewController *list = m_picker->insurancePolicyTableViewController();
    list->selectItemsWithRowIDs(rowID ? QList<qint64> {*rowID} : QList<qint64>(), false);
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
    m_header->setCurrentContact(m_currentPerson ? &*m_currentPerson : nullptr);
    m_list->setCurrentPerson(m_currentPerson);
}

// The window.

PatientInsurancePolicyPanelController::PatientInsurancePolicyPanelController(QObject *parent)
    : KRWindowController(parent)
{ }

PatientInsurancePolicyPanelController::~PatientInsurancePolicyPanelController()
{
    if (m_view)
        m_view->setDelegate(nullptr);
}

void PatientInsurancePolicyPanelController::setUp()
{
    if (isSetUp())
        return;
    KRWindowController::setUp();
    resetPanel();
}

void PatientInsurancePolicyPanelController::loadWindow()
{
    Window *panel = window();
    panel->setObjectName(QStringLiteral("PatientInsurancePolicyPanelController"));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(16, 14, 16, 14);
    m_view = create<PatientInsurancePolicyViewController>(this);
    m_view->setDelegate(this);
    layout->addWidget(m_view->view(), 1);
    addSheetButtons(layout);
    panel->resize(500, 500);
}

void PatientInsurancePolicyPanelController::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    if (!acceptButton())
        return;
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    window()->setWindowTitle(
        strings->localizedStringForProperty(QStringLiteral("insurancePolicyTitle"), languageCode));
}

void PatientInsurancePolicyPanelController::resetPanel()
{
    KRWindowController::resetPanel();
    setCurrentPerson(std::nullopt);
}

std::optional<CorvanPerson> PatientInsurancePolicyPanelController::currentPerson() const
{
    return m_view ? m_view->currentPerson() : std::nullopt;
}

void PatientInsurancePolicyPanelController::setCurrentPerson(const std::optional<CorvanPerson> &person)
{
    if (m_view)
        m_view->setCurrentPerson(person);
}

std::optional<CorvanInsurancePolicy> PatientInsurancePolicyPanelController::selectedInsurancePolicy() const
{
    return m_view ? m_view->insurancePolicyTableViewController()->selectedInsurancePolicy() : std::nullopt;
}
