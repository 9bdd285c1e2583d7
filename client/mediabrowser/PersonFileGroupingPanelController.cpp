#include "mediabrowser/PersonFileGroupingPanelController.h"

#include "access/CorvanQueries.h"
#include "text/LocalizedStrings.h"
#include "ui/CorvanQueryAdditions.h"
#include "ui/KRDataToString.h"
#include "ui/Window.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>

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

    m_groupingList = new QListWidget(panel);
    m_groupingList->setObjectName(QStringLiteral("groupingList"));
    m_groupingList->setSelectionMode(QAbstractItemView::MultiSelection);
    layout->addWidget(m_groupingList, 1);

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
    m_groupings.clear();
    if (m_groupingList)
        m_groupingList->clear();
    CorvanQueries *queries = queriesInstance();
    if (m_currentPerson && m_currentPerson->rowID && queries) {
        m_fetchedPerson = CorvanQueryAdditions(*queries).personRowWithRowID(m_currentPerson->rowID);
        LocalizedStrings *strings = sharedLocalizedStrings();
        m_groupingQuery = queries->typedPatientMediaOutlineViewDataWithJoinedLanguageCode(
            strings ? strings->currentLanguageCode() : QString(), m_currentPerson->rowID);
        m_groupingQuery.onUpdate(this, [this](const auto &rows, const QDError &error) {
            // A failed run keeps the list shown.
            if (error.isNull())
                groupingsDidUpdate(rows);
        });
        m_groupingQuery.start();
    } else {
        m_groupingQuery = {};
        emit groupingsChanged();
    }
    if (m_personLabel) {
        const std::optional<CorvanPerson> &shown = m_fetchedPerson ? m_fetchedPerson : m_currentPerson;
        m_personLabel->setText(
            shown ? KRDataToString::firstNameLastNameCompanyNameStringForCorvanContact(*shown) : QString());
    }
}

void PersonFileGroupingPanelController::groupingsDidUpdate(
    const QDTypedQuery<CorvanPatientMediaOutlineViewDataResult>::Rows &rows)
{
    // One row per grouping and entry filed in it: each grouping once, by its
    // name in the interface's language where it has one.
    QList<QPair<QString, CorvanGrouping>> named;
    QSet<qint32> seen;
    for (const auto &row : rows) {
        const CorvanGrouping &grouping = row->grouping;
        if (!grouping.rowID || seen.contains(*grouping.rowID))
            continue;
        seen.insert(*grouping.rowID);
        const QString name =
            row->localizedGroupingName.localizedName.value_or(grouping.name.value_or(QString()));
        named.append({name, grouping});
    }
    std::sort(named.begin(), named.end(),
              [](const auto &a, const auto &b) { return a.first.localeAwareCompare(b.first) < 0; });

    QSet<qint32> selected;
    for (const CorvanGrouping &grouping : selectedCorvanGroupings())
        selected.insert(*grouping.rowID);
    m_groupings.clear();
    m_groupingList->clear();
    for (const auto &[name, grouping] : std::as_const(named)) {
        m_groupings << grouping;
        auto *item = new QListWidgetItem(name, m_groupingList);
        item->setSelected(selected.contains(*grouping.rowID));
    }
    emit groupingsChanged();
}

QList<CorvanGrouping> PersonFileGroupingPanelController::selectedCorvanGroupings() const
{
    QList<CorvanGrouping> groupings;
    if (!m_groupingList)
        return groupings;
    for (int row = 0; row < m_groupingList->count() && row < m_groupings.size(); ++row)
        if (m_groupingList->item(row)->isSelected())
            groupings << m_groupings.at(row);
    return groupings;
}

QList<CorvanGrouping> PersonFileGroupingPanelController::offeredCorvanGroupings() const
{
    return m_groupings;
}

void PersonFileGroupingPanelController::selectGroupingRowIDs(const QList<qint32> &rowIDs)
{
    for (int row = 0; row < m_groupingList->count() && row < m_groupings.size(); ++row)
        m_groupingList->item(row)->setSelected(rowIDs.contains(m_groupings.at(row).rowID.value_or(0)));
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
