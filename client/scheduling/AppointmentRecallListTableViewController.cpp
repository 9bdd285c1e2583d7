/*
 * Shows the stored recalls as a searchable, sortable table of one column, where a delegate paints
 * the rows and turns clicks on the edit button or the last appointment into calls on the list. The
 * rows come from the query that refreshInterface sets. A drop is decoded by recallForDrop and
 * handed to the editor popover, whose callback inserts a recall without a rowID and updates one
 * that has it. A drag out fills both the mime data and the dragged members. The sort button and
 * the table exist only after loadView, so setCurrentLanguageCode and rowRect test for null.
 */
#include "scheduling/AppointmentRecallListTableViewController.h"

#include "access/CorvanQueries.h"
#include "database/QDTransactionScope.h"
#include "interchange/KRContactManager.h"
#include "scheduling/AppointmentRecallEditorPopoverController.h"
#include "scheduling/ScheduleSetupForms.h"
#include "shortcuts/ShortcutListSupport.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "uiimages/KRDataToImage.h"
#include "uilists/DragAndDropDataSourceOf.h"
#include "uilists/KRDataSourceArrayController.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"
#include "uilists/KRTableRowView.h"
#include "uilists/KRTableView.h"

#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QUrl>
#include <QUuid>
#include <QVBoxLayout>

using List = AppointmentRecallListTableViewController;
using RecallRow = AppointmentRecallListTableViewController_DataObject;

const QString List::PersonArchivedArrayPboardType =
    QStringLiteral("com.corvan.Corvan.CorvanPersonArchivedArrayPboardType");
// Drags out of the list carry this type, but recallForDrop does not read it: a dragged recall
// counts on arrival only through the person beside it.
const QString List::AppointmentRecallArchivedArrayPboardType =
    QStringLiteral("com.corvan.Corvan.CorvanAppointmentRecallArchivedArrayPboardType");
const QString List::AppointmentArchivedArrayPboardType =
    QStringLiteral("com.corvan.Corvan.CorvanAppointmentArchivedArrayPboardType");
const QString List::VCardMimeType = QStringLiteral("text/vcard");

namespace {

// A drag that left this list carries its mark, so that dropping it back on
// the list is refused.
const QString DragSourceType = QStringLiteral("application/x-corvan-recall-list-source");

// Painting and click testing both build their rectangles from these sizes, so a change here moves
// the drawn button and its clickable area together.
constexpr int RowPadding = 6;
constexpr int StatusSide = 10;
constexpr int ButtonSide = 18;

// The mark is made on the first call for a list and then stays the same, so the value written when
// a drag starts equals the one canAcceptDrop compares later. It is random, not the address, so a
// list in another running copy of the program does not share it.
QByteArray listMark(const List *list)
{
    static QHash<const void *, QByteArray> marks;
    QByteArray &mark = marks[list];
    if (mark.isEmpty())
        mark = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    return mark;
}

// The one record of an archived array under the type: none when the drop
// lacks the type, is too large, cannot be read, or holds another count.
template<class Record> std::optional<Record> onlyArchivedRecord(const QMimeData *data, const QString &type)
{
    // A missing type gives an empty array, so this one test covers both an absent and an empty
    // payload. The size is checked before unarchiving, so an oversized payload costs no decoding;
    // one of exactly 1048576 bytes is still read.
    const QByteArray payload = data->data(type);
    if (payload.isEmpty() || payload.size() > List::MaximumDropBytes)
        return std::nullopt;
    const std::optional<QList<Record>> records = Record::unarchiveArray(payload);
    if (!records || records->size() != 1)
        return std::nullopt;
    return records->first();
}

// The rows' model: drags of rows out and drops of one patient or
// appointment between rows.
class RecallDataSource : public DragAndDropDataSourceOf<List>
{
public:
    using DragAndDropDataSourceOf::DragAndDropDataSourceOf;

    QStringList mimeTypes() const override
    {
        // Only the types recallForDrop can decode are named here; the recall and vCard types are
        // for drags going out.
        return {List::PersonArchivedArrayPboardType, List::AppointmentArchivedArrayPboardType};
    }

    Qt::DropActions supportedDragActions() const override
    {
        return Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    }
};

// One recall: the status mark and the patient on the first line, the
// recall date (red once expired) on the second, the last appointment (a
// link to it in the grid) and the staff member on the third, and the edit
// button at the right.
class RecallCellView : public KRTableRowView
{
public:
    RecallCellView(List *list, QObject *parent)
        : KRTableRowView(parent)
        , m_list(list)
    { }

    // Three text lines, the padding above and below, and 4 for the two gaps of 2 between the
    // lines. With a font height of 16 that is 48 + 12 + 4 = 64. A fourth line or a wider gap in
    // paint needs the same change here.
    static int rowHeight(const QFontMetrics &metrics) { return 3 * metrics.height() + 2 * RowPadding + 4; }

    // The last appointment's date on the third line, as wide as its text
    // (the staff member takes what is left).
    static QRect lastAppointmentRect(const QRect &rowRect, const QFontMetrics &metrics, const QString &text)
    {
        // This has to equal textLeft in paint, or the third line no longer aligns with the two
        // above it.
        const int left = rowRect.left() + RowPadding + StatusSide + 8;
        const int room = std::max(0, rowRect.right() - RowPadding - left);
        return {left, rowRect.top() + RowPadding + 2 * (metrics.height() + 2),
                std::min(metrics.horizontalAdvance(text) + 3, room), metrics.height()};
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        return {option.rect.width(), rowHeight(option.fontMetrics)};
    }

    // The background is painted first, even for an index without a row object. Everything after
    // save() uses the painter's changed state, so a new early return below it would also need
    // restore().
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The delegate's parent is the table it was made for in loadView; with another parent the
        // cast gives null and the hover wash is not drawn.
        const auto *table = qobject_cast<const KRTableView *>(parent());
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette &palette = option.palette;
        if (selected) {
            painter->fillRect(option.rect,
                              isDarkPalette(palette) ? palette.color(QPalette::Highlight) : selectionColor());
        } else if (table && table->mouseOverRow() == index.row()) {
            QColor wash = palette.color(QPalette::Highlight);
            wash.setAlphaF(0.12f);
            painter->fillRect(option.rect, wash);
        }
        const auto row = rowAt(index);
        if (!row)
            return;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // The highlighted text colour goes only with the dark palette's Highlight fill. In a light
        // palette the selection is filled with selectionColor(), on which the normal text colour
        // stays.
        const QColor textColor = selected && isDarkPalette(palette) ? palette.color(QPalette::HighlightedText)
                                                                    : palette.color(QPalette::Text);
        const QColor dimColor = palette.color(QPalette::PlaceholderText);
        const QFontMetrics metrics(option.font);
        const QRect rect = option.rect.adjusted(RowPadding, RowPadding, -RowPadding, -RowPadding);
        const int textLeft = rect.left() + StatusSide + 8;
        // Only the first line stops short of the edit button; the second and third lie lower and
        // run to the right padding.
        const int textRight = rect.right() - ButtonSide - 6;
        const int line = metrics.height() + 2;

        // The status: green answered, red expired, an empty ring otherwise.
        const QRectF dot(rect.left(), rect.top() + (metrics.height() - StatusSide) / 2.0, StatusSide,
                         StatusSide);
        switch (row->recallStatus()) {
        case RecallRow::RecallStatus::Answered:
            painter->setPen(Qt::NoPen);
            painter->setBrush(QColor(0x34, 0xc7, 0x59));
            break;
        case RecallRow::RecallStatus::Expired:
            painter->setPen(Qt::NoPen);
            // The Expired status and the colour both rest on isExpired, so plain red is only a
            // fallback.
            painter->setBrush(row->recallDateStringColor().value_or(Qt::red));
            break;
        case RecallRow::RecallStatus::None:
            painter->setPen(QPen(dimColor, 1));
            painter->setBrush(Qt::NoBrush);
            break;
        }
        // A pen draws half its width outside the outline, so the ellipse shrinks by 0.5 to keep
        // the ring within its 10 by 10 square.
        painter->drawEllipse(dot.adjusted(0.5, 0.5, -0.5, -0.5));

        const auto drawText = [&](int top, const QString &text, const QColor &color, bool bold,
                                  Qt::Alignment alignment, int left, int right) {
            QFont font = option.font;
            font.setBold(bold);
            painter->setFont(font);
            painter->setPen(color);
            // The text is elided with the metrics of the font it is drawn in: bold is usually
            // wider, and the regular metrics would let a long patient name be cut off without
            // dots.
            const QFontMetrics fitted(font);
            const QRect area(left, top, std::max(0, right - left), metrics.height());
            painter->drawText(area, int(alignment | Qt::AlignVCenter),
                              fitted.elidedText(text, Qt::ElideRight, area.width()));
        };
        drawText(rect.top(), row->patientNameString().value_or(QString()), textColor, true, Qt::AlignLeft,
                 textLeft, textRight);
        drawText(rect.top() + line, row->recallDateString().value_or(QString()),
                 row->recallDateStringColor().value_or(textColor), false, Qt::AlignLeft, textLeft,
                 rect.right());
        const QString last = row->lastAppointmentDateString();
        const QRect lastRect = lastAppointmentRect(option.rect, metrics, last);
        // QRect::right() is left + width - 1, so the 1 is added back to give the text the full
        // width that lastAppointmentRect measured. The link colour appears only when there is an
        // appointment to show, although the text is drawn either way.
        drawText(lastRect.top(), last, row->lastAppointment() ? palette.color(QPalette::Link) : dimColor,
                 false, Qt::AlignLeft, lastRect.left(), lastRect.right() + 1);
        // The staff member gets what remains after a gap; when the date fills the line, the width
        // is clamped to 0.
        drawText(lastRect.top(), row->staffLabelString().value_or(QString()), dimColor, false, Qt::AlignRight,
                 lastRect.right() + 12, rect.right());

        // The edit button: a circled "i".
        const QRectF button = QRectF(List::editButtonRect(option.rect)).adjusted(2, 2, -2, -2);
        painter->setPen(QPen(dimColor, 1.2));
        painter->setBrush(Qt::NoBrush);
        painter->drawEllipse(button);
        QFont small = option.font;
        small.setBold(true);
        // pointSizeF() is -1 for a font sized in pixels, and the lower bound of 6 also turns that
        // into a usable size.
        small.setPointSizeF(std::max(6.0, small.pointSizeF() * 0.8));
        painter->setFont(small);
        painter->drawText(button, Qt::AlignCenter, QStringLiteral("i"));
        SeparatorPainter::paint(painter, separatorRect(option.rect), palette);
        painter->restore();
    }

    // Acts on release of the left button, after testing the edit button and then the last
    // appointment. Other events, and clicks elsewhere in the row, go on to the base class.
    // Returning true marks the click as handled.
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        if (event->type() == QEvent::MouseButtonRelease && m_list) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            const QPoint at = mouse->position().toPoint();
            if (mouse->button() == Qt::LeftButton && List::editButtonRect(option.rect).contains(at)) {
                m_list->showEditorPopoverForRow(index.row());
                return true;
            }
            const auto row = rowAt(index);
            // The "none found" text has a rectangle too: a click on it is taken here, and
            // showLastAppointmentForRow then emits nothing.
            if (mouse->button() == Qt::LeftButton && row
                && lastAppointmentRect(option.rect, option.fontMetrics, row->lastAppointmentDateString())
                       .contains(at)) {
                m_list->showLastAppointmentForRow(index.row());
                return true;
            }
        }
        return KRTableRowView::editorEvent(event, model, option, index);
    }

private:
    // The recall the list's model shows at the index; null without one.
    std::shared_ptr<RecallRow> rowAt(const QModelIndex &index) const
    {
        // The row objects of this list are RecallRow objects, which is what permits the static
        // cast; casting a null pointer gives null.
        const KRDataSourceArrayController *source = m_list ? m_list->dataSource() : nullptr;
        return source ? std::static_pointer_cast<RecallRow>(source->dataObjectAtRow(index.row())) : nullptr;
    }

    // The table owns the delegate, so the list may go first. The pointer then turns null, rowAt
    // finds no row, and clicks fall through to the base class.
    QPointer<List> m_list;
};

} // namespace

List::AppointmentRecallListTableViewController(QObject *parent)
    : KRTableViewControllerOf<RecallRow>(parent)
{ }

List::~AppointmentRecallListTableViewController()
{
    // The popover is created without a parent, so the list must delete it. If it is already gone
    // the QPointer is null and the delete does nothing.
    delete m_editorPopover;
}

AppointmentRecallEditorPopoverController *List::editorPopover() const
{
    return m_editorPopover;
}

KRDataSourceArrayController *List::createDataSource()
{
    return new RecallDataSource(this);
}

// The base class runs first because it makes the view, its layout and the table used below. The
// sort choices come last, since they need both the sort button and the table.
void List::loadView()
{
    KRTableViewControllerOf<RecallRow>::loadView();
    QWidget *root = view();
    root->setObjectName(QStringLiteral("AppointmentRecallListTableViewController"));
    auto *layout = qobject_cast<QVBoxLayout *>(root->layout());
    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 4);
    auto *searchField = new QLineEdit(root);
    searchField->setObjectName(QStringLiteral("recallSearchField"));
    searchField->setClearButtonEnabled(true);
    m_sortButton = new KRSortTypeAndOrderPopUpButton(root, sharedLocalizedStrings());
    m_sortButton->setObjectName(QStringLiteral("recallSortButton"));
    top->addWidget(searchField, 1);
    top->addWidget(m_sortButton);
    // Index 0 puts the search field and sort button above what the base class has already laid
    // out.
    layout->insertLayout(0, top);
    setSearchField(searchField);

    KRTableView *table = tableView();
    // setItemDelegate does not take ownership, so the table is passed as the parent. It is also
    // the parent that paint casts to find the row under the mouse.
    table->setItemDelegate(new RecallCellView(this, table));
    table->setAlternatingRowColors(false);
    table->horizontalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    // The row height is fixed from the table's font at load time, so the painted lines must fit
    // rowHeight.
    table->verticalHeader()->setDefaultSectionSize(RecallCellView::rowHeight(table->fontMetrics()));
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setDragEnabled(true);
    table->setAcceptDrops(true);
    dropsBetweenAndOnRows(table);
    table->setDragDropMode(QAbstractItemView::DragDrop);
    table->setDefaultDropAction(Qt::CopyAction);
    // The rows leave as patients' vCards: the vCard picture, badged with
    // their number.
    table->setDragImageProvider([](const QModelIndexList &rows) {
        return KRDataToImage::vCardImageForDraggingTotalItems(quint64(rows.size()));
    });
    // One column carries the whole row; with the header hidden and its last section stretched, the
    // delegate gets the full table width.
    setColumns({{QStringLiteral("recall"), QString(), QStringLiteral("patientNameString")}});

    connect(this, &KRTableViewController::controllerTableViewDeleteKeyPressed, this,
            &List::deleteSelectedAppointmentRecall);
    connect(this, &KRTableViewController::controllerTableViewDoubleClicked, this, [this] {
        // A double click opens the editor only with exactly one row selected. The editor wants a
        // shown row's number, so the selected object is looked up among the visible items and not
        // among all of them.
        if (selectionIndexes().size() == 1)
            showEditorPopoverForRow(int(visibleItems().indexOf(selectedDataObject())));
    });
    loadSortChoices();
}

void List::loadSortChoices()
{
    // The second text of an entry is a key the row object answers in valueForKey (rowID through
    // its base class), so a key renamed there has to change here too.
    ShortcutListSupport::fillSortButton(this, m_sortButton,
                                        {{"dateLabel", "recallDate", false},
                                         {"patientLabel", "unaccentedPatientNameString", true},
                                         {"staffLabel", "unaccentedStaffLabelString", true},
                                         {"rowIDLabel", "rowID", false}});
    if (KRTableView *table = tableView())
        // An empty list says how a recall is made.
        table->setPlaceholderText(ScheduleSetupForms::text("dropPatientOrAppointmentForRecallLabel"));
}

// The language may be set before loadView has made the sort button; loadSortChoices then runs at
// the end of loadView. Afterwards the labels and the placeholder are made anew here, since they
// hold finished texts.
void List::setCurrentLanguageCode(const QString &languageCode)
{
    KRTableViewControllerOf<RecallRow>::setCurrentLanguageCode(languageCode);
    if (m_sortButton)
        loadSortChoices();
}

// Without queries an empty query replaces the former one, so the list does not stay tied to a
// query from before.
void List::refreshInterface()
{
    KRTableViewControllerOf<RecallRow>::refreshInterface();
    if (CorvanQueries *queries = queriesInstance())
        setViewQuery(queries->typedAppointmentRecallListTableViewData());
    else
        setViewQuery(std::shared_ptr<QDQuery>());
}

void List::resetPanel()
{
    KRTableViewControllerOf<RecallRow>::resetPanel();
    refreshInterface();
}

// The templates are built once and shared by the lists of this class. That works across language
// changes because they hold keys and the VALUE variable, not texts. The date is matched as shown,
// with its label in front.
QList<Predicate> List::predicateTemplates() const
{
    static const QList<Predicate> templates = [] {
        QList<Predicate> made;
        for (const char *key : {"self.recallDateString", "self.patientNameString", "self.staffLabelString"})
            made << Predicate::comparison(
                Predicate::Expression::keyPath(QString::fromLatin1(key)), Predicate::Like,
                Predicate::Expression::variable(QStringLiteral("VALUE")), Predicate::CaseInsensitive);
        return made;
    }();
    return templates;
}

std::optional<CorvanAppointmentRecall> List::selectedAppointmentRecall() const
{
    const std::shared_ptr<KRDataObject> row = selectedDataObject();
    return row ? cast(row)->appointmentRecall() : std::nullopt;
}

// Goes through the loaded items and not through a query by patient. Without a rowID the person has
// no stored recalls to delete; leaving early also keeps recalls with an empty patientID from
// matching an empty rowID.
bool List::deleteAppointmentRecallsForPerson(const CorvanPerson &person)
{
    if (!person.rowID)
        return true;
    CorvanQueries *queries = queriesInstance();
    if (!queries)
        return false;
    // Inside the caller's transaction the scope is a savepoint: a failure
    // takes back only these deletions and leaves the caller's work standing.
    QDTransactionScope scope(*queries);
    for (const std::shared_ptr<KRDataObject> &item : items()) {
        const std::optional<CorvanAppointmentRecall> recall = cast(item)->appointmentRecall();
        if (!recall || recall->patientID != person.rowID)
            continue;
        // One failure ends the loop: if the second of three deletions fails, the first is rolled
        // back and the third is not tried.
        if (!queries->deleteRowForAppointmentRecall(*recall)) {
            scope.rollback();
            return false;
        }
    }
    return scope.commit();
}

bool List::deleteSelectedAppointmentRecall()
{
    const std::optional<CorvanAppointmentRecall> recall = selectedAppointmentRecall();
    CorvanQueries *queries = queriesInstance();
    // The conditions are tested in order, so the recall is not dereferenced when nothing is
    // selected, and one without a rowID never reaches the queries.
    return recall && recall->rowID && queries && queries->deleteRowForAppointmentRecall(*recall);
}

// The rectangle is in the coordinates of the table's viewport; a row outside the model gives a
// null rectangle.
QRect List::rowRect(int row) const
{
    KRTableView *table = tableView();
    if (!table || !table->model() || row < 0 || row >= table->model()->rowCount())
        return {};
    return table->visualRect(table->model()->index(row, 0));
}

// One popover serves both new and stored recalls and is reloaded at each call. The rectangle is
// read in the anchor's coordinates; the default QRect is not valid and centres the popover, as
// happens after a drop.
void List::showAppointmentEditorForAppointmentRecall(const CorvanAppointmentRecall &recall, QWidget *inView,
                                                     const QRect &rect)
{
    QWidget *anchor = inView ? inView : view();
    if (!anchor)
        return;
    if (!m_editorPopover)
        m_editorPopover = new AppointmentRecallEditorPopoverController;
    m_editorPopover->loadWithValuesFromAppointmentRecall(recall);
    // The recall is captured by copy because the callback runs when the popover closes, when the
    // caller's object may be gone. The copy is also the state as read, which the update compares
    // against.
    const auto stored = [this, recall](int code) {
        if (code != KRPopoverController::Accept || !m_editorPopover || !m_editorPopover->editedRecall())
            return;
        CorvanQueries *queries = queriesInstance();
        if (!queries)
            return;
        const CorvanAppointmentRecall &edited = *m_editorPopover->editedRecall();
        if (!recall.rowID) {
            queries->insertRowForAppointmentRecall(edited);
            return;
        }
        // The editor's fields over the row as read; the rest stays as it was,
        // so only what differs is written, guarded by what was read.
        CorvanAppointmentRecall changed = recall;
        changed.patientID = edited.patientID;
        changed.staffID = edited.staffID;
        changed.recallDate = edited.recallDate;
        changed.duration = edited.duration;
        changed.reason = edited.reason;
        changed.notes = edited.notes;
        queries->updateExistingAppointmentRecall(recall, changed);
    };
    if (rect.isValid())
        m_editorPopover->popInAttachedRelativeToRect(rect, anchor, stored);
    else
        m_editorPopover->popInAttachedToCenterOfView(anchor, stored);
}

// The row number counts shown rows. A recall without a rowID is not opened here, so accepting the
// editor from a row leads to an update and not to an insert.
void List::showEditorPopoverForRow(int row)
{
    const auto object =
        std::static_pointer_cast<RecallRow>(dataSource() ? dataSource()->dataObjectAtRow(row) : nullptr);
    const std::optional<CorvanAppointmentRecall> recall = object ? object->appointmentRecall() : std::nullopt;
    if (!recall || !recall->rowID || !tableView())
        return;
    // The viewport is the anchor because rowRect gives viewport coordinates, so the popover points
    // at the painted button.
    showAppointmentEditorForAppointmentRecall(*recall, tableView()->viewport(),
                                              List::editButtonRect(rowRect(row)));
}

QRect List::editButtonRect(const QRect &rowRect)
{
    return {rowRect.right() - RowPadding - ButtonSide, rowRect.top() + RowPadding, ButtonSide, ButtonSide};
}

void List::showLastAppointmentForRow(int row)
{
    const auto object =
        std::static_pointer_cast<RecallRow>(dataSource() ? dataSource()->dataObjectAtRow(row) : nullptr);
    if (const std::optional<CorvanAppointment> appointment =
            object ? object->lastAppointment() : std::nullopt)
        emit showAppointmentRequested(*appointment);
}

// Drags and drops.

QMimeData *List::mimeDataForDraggedRows(const KRDataObjectList &rows)
{
    QList<CorvanPerson> persons;
    QList<CorvanAppointmentRecall> recalls;
    QList<qint64> rowIDs;
    for (const std::shared_ptr<KRDataObject> &item : rows) {
        const auto row = cast(item);
        if (const std::optional<CorvanPerson> person = row->person())
            persons << *person;
        if (const std::optional<CorvanAppointmentRecall> recall = row->appointmentRecall()) {
            recalls << *recall;
            if (recall->rowID)
                rowIDs << *recall->rowID;
        }
    }
    // The members are replaced before the check for patients, so a drag that ends with null does
    // not leave the arrays or vCard of an earlier one.
    m_draggedPersonArray = persons;
    m_draggedAppointmentRecallArray = recalls;
    m_draggedVCard.reset();
    if (persons.isEmpty()) {
        qWarning("Error: No CorvanPersons were found in the dragged items for Type %s",
                 qPrintable(PersonArchivedArrayPboardType));
        return nullptr;
    }
    selectItemsWithRowIDs(rowIDs, false);

    auto *data = new QMimeData;
    data->setData(PersonArchivedArrayPboardType, CorvanPerson::archiveArray(persons));
    data->setData(AppointmentRecallArchivedArrayPboardType, CorvanAppointmentRecall::archiveArray(recalls));
    data->setData(DragSourceType, listMark(this));
    // Other programs get the patients' vCard, as data and as a file written
    // now (a drag cannot wait for a file to be promised later).
    KRContactManager &contacts = KRContactManager::sharedInstance();
    const QByteArray vCard = contacts.vCardFromCorvanPersons(persons).value_or(QByteArray());
    KRContactList contactList;
    for (const CorvanPerson &person : persons)
        contactList << std::make_shared<const CorvanPerson>(person);
    const QString fileName = contacts.vCardExportFileNameForCorvanContacts(contactList).value_or(QString());
    const QString path =
        vCard.isEmpty() || fileName.isEmpty() ? QString() : KRDragFiles::shared().writeFile(fileName, vCard);
    // A missing vCard or file does not stop the drag: the user is told, and the archived persons
    // and recalls still go out, so drops inside the program keep working.
    if (path.isEmpty()) {
        AlertPresenter::Alert alert;
        alert.messageText = ScheduleSetupForms::text("problemExporting");
        alert.informativeText = ScheduleSetupForms::text("vCardCouldNotBeCreatedAlert");
        AlertPresenter::shared().runModal(alert);
    } else {
        m_draggedVCard = vCard;
        data->setData(VCardMimeType, vCard);
        data->setUrls({QUrl::fromLocalFile(path)});
    }
    return data;
}

std::optional<CorvanAppointmentRecall> List::recallForDrop(const QMimeData *data) const
{
    // The first of the two types the drop carries decides.
    if (data->hasFormat(PersonArchivedArrayPboardType)) {
        // Once the person type is present, its result is final: an unreadable or second person
        // refuses the drop even if an appointment is also there.
        const std::optional<CorvanPerson> person =
            onlyArchivedRecord<CorvanPerson>(data, PersonArchivedArrayPboardType);
        if (!person || !person->rowID)
            return std::nullopt;
        // No rowID is set, which later makes the editor's callback insert. The recall date is left
        // unset as well, for the editor to supply.
        CorvanAppointmentRecall recall;
        recall.patientID = person->rowID;
        recall.staffID = person->doctorID;
        return recall;
    }
    if (data->hasFormat(AppointmentArchivedArrayPboardType)) {
        const std::optional<CorvanAppointment> appointment =
            onlyArchivedRecord<CorvanAppointment>(data, AppointmentArchivedArrayPboardType);
        if (!appointment || !appointment->patientID)
            return std::nullopt;
        CorvanAppointmentRecall recall;
        recall.patientID = appointment->patientID;
        recall.staffID = appointment->staffID;
        recall.duration = appointment->duration;
        recall.reason = appointment->reason;
        recall.notes = appointment->notes;
        return recall;
    }
    return std::nullopt;
}

bool List::canAcceptDrop(const QMimeData *data, bool onRow) const
{
    // A drag without a mark yields an empty array, which never equals this list's mark, so drags
    // from elsewhere pass this test.
    if (!data || onRow || data->data(DragSourceType) == listMark(this))
        return false;
    return recallForDrop(data).has_value();
}

bool List::acceptDrop(const QMimeData *data, bool onRow)
{
    if (!canAcceptDrop(data, onRow))
        return false;
    // The dereference relies on canAcceptDrop having just decoded the same data. True means that
    // the editor was asked for, not that a recall was stored: cancelling it stores nothing.
    showAppointmentEditorForAppointmentRecall(*recallForDrop(data), view());
    return true;
}
