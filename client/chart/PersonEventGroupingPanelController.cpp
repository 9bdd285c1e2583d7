/*
 * Asks the user for a target chart and for event groupings within it. A contact pane chooses and
 * fetches the person, and the source list below it shows that person's groupings. setCurrentPerson
 * drives both, and the pane's contactChanged signal updates the source list again when the record
 * arrives. askForTargetChart wraps the whole exchange: it sets the message, runs the shared panel
 * and turns the outcome into a plain value.
 */
#include "chart/PersonEventGroupingPanelController.h"
#include "contacts/PersonSmallContactViewController.h"

#include "chart/EventGroupOutlineViewController.h"
#include "contacts/ContactInfoViewController.h"
#include "text/LocalizedStrings.h"
#include "ui/Window.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PersonEventGroupingPanelController::PersonEventGroupingPanelController(QObject *parent)
    : KRWindowController(parent)
{ }

PersonEventGroupingPanelController::~PersonEventGroupingPanelController() = default;

void PersonEventGroupingPanelController::setUp()
{
    KRWindowController::setUp();
    // The general title is only a fallback: a message that was set before this point is kept.
    if (LocalizedStrings *strings = LocalizedStrings::sharedInstance(); strings && m_message.isEmpty())
        setMessage(strings->selectChartTitle());
}

void PersonEventGroupingPanelController::loadWindow()
{
    Window *window = this->window();
    window->setObjectName(windowNibIdentifier());
    auto *layout = new QVBoxLayout(window);
    m_messageLabel = boldLabel(window);
    m_messageLabel->setWordWrap(true);
    layout->addWidget(m_messageLabel);

    m_personDetailSpace = new QWidget(window);
    auto *paneLayout = new QVBoxLayout(m_personDetailSpace);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_personDetailSpace);
    m_outlineViewSpace = new QWidget(window);
    auto *outlineLayout = new QVBoxLayout(m_outlineViewSpace);
    outlineLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_outlineViewSpace, 1);

    addSheetButtons(layout, {}, "accept");

    m_pane = create<PersonSmallContactViewController>(this);
    paneLayout->addWidget(m_pane->view());
    // The pane's own picker button changes the chart.
    connect(m_pane, &ContactInfoViewController::personPicked, this,
            [this](const CorvanPerson &person) { setCurrentPerson(person); });
    m_outline = create<EventGroupOutlineViewController>(this);
    m_outline->setShowAuxiliaryNodes(false);
    outlineLayout->addWidget(m_outline->view());
    // The source list lists the groupings of the chart once its record is
    // fetched.
    connect(m_pane, &ContactInfoViewController::contactChanged, this,
            [this] { m_outline->setCurrentPerson(fetchedPerson()); });
    window->resize(420, 560);
}

void PersonEventGroupingPanelController::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    // The title is set only once the panel has its accept button; until then window() is not
    // called from here.
    if (!strings || !acceptButton())
        return;
    window()->setWindowTitle(strings->selectChartTitle());
}

void PersonEventGroupingPanelController::setCurrentPerson(const std::optional<CorvanPerson> &person)
{
    m_currentPerson = person;
    // The pane is told first, because fetchedPerson() below asks the pane. While the record is
    // still on its way the source list gets none, and contactChanged fills it later.
    if (m_pane)
        m_pane->setCurrentContact(person ? &*person : nullptr);
    if (m_outline)
        m_outline->setCurrentPerson(fetchedPerson());
    emit currentPersonChanged();
}

std::optional<CorvanPerson> PersonEventGroupingPanelController::fetchedPerson() const
{
    // The pane hands out a pointer to its own record, so a copy is returned that stays valid when
    // the pane moves on to another contact.
    const CorvanPerson *fetched = m_pane ? m_pane->fetchedPerson() : nullptr;
    return fetched ? std::optional<CorvanPerson>(*fetched) : std::nullopt;
}

void PersonEventGroupingPanelController::setMessage(const QString &message)
{
    m_message = message;
    if (m_messageLabel)
        m_messageLabel->setText(message);
    emit messageChanged();
}

QList<std::optional<CorvanEventGrouping>>
PersonEventGroupingPanelController::selectedCorvanEventGroupings() const
{
    // The list is empty while the window, and with it the source list, has not been built.
    return m_outline ? m_outline->selectedCorvanEventGroupings()
                     : QList<std::optional<CorvanEventGrouping>>();
}

bool PersonEventGroupingPanelController::showModalSheetForWindow(QWidget *window,
                                                                 const std::optional<CorvanPerson> &person)
{
    // Set before the run even when it is none, since a shared panel would otherwise still show the
    // chart of the previous question.
    setCurrentPerson(person);
    // Without a window the run waits and answers the closing code; with one
    // the sheet's outcome comes later, through the buttons.
    return runModalSheetForWindow(window) == 1;
}

void PersonEventGroupingPanelController::showPersonPickerPanel()
{
    if (m_pane)
        m_pane->showPersonPickerPanel();
}

std::optional<HistoryPanelHost::TargetChart>
PersonEventGroupingPanelController::askForTargetChart(const QString &message,
                                                      const std::optional<CorvanPerson> &preselected)
{
    auto *panel = KRWindowController::sharedInstance<PersonEventGroupingPanelController>();
    panel->setMessage(message);
    if (!panel->showModalPanelWithCorvanPerson(preselected))
        return std::nullopt;
    // The fetched record counts here, not the person that was preselected. Accepting before a
    // record with a row ID is there gives none, the same answer as cancelling.
    const std::optional<CorvanPerson> chart = panel->fetchedPerson();
    if (!chart || !chart->rowID)
        return std::nullopt;
    HistoryPanelHost::TargetChart target;
    target.person = *chart;
    // Selected nodes without a grouping are dropped: a selection of A, none, B gives the groupings
    // A and B. An empty result is still a valid target, namely the chart alone.
    for (const std::optional<CorvanEventGrouping> &grouping : panel->selectedCorvanEventGroupings())
        if (grouping)
            target.groupings.append(*grouping);
    return target;
}
