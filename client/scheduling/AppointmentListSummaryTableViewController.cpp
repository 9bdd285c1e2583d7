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

using Row = AppointmentListSummaryTableViewController_DataObject;

// The lists' model: headings are not selectable, and their texts are drawn
// by the cell across the row.
class AppointmentListDataSource : public KRDataSourceArrayController
{
public:
    using KRDataSourceArrayController::KRDataSourceArrayController;

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags flags = KRDataSourceArrayController::flags(index);
        const auto row = std::dynamic_pointer_cast<Row>(dataObjectAtRow(index.row()));
        if (row && row->isGroupRow())
            flags &= ~(Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
        return flags;
    }
};

Predicate likeTemplate(const char *keyPath)
{
    return Predicate::comparison(Predicate::Expression::keyPath(QString::fromLatin1(keyPath)),
                                 Predicate::Like, Predicate::Expression::variable(QStringLiteral("VALUE")),
                                 Predicate::CaseInsensitive | Predicate::DiacriticInsensitive);
}

QString fullDate(const QDate &date)
{
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    return KRDataToString::fullStyleDateStringForDate(QDateTime(date, QTime(12, 0)),
                                                      strings ? strings->currentLanguageCode() : QString());
}

} // namespace

// --- Common to both lists --------------------------------------------------------------------------

AppointmentListTableViewControllerBase::AppointmentListTableViewControllerBase(QObject *parent)
    : KRTableViewControllerOf<AppointmentListSummaryTableViewController_DataObject>(parent)
    , m_cellView(new AppointmentListTableCellView(this))
{
    connect(this, &KRTableViewController::visibleItemsChanged, this, [this] { updateRowHeights(); });
}

AppointmentListTableViewControllerBase::~AppointmentListTableViewControllerBase() = default;

KRDataSourceArrayController *AppointmentListTableViewControllerBase::createDataSource()
{
    return new AppointmentListDataSource(this);
}

void AppointmentListTableViewControllerBase::loadView()
{
    KRTableViewControllerOf::loadView();
    KRTableView *table = tableView();
    m_cellView->setPhoneColumn(phoneColumnIndex());
    m_cellView->setActionsColumn(actionsColumnIndex());
    table->setItemDelegate(m_cellView);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setWordWrap(true);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    table->horizontalHeader()->setStretchLastSection(true);
    connect(m_cellView, &AppointmentListTableCellView::buttonClicked, this,
            [this](AppointmentListTableCellView::Button button, int row, const QRect &cell) {
                QWidget *anchor = tableView() ? tableView()->viewport() : nullptr;
                const QRect rect = AppointmentListTableCellView::buttonRect(cell, button);
                if (button == AppointmentListTableCellView::Button::Editor)
                    showAppointmentEditorPopover(row, anchor, rect);
                else if (button == AppointmentListTableCellView::Button::Email)
                    showEmailSenderPopover(row, anchor, rect);
                else if (button == AppointmentListTableCellView::Button::SMS)
                    showSMSSenderPopover(row, anchor, rect);
            });
    // The rows' heights follow the phone column's width, once a resize ends.
    connect(table, &KRTableView::tableViewLiveResizeDidEnd, this, [this] { updateRowHeights(); });
    connect(table->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &AppointmentListTableViewControllerBase::updateRowHeightsInView);
    table->viewport()->installEventFilter(this);
    connect(table->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section) {
        if (section == phoneColumnIndex() || section == locationColumnIndex())
            updateRowHeights();
    });
}

std::shared_ptr<Row> AppointmentListTableViewControllerBase::rowAt(int index) const
{
    return std::dynamic_pointer_cast<Row>(dataObjectRepresentingTableRowAtIndex(index));
}

QList<CorvanAppointment> AppointmentListTableViewControllerBase::selectedAppointments() const
{
    QList<CorvanAppointment> appointments;
    for (const std::shared_ptr<KRDataObject> &object : selectedDataObjects()) {
        const auto row = std::dynamic_pointer_cast<Row>(object);
        if (row && !row->isGroupRow() && row->appointment())
            appointments.append(*row->appointment());
    }
    return appointments;
}

std::optional<CorvanAppointment> AppointmentListTableViewControllerBase::onlySelectedAppointment() const
{
    const auto row = std::dynamic_pointer_cast<Row>(onlySelectedDataObject());
    if (!row || row->isGroupRow() || !row->appointment())
        return std::nullopt;
    return *row->appointment();
}

int AppointmentListTableViewControllerBase::heightOfRow(int index) const
{
    const std::shared_ptr<Row> row = rowAt(index);
    double height = 0;
    if (row)
        height = row->isGroupRow() ? AppointmentListTableCellView::GroupRowHeight : row->bestHeight();
    if (height <= 0 && tableView())
        height = tableView()->verticalHeader()->defaultSectionSize();
    return int(std::floor(height));
}

void AppointmentListTableViewControllerBase::updateRowHeights(bool force)
{
    KRTableView *table = tableView();
    if (!table)
        return;
    const KRDataObjectList &shown = visibleItems();
    const int count = std::min<int>(table->verticalHeader()->count(), int(shown.size()));
    // Headings span the row; there are a few of them (one per date).
    table->clearSpans();
    const int columns = table->model() ? table->model()->columnCount() : 0;
    for (int i = 0; i < count; ++i) {
        const auto row = std::static_pointer_cast<Row>(shown.at(i));
        if (row->isGroupRow() && columns > 1)
            table->setSpan(i, 0, 1, columns);
        else if (force)
            // Measured again once it comes into view.
            row->setMeasuredWidth(-1);
    }
    updateRowHeightsInView();
}

void AppointmentListTableViewControllerBase::updateRowHeightsInView()
{
    KRTableView *table = tableView();
    // Sizing a row may scroll or resize the view, which asks again.
    if (!table || m_sizingRows)
        return;
    m_sizingRows = true;
    const int phoneColumn = phoneColumnIndex();
    const int locationColumn = locationColumnIndex();
    const int phoneWidth = phoneColumn >= 0 ? table->columnWidth(phoneColumn) : 0;
    const int locationWidth = locationColumn >= 0 ? table->columnWidth(locationColumn) : 0;
    // A row is measured again when either width changed.
    const int width = phoneWidth * 10000 + locationWidth;
    QHeaderView *header = table->verticalHeader();
    const bool updates = header->updatesEnabled();
    header->setUpdatesEnabled(false);
    const KRDataObjectList &shown = visibleItems();
    const int count = std::min<int>(header->count(), int(shown.size()));
    // Only the rows in view are measured: a month holds thousands, and
    // measuring them all at once would hold the screen still.
    RowHeights::applyInView(table, [&](int i) {
        if (i < count) {
            const auto row = std::static_pointer_cast<Row>(shown.at(i));
            if (!row->isGroupRow() && (row->measuredWidth() != width || row->bestHeight() <= 0)) {
                row->setBestHeight(m_cellView->estimatedViewHeightForDataObject(
                    row.get(), phoneColumn >= 0 ? phoneWidth : 1e6, locationWidth));
                row->setMeasuredWidth(width);
            }
        }
        return heightOfRow(i);
    });
    header->setUpdatesEnabled(updates);
    table->viewport()->update();
    m_sizingRows = false;
}

bool AppointmentListTableViewControllerBase::eventFilter(QObject *watched, QEvent *event)
{
    // A taller view shows rows not measured yet.
    if (event->type() == QEvent::Resize && tableView() && watched == tableView()->viewport())
        updateRowHeightsInView();
    return KRTableViewControllerOf::eventFilter(watched, event);
}

void AppointmentListTableViewControllerBase::showAppointmentEditorPopover(int index, QWidget *anchor,
                                                                          const QRect &rect)
{
    const std::shared_ptr<Row> row = rowAt(index);
    if (!anchor || !row || row->isGroupRow() || !row->appointment() || !row->appointment()->rowID)
        return;
    if (!m_editorPopover)
        m_editorPopover = new AppointmentEditorPopoverController(this);
    m_editorPopover->setCurrentAppointment(*row->appointment());
    if (rect.isEmpty())
        m_editorPopover->popInAttachedToCenterOfView(anchor);
    else
        m_editorPopover->popInAttachedRelativeToRect(rect, anchor);
}

void AppointmentListTableViewControllerBase::showEmailSenderPopover(int index, QWidget *anchor,
                                                                    const QRect &rect)
{
    const std::shared_ptr<Row> row = rowAt(index);
    if (!anchor || !row || row->isGroupRow() || !row->appointment() || !row->appointment()->rowID
        || !row->patient())
        return;
    if (!m_emailPopover)
        m_emailPopover = new EmailSenderPopoverController(this);
    const std::optional<CorvanAppointment> appointment = *row->appointment();
    const std::optional<CorvanStaff> staff =
        row->staff() ? std::optional<CorvanStaff>(*row->staff()) : std::nullopt;
    AppointmentConfirmation::loadEmailComposer(m_emailPopover->popoverEmailSenderViewController(),
                                               row->patient(), appointment, staff);
    const qint32 appointmentID = *appointment->rowID;
    auto done = [this, appointmentID](int code) {
        if (code == 1 && m_emailPopover)
            AppointmentConfirmation::recordSent(m_emailPopover->popoverEmailSenderViewController(),
                                                appointmentID, true);
    };
    if (rect.isEmpty())
        m_emailPopover->popInAttachedToCenterOfView(anchor, done);
    else
        m_emailPopover->popInAttachedRelativeToRect(rect, anchor, done);
}

void AppointmentListTableViewControllerBase::showSMSSenderPopover(int index, QWidget *anchor,
                                                                  const QRect &rect)
{
    const std::shared_ptr<Row> row = rowAt(index);
    if (!anchor || !row || row->isGroupRow() || !row->appointment() || !row->appointment()->rowID
        || !row->patient())
        return;
    if (!m_smsPopover)
        m_smsPopover = new SMSSenderPopoverController(this);
    const std::optional<CorvanAppointment> appointment = *row->appointment();
    const std::optional<CorvanStaff> staff =
        row->staff() ? std::optional<CorvanStaff>(*row->staff()) : std::nullopt;
    AppointmentConfirmation::loadSMSComposer(m_smsPopover->popoverSMSSenderViewController(), row->patient(),
                                             appointment, staff);
    const qint32 appointmentID = *appointment->rowID;
    auto done = [this, appointmentID](int code) {
        if (code == 1 && m_smsPopover)
            AppointmentConfirmation::recordSent(m_smsPopover->popoverSMSSenderViewController(), appointmentID,
                                                false);
    };
    if (rect.isEmpty())
        m_smsPopover->popInAttachedToCenterOfView(anchor, done);
    else
        m_smsPopover->popInAttachedRelativeToRect(rect, anchor, done);
}

// --- The appointments of a set of dates ------------------------------------------------------------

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

KRDataObjectList AppointmentListSummaryTableViewController::withGroupRows(const KRDataObjectList &arranged)
{
    KRDataObjectList rows;
    rows.reserve(arranged.size() + 8);
    QHash<QDate, std::shared_ptr<Row>> kept;
    QDate previous;
    for (const std::shared_ptr<KRDataObject> &object : arranged) {
        const auto row = std::static_pointer_cast<Row>(object);
        const QDate date = row->groupDate();
        if (rows.isEmpty() || date != previous) {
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
    m_staffButton = new QToolButton(bar);
    m_staffButton->setObjectName(QStringLiteral("staffButton"));
    connect(m_staffButton, &QToolButton::clicked, this, [this] { showStaffPickerPopover(m_staffButton); });
    m_locationButton = new QToolButton(bar);
    m_locationButton->setObjectName(QStringLiteral("locationButton"));
    connect(m_locationButton, &QToolButton::clicked, this,
            [this] { showLocationPickerPopover(m_locationButton); });
    m_searchField = new QLineEdit(bar);
    m_searchField->setObjectName(QStringLiteral("searchField"));
    m_searchField->setClearButtonEnabled(true);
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
    m_statusButton->setCurrentIndex(-1);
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
    m_printoutProgress->setRange(0, 0);
    m_printoutProgress->setMaximumWidth(80);
    m_printoutProgress->setVisible(false);
    actions->addWidget(m_selectionLabel);
    actions->addWidget(m_statusButton);
    actions->addStretch(1);
    actions->addWidget(m_printoutProgress);
    actions->addWidget(m_printoutButton);
    barLayout->addLayout(actions);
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
    m_printout->setSnapshot([this]() -> TemplatePrintout::Merge {
        if (m_datesToFetch.isEmpty())
            return {};
        return [](const QString &, const QString &) { return QString(); };
    });
    m_printout->setBeforeMerge([this](const QString &templatePath, const QString &languageCode,
                                      TemplatePrintout::Merge,
                                      std::function<void(TemplatePrintout::Merge)> run) {
        if (m_datesToFetch.isEmpty())
            return;
        auto *picker = KRWindowController::sharedInstance<AppointmentColumnPrintPickerPanelController>();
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
                if (self->m_currentStaff && self->m_currentStaff->rowID)
                    request.options.targetStaffID = *self->m_currentStaff->rowID;
                if (self->m_currentLocation && self->m_currentLocation->rowID)
                    request.options.targetLocationID = *self->m_currentLocation->rowID;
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
    updateAuxiliaryPredicate();
    updateHeader();
}

void AppointmentListSummaryTableViewController::refreshInterface()
{
    AppointmentListTableViewControllerBase::refreshInterface();
    setDatesToFetch(m_datesToFetch);
}

void AppointmentListSummaryTableViewController::resetPanel()
{
    AppointmentListTableViewControllerBase::resetPanel();
    setDatesToFetch(m_datesToFetch);
}

void AppointmentListSummaryTableViewController::setCurrentLanguageCode(const QString &languageCode)
{
    AppointmentListTableViewControllerBase::setCurrentLanguageCode(languageCode);
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!strings || !tableView())
        return;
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
    m_printoutMenu->actions().constFirst()->setText(
        ScheduleTimePicking::scheduleText("appointmentDaySheetLabel"));
    updatePrintButton();
    updateHeader();
    // Dates, names and phone labels follow the language, and their heights.
    updateRowHeights(true);
}

QList<Predicate> AppointmentListSummaryTableViewController::predicateTemplates() const
{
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

void AppointmentListSummaryTableViewController::setDatesToFetch(const QList<QDate> &dates)
{
    QList<QDate> valid;
    for (const QDate &date : dates)
        if (date.isValid())
            valid.append(date);
    const bool changed = valid != m_datesToFetch;
    m_datesToFetch = valid;
    CorvanQueries *queries = queriesInstance();
    if (!valid.isEmpty() && queries) {
        QVariantList list;
        for (const QDate &date : std::as_const(valid))
            list.append(date);
        setViewQuery(queries->typedSummarizedAppointmentRowWithDates(
            ArrayAdditions::corvanSQLBracketedStringFromDates(list).value_or(QStringLiteral("{}"))));
    } else {
        KRTableViewController::setViewQuery(std::shared_ptr<QDQuery>());
    }
    if (changed)
        emit datesToFetchChanged();
}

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

std::optional<QString> AppointmentListSummaryTableViewController::numAppointmentsSelectedString() const
{
    const qsizetype count = selectedAppointments().size();
    if (count == 0)
        return std::nullopt;
    return PlaceholderFormatter::format(ScheduleTimePicking::scheduleText("selectedRowNumberLabel"),
                                        {QString::number(count)});
}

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
    if (!m_dateRangeLabel)
        return;
    m_dateRangeLabel->setText(dateRangeString().value_or(QString()));
    m_staffButton->setText(staffButtonTitle());
    m_locationButton->setText(locationButtonTitle());
    m_selectionLabel->setText(numAppointmentsSelectedString().value_or(QString()));
    m_statusButton->setEnabled(!selectedAppointments().isEmpty());
}

bool AppointmentListSummaryTableViewController::changeStatus(qint64 status)
{
    const QList<CorvanAppointment> selected = selectedAppointments();
    CorvanQueries *queries = queriesInstance();
    if (selected.isEmpty() || status < 0 || !queries)
        return false;
    QDTransactionScope scope(*queries);
    for (const CorvanAppointment &appointment : selected) {
        if (appointment.trash.value_or(false))
            continue;
        CorvanAppointment changed = appointment;
        changed.status = qint32(status);
        if (changed == appointment)
            continue;
        if (!queries->updateExistingAppointment(appointment, changed)) {
            // The rows keep their status: the scope undoes what it wrote.
            scope.rollback();
            return false;
        }
    }
    QDError error;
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
    StaffPicking::Options options;
    options.onlyActiveStaff = true;
    const std::optional<qint64> selected = m_currentStaff && m_currentStaff->rowID
                                               ? std::optional<qint64>(*m_currentStaff->rowID)
                                               : std::nullopt;
    QPointer<AppointmentListSummaryTableViewController> self(this);
    StaffPicking::pick(sender, selected, options, [self](const std::optional<CorvanStaff> &staff) {
        if (self)
            self->setCurrentStaff(staff);
    });
}

void AppointmentListSummaryTableViewController::showLocationPickerPopover(QWidget *sender)
{
    if (!sender)
        return;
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
        const auto *location = dynamic_cast<const CorvanLocation *>(contact.get());
        setCurrentLocation(location ? std::optional<CorvanLocation>(*location) : std::nullopt);
    });
}

// --- Day sheets ------------------------------------------------------------------------------------

void AppointmentListSummaryTableViewController::updatePrintButton()
{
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
    if (!m_printout || !file.isLocalFile())
        return;
    // The merge is made at Accept; this one only carries the printout there.
    m_printout->continueWithFile(file, languageCode,
                                 [](const QString &, const QString &) { return QString(); });
}

// --- The appointments of one patient ---------------------------------------------------------------

AppointmentListSummaryPatientTableViewController::AppointmentListSummaryPatientTableViewController(
    QObject *parent)
    : AppointmentListTableViewControllerBase(parent)
{ }

AppointmentListSummaryPatientTableViewController::~AppointmentListSummaryPatientTableViewController() =
    default;

void AppointmentListSummaryPatientTableViewController::loadView()
{
    AppointmentListTableViewControllerBase::loadView();
    auto *bar = new QWidget(view());
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(8, 6, 8, 4);
    m_searchField = new QLineEdit(bar);
    m_searchField->setObjectName(QStringLiteral("searchField"));
    m_searchField->setClearButtonEnabled(true);
    barLayout->addWidget(m_searchField, 1);
    setSearchField(m_searchField);
    static_cast<QVBoxLayout *>(view()->layout())->insertWidget(0, bar);
    tableView()->setObjectName(QStringLiteral("patientAppointmentListTable"));
    setSortDescriptors({});
}

void AppointmentListSummaryPatientTableViewController::refreshInterface()
{
    AppointmentListTableViewControllerBase::refreshInterface();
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
}

QList<Predicate> AppointmentListSummaryPatientTableViewController::predicateTemplates() const
{
    static const QList<Predicate> templates {
        likeTemplate("self.appointmentTimestampString"), likeTemplate("self.locationNameString"),
        likeTemplate("self.appointment.reason"), likeTemplate("self.statusString")};
    return templates;
}

void AppointmentListSummaryPatientTableViewController::setCurrentPerson(
    const std::optional<CorvanPerson> &person)
{
    m_currentPerson = person;
    CorvanQueries *queries = queriesInstance();
    if (person && person->rowID && queries)
        setViewQuery(queries->typedSummarizedAppointmentRowWithPatientID(person->rowID));
    else
        KRTableViewController::setViewQuery(std::shared_ptr<QDQuery>());
    emit currentPersonChanged();
}
