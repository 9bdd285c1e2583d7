/*
 * Runs the panel that asks for a target chart and the groupings in it. A person arriving from a
 * caller or from the picker goes through setCurrentPerson to showPerson, which reads the stored
 * row again and passes the result to the grouping list, the contact pane and the name label. The
 * modal calls set the person first and then run the window, and the choice is read from the panel
 * after it closes. The widgets exist only once loadWindow has run, so the methods that can be
 * called earlier check for them.
 */
#include "mediabrowser/PersonFileGroupingPanelController.h"

#include "access/CorvanQueries.h"
#include "mediabrowser/MediaBrowserHost.h"
#include "mediabrowser/MediaGroupOutlineViewController.h"
#include "text/LocalizedStrings.h"
#include "ui/PlainLabels.h"
#include "ui/Window.h"
#include "uistrings/CorvanQueryAdditions.h"
#include "uistrings/KRDataToString.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStandardItem>
#include <QVBoxLayout>

std::optional<MediaHost::TargetChart>
PersonFileGroupingPanelController::askForTargetChart(const QString &message)
{
    auto *panel = KRWindowController::sharedInstance<PersonFileGroupingPanelController>();
    panel->setMessage(message);
    // The panel is shared between calls, so passing no person clears the chart left from the last
    // question. A panel that is already up also answers false here, which the caller sees as a
    // cancel.
    if (!panel->showModalPanelWithCorvanPerson(std::nullopt))
        return std::nullopt;
    // The person may be empty here, since accepting does not require a chart.
    return MediaHost::TargetChart {panel->currentPerson(), panel->selectedCorvanGroupings()};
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
    // The instruction beside the person picker's button, the person below.
    auto *messageRow = new QHBoxLayout;
    m_messageLabel = plainLabel(panel);
    m_messageLabel->setObjectName(QStringLiteral("messageLabel"));
    m_messageLabel->setWordWrap(true);
    m_personButton = new QPushButton(panel);
    m_personButton->setObjectName(QStringLiteral("personButton"));
    messageRow->addWidget(m_messageLabel, 1);
    messageRow->addWidget(m_personButton);
    layout->addLayout(messageRow);
    m_personLabel = boldLabel(panel);
    m_personLabel->setObjectName(QStringLiteral("personLabel"));
    layout->addWidget(m_personLabel);
    m_contactPane = MediaBrowserHost::shared().makeSmallContactPane(this);
    // The pane is optional. With one, the name label stays hidden but still exists, and showPerson
    // goes on setting its text.
    if (m_contactPane) {
        m_personLabel->hide();
        layout->addWidget(m_contactPane->view());
    }

    // The chart's media source list, its groupings only.
    m_groupings = create<MediaGroupOutlineViewController>(this);
    m_groupings->setShowAuxiliaryNodes(false);
    connect(m_groupings, &GroupingOutlineViewController::treeRebuilt, this,
            &PersonFileGroupingPanelController::groupingsChanged);
    layout->addWidget(m_groupings->view(), 1);

    addSheetButtons(layout);
    connect(m_personButton, &QPushButton::clicked, this,
            &PersonFileGroupingPanelController::showPersonPickerPanel);
    // A person set before the window was built reaches the pane and list.
    showPerson();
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

// Works at any time, before the window is built too, because each view is checked first. As the
// row is fetched anew on each call, refreshInterface only has to call this to pick up changed
// person data.
void PersonFileGroupingPanelController::showPerson()
{
    m_fetchedPerson.reset();
    CorvanQueries *queries = queriesInstance();
    // A person without a row ID, or a missing data layer, leaves the list and the pane empty,
    // while the label can still show the name the caller passed in.
    const bool chosen = m_currentPerson && m_currentPerson->rowID && queries;
    if (chosen)
        m_fetchedPerson = CorvanQueryAdditions(*queries).personRowWithRowID(m_currentPerson->rowID);
    // The list follows the person as stored: none for a row that is gone.
    if (m_groupings)
        m_groupings->setCurrentPerson(m_fetchedPerson);
    // Unlike the list, the pane gets the person as set, so it is still given one whose stored row
    // was not found.
    if (m_contactPane)
        m_contactPane->showPerson(chosen ? m_currentPerson : std::nullopt);
    if (m_personLabel) {
        // The stored row wins over the caller's copy, which may carry an outdated name or little
        // more than a row ID.
        const std::optional<CorvanPerson> &shown = m_fetchedPerson ? m_fetchedPerson : m_currentPerson;
        m_personLabel->setText(
            shown ? KRDataToString::firstNameLastNameCompanyNameStringForCorvanContact(*shown) : QString());
    }
}

QList<CorvanGrouping> PersonFileGroupingPanelController::selectedCorvanGroupings() const
{
    return m_groupings ? m_groupings->selectedCorvanGroupings() : QList<CorvanGrouping>();
}

// Nodes that carry no grouping are skipped, so the result can be shorter than the list of nodes.
QList<CorvanGrouping> PersonFileGroupingPanelController::offeredCorvanGroupings() const
{
    QList<CorvanGrouping> groupings;
    if (m_groupings)
        for (QStandardItem *node : m_groupings->allGroupingNodes())
            if (const NodeInfo *info = m_groupings->nodeInfoForItem(node); info && info->grouping())
                groupings.append(*info->grouping());
    return groupings;
}

// Looks only among the nodes of the chart now shown, so the person has to be set first. Row IDs
// the list does not hold are dropped: with 4 and 9 asked for and only 4 offered, just 4 is
// selected.
void PersonFileGroupingPanelController::selectGroupingRowIDs(const QList<qint32> &rowIDs)
{
    if (!m_groupings)
        return;
    QList<QStandardItem *> nodes;
    for (qint32 rowID : rowIDs)
        if (QStandardItem *node = m_groupings->groupingNodeWithRowID(rowID))
            nodes.append(node);
    m_groupings->selectNodes(nodes);
}

MediaGroupOutlineViewController *PersonFileGroupingPanelController::outlineViewController() const
{
    return m_groupings;
}

bool PersonFileGroupingPanelController::showModalPanelWithCorvanPerson(
    const std::optional<CorvanPerson> &person)
{
    return showModalSheetForWindow(nullptr, person);
}

bool PersonFileGroupingPanelController::showModalSheetForWindow(QWidget *parent,
                                                                const std::optional<CorvanPerson> &person)
{
    // A panel already up is no new question (answering yes for a sheet
    // that never showed would report work the user never agreed to), and
    // it keeps the person it shows.
    if (isModalPanel() || isSheet() || window()->isVisible())
        return false;
    setCurrentPerson(person);
    // Without a parent this blocks until the user answers, and only a result of 1 counts as
    // accepted.
    if (!parent)
        return runModal() == 1;
    runModalSheetForWindow(parent);
    // Tells only whether the sheet came up; the user has not answered yet.
    return isSheet();
}

void PersonFileGroupingPanelController::showPersonPickerPanel()
{
    MediaBrowserHost &host = MediaBrowserHost::shared();
    if (!host.canPickPerson())
        return;
    // The picker may answer after this panel is destroyed, so the callback holds a guarded pointer
    // and does nothing once it is null.
    QPointer<PersonFileGroupingPanelController> self(this);
    host.pickPerson(window(), [self](const std::optional<CorvanPerson> &person) {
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
    // The accept button serves as the sign that the window is built. loadWindow creates
    // m_personButton before it calls addSheetButtons, and the unchecked use of m_personButton
    // below relies on that order.
    if (!strings || !acceptButton())
        return;
    setMessage(strings->selectChartTitle());
    m_personButton->setText(strings->selectPatientTitle());
}
