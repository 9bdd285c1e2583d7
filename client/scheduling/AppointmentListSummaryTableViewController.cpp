/*
 * Shows the appointments of a set of dates under date headings and lets the user narrow them,
 * change their status and print them. The dates decide the query, while staff member and location
 * only filter the fetched rows through the auxiliary predicate. Headings are inserted after that
 * filtering, from a cache that keeps them stable. Changes of dates, staff, location and selection
 * raise signals that all end in updateHeader, which rewrites the bar built by loadView. A printout
 * goes from the template menu through the column picker to a merge that works on a request copied
 * from the list's state.
 */
#include "scheduling/AppointmentListSummaryTableViewController.h"

#include "access/CorvanQueries.h"
#include "contacts/ContactPickerPopoverController.h"
#include "contacts/EmailSenderPopoverController.h"
#include "contacts/SMSSenderPopoverController.h"
#include "database/QDTransactionScope.h"
#include "officefiles/OfficeFilesTemplatesManager.h"
#include "officefiles/TemplatePrintout.h"
#include "scheduling/AppointmentColumnPrintPickerPanelController.h"
#include "scheduling/AppointmentConfirmation.h"
#include "scheduling/AppointmentDaySheetPrintout.h"
#include "scheduling/AppointmentEditorPanelController.h"
#include "scheduling/AppointmentEditorPopoverController.h"
#include "scheduling/ScheduleTimePicking.h"
#include "support/ArrayAdditions.h"
#include "support/PlaceholderFormatter.h"
#include "text/LocalizedStrings.h"
#include "ui/MenuToolButton.h"
#include "ui/RowHeights.h"
#include "ui/StaffPicking.h"
#include "uicontrols/KRPopUpButton.h"
#include "uilists/KRDataSourceArrayController.h"
#include "uilists/KRTableView.h"
#include "uistrings/KRDataToString.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Noon serves as the time of day because a clock change can skip midnight in some time zones,
// while the date must stay the one passed in. Without shared strings the language code is empty.
QString fullDate(const QDate &date)
{
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    return KRDataToString::fullStyleDateStringForDate(QDateTime(date, QTime(12, 0)),
                                                      strings ? strings->currentLanguageCode() : QString());
}

} // namespace

ContactPickerPopoverController *
AppointmentListSummaryTableViewController::locationPickerPopoverController() const
{
    return m_locationPopover;
}

// The connections are made before the view exists, so updateHeader can run early; it returns at
// once until loadView has created the labels.
AppointmentListSummaryTableViewController::AppointmentListSummaryTableViewController(QObject *parent)
    : AppointmentListTableViewControllerBase(parent)
{
    // Headings go in once the rows are filtered: a date heads the list exactly
    // when one of its appointments is shown.
    rowSet()->setArrangedAdditions(
        [this](const KRDataObjectList &arranged) { return withGroupRows(arranged); });
    connect(this, &KRTableViewController::selectedDataObjectsChanged, this,
            &AppointmentListSummaryTableViewController::updateHeader);
    connect(this, &AppointmentListSummaryTableViewController::datesToFetchChanged, this,
            &AppointmentListSummaryTableViewController::updateHeader);
    connect(this, &AppointmentListSummaryTableViewController::currentStaffChanged, this,
            &AppointmentListSummaryTableViewController::updateHeader);
    connect(this, &AppointmentListSummaryTableViewController::currentLocationChanged, this,
            &AppointmentListSummaryTableViewController::updateHeader);
}

AppointmentListSummaryTableViewController::~AppointmentListSummaryTableViewController() = default;

// Walks the filtered rows in their given order and puts a heading wherever the date differs from
// that of the row before. Rows dated 3, 3 and 4 May become heading, row, row, heading, row. The
// rows must therefore arrive grouped by date: a date that comes back after another one opens a
// second heading.
KRDataObjectList AppointmentListSummaryTableViewController::withGroupRows(const KRDataObjectList &arranged)
{
    KRDataObjectList rows;
    // The extra 8 is room for headings, not a limit; the list grows when there are more dates.
    rows.reserve(arranged.size() + 8);
    // Collects the headings used in this pass. It replaces m_groupRows at the end, so headings of
    // dates no longer shown are released.
    QHash<QDate, std::shared_ptr<Row>> kept;
    QDate previous;
    for (const std::shared_ptr<KRDataObject> &object : arranged) {
        // The cast is unchecked: the objects arranged here must be rows of this list's own type.
        const auto row = std::static_pointer_cast<Row>(object);
        const QDate date = row->groupDate();
        // The test for an empty list matters when the first row has no date: its invalid QDate
        // equals the initial value of previous, and the row would otherwise get no heading.
        if (rows.isEmpty() || date != previous) {
            // Reusing the heading of an earlier pass keeps the same object for the same date when
            // the list is filtered or fetched again. A new heading borrows the data result of the
            // first row of its date.
            std::shared_ptr<Row> heading = m_groupRows.value(date);
            if (!heading)
                heading = Row::groupRow(date, row->dataResult());
            kept.insert(date, heading);
            rows.append(heading);
            previous = date;
        }
        rows.append(object);
    }
    m_groupRows = std::move(kept);
    return rows;
}

void AppointmentListSummaryTableViewController::loadView()
{
    // The base goes first because the view, its layout and the table used below come from it.
    AppointmentListTableViewControllerBase::loadView();
    auto *bar = new QWidget(view());
    bar->setObjectName(QStringLiteral("appointmentListBar"));
    auto *barLayout = new QVBoxLayout(bar);
    barLayout->setContentsMargins(8, 8, 8, 4);
    barLayout->setSpacing(6);
    m_dateRangeLabel = new QLabel(bar);
    m_dateRangeLabel->setObjectName(QStringLiteral("dateRange"));
    m_dateRangeLabel->setTextFormat(Qt::PlainText);
    QFont bold = m_dateRangeLabel->font();
    bold.setBold(true);
    m_dateRangeLabel->setFont(bold);
    barLayout->addWidget(m_dateRangeLabel);

    auto *line = new QHBoxLayout;
    line->setSpacing(6);
    m_staffButton = new MenuToolButton(bar);
    m_staffButton->setObjectName(QStringLiteral("staffButton"));
    connect(m_staffButton, &QToolButton::clicked, this, [this] { showStaffPickerPopover(m_staffButton); });
    m_locationButton = new QToolButton(bar);
    m_locationButton->setObjectName(QStringLiteral("locationButton"));
    connect(m_locationButton, &QToolButton::clicked, this,
            [this] { showLocationPickerPopover(m_locationButton); });
    m_searchField = new QLineEdit(bar);
    m_searchField->setObjectName(QStringLiteral("searchField"));
    m_searchField->setClearButtonEnabled(true);
    // Hands the field to the base list, which does the searching with the templates from
    // predicateTemplates.
    setSearchField(m_searchField);
    line->addWidget(m_staffButton);
    line->addWidget(m_locationButton);
    line->addWidget(m_searchField, 1);
    barLayout->addLayout(line);

    auto *actions = new QHBoxLayout;
    actions->setSpacing(6);
    m_selectionLabel = new QLabel(bar);
    m_selectionLabel->setObjectName(QStringLiteral("selectionLabel"));
    m_selectionLabel->setTextFormat(Qt::PlainText);
    m_statusButton = create<KRPopUpButton>(bar);
    m_statusButton->setObjectName(QStringLiteral("statusButton"));
    m_statusButton->loadAppointmentStatusTypeItems();
    // No entry is current at first, so the button shows its placeholder text, set in
    // setCurrentLanguageCode, rather than a status.
    m_statusButton->setCurrentIndex(-1);
    // The activated signal comes from a choice by the user, not from setCurrentIndex, and also
    // when the current entry is picked again. The same status can thus be given to one selection
    // after another.
    connect(m_statusButton, &QComboBox::activated, this, [this] {
        if (m_statusButton->currentIndex() >= 0)
            changeStatus(m_statusButton->selectedTag());
    });
    m_printoutButton = new QToolButton(bar);
    m_printoutButton->setObjectName(QStringLiteral("printoutButton"));
    m_printoutButton->setPopupMode(QToolButton::InstantPopup);
    m_printoutMenu = new QMenu(m_printoutButton);
    // The menu's first item is its title, kept when the menu is rebuilt.
    QAction *face = m_printoutMenu->addAction(QString());
    face->setEnabled(false);
    m_printoutButton->setMenu(m_printoutMenu);
    m_printoutProgress = new QProgressBar(bar);
    // A range from 0 to 0 makes the bar a busy indicator without a percentage, as the length of a
    // merge is not known.
    m_printoutProgress->setRange(0, 0);
    m_printoutProgress->setMaximumWidth(80);
    m_printoutProgress->setVisible(false);
    actions->addWidget(m_selectionLabel);
    actions->addWidget(m_statusButton);
    actions->addStretch(1);
    actions->addWidget(m_printoutProgress);
    actions->addWidget(m_printoutButton);
    barLayout->addLayout(actions);
    // Position 0 puts the bar above what the base has laid out. The cast relies on the base giving
    // its view a QVBoxLayout.
    static_cast<QVBoxLayout *>(view()->layout())->insertWidget(0, bar);

    KRTableView *table = tableView();
    table->setObjectName(QStringLiteral("appointmentListTable"));
    // The list of several dates is in time order, as its query delivers it.
    setSortDescriptors({});

    // The day-sheet templates follow the office file tree; a printout takes
    // nothing at the click, as the columns are asked once the template is
    // here and the merge reads the list as it is at Accept.
    m_printout = create<TemplatePrintout>(OfficeFilesTemplatesManager::AppointmentDaySheetTemplates,
                                          m_printoutMenu, this);
    // The function returned here reads nothing and yields an empty string; the merge that does the
    // work is passed to run further down. With no dates an empty function is returned instead.
    m_printout->setSnapshot([this]() -> TemplatePrintout::Merge {
        if (m_datesToFetch.isEmpty())
            return {};
        return [](const QString &, const QString &) { return QString(); };
    });
    // Stands between the fetched template and the merge: it asks for the columns, then builds the
    // request and passes the real merge to run. When the sheet is not accepted or the request
    // cannot be prepared, run is not called.
    m_printout->setBeforeMerge([this](const QString &templatePath, const QString &languageCode,
                                      TemplatePrintout::Merge,
                                      std::function<void(TemplatePrintout::Merge)> run) {
        // Tested again because the dates can have been cleared while the template was being
        // fetched.
        if (m_datesToFetch.isEmpty())
            return;
        auto *picker = KRWindowController::sharedInstance<AppointmentColumnPrintPickerPanelController>();
        // The sheet can still be open when this controller is destroyed; the guarded pointer then
        // turns null and the callback does nothing.
        QPointer<AppointmentListSummaryTableViewController> self(this);
        picker->runSheetForWindow(
            view() ? view()->window() : nullptr,
            [self, picker, templatePath, languageCode, run = std::move(run)](int code) {
                if (code != 1 || !self)
                    return;
                // What the merge reads is taken now, on this thread: a
                // list that changes its dates, staff member or location
                // meanwhile does not change a printout already asked for.
                AppointmentDaySheetRequest request;
                request.templatePath = templatePath;
                request.languageCode = languageCode;
                request.dates = self->m_datesToFetch;
                request.options = picker->daySheetOptions();
                // Staff member and location narrow the printout only when they have a row ID;
                // otherwise the picker's options stay as they came.
                if (self->m_currentStaff && self->m_currentStaff->rowID)
                    request.options.targetStaffID = *self->m_currentStaff->rowID;
                if (self->m_currentLocation && self->m_currentLocation->rowID)
                    request.options.targetLocationID = *self->m_currentLocation->rowID;
                // The preparation uses this list's queries, so it has to happen here, before the
                // request is moved into the merge. The merge itself captures nothing but the
                // request and needs neither the controller nor its queries.
                if (request.dates.isEmpty()
                    || !AppointmentDaySheetPrintout::prepare(request, self->queriesInstance()))
                    return;
                run([request = std::move(request)](const QString &, const QString &) {
                    return AppointmentDaySheetPrintout::merge(request);
                });
            });
    });
    connect(m_printout, &TemplatePrintout::processingChanged, this,
            [this] { setProcessingPrintout(m_printout->isProcessing()); });
    // Dates, staff member and location may have been set before the view existed. These two calls
    // bring the filter and the header in line with them.
    updateAuxiliaryPredicate();
    updateHeader();
}

void AppointmentListSummaryTableViewController::refreshInterface()
{
    AppointmentListTableViewControllerBase::refreshInterface();
    // Passing the present dates again builds the query anew, which reloads the rows. As the dates
    // are equal, datesToFetchChanged is not emitted.
    setDatesToFetch(m_datesToFetch);
}

void AppointmentListSummaryTableViewController::resetPanel()
{
    AppointmentListTableViewControllerBase::resetPanel();
    // A reset keeps the chosen dates, staff member and location; the query for those dates is set
    // once more.
    setDatesToFetch(m_datesToFetch);
}

void AppointmentListSummaryTableViewController::setCurrentLanguageCode(const QString &languageCode)
{
    AppointmentListTableViewControllerBase::setCurrentLanguageCode(languageCode);
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!strings || !tableView())
        return;
    // The order must match enum Column, because the widths below and the column index overrides
    // address the columns by those numbers. The third entry is the key that the row answers in
    // valueForKey; the actions column has none, as it shows no text.
    setColumns({{QStringLiteral("time"), strings->timeLabel(), QStringLiteral("timestampAndDurationString")},
                {QStringLiteral("patient"), strings->patientLabel(), QStringLiteral("patientNameString")},
                {QStringLiteral("phone"), ScheduleTimePicking::scheduleText("patientPhoneLabel"),
                 QStringLiteral("patientPhoneString")},
                {QStringLiteral("staff"), strings->staffLabel(), QStringLiteral("staffNameString")},
                {QStringLiteral("location"), strings->locationLabel(),
                 QStringLiteral("locationAndScheduleColumnString")},
                {QStringLiteral("status"), strings->statusTitle(), QStringLiteral("statusString")},
                {QStringLiteral("actions"), QString(), QString()}});
    QHeaderView *header = tableView()->horizontalHeader();
    header->resizeSection(TimeColumn, 170);
    header->resizeSection(PatientColumn, 160);
    header->resizeSection(PhoneColumn, 190);
    header->resizeSection(StaffColumn, 110);
    header->resizeSection(LocationColumn, 140);
    header->resizeSection(StatusColumn, 100);
    m_statusButton->setPlaceholderText(strings->statusTitle());
    m_printoutButton->setText(strings->printTitle());
    // The first action is the disabled title added in loadView; constFirst needs it to be there,
    // since it may not be called on an empty list.
    m_printoutMenu->actions().constFirst()->setText(
        ScheduleTimePicking::scheduleText("appointmentDaySheetLabel"));
    // Rebuilds the template entries below the title for the new language.
    updatePrintButton();
    updateHeader();
    // Dates, names and phone labels follow the language, and their heights.
    updateRowHeights(true);
}

QList<Predicate> AppointmentListSummaryTableViewController::predicateTemplates() const
{
    // Built on the first call and shared afterwards. That works across language changes because
    // the templates name row keys and hold no translated text.
    static const QList<Predicate> templates {likeTemplate("self.patientNameString"),
                                             likeTemplate("self.staffNameString"),
                                             likeTemplate("self.locationNameString"),
                                             likeTemplate("self.scheduleColumnLabelString"),
                                             likeTemplate("self.appointmentTimestampString"),
                                             likeTemplate("self.appointmentDurationString"),
                                             likeTemplate("self.statusString"),
                                             likeTemplate("self.appointment.notes")};
    return templates;
}

// Filters out invalid dates but neither sorts the rest nor removes duplicates. Callers should pass
// them in ascending order, since dateRangeString reads the first and the last as the ends of the
// range.
void AppointmentListSummaryTableViewController::setDatesToFetch(const QList<QDate> &dates)
{
    QList<QDate> valid;
    for (const QDate &date : dates)
        if (date.isValid())
            valid.append(date);
    // Compared before the member is overwritten, and against the filtered list: passing 3 May plus
    // an invalid date when 3 May is already set counts as no change.
    const bool changed = valid != m_datesToFetch;
    m_datesToFetch = valid;
    CorvanQueries *queries = queriesInstance();
    // The query is set even when the dates are unchanged, which refreshInterface and resetPanel
    // rely on to reload.
    if (!valid.isEmpty() && queries) {
        QVariantList list;
        for (const QDate &date : std::as_const(valid))
            list.append(date);
        setViewQuery(queries->typedSummarizedAppointmentRowWithDates(
            ArrayAdditions::corvanSQLBracketedStringFromDates(list).value_or(QStringLiteral("{}"))));
    } else {
        // A null query leaves the list without a source. This happens without valid dates and also
        // while there are no queries.
        KRTableViewController::setViewQuery(std::shared_ptr<QDQuery>());
    }
    // Emitted last, so that receivers such as updateHeader read the new dates.
    if (changed)
        emit datesToFetchChanged();
}

// Changes the filter and leaves the query alone, so the rows of the dates need not be asked for
// again. No value lifts the staff filter. The signal is emitted even when the same staff member is
// set again.
void AppointmentListSummaryTableViewController::setCurrentStaff(const std::optional<CorvanStaff> &staff)
{
    m_currentStaff = staff;
    updateAuxiliaryPredicate();
    emit currentStaffChanged();
}

void AppointmentListSummaryTableViewController::setCurrentLocation(
    const std::optional<CorvanLocation> &location)
{
    m_currentLocation = location;
    updateAuxiliaryPredicate();
    emit currentLocationChanged();
}

// Combines the conditions for staff member and location. With staff 7 alone the filter is
// staff.rowID = 7; with location 3 as well, both must hold; with neither, an empty predicate
// removes the filter. A staff member or location without a row ID adds no condition.
void AppointmentListSummaryTableViewController::updateAuxiliaryPredicate()
{
    QList<Predicate> parts;
    if (m_currentStaff && m_currentStaff->rowID)
        parts.append(Predicate::comparison(QStringLiteral("staff.rowID"), Predicate::EqualTo,
                                           QVariant(*m_currentStaff->rowID)));
    if (m_currentLocation && m_currentLocation->rowID)
        parts.append(Predicate::comparison(QStringLiteral("location.rowID"), Predicate::EqualTo,
                                           QVariant(*m_currentLocation->rowID)));
    setAuxiliaryPredicate(parts.isEmpty()     ? Predicate()
                          : parts.size() == 1 ? parts.first()
                                              : Predicate::andPredicate(parts));
}

// No value rather than a count of 0, so the header can leave its label empty when nothing is
// selected.
std::optional<QString> AppointmentListSummaryTableViewController::numAppointmentsSelectedString() const
{
    const qsizetype count = selectedAppointments().size();
    if (count == 0)
        return std::nullopt;
    return PlaceholderFormatter::format(ScheduleTimePicking::scheduleText("selectedRowNumberLabel"),
                                        {QString::number(count)});
}

// Tells two cases apart: no staff member chosen reads as all staff, while a chosen one with a
// missing or empty label reads as a name not set.
QString AppointmentListSummaryTableViewController::staffButtonTitle() const
{
    if (!m_currentStaff)
        return ScheduleTimePicking::scheduleText("allStaffTitle");
    return m_currentStaff->label && !m_currentStaff->label->isEmpty()
               ? *m_currentStaff->label
               : ScheduleTimePicking::scheduleText("nameNotSet");
}

QString AppointmentListSummaryTableViewController::locationButtonTitle() const
{
    if (!m_currentLocation)
        return ScheduleTimePicking::scheduleText("allLocationsTitle");
    const QString name = KRDataToString::companyNameOrFullNameStringForCorvanContact(*m_currentLocation);
    return name.isEmpty() ? ScheduleTimePicking::scheduleText("nameNotSet") : name;
}

// Uses just the ends of the list. The dates 3, 4 and 9 May read as 3 May - 9 May, so gaps in
// between do not show; a single date stands alone without a dash.
std::optional<QString> AppointmentListSummaryTableViewController::dateRangeString() const
{
    if (m_datesToFetch.isEmpty())
        return std::nullopt;
    if (m_datesToFetch.size() == 1)
        return fullDate(m_datesToFetch.first());
    return PlaceholderFormatter::format(QStringLiteral("%@ - %@"),
                                        {fullDate(m_datesToFetch.first()), fullDate(m_datesToFetch.last())});
}

void AppointmentListSummaryTableViewController::updateHeader()
{
    // The date label stands for the whole bar here: loadView creates these widgets together, and
    // before that there is nothing to update.
    if (!m_dateRangeLabel)
        return;
    m_dateRangeLabel->setText(dateRangeString().value_or(QString()));
    m_staffButton->setText(staffButtonTitle());
    m_locationButton->setText(locationButtonTitle());
    m_selectionLabel->setText(numAppointmentsSelectedString().value_or(QString()));
    m_statusButton->setEnabled(!selectedAppointments().isEmpty());
}

// Writes the status to the selected appointments inside one transaction, so that a refused update
// also takes back the ones before it.
bool AppointmentListSummaryTableViewController::changeStatus(qint64 status)
{
    // A copy of the selection, so the loop keeps working on the same appointments even if the rows
    // change while they are being written.
    const QList<CorvanAppointment> selected = selectedAppointments();
    CorvanQueries *queries = queriesInstance();
    if (selected.isEmpty() || status < 0 || !queries)
        return false;
    QDTransactionScope scope(*queries);
    for (const CorvanAppointment &appointment : selected) {
        // An appointment without a trash value counts as not being in the trash.
        if (appointment.trash.value_or(false))
            continue;
        CorvanAppointment changed = appointment;
        changed.status = qint32(status);
        // An appointment that already has the status is not written. With statuses 1, 2 and 2
        // selected and 2 chosen, just the first one is updated.
        if (changed == appointment)
            continue;
        // The update takes the record as it was and as it should become, which is why the change
        // is made on a copy.
        if (!queries->updateExistingAppointment(appointment, changed)) {
            // The rows keep their status: the scope undoes what it wrote.
            scope.rollback();
            return false;
        }
    }
    QDError error;
    // The updates take effect with the commit. When it fails, the cause is logged and the caller
    // gets false.
    if (!scope.commit(&error)) {
        qWarning("Could not change the status of the selected appointments: %s",
                 qPrintable(error.description()));
        return false;
    }
    return true;
}

void AppointmentListSummaryTableViewController::showStaffPickerPopover(QWidget *sender)
{
    if (!sender)
        return;
    QPointer<AppointmentListSummaryTableViewController> self(this);
    // The picker answers later, when this controller may be gone, hence the guarded pointer. An
    // empty answer goes to setCurrentStaff as it is and lifts the staff filter.
    StaffPicking::pickActive(sender, m_currentStaff, [self](const std::optional<CorvanStaff> &staff) {
        if (self)
            self->setCurrentStaff(staff);
    });
}

void AppointmentListSummaryTableViewController::showLocationPickerPopover(QWidget *sender)
{
    if (!sender)
        return;
    // Created at the first use and kept for later ones; type and selection are set at each opening
    // so that the popover starts from the current location.
    if (!m_locationPopover)
        m_locationPopover = new ContactPickerPopoverController(this);
    m_locationPopover->setContactType(2);
    m_locationPopover->selectItemWithRowID(m_currentLocation && m_currentLocation->rowID
                                               ? std::optional<qint64>(*m_currentLocation->rowID)
                                               : std::nullopt);
    m_locationPopover->popInAttachedToCenterOfView(sender, [this](int code) {
        if (code != 1 || !m_locationPopover)
            return;
        const std::shared_ptr<const CorvanContact> contact = m_locationPopover->selectedContact();
        // The cast gives null both when nothing is selected and when the contact is not a
        // location. Either way the location filter is lifted. A found location is copied, so it
        // does not depend on the popover afterwards.
        const auto *location = dynamic_cast<const CorvanLocation *>(contact.get());
        setCurrentLocation(location ? std::optional<CorvanLocation>(*location) : std::nullopt);
    });
}

void AppointmentListSummaryTableViewController::updatePrintButton()
{
    // There is no printout object before loadView. setCurrentLanguageCode rebuilds the menu
    // through here.
    if (m_printout)
        m_printout->rebuild();
}

void AppointmentListSummaryTableViewController::mergeWithOfficeFileNodeFromRepresentedObject(QAction *item)
{
    if (m_printout)
        m_printout->choose(item);
}

int AppointmentListSummaryTableViewController::pendingTemplateDownloads() const
{
    return m_printout ? m_printout->pendingDownloadCount() : 0;
}

// Passes on real changes only: a repeated value returns early without a signal. The flag is set
// before the signal, so receivers read the new state.
void AppointmentListSummaryTableViewController::setProcessingPrintout(bool processing)
{
    if (isProcessingPrintout() == processing)
        return;
    setIsProcessingPrintout(processing);
    if (m_printoutProgress)
        m_printoutProgress->setVisible(processing);
    emit isProcessingPrintoutChanged();
}

void AppointmentListSummaryTableViewController::generatePrintoutWithFile(const QUrl &file,
                                                                         const QString &languageCode)
{
    // Does nothing before loadView has made the printout object, or for a URL that is not a local
    // file.
    if (!m_printout || !file.isLocalFile())
        return;
    // The merge is made at Accept; this one only carries the printout there.
    m_printout->continueWithFile(file, languageCode,
                                 [](const QString &, const QString &) { return QString(); });
}
