/*
 * Lets the contact pane lead and the appointment list follow. setCurrentPerson hands the person to
 * the pane, and followFetchedPerson passes on to the list whatever the pane reports as fetched,
 * both at once and on each later contactChanged. The controller stores no person itself;
 * currentPerson asks the pane every time. Pane and list are created in loadWindow, and a person
 * set before that is ignored.
 */
#include "scheduling/AppointmentListSummaryPatientPanelController.h"
#include "contacts/PersonSmallContactViewController.h"

#include "contacts/ContactInfoViewController.h"
#include "scheduling/AppointmentListSummaryTableViewController.h"
#include "scheduling/OfficeCalendarHost.h"
#include "scheduling/ScheduleTimePicking.h"
#include "ui/ViewSpace.h"
#include "ui/Window.h"

#include <QVBoxLayout>

AppointmentListSummaryPatientPanelController::AppointmentListSummaryPatientPanelController(QObject *parent)
    : KRWindowController(parent)
{ }

AppointmentListSummaryPatientPanelController::~AppointmentListSummaryPatientPanelController()
{
    // Both children send signals to this object, so both are cut off before it goes.
    if (m_list)
        m_list->disconnect(this);
    if (m_contactPane)
        m_contactPane->disconnect(this);
}

void AppointmentListSummaryPatientPanelController::loadWindow()
{
    Window *panel = window();
    panel->setObjectName(QStringLiteral("AppointmentListSummaryPatientPanelController"));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_headerViewSpace = new QWidget(panel);
    m_headerViewSpace->setObjectName(QStringLiteral("headerViewSpace"));
    auto *header = new QVBoxLayout(m_headerViewSpace);
    header->setContentsMargins(8, 8, 8, 0);
    m_contactPane = create<PersonSmallContactViewController>(this);
    m_contactPane->setShowPersonPickerButton(false);
    header->addWidget(m_contactPane->view());
    // The pane gets its best height, capped at 8 pixels above its view's minimum size hint. With a
    // hint of 120, a best height of 200 gives 128 and one of 90 stays 90. Zero or less leaves the
    // height as it was.
    const auto fitHeader = [this] {
        const int height = int(m_contactPane->bestHeight());
        if (height > 0)
            m_contactPane->view()->setFixedHeight(
                qMin(height, m_contactPane->view()->minimumSizeHint().height() + 8));
    };
    connect(m_contactPane, &ContactInfoViewController::bestHeightChanged, m_contactPane->view(), fitHeader);
    // The signal tells only of later changes, so the height is fitted once here.
    fitHeader();
    layout->addWidget(m_headerViewSpace);
    m_list = create<AppointmentListSummaryPatientTableViewController>(this);
    m_tableViewSpace = addViewSpace(layout, m_list->view(), 1);
    m_tableViewSpace->setObjectName(QStringLiteral("tableViewSpace"));
    // The list follows the person the pane has fetched.
    connect(m_contactPane, &ContactInfoViewController::contactChanged, this,
            &AppointmentListSummaryPatientPanelController::followFetchedPerson);
    connect(m_list, &KRTableViewController::controllerTableViewDoubleClicked, this,
            &AppointmentListSummaryPatientPanelController::controllerTableViewDoubleClicked);
    panel->resize(QSize(860, 560));
}

void AppointmentListSummaryPatientPanelController::followFetchedPerson()
{
    if (m_list)
        m_list->setCurrentPerson(currentPerson());
}

std::optional<CorvanPerson> AppointmentListSummaryPatientPanelController::currentPerson() const
{
    // The person is copied into the optional, so the caller keeps no pointer into the pane.
    const CorvanPerson *person = m_contactPane ? m_contactPane->fetchedPerson() : nullptr;
    return person ? std::optional<CorvanPerson>(*person) : std::nullopt;
}

void AppointmentListSummaryPatientPanelController::setCurrentPerson(const std::optional<CorvanPerson> &person)
{
    if (!m_contactPane)
        return;
    // A null pointer tells the pane that there is no person.
    m_contactPane->setCurrentContact(person ? &*person : nullptr);
    followFetchedPerson();
}

void AppointmentListSummaryPatientPanelController::refreshInterface()
{
    KRWindowController::refreshInterface();
    // Even an unchanged person is passed on, because the list builds its query anew each time it
    // is given one.
    followFetchedPerson();
}

void AppointmentListSummaryPatientPanelController::resetPanel()
{
    KRWindowController::resetPanel();
}

void AppointmentListSummaryPatientPanelController::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    if (window())
        window()->setWindowTitle(ScheduleTimePicking::scheduleText("showAppointmentSummaryForPatientTitle"));
}

void AppointmentListSummaryPatientPanelController::controllerTableViewDoubleClicked(KRTableViewController *)
{
    const std::optional<CorvanAppointment> appointment =
        m_list ? m_list->onlySelectedAppointment() : std::nullopt;
    // An appointment without a row ID is passed over.
    if (appointment && appointment->rowID)
        OfficeCalendarHost::shared().showAppointmentInCalendar(*appointment);
}
