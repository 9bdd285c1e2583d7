/*
 * Lists the appointment templates and lets the person add, edit, delete, recolour and reorder
 * them. Each row object wraps one query result and turns it into the texts and the colour that the
 * columns show. Reordering by button or by drag takes the same path: the full list in stored order
 * is rearranged, then saveOrderNumberStateForDataObjects hands the records to renumber. Database
 * work goes through queriesInstance(), which may be null, so each use checks it first. The buttons
 * and the table setup exist only after loadView.
 */
#include "scheduling/AppointmentTemplateTableViewController.h"
#include "ui/Beeper.h"

#include "access/CorvanQueries.h"
#include "scheduling/AppointmentTemplateEditorPopoverController.h"
#include "scheduling/AppointmentTemplateInsertPanelController.h"
#include "scheduling/ColorWells.h"
#include "scheduling/ReorderingDataSource.h"
#include "scheduling/ScheduleSetupOrdering.h"
#include "text/LocalizedStrings.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"
#include "uilists/KRTableView.h"
#include "uilists/KRTableViewControllerOf.h"
#include "uistrings/CorvanStringAdditions.h"
#include "uistrings/KRDataToString.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using Template = CorvanAppointmentTemplate;
using TemplateRow = AppointmentTemplateTableViewController_DataObject;

namespace {
// The column of the colour wells.
constexpr int TemplateColorColumn = 2;
} // namespace

// Row.

std::optional<qint64> TemplateRow::rowIDForResult(const CorvanAppointmentTemplateResult &result)
{
    const std::optional<Template> &record = result.appointmentTemplate();
    // A result without a template, or a template without a row ID, yields no ID.
    return record && record->rowID ? std::optional<qint64>(*record->rowID) : std::nullopt;
}

std::optional<Template> TemplateRow::appointmentTemplate() const
{
    return result() ? result()->appointmentTemplate() : std::nullopt;
}

QString TemplateRow::reasonString() const
{
    const std::optional<Template> record = appointmentTemplate();
    // Only an absent reason gets the placeholder; an empty one is returned as it is. The
    // placeholder also reaches the CSV data, but renumberSortedBy reads the record itself and so
    // never sorts by it.
    if (record && record->reason)
        return *record->reason;
    return ShortcutListSupport::text(*this, "nameNotSet");
}

std::optional<QString> TemplateRow::unaccentedReasonString() const
{
    return CorvanStringAdditions::corvanUnaccentedStringFromString(reasonString());
}

std::optional<QString> TemplateRow::durationString() const
{
    const std::optional<Template> record = appointmentTemplate();
    // No record gives no string at all, while a record without a duration gives the translated
    // placeholder. valueForKey and the CSV data each handle the first case.
    if (!record)
        return std::nullopt;
    if (!record->duration)
        return ShortcutListSupport::text(*this, "durationNotSet");
    LocalizedStrings *strings = sharedLocalizedStrings();
    return KRDataToString::stringFromDurationInMinutes(*record->duration, false,
                                                       strings ? strings->currentLanguageCode() : QString());
}

std::optional<QColor> TemplateRow::templateColor() const
{
    return ColorWells::colorOf(appointmentTemplate());
}

void TemplateRow::setTemplateColor(const std::optional<QColor> &color)
{
    // The writer receives both the template as read and the changed one, so the update can be
    // matched against the old values. Without queries it writes nothing.
    ColorWells::storeColor(*this, appointmentTemplate(), color,
                           [this](const Template &old, const Template &now) {
                               if (CorvanQueries *queries = queriesInstance())
                                   queries->updateExistingAppointmentTemplate(old, now);
                           });
}

QVariant TemplateRow::valueForKey(const QString &key) const
{
    // These keys are the ones named by the columns in retitle and by predicateTemplates, so a
    // renamed key has to change there too.
    if (key == QLatin1String("reasonString"))
        return reasonString();
    if (key == QLatin1String("unaccentedReasonString"))
        return unaccentedReasonString().value_or(QString());
    if (key == QLatin1String("durationString")) {
        const std::optional<QString> text = durationString();
        // An invalid QVariant stands for a row without a record; the unaccented reason above falls
        // back to an empty string instead.
        return text ? QVariant(*text) : QVariant();
    }
    return KRDataObject::valueForKey(key);
}

std::optional<QStringList> TemplateRow::csvFriendlyStringData() const
{
    // Missing values become empty strings, so each row keeps three fields and the later ones do
    // not shift.
    return QStringList {prefixedRowIDString().value_or(QString()), reasonString(),
                        durationString().value_or(QString())};
}

// List.

AppointmentTemplateTableViewController::AppointmentTemplateTableViewController(QObject *parent)
    : KRTableViewControllerOf<TemplateRow>(parent)
{ }

AppointmentTemplateTableViewController::~AppointmentTemplateTableViewController()
{
    // showEditorForRow creates the popover without a parent, so the list has to delete it. The
    // QPointer is null if the popover was never made or is already gone, and deleting null does
    // nothing.
    delete m_editorPopover;
}

KRDataSourceArrayController *AppointmentTemplateTableViewController::createDataSource()
{
    // Drops come back through acceptDrop, and the last function supplies the colour for the well
    // column. The static_cast relies on this list holding only TemplateRow objects.
    return new ScheduleSetupOrdering::ReorderingDataSource(
        this, DragType, [this](qint64 rowID, int dropRow) { return acceptDrop(rowID, dropRow); },
        TemplateColorColumn,
        [](const KRDataObject &row) { return static_cast<const TemplateRow &>(row).templateColor(); });
}

void AppointmentTemplateTableViewController::loadView()
{
    // The base has to run first: the lines below use the view, its layout and the table.
    KRTableViewControllerOf<TemplateRow>::loadView();
    view()->setObjectName(QStringLiteral("AppointmentTemplateTableViewController"));
    m_controls = ShortcutListSupport::addListControls(this);
    // The rows stand in their stored order: there is nothing to sort by.
    m_controls.sortButton->hide();
    // The bottom row is found by position: the last item of the view's vertical layout must be a
    // QHBoxLayout. Anything added below that row would make the cast yield null, and the addWidget
    // calls below need a real layout.
    auto *bottom = qobject_cast<QHBoxLayout *>(
        qobject_cast<QVBoxLayout *>(view()->layout())->itemAt(view()->layout()->count() - 1)->layout());
    m_orderByReasonButton = new QPushButton(view());
    m_orderByDurationButton = new QPushButton(view());
    for (QPushButton *button : {m_orderByReasonButton, m_orderByDurationButton}) {
        // Without a focus policy a click on these buttons leaves the keyboard focus where it was.
        button->setFocusPolicy(Qt::NoFocus);
        bottom->addWidget(button);
    }
    connect(m_orderByReasonButton, &QPushButton::clicked, this, [this] { setOrderByReason(); });
    connect(m_orderByDurationButton, &QPushButton::clicked, this, [this] { setOrderByDuration(); });
    connect(m_controls.addButton, &QPushButton::clicked, this,
            &AppointmentTemplateTableViewController::showAppointmentTemplateEntryPanel);
    connect(m_controls.deleteButton, &QPushButton::clicked, this,
            &AppointmentTemplateTableViewController::deleteSelectedAppointmentTemplate);
    connect(this, &KRTableViewController::controllerTableViewDeleteKeyPressed, this,
            &AppointmentTemplateTableViewController::deleteSelectedAppointmentTemplate);
    connect(this, &KRTableViewController::selectedDataObjectsChanged, this,
            &AppointmentTemplateTableViewController::selectedAppointmentTemplateChanged);
    // A double click anchors the editor to the table's viewport; rowRect then works out the
    // rectangle for the row.
    connect(this, &KRTableViewController::controllerTableViewDoubleClicked, this,
            [this] { showEditorForRow(selectedDataObject(), tableView()->viewport()); });
    KRTableView *table = tableView();
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // This cast holds only as long as createDataSource returns a ReorderingDataSource, so the two
    // must change together.
    static_cast<ScheduleSetupOrdering::ReorderingDataSource *>(dataSource())->enableOnTable();
    ColorWells::chooseOnClick(
        this, TemplateColorColumn,
        [](const KRDataObject &row) { return static_cast<const TemplateRow &>(row).templateColor(); },
        [](KRDataObject &row, const std::optional<QColor> &color) {
            static_cast<TemplateRow &>(row).setTemplateColor(color);
        });
    retitle();
}

void AppointmentTemplateTableViewController::retitle()
{
    // The colour column has no value key because its cells show a well drawn from templateColor.
    // It stands at index 2, counting from 0, and has to match TemplateColorColumn.
    setColumns({{QStringLiteral("reason"), ShortcutListSupport::text(this, "reasonLabel"),
                 QStringLiteral("reasonString")},
                {QStringLiteral("duration"), ShortcutListSupport::text(this, "durationLabel"),
                 QStringLiteral("durationString")},
                {QStringLiteral("color"), ShortcutListSupport::text(this, "colorLabel"), QString()}});
    // loadView creates both buttons together, so testing one covers the other.
    if (m_orderByReasonButton) {
        m_orderByReasonButton->setText(ShortcutListSupport::text(this, "reasonLabel"));
        m_orderByDurationButton->setText(ShortcutListSupport::text(this, "durationLabel"));
    }
    if (tableView()) {
        tableView()->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
        ColorWells::fitWellColumn(tableView()->horizontalHeader(), TemplateColorColumn);
    }
}

void AppointmentTemplateTableViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRTableViewControllerOf<TemplateRow>::setCurrentLanguageCode(languageCode);
    // Before the view is loaded there is nothing to retitle; loadView calls retitle itself at its
    // end.
    if (tableView())
        retitle();
}

void AppointmentTemplateTableViewController::refreshInterface()
{
    KRTableViewControllerOf<TemplateRow>::refreshInterface();
    // Without queries an empty query replaces the earlier one, so the list does not keep following
    // it.
    if (CorvanQueries *queries = queriesInstance())
        setViewQuery(queries->typedAppointmentTemplateTableViewData());
    else
        setViewQuery(std::shared_ptr<QDQuery>());
}

void AppointmentTemplateTableViewController::resetPanel()
{
    KRTableViewControllerOf<TemplateRow>::resetPanel();
    refreshInterface();
}

QList<Predicate> AppointmentTemplateTableViewController::predicateTemplates() const
{
    // Built once and shared by later calls. VALUE is a variable, to be filled in when a search is
    // made from the template.
    static const QList<Predicate> templates = {Predicate::comparison(
        Predicate::Expression::keyPath(QStringLiteral("self.reasonString")), Predicate::Like,
        Predicate::Expression::variable(QStringLiteral("VALUE")), Predicate::CaseInsensitive)};
    return templates;
}

std::optional<Template> AppointmentTemplateTableViewController::selectedAppointmentTemplate() const
{
    const std::shared_ptr<KRDataObject> row = selectedDataObject();
    return row ? cast(row)->appointmentTemplate() : std::nullopt;
}

void AppointmentTemplateTableViewController::showAppointmentTemplateEntryPanel()
{
    auto *sheet = KRWindowController::sharedInstance<AppointmentTemplateInsertPanelController>();
    // The sheet is one shared instance, so it is reset before it is shown; otherwise it could
    // still hold what an earlier caller put in.
    sheet->resetPanel();
    sheet->runSheetForWindow(view()->window(), [](int) {});
}

void AppointmentTemplateTableViewController::showAppointmentTemplateEditorPopoverForMyRow(QWidget *sender)
{
    if (sender)
        showEditorForRow(dataObjectRepresentingTableRowViewOrSubview(sender), sender);
}

void AppointmentTemplateTableViewController::showEditorForRow(const std::shared_ptr<KRDataObject> &row,
                                                              QWidget *anchor)
{
    // A double click can arrive with nothing selected, and a sender may belong to no row, so a
    // null row or a row without a template ends quietly here.
    const std::optional<Template> record = row ? cast(row)->appointmentTemplate() : std::nullopt;
    if (!record || !anchor)
        return;
    // Made on first use and then reused. Should the popover have been destroyed in the meantime,
    // the QPointer is null and a new one is made.
    if (!m_editorPopover)
        m_editorPopover = new AppointmentTemplateEditorPopoverController;
    // The template is set before the popover opens, so a reused popover does not come up with the
    // previous row's template.
    m_editorPopover->setCurrentAppointmentTemplate(record);
    m_editorPopover->popInAttachedRelativeToRect(ScheduleSetupOrdering::rowRect(this, row, anchor), anchor,
                                                 [](int) {});
}

bool AppointmentTemplateTableViewController::deleteSelectedAppointmentTemplate()
{
    const std::optional<Template> record = selectedAppointmentTemplate();
    // Without a selected, stored template there is nothing to delete: a beep, and no question is
    // asked.
    if (!record || !record->rowID) {
        Beeper::shared().beep();
        return false;
    }
    // Declining the question is not an error, so it returns false without a message.
    if (!ShortcutListSupport::confirmDeleteSelection(this))
        return false;
    CorvanQueries *queries = queriesInstance();
    // A missing connection and a refused deletion are reported in the same way.
    if (!queries || !queries->deleteRowForAppointmentTemplate(*record)) {
        ShortcutListSupport::showExecutionError(this);
        return false;
    }
    return true;
}

KRDataObjectList AppointmentTemplateTableViewController::itemsInStoredOrder() const
{
    // Starts from items() rather than visibleItems(), so that rows hidden by a search keep their
    // place when the list is renumbered.
    KRDataObjectList rows = items();
    // An empty optional compares less than any value, so templates without an order number come
    // first. The sort is stable, so equal numbers stay as listed: 2, none, 0, 2 becomes none, 0,
    // 2, 2 with the two 2s in their earlier order.
    std::stable_sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) {
        const std::optional<Template> first = cast(a)->appointmentTemplate();
        const std::optional<Template> second = cast(b)->appointmentTemplate();
        return (first ? first->orderNum : std::nullopt) < (second ? second->orderNum : std::nullopt);
    });
    return rows;
}

bool AppointmentTemplateTableViewController::saveOrderNumberStateForDataObjects(const KRDataObjectList &rows)
{
    // Nothing to number counts as success. Rows that yield no template at all are a failure
    // instead, as the check further down shows.
    if (rows.isEmpty())
        return true;
    QList<Template> records;
    for (const std::shared_ptr<KRDataObject> &row : rows) {
        // Rows of another type and rows without a template are skipped, so only the remaining
        // records are passed on, in the order given.
        const auto *typed = dynamic_cast<const TemplateRow *>(row.get());
        if (const std::optional<Template> record = typed ? typed->appointmentTemplate() : std::nullopt)
            records.append(*record);
    }
    CorvanQueries *queries = queriesInstance();
    if (records.isEmpty() || !queries)
        return false;
    return ScheduleSetupOrdering::renumber(
        *queries, records, [queries](const Template &old, const Template &now) {
            // The update returns an optional; an empty one tells renumber that this write failed.
            return queries->updateExistingAppointmentTemplate(old, now).has_value();
        });
}

bool AppointmentTemplateTableViewController::renumberSortedBy(bool byReason)
{
    // Sorting starts from the stored order and is stable, so ties keep their present sequence.
    // With durations 30, 15, 30 the result is 15, then the first 30, then the second.
    KRDataObjectList rows = itemsInStoredOrder();
    std::stable_sort(rows.begin(), rows.end(), [byReason](const auto &a, const auto &b) {
        const std::optional<Template> first = cast(a)->appointmentTemplate();
        const std::optional<Template> second = cast(b)->appointmentTemplate();
        // Templates without a reason or duration come first. QString's operator< compares code
        // units, so capitals sort before small letters: "Zoom" stands before "admin".
        if (byReason)
            return (first ? first->reason : std::nullopt) < (second ? second->reason : std::nullopt);
        return (first ? first->duration : std::nullopt) < (second ? second->duration : std::nullopt);
    });
    const bool saved = saveOrderNumberStateForDataObjects(rows);
    if (!saved)
        ShortcutListSupport::showExecutionError(this);
    return saved;
}

bool AppointmentTemplateTableViewController::setOrderByReason()
{
    return renumberSortedBy(true);
}

bool AppointmentTemplateTableViewController::setOrderByDuration()
{
    return renumberSortedBy(false);
}

bool AppointmentTemplateTableViewController::acceptDrop(qint64 draggedRowID, int dropRow)
{
    // dropRow counts the shown rows, while the numbering covers the whole list, so reordered needs
    // both lists to place the dragged template.
    const KRDataObjectList order =
        ScheduleSetupOrdering::reordered(itemsInStoredOrder(), visibleItems(), draggedRowID, dropRow);
    // An empty order means there is no move to make. It has to be caught here, because
    // saveOrderNumberStateForDataObjects returns true for an empty list and the drop would count
    // as accepted.
    if (order.isEmpty())
        return false;
    const bool saved = saveOrderNumberStateForDataObjects(order);
    if (!saved)
        ShortcutListSupport::showExecutionError(this);
    return saved;
}

AppointmentTemplateEditorPopoverController *AppointmentTemplateTableViewController::editorPopover() const
{
    // Null until an editor has been opened for the first time.
    return m_editorPopover;
}
