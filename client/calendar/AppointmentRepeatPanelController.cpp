/*
 * Ties the repeat list to a window: an appointment passed in goes on to the list, a row selected
 * there moves the calendar, and the list's canAcceptChanged is relayed as the window's own. The
 * list exists from loadWindow() on, so the methods that use it test m_list first.
 */
#include "calendar/AppointmentRepeatPanelController.h"

#include "calendar/AppointmentRepeatTableViewController.h"
#include "calendar/CalendarHost.h"
#include "calendar/GridViewController.h"
#include "text/LocalizedStrings.h"
#include "ui/ViewSpace.h"
#include "ui/Window.h"

#include <QVBoxLayout>

AppointmentRepeatPanelController::AppointmentRepeatPanelController(QObject *parent)
    : KRWindowController(parent)
{ }

AppointmentRepeatPanelController::~AppointmentRepeatPanelController()
{
    // Signals the list sends while it is torn down must not reach this object once its own part is
    // destroyed.
    if (m_list)
        disconnect(m_list, nullptr, this, nullptr);
}

void AppointmentRepeatPanelController::loadWindow()
{
    Window *panel = window();
    panel->setObjectName(QStringLiteral("AppointmentRepeatPanelController"));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->setSpacing(8);
    m_list = create<AppointmentRepeatTableViewController>(this);
    m_tableViewSpace = addViewSpace(layout, m_list->view(), 1);
    m_tableViewSpace->setObjectName(QStringLiteral("tableViewSpace"));
    connect(m_list, &KRTableViewController::controllerTableViewSelectionDidChange, this,
            &AppointmentRepeatPanelController::controllerTableViewSelectionDidChange);
    // Signal to signal: whoever watches the window learns of the change without knowing the list.
    connect(m_list, &AppointmentRepeatTableViewController::canAcceptChanged, this,
            &KRWindowController::canAcceptChanged);
    auto *buttons = new QVBoxLayout;
    buttons->setContentsMargins(10, 0, 10, 0);
    layout->addLayout(buttons);
    addSheetButtons(
        buttons, [this] { acceptRepeat(); }, "accept", "cancel");
    panel->resize(QSize(460, 620));
}

void AppointmentRepeatPanelController::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    // The title depends on the language, so it is set again here; before there is a window, there
    // is nothing to title.
    if (window())
        window()->setWindowTitle(LocalizedStrings::sharedInstance()->localizedStringForProperty(
            QStringLiteral("repeatAppointmentTitle"), languageCode));
}

void AppointmentRepeatPanelController::refreshInterface()
{
    KRWindowController::refreshInterface();
    if (m_list)
        m_list->updateQuery();
}

void AppointmentRepeatPanelController::resetPanel()
{
    KRWindowController::resetPanel();
    // Goes through the setter so that the list drops the appointment as well, not just this copy.
    setCurrentAppointment(std::nullopt);
}

void AppointmentRepeatPanelController::setCurrentAppointment(
    const std::optional<CorvanAppointment> &appointment)
{
    m_currentAppointment = appointment;
    if (m_list)
        m_list->setAppointment(appointment);
}

bool AppointmentRepeatPanelController::canAccept() const
{
    return m_list && m_list->canAccept();
}

void AppointmentRepeatPanelController::acceptRepeat()
{
    // On failure the list has already shown its alert, and the window stays open with the ticks as
    // they were.
    if (m_list && m_list->saveToDatabase())
        closeWithCode(1);
}

void AppointmentRepeatPanelController::controllerTableViewSelectionDidChange(KRTableViewController *)
{
    const auto row =
        m_list ? AppointmentRepeatTableViewController::cast(m_list->selectedDataObject()) : nullptr;
    // A cleared selection gives no row, so the calendar stays on the date it shows.
    if (!row || !row->date() || !m_gridViewController)
        return;
    CalendarHost::shared().showOfficeCalendarView();
    m_gridViewController->setCurrentDate(row->date(), false);
}
