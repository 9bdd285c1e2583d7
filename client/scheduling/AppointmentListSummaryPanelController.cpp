/*
 * Wraps one appointment list in a window and keeps no dates of its own: getter and setter both
 * pass through to the list. loadWindow creates that list, so until it has run the getter answers
 * with an empty list and the setter does nothing. A double click travels from the list's signal to
 * the calendar host, and then ends the sheet.
 */
#include "scheduling/AppointmentListSummaryPanelController.h"

#include "scheduling/AppointmentListSummaryTableViewController.h"
#include "scheduling/OfficeCalendarHost.h"
#include "scheduling/ScheduleTimePicking.h"
#include "ui/ViewSpace.h"
#include "ui/Window.h"

#include <QVBoxLayout>

AppointmentListSummaryPanelController::AppointmentListSummaryPanelController(QObject *parent)
    : KRWindowController(parent)
{ }

AppointmentListSummaryPanelController::~AppointmentListSummaryPanelController()
{
    // Cut the list's signals to this object first, so that none can reach it while it is being
    // destroyed.
    if (m_list)
        m_list->disconnect(this);
}

void AppointmentListSummaryPanelController::loadWindow()
{
    Window *panel = window();
    panel->setObjectName(QStringLiteral("AppointmentListSummaryPanelController"));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 10);
    layout->setSpacing(6);
    m_list = create<AppointmentListSummaryTableViewController>(this);
    m_tableViewSpace = addViewSpace(layout, m_list->view(), 1);
    m_tableViewSpace->setObjectName(QStringLiteral("tableViewSpace"));
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(10, 0, 10, 0);
    layout->addLayout(buttons);
    // A list to look at: one button closes it.
    addSheetButtons(buttons, {}, "ok", nullptr);
    connect(m_list, &KRTableViewController::controllerTableViewDoubleClicked, this,
            &AppointmentListSummaryPanelController::controllerTableViewDoubleClicked);
    panel->resize(QSize(1000, 620));
    m_list->updateRowHeights(true);
}

void AppointmentListSummaryPanelController::refreshInterface()
{
    KRWindowController::refreshInterface();
    // The list is given its own dates again, so a refresh takes the same path as a change of
    // dates.
    if (m_list)
        m_list->setDatesToFetch(m_list->datesToFetch());
}

void AppointmentListSummaryPanelController::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    if (window())
        window()->setWindowTitle(ScheduleTimePicking::scheduleText("appointmentDaySheetLabel"));
}

const QList<QDate> &AppointmentListSummaryPanelController::datesToFetch() const
{
    // A reference is returned, so the empty answer has to outlive the call; a plain local would
    // dangle.
    static const QList<QDate> none;
    return m_list ? m_list->datesToFetch() : none;
}

void AppointmentListSummaryPanelController::setDatesToFetch(const QList<QDate> &dates)
{
    if (m_list)
        m_list->setDatesToFetch(dates);
}

void AppointmentListSummaryPanelController::controllerTableViewDoubleClicked(KRTableViewController *)
{
    const std::optional<CorvanAppointment> appointment =
        m_list ? m_list->onlySelectedAppointment() : std::nullopt;
    // With no appointment to show, the double click leaves the sheet open.
    if (!appointment)
        return;
    OfficeCalendarHost::shared().showAppointmentInCalendar(*appointment);
    if (isSheet())
        cancel();
}
