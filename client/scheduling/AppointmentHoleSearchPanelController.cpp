/*
 * Links the list of free spans to the office calendar and to the quote being booked, if there is
 * one. showForDate fetches the shared window, and loadWindow fills it with a title, the list and
 * the list's signal connections. Selecting a span moves the calendar. Double-clicking one runs
 * bookSelectedSpan, which queries the span again, completes the appointment from the list's
 * parameters or the quote, closes the window and hands the result over. m_currentQuote feeds both
 * the title and the booking, and resetPanel drops it.
 */
#include "scheduling/AppointmentHoleSearchPanelController.h"

#include "access/CorvanQueries.h"
#include "records/CorvanProduct.h"
#include "scheduling/AppointmentHoleSearchTableViewController.h"
#include "scheduling/OfficeCalendarHost.h"
#include "support/PlaceholderFormatter.h"
#include "support/QDError.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "ui/Window.h"
#include "uistrings/CorvanQueryAdditions.h"

#include <QLabel>

#include <QVBoxLayout>
#include <algorithm>

namespace {

QString holeSearchText(const char *key)
{
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    return strings->localizedStringForProperty(QString::fromLatin1(key), strings->currentLanguageCode());
}

} // namespace

AppointmentHoleSearchPanelController::AppointmentHoleSearchPanelController(QObject *parent)
    : KRWindowController(parent)
{ }

AppointmentHoleSearchPanelController::~AppointmentHoleSearchPanelController() = default;

AppointmentHoleSearchPanelController *
AppointmentHoleSearchPanelController::showForDate(const std::optional<QDate> &date)
{
    auto *panel = KRWindowController::sharedInstance<AppointmentHoleSearchPanelController>();
    // Asked for before m_list is touched: loadWindow creates the list, and the next line uses the
    // pointer without a check.
    panel->window();
    panel->m_list->setCurrentDate(date.value_or(QDate::currentDate()));
    panel->showWindow();
    return panel;
}

void AppointmentHoleSearchPanelController::setUp()
{
    if (!setUpOnce())
        return;
    window();
}

void AppointmentHoleSearchPanelController::loadWindow()
{
    Window *panel = window();
    panel->setObjectName(QStringLiteral("AppointmentHoleSearchPanelController"));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(8, 10, 8, 8);
    m_titleLabel = new QLabel(panel);
    m_titleLabel->setTextFormat(Qt::PlainText);
    QFont bold = m_titleLabel->font();
    bold.setBold(true);
    m_titleLabel->setFont(bold);
    m_titleLabel->setContentsMargins(8, 0, 8, 0);
    layout->addWidget(m_titleLabel);
    m_list = create<AppointmentHoleSearchTableViewController>(this);
    layout->addWidget(m_list->view(), 1);
    connect(m_list, &KRTableViewController::selectedDataObjectsChanged, this,
            &AppointmentHoleSearchPanelController::controllerTableViewSelectionDidChange);
    // The lambda drops the bool of bookSelectedSpan; a refused booking simply leaves the window
    // open with its selection.
    connect(m_list, &KRTableViewController::controllerTableViewDoubleClicked, this,
            [this] { bookSelectedSpan(); });
    addSheetButtons(layout, {}, "doneLabel", nullptr);
    // Wide enough for a practice's name beside the day, date, time and column
    // of each span; a 1024-pixel screen still holds it.
    panel->resize(panel->sizeHint().expandedTo(QSize(1000, 540)));
}

void AppointmentHoleSearchPanelController::refreshInterface()
{
    KRWindowController::refreshInterface();
    if (m_list)
        m_list->updateQuery();
}

void AppointmentHoleSearchPanelController::resetPanel()
{
    KRWindowController::resetPanel();
    // Clearing the quote resets the title but not the list: setCurrentQuote passes a quote on only
    // when it holds one, so the last staff member and duration stay for the next search.
    setCurrentQuote(std::nullopt);
}

void AppointmentHoleSearchPanelController::setCurrentQuote(const std::optional<CorvanQuote> &quote)
{
    // Stored before the title is set, because quoteTitle reads the member and not the argument.
    m_currentQuote = quote;
    if (m_list && quote)
        m_list->setValuesForQuote(quote);
    if (m_titleLabel)
        m_titleLabel->setText(quoteTitle());
}

QString AppointmentHoleSearchPanelController::quoteTitle() const
{
    // A quote without a rowID has no number to show and gets the plain title. With rowID 42 the
    // placeholder is filled with "42".
    if (m_currentQuote && m_currentQuote->rowID)
        return PlaceholderFormatter::format(holeSearchText("bookAppointmentForQuoteTitle"),
                                            {QString::number(*m_currentQuote->rowID)});
    return holeSearchText("bookAppointmentTitle");
}

void AppointmentHoleSearchPanelController::controllerTableViewSelectionDidChange()
{
    const auto row =
        m_list ? AppointmentHoleSearchTableViewController::cast(m_list->selectedDataObject()) : nullptr;
    if (!row || !row->scheduleHolesResult() || !row->scheduleHolesResult()->date)
        return;
    OfficeCalendarHost &calendar = OfficeCalendarHost::shared();
    calendar.showOfficeCalendarView();
    calendar.setCalendarDate(*row->scheduleHolesResult()->date, false);
}

bool AppointmentHoleSearchPanelController::bookSelectedSpan()
{
    const auto row =
        m_list ? AppointmentHoleSearchTableViewController::cast(m_list->selectedDataObject()) : nullptr;
    // A local copy that the steps below complete. With no row selected it stays empty and the
    // method returns before any query runs.
    std::optional<CorvanAppointment> appointment = row ? row->appointmentTemplate() : std::nullopt;
    CorvanQueries *queries = queriesInstance();
    if (!appointment)
        return false;
    if (!queries) {
        CorvanQueryAdditions::runNoConnectionError(AlertPresenter::shared());
        return false;
    }
    const CorvanQueryAdditions additions(*queries);
    // The span may have been taken since the search ran.
    QDError error;
    const std::optional<QList<CorvanAppointment>> taken =
        additions.appointmentsIntersectingDate(appointment->date, *appointment->scheduleColumnID,
                                               *appointment->startTime, *appointment->duration, &error);
    // No value means the query failed, whereas an empty list means that nothing overlaps. Only the
    // second may go on to the booking.
    if (!taken) {
        CorvanQueryAdditions::runNoConnectionError(AlertPresenter::shared());
        return false;
    }
    // What the search counts as busy: trashed, rescheduled and cancelled
    // appointments leave their time free, so they ask nothing.
    const bool occupied = std::any_of(taken->cbegin(), taken->cend(), [](const CorvanAppointment &each) {
        // An unset status counts as 0 and an unset trash flag as false, so an appointment with
        // neither filled in keeps its time busy. Status 6 or 7 frees it.
        const qint32 status = each.status.value_or(0);
        return !each.trash.value_or(false) && status != 6 && status != 7;
    });
    if (occupied) {
        const int answer =
            AlertPresenter::shared().runModal({holeSearchText("doubleBookAppointmentTitle"),
                                               holeSearchText("doubleBookAppointmentConfirmationAlert"),
                                               {holeSearchText("cancel"), holeSearchText("ok")},
                                               AlertPresenter::Style::Warning});
        // The first button is "cancel", as listed in the call above. Reordering the buttons would
        // turn this test round.
        if (answer == AlertPresenter::FirstButtonReturn)
            return false;
    }
    appointment->duration = m_list->currentDuration();
    // The list's staff member applies to a booking without a quote. For a quote this value is
    // replaced further down by the quote's own, even if that is empty.
    appointment->staffID = m_list->currentStaff() ? m_list->currentStaff()->rowID : std::nullopt;
    // Copied because closing the window clears m_currentQuote, while the calendar still needs the
    // quote after that.
    const std::optional<CorvanQuote> quote = m_currentQuote;
    if (quote && quote->rowID) {
        const std::optional<QList<CorvanProduct>> products =
            additions.corvanProductRowsWithQuoteID(quote->rowID, &error);
        if (!products) {
            CorvanQueryAdditions::runNoConnectionError(AlertPresenter::shared());
            return false;
        }
        // The localized word for a quote followed by its number, so for rowID 42 the reason ends
        // in "42".
        appointment->reason = QStringLiteral("%1 %2").arg(holeSearchText("quote")).arg(*quote->rowID);
        QStringList names;
        for (const CorvanProduct &product : *products)
            if (product.name && !product.name->isEmpty())
                names.append(*product.name);
        // One product name per line. If no product has a name, the notes stay unset instead of
        // becoming an empty text.
        appointment->notes =
            names.isEmpty() ? std::nullopt : std::optional<QString>(names.join(QLatin1Char('\n')));
        appointment->patientID = quote->patientID;
        appointment->staffID = quote->staffID;
    }
    OfficeCalendarHost &calendar = OfficeCalendarHost::shared();
    calendar.showOfficeCalendarView();
    // The window closes (forgetting its quote) before the sheet opens over
    // the calendar.
    closeWithCode(0);
    calendar.bringMainWindowToFront();
    calendar.addAndShowEntryPanelNewAppointment(*appointment, quote);
    return true;
}

void AppointmentHoleSearchPanelController::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    // The label exists once loadWindow has run. Window title and label hold copies of looked-up
    // texts, so both are set again for the new language.
    if (!m_titleLabel)
        return;
    window()->setWindowTitle(holeSearchText("searchForAppointmentSpaceTitle"));
    m_titleLabel->setText(quoteTitle());
}
