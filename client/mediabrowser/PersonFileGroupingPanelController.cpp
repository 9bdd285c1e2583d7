#include "mediabrowser/PersonFileGroupingPanelController.h"

#include "access/CorvanQueries.h"
#include "mediabrowser/MediaGroupingListController.h"
#include "text/LocalizedStrings.h"
#include "ui/Window.h"
#include "uistrings/CorvanQueryAdditions.h"
#include "uistrings/KRDataToString.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
PersonFileGroupingPanelController::PersonPicker &installedPersonPicker()
{
    static PersonFileGroupingPanelController::PersonPicker picker;
    return picker;
}
} // namespace

void PersonFileGroupingPanelController::setPersonPicker(PersonPicker picker)
{
    installedPersonPicker() = std::move(picker);
}

PersonFileGroupingPanelController::PersonFileGroupingPanelController(QObject *parent)
    : KRWindowController(parent)
{ }

PersonFileGroupingPanelController::~PersonFileGroupingPanelController() = default;

void PersonFileGroupingPanelController::loadWindow()
{
    Window *panel = window();
    panel->setObjectName(windowNibIdentifier());
    panel->resize(440, 480);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(14, 14, 14, 14);
    m_messageLabel = new QLabel(panel);
    m_messageLabel->setObjectName(QStringLiteral("messageLabel"));
    m_messageLabel->setWordWrap(true);
    m_messageLabel->setTextFormat(Qt::PlainText);
    layout->addWidget(m_messageLabel);

    auto *personRow = new QHBoxLayout;
    m_personLabel = new QLabel(panel);
    m_personLabel->setObjectName(QStringLiteral("personLabel"));
    m_personLabel->setTextFormat(Qt::PlainText);
    QFont bold = m_personLabel->font();
    bold.setBold(true);
    m_personLabel->setFont(bold);
    m_personButton = new QPushButton(panel);
    m_personButton->setObjectName(QStringLiteral("personButton"));
    personRow->addWidget(m_personLabel, 1);
    personRow->addWidget(m_personButton);
    layout->addLayout(personRow);

    m_groupings = new MediaGroupingListController(panel, this);
    connect(m_groupings, &MediaGroupingListController::groupingsChanged, this,
            &PersonFileGroupingPanelController::groupingsChanged);
    layout->addWidget(m_groupings->listWidget(), 1);

    auto *buttons = new QDialogButtonBox(panel);
    m_acceptButton = buttons->addButton(QString(), QDialogButtonBox::AcceptRole);
    m_cancelButton = buttons->addButton(QString(), QDialogButtonBox::RejectRole);
    m_acceptButton->setDefault(true);
    layout->addWidget(buttons);
    connect(m_acceptButton, &QPushButton::clicked, this, &KRWindowController::accept);
    connect(m_cancelButton, &QPushButton::clicked, this, &KRWindowController::cancel);
    connect(m_personButton, &QPushButton::clicked, this,
            &PersonFileGroupingPanelController::showPersonPickerPanel);
}

void PersonFileGroupingPanelController::setMessage(const QString &message)
{
    m_message = message;
    if (m_messageLabel)
        m_messageLabel->setText(message);
}

void PersonFileGroupingPanelController::setCurrentPerson(const std::optional<CorvanPerson> &person)
{
    m_currentPerson = person;
    showPerson();
}

void PersonFileGroupingPanelController::showPerson()
{
    m_fetchedPerson.reset();
    CorvanQueries *queries = queriesInstance();
    const bool chosen = m_currentPerson && m_currentPerson->rowID && queries;
    if (chosen)
        m_fetchedPerson = CorvanQueryAdditions(*queries).personRowWithRowID(m_currentPerson->rowID);
    if (m_groupings) {
        LocalizedStrings *strings = sharedLocalizedStrings();
        m_groupings->showGroupingsOf(chosen ? queries : nullptr,
                                     m_currentPerson ? m_currentPerson->rowID : std::nullopt,
                                     strings ? strings->currentLanguageCode() : QString());
    }
    if (m_personLabel) {
        const std::optional<CorvanPerson> &shown = m_fetchedPerson ? m_fetchedPerson : m_currentPerson;
        m_personLabel->setText(
            shown ? KRDataToString::firstNameLastNameCompanyNameStringForCorvanContact(*shown) : QString());
    }
}

QList<CorvanGrouping> PersonFileGroupingPanelController::selectedCorvanGroupings() const
{
    return m_groupings ? m_groupings->selectedCorvanGroupings() : QList<CorvanGrouping>();
}

QList<CorvanGrouping> PersonFileGroupingPanelController::offeredCorvanGroupings() const
{
    return m_groupings ? m_groupings->offeredCorvanGroupings() : QList<CorvanGrouping>();
}

void PersonFileGroupingPanelController::selectGroupingRowIDs(const QList<qint32> &rowIDs)
{
    if (m_groupings)
        m_groupings->selectGroupingRowIDs(rowIDs);
}

QListWidget *PersonFileGroupingPanelController::groupingList() const
{
    return m_groupings ? m_groupings->listWidget() : nullptr;
}

bool PersonFileGroupingPanelController::showModalPanelWithCorvanPerson(
    const std::optional<CorvanPerson> &person)
{
    setCurrentPerson(person);
    return runModal() == 1;
}

void PersonFileGroupingPanelController::showPersonPickerPanel()
{
    const PersonPicker &picker = installedPersonPicker();
    if (!picker)
        return;
    QPointer<PersonFileGroupingPanelController> self(this);
    picker(window(), [self](const std::optional<CorvanPerson> &person) {
        if (self && person)
            self->setCurrentPerson(person);
    });
}

void PersonFileGroupingPanelController::refreshInterface()
{
    showPerson();
}

void PersonFileGroupingPanelController::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!strings || !m_acceptButton)
        return;
    setMessage(strings->selectChartTitle());
    m_personButton->setText(strings->selectPatientTitle());
    m_acceptButton->setText(strings->ok());
    m_cancelButton->setText(strings->cancel());
}
