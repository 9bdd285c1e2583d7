/*
 * Lists one patient's appointments under a bar with a search field and a sort button.
 * setCurrentPerson is the centre: it stores the person and turns the row ID into the view query.
 * Refresh calls it with the stored person, reset with none. The columns are set up in
 * setCurrentLanguageCode, which needs the table to exist already.
 */
#include "scheduling/AppointmentListSummaryPatientTableViewController.h"

#include "access/CorvanQueries.h"
#include "text/LocalizedStrings.h"
#include "uilists/KRSortDescriptor.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"
#include "uilists/KRTableView.h"
#include "uilists/SortButtonBinding.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QVBoxLayout>

AppointmentListSummaryPatientTableViewController::AppointmentListSummaryPatientTableViewController(
    QObject *parent)
    : AppointmentListTableViewControllerBase(parent)
{ }

AppointmentListSummaryPatientTableViewController::~AppointmentListSummaryPatientTableViewController() =
    default;

void AppointmentListSummaryPatientTableViewController::loadView()
{
    // The base has to build the view first: the bar becomes a child of it and goes into its
    // layout.
    AppointmentListTableViewControllerBase::loadView();
    auto *bar = new QWidget(view());
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(8, 6, 8, 4);
    m_searchField = new QLineEdit(bar);
    m_searchField->setObjectName(QStringLiteral("searchField"));
    m_searchField->setClearButtonEnabled(true);
    barLayout->addWidget(m_searchField, 1);
    setSearchField(m_searchField);
    m_sortButton = new KRSortTypeAndOrderPopUpButton(bar, sharedLocalizedStrings());
    m_sortButton->setObjectName(QStringLiteral("sortButton"));
    barLayout->addWidget(m_sortButton);
    // The cast is unchecked and relies on the base giving the view a QVBoxLayout. Index 0 puts the
    // bar above what the base placed there.
    static_cast<QVBoxLayout *>(view()->layout())->insertWidget(0, bar);
    tableView()->setObjectName(QStringLiteral("patientAppointmentListTable"));
    setSortDescriptors({});
    SortButtonBinding::bind(this, m_sortButton);
    loadSortButton();
}

void AppointmentListSummaryPatientTableViewController::loadSortButton()
{
    // Runs from loadView and again on a language change, which may come before the button exists.
    if (!m_sortButton)
        return;
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!strings)
        return;
    // Each entry pairs a caption with the key it sorts by. Only the location asks for a comparison
    // of its own; the others take the default.
    SortButtonBinding::fill(this, m_sortButton,
                            {{strings->dateLabel(), QStringLiteral("appointmentTimestamp")},
                             {strings->locationLabel(), QStringLiteral("unaccentedLocationNameString"),
                              KRSortDescriptor::Comparison::LocalizedStandard},
                             {strings->rowIDLabel(), QStringLiteral("rowID")}});
}

void AppointmentListSummaryPatientTableViewController::refreshInterface()
{
    AppointmentListTableViewControllerBase::refreshInterface();
    // The argument is the member itself, so setCurrentPerson must not clear m_currentPerson before
    // it has read its parameter.
    setCurrentPerson(m_currentPerson);
}

void AppointmentListSummaryPatientTableViewController::resetPanel()
{
    AppointmentListTableViewControllerBase::resetPanel();
    setCurrentPerson(std::nullopt);
}

void AppointmentListSummaryPatientTableViewController::setCurrentLanguageCode(const QString &languageCode)
{
    AppointmentListTableViewControllerBase::setCurrentLanguageCode(languageCode);
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!strings || !tableView())
        return;
    // The order must agree with the column constants used for the widths below; a column moved
    // only here would leave those widths on the wrong sections.
    setColumns({{QStringLiteral("time"), strings->timeLabel(), QStringLiteral("timestampAndDurationString")},
                {QStringLiteral("location"), strings->locationLabel(),
                 QStringLiteral("locationAndScheduleColumnString")},
                {QStringLiteral("reason"), strings->reasonLabel(), QStringLiteral("reasonString")},
                {QStringLiteral("staff"), strings->staffLabel(), QStringLiteral("staffNameString")},
                {QStringLiteral("status"), strings->statusTitle(), QStringLiteral("statusString")},
                {QStringLiteral("actions"), QString(), QString()}});
    QHeaderView *header = tableView()->horizontalHeader();
    header->resizeSection(TimeColumn, 170);
    header->resizeSection(LocationColumn, 150);
    header->resizeSection(ReasonColumn, 150);
    header->resizeSection(StaffColumn, 110);
    header->resizeSection(StatusColumn, 100);
    updateRowHeights(true);
    // The captions in the sort button are in the old language until it is filled again.
    loadSortButton();
}

QList<Predicate> AppointmentListSummaryPatientTableViewController::predicateTemplates() const
{
    // Built on the first call and shared by later ones. The staff name has a column but is not
    // among the searched texts.
    static const QList<Predicate> templates {
        likeTemplate("self.appointmentTimestampString"), likeTemplate("self.locationNameString"),
        likeTemplate("self.appointment.reason"), likeTemplate("self.statusString")};
    return templates;
}

void AppointmentListSummaryPatientTableViewController::setCurrentPerson(
    const std::optional<CorvanPerson> &person)
{
    // Stored even when no query can be made, so that a later refresh can try again.
    m_currentPerson = person;
    CorvanQueries *queries = queriesInstance();
    // Without a person, a row ID or the queries object, a null query replaces the previous one, so
    // the former patient's query does not stay in place.
    if (person && person->rowID && queries)
        setViewQuery(queries->typedSummarizedAppointmentRowWithPatientID(person->rowID));
    else
        KRTableViewController::setViewQuery(std::shared_ptr<QDQuery>());
    // Sent on every call, also when the person is unchanged, as on a refresh; a directly connected
    // slot that refreshes this list would loop.
    emit currentPersonChanged();
}
