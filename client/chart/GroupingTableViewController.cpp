#include "chart/GroupingTableViewController.h"

#include "access/CorvanQueries.h"
#include "chart/LocalizedGroupingNameTableViewController.h"
#include "database/QDTransactionScope.h"
#include "media/MediaPermissions.h"
#include "results/CorvanSummarizedEventGroupingDataResult.h"
#include "results/CorvanSummarizedGroupingDataResult.h"
#include "shortcuts/ShortcutListSupport.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "ui/Beeper.h"
#include "ui/PlainLabels.h"
#include "ui/RowHeights.h"
#include "uicontrols/TextFieldPopoverController.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"
#include "uilists/KRTableRowView.h"
#include "uilists/KRTableView.h"
#include "uilists/KRTableViewControllerOf.h"
#include "uistrings/CorvanStringAdditions.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

using namespace CorvanStringAdditions;

namespace {

// The catalogue text of a key in the catalogue's current language.
QString catalogueText(const char *key)
{
    const QString property = QString::fromLatin1(key);
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    return strings ? strings->localizedStringForProperty(property, strings->currentLanguageCode()) : property;
}

// int4 in the server's type numbering.
constexpr quint32 Int4Oid = 23;

template<class Kind> bool deleteWithLinks(CorvanQueries &queries, const typename Kind::Record &grouping)
{
    if (!grouping.rowID)
        return false;
    // The links go first (the filed events or media stay, they only leave the
    // grouping); the per-language names go with the grouping by the schema.
    QDTransactionScope scope(queries);
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE %2 = $1")
                            .arg(QLatin1String(Kind::linkTable()), QLatin1String(Kind::linkColumn()));
    if (!queries.executeCommandSQL(
            sql, {QDSession_ParamObjectValue::paramObjectValueWithObjectValue(*grouping.rowID, Int4Oid)}))
        return false;
    if (!Kind::deleteRow(queries, grouping))
        return false;
    return scope.commit();
}

} // namespace

// Kinds.

QDTypedQuery<CorvanSummarizedEventGroupingDataResult> EventGroupingKind::summaryQuery(CorvanQueries &queries)
{
    return queries.typedSummarizedEventGroupingData();
}
const CorvanEventGrouping &EventGroupingKind::record(const SummaryResult &result)
{
    return result.eventGrouping;
}
std::optional<QString> EventGroupingKind::localizedNamesString(const SummaryResult &result)
{
    return result.localizedEventGroupingString;
}
std::optional<CorvanEventGrouping> EventGroupingKind::insert(CorvanQueries &queries, const Record &record)
{
    return queries.insertRowForEventGrouping(record);
}
std::optional<CorvanEventGrouping> EventGroupingKind::update(CorvanQueries &queries, const Record &old,
                                                             const Record &changed)
{
    return queries.updateExistingEventGrouping(old, changed);
}
bool EventGroupingKind::deleteRow(CorvanQueries &queries, const Record &record)
{
    return queries.deleteRowForEventGrouping(record);
}

QDTypedQuery<CorvanSummarizedGroupingDataResult> MediaGroupingKind::summaryQuery(CorvanQueries &queries)
{
    return queries.typedSummarizedGroupingData();
}
const CorvanGrouping &MediaGroupingKind::record(const SummaryResult &result)
{
    return result.grouping;
}
std::optional<QString> MediaGroupingKind::localizedNamesString(const SummaryResult &result)
{
    return result.localizedGroupingString;
}
std::optional<CorvanGrouping> MediaGroupingKind::insert(CorvanQueries &queries, const Record &record)
{
    return queries.insertRowForGrouping(record);
}
std::optional<CorvanGrouping> MediaGroupingKind::update(CorvanQueries &queries, const Record &old,
                                                        const Record &changed)
{
    return queries.updateExistingGrouping(old, changed);
}
bool MediaGroupingKind::deleteRow(CorvanQueries &queries, const Record &record)
{
    return queries.deleteRowForGrouping(record);
}

bool deleteEventGroupingWithLinks(CorvanQueries &queries, const CorvanEventGrouping &grouping)
{
    return deleteWithLinks<EventGroupingKind>(queries, grouping);
}

bool deleteGroupingWithLinks(CorvanQueries &queries, const CorvanGrouping &grouping)
{
    return deleteWithLinks<MediaGroupingKind>(queries, grouping);
}

// Rows.

template<class Derived, class Kind>
std::optional<qint64> GroupingRowOf<Derived, Kind>::rowIDForResult(const typename Kind::SummaryResult &result)
{
    const std::optional<qint32> &rowID = Kind::record(result).rowID;
    return rowID ? std::optional<qint64>(*rowID) : std::nullopt;
}

template<class Derived, class Kind>
std::optional<typename Kind::Record> GroupingRowOf<Derived, Kind>::groupingRecord() const
{
    return this->result() ? std::optional<typename Kind::Record>(Kind::record(*this->result()))
                          : std::nullopt;
}

template<class Derived, class Kind> std::optional<qint64> GroupingRowOf<Derived, Kind>::rowID() const
{
    return this->result() ? rowIDForResult(*this->result()) : std::nullopt;
}

template<class Derived, class Kind> QString GroupingRowOf<Derived, Kind>::name() const
{
    const std::optional<typename Kind::Record> grouping = groupingRecord();
    if (grouping && grouping->name)
        return *grouping->name;
    return ShortcutListSupport::text(*this, "nameNotSet");
}

template<class Derived, class Kind>
std::optional<QString> GroupingRowOf<Derived, Kind>::unaccentedName() const
{
    return corvanUnaccentedStringFromString(name().trimmed());
}

template<class Derived, class Kind> QString GroupingRowOf<Derived, Kind>::localizedNamesString() const
{
    return this->result() ? Kind::localizedNamesString(*this->result()).value_or(QString()) : QString();
}

template<class Derived, class Kind>
std::optional<QString> GroupingRowOf<Derived, Kind>::unaccentedLocalizedNamesString() const
{
    return corvanUnaccentedStringFromString(localizedNamesString());
}

template<class Derived, class Kind>
std::optional<QStringList> GroupingRowOf<Derived, Kind>::csvFriendlyStringData() const
{
    return QStringList {this->prefixedRowIDString().value_or(QString()), name()};
}

template<class Derived, class Kind>
QVariant GroupingRowOf<Derived, Kind>::valueForKey(const QString &key) const
{
    const auto optionalText = [](const std::optional<QString> &text) {
        return text ? QVariant(*text) : QVariant();
    };
    if (key == QLatin1String("name"))
        return name();
    if (key == QLatin1String("unaccentedName"))
        return optionalText(unaccentedName());
    if (key == QLatin1String(Derived::LocalizedNamesKey))
        return localizedNamesString();
    if (key == QLatin1String(Derived::UnaccentedLocalizedNamesKey))
        return optionalText(unaccentedLocalizedNamesString());
    if (key == QLatin1String("bestHeight"))
        return bestHeight();
    if (key == QLatin1String("showLocalizationButton"))
        return showLocalizationButton();
    if (key == QLatin1String("showLocalizationString"))
        return showLocalizationString();
    // The cell draws the whole row: its column has no text of its own.
    if (key == QLatin1String("groupingCell"))
        return QVariant();
    return KRDataObject::valueForKey(key);
}

template class GroupingRowOf<EventGroupingTableViewController_DataObject, EventGroupingKind>;
template class GroupingRowOf<GroupingTableViewController_DataObject, MediaGroupingKind>;

// Cell.

namespace {
constexpr int CellMargin = 8;
constexpr int NameTop = 5;
constexpr int NameHeight = 18;
constexpr int ButtonSize = 20;
constexpr int TextTop = NameTop + NameHeight + 2;
constexpr int TextFlags = int(Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop);
// The height of a text in a font at a width, as the text field lays it out.
int textHeight(const QFont &font, const QString &text, int width)
{
    return QFontMetrics(font).boundingRect(QRect(0, 0, std::max(1, width), 100000), TextFlags, text).height();
}
// The per-language names, one line each (the server joins them with CR LF).
QString namesText(const GroupingRowDisplay *row)
{
    QString text = row ? row->localizedNamesString() : QString();
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}
// The designed height of the text under the name: one line of the text's
// font.
int designedTextHeight(const QFont &font)
{
    return textHeight(font, QStringLiteral("X"), 1000);
}
} // namespace

GroupingCellView::GroupingCellView(QWidget *parent)
    : QWidget(parent)
    , m_nameField(plainLabel(this))
    , m_localizationButton(new QToolButton(this))
    , m_localizedTextField(plainLabel(this))
{
    m_localizedTextField->setWordWrap(true);
    m_localizedTextField->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont small = m_localizedTextField->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    m_localizedTextField->setFont(small);
    m_localizationButton->setText(QStringLiteral("\u2026"));
    m_localizationButton->setAutoRaise(true);
    m_localizationButton->setFocusPolicy(Qt::NoFocus);
    m_localizationButton->setToolTip(catalogueText("localizedEventGroupingNamePanelTitle"));
    // The designed geometry: the name, then one line of per-language names,
    // then the bottom margin.
    const int textHeight = designedTextHeight(small);
    m_initialViewHeight = TextTop + textHeight + NameTop;
    m_initialBuffer = m_initialViewHeight - textHeight;
    resize(240, int(m_initialViewHeight));
}

GroupingCellView::~GroupingCellView()
{
    m_isDeallocating = true;
}

void GroupingCellView::setObjectValue(const GroupingRowDisplay *row)
{
    m_dataObject = row;
    tile();
}

void GroupingCellView::tile()
{
    if (m_isDeallocating)
        return;
    const bool showButton = m_dataObject && m_dataObject->showLocalizationButton();
    const bool showText = !m_dataObject || m_dataObject->showLocalizationString();
    m_nameField->setText(m_dataObject ? m_dataObject->name() : QString());
    m_localizedTextField->setText(namesText(m_dataObject));
    m_localizationButton->setVisible(showButton);
    m_localizedTextField->setVisible(showText);
    const int w = width();
    const int nameWidth = w - 2 * CellMargin - (showButton ? ButtonSize + 4 : 0);
    m_nameField->setGeometry(CellMargin, NameTop, std::max(0, nameWidth), NameHeight);
    m_localizationButton->setGeometry(w - CellMargin - ButtonSize, NameTop, ButtonSize, NameHeight);
    m_localizedTextField->setGeometry(CellMargin, TextTop, std::max(0, w - 2 * CellMargin),
                                      std::max(0, height() - TextTop - NameTop));
}

void GroupingCellView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    tile();
}

double GroupingCellView::estimatedViewHeightForDataObject(const GroupingRowDisplay *row, double width)
{
    if (std::abs(this->width() - width) > 0.5)
        resize(int(width), height());
    // Names that the row does not show take no room.
    const QString text = row && row->showLocalizationString() ? namesText(row) : QString();
    const QFont font = m_localizedTextField->font();
    const int measured = text.isEmpty() ? 0 : textHeight(font, text, int(width) - 2 * CellMargin);
    // At least one line.
    const double estimate = m_initialBuffer + std::max(measured, designedTextHeight(font));
    return estimate > m_initialViewHeight ? estimate : m_initialViewHeight;
}

double GroupingCellView::bestHeight()
{
    return estimatedViewHeightForDataObject(m_dataObject, width());
}

namespace {

// Draws a grouping row with a cell of the list: the selection and the
// separator as every list does, the cell's labels on top.
class GroupingRowPainter : public KRTableRowView
{
public:
    GroupingRowPainter(QObject *parent, std::function<std::shared_ptr<KRDataObject>(int)> rowAt,
                       std::function<void(const std::shared_ptr<KRDataObject> &, QWidget *)> localize,
                       GroupingCellView *cell)
        : KRTableRowView(parent)
        , m_rowAt(std::move(rowAt))
        , m_localize(std::move(localize))
        , m_cell(cell)
    { }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        KRTableRowView::paint(painter, option, index);
        const std::shared_ptr<KRDataObject> row = m_rowAt(index.row());
        const auto *display = dynamic_cast<const GroupingRowDisplay *>(row.get());
        if (!display || !m_cell)
            return;
        QPalette palette = option.palette;
        if (option.state & QStyle::State_Selected)
            palette.setColor(QPalette::WindowText, Qt::white);
        m_cell->setPalette(palette);
        m_cell->resize(option.rect.size());
        m_cell->setObjectValue(display);
        QPalette dim = palette;
        QColor textColor = palette.color(QPalette::WindowText);
        textColor.setAlphaF(0.7f);
        dim.setColor(QPalette::WindowText, textColor);
        m_cell->localizedGroupingTextField()->setPalette(dim);
        // Drawn through an image: a widget rendered straight onto the painter of
        // another widget lands in that widget's window coordinates.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap picture(option.rect.size() * ratio);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        m_cell->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
        painter->drawPixmap(option.rect.topLeft(), picture);
        m_cell->setObjectValue(nullptr);
    }

    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        if (event->type() == QEvent::MouseButtonRelease && m_cell) {
            const std::shared_ptr<KRDataObject> row = m_rowAt(index.row());
            const auto *display = dynamic_cast<const GroupingRowDisplay *>(row.get());
            if (display && display->showLocalizationButton()) {
                m_cell->resize(option.rect.size());
                m_cell->setObjectValue(display);
                const QRect button =
                    m_cell->localizationButton()->geometry().translated(option.rect.topLeft());
                m_cell->setObjectValue(nullptr);
                const auto *mouse = static_cast<QMouseEvent *>(event);
                if (button.contains(mouse->position().toPoint())) {
                    m_localize(row, qobject_cast<QWidget *>(parent()));
                    return true;
                }
            }
        }
        return KRTableRowView::editorEvent(event, model, option, index);
    }

private:
    std::function<std::shared_ptr<KRDataObject>(int)> m_rowAt;
    std::function<void(const std::shared_ptr<KRDataObject> &, QWidget *)> m_localize;
    QPointer<GroupingCellView> m_cell;
};

} // namespace

// Lists.

template<class Kind, class Row, class Cell> void GroupingListOf<Kind, Row, Cell>::loadView()
{
    KRTableViewControllerOf<Row>::loadView();
    m_measuringCell = std::make_unique<Cell>();
    m_measuringCell->setAttribute(Qt::WA_DontShowOnScreen);
    KRTableView *table = this->tableView();
    auto *drawingCell = new Cell(table);
    drawingCell->hide();
    table->setItemDelegate(new GroupingRowPainter(
        table, [this](int row) { return this->dataSource()->dataObjectAtRow(row); },
        [this](const std::shared_ptr<KRDataObject> &row, QWidget *sender) {
            localizationButtonPressed(row, sender);
        },
        drawingCell));
    // Several groupings may be deleted at once; a picker takes the first.
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->horizontalHeader()->setStretchLastSection(true);
    table->horizontalHeader()->hide();
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    this->setColumns({{QStringLiteral("grouping"), QString(), QStringLiteral("groupingCell")}});
    m_controls = ShortcutListSupport::addListControls(this);
    m_controls.addButton->setVisible(this->showAddButton());
    QPointer<QPushButton> addButton = m_controls.addButton;
    QObject::connect(addButton, &QPushButton::clicked, this,
                     [this, addButton] { showGroupingInsertPopover(addButton); });
    QObject::connect(m_controls.deleteButton, &QPushButton::clicked, this,
                     [this] { deleteSelectedGrouping(); });
    QObject::connect(this, &KRTableViewController::controllerArrangedObjectsChanged, this,
                     [this] { rowsChanged(); });
    // The table's rows follow the arrangement by insertions and moves, after
    // the rows changed: their heights are given again then.
    QAbstractItemModel *model = this->dataSource();
    QObject::connect(model, &QAbstractItemModel::rowsInserted, this, [this] { applyRowHeights(); });
    QObject::connect(model, &QAbstractItemModel::rowsMoved, this, [this] { applyRowHeights(); });
    // A row whose data changed is measured again, alone.
    QObject::connect(model, &QAbstractItemModel::dataChanged, this,
                     [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                         KRDataObjectList changed;
                         for (int row = topLeft.row(); row <= bottomRight.row(); ++row)
                             if (std::shared_ptr<KRDataObject> item =
                                     this->dataSource()->dataObjectAtRow(row))
                                 changed.append(item);
                         if (!synchronizeBestHeightForDataObjects(changed).isEmpty())
                             applyRowHeights();
                     });
    QObject::connect(this, &KRTableViewController::selectedDataObjectsChanged, this,
                     [this] { announceSelectedGrouping(); });
    QObject::connect(this, &KRTableViewController::controllerTableViewDeleteKeyPressed, this,
                     [this] { deleteSelectedGrouping(); });
    // A resize of this table (not another's) measures the rows again once it
    // has ended.
    QObject::connect(table, &KRTableView::tableViewLiveResizeDidEnd, this,
                     [this] { updateAllVisibleItemRowHeights(); });
}

template<class Kind, class Row, class Cell> void GroupingListOf<Kind, Row, Cell>::refreshInterface()
{
    KRTableViewControllerOf<Row>::refreshInterface();
    CorvanQueries *queries = this->queriesInstance();
    if (queries)
        this->setViewQuery(Kind::summaryQuery(*queries));
    else
        this->setViewQuery(std::shared_ptr<QDQuery>());
}

template<class Kind, class Row, class Cell> void GroupingListOf<Kind, Row, Cell>::resetPanel()
{
    KRTableViewControllerOf<Row>::resetPanel();
    refreshInterface();
}

template<class Kind, class Row, class Cell> void GroupingListOf<Kind, Row, Cell>::loadSortButton()
{
    ShortcutListSupport::fillSortButton(
        this, m_controls.sortButton, {{"nameLabel", "unaccentedName", true}, {"rowIDLabel", "rowID", false}});
}

template<class Kind, class Row, class Cell> void GroupingListOf<Kind, Row, Cell>::setShowAddButton(bool show)
{
    KRTableViewControllerOf<Row>::setShowAddButton(show);
    // Without its add button (in a picker) the list keeps only the Delete
    // key, not a lone delete button.
    if (m_controls.addButton)
        m_controls.addButton->setVisible(show);
    if (m_controls.deleteButton)
        m_controls.deleteButton->setVisible(show);
}

template<class Kind, class Row, class Cell>
QList<Predicate> GroupingListOf<Kind, Row, Cell>::predicateTemplates() const
{
    // A search matches the name or any of the per-language names.
    static const QList<Predicate> templates = {
        Predicate::comparison(Predicate::Expression::keyPath(QStringLiteral("name")), Predicate::Like,
                              Predicate::Expression::variable(QStringLiteral("VALUE")),
                              Predicate::CaseInsensitive),
        Predicate::comparison(Predicate::Expression::keyPath(QString::fromLatin1(Row::LocalizedNamesKey)),
                              Predicate::Like, Predicate::Expression::variable(QStringLiteral("VALUE")),
                              Predicate::CaseInsensitive)};
    return templates;
}

template<class Kind, class Row, class Cell>
std::optional<typename Kind::Record> GroupingListOf<Kind, Row, Cell>::selectedGroupingRecord() const
{
    const std::shared_ptr<KRDataObject> row = this->selectedDataObject();
    return row ? this->cast(row)->groupingRecord() : std::nullopt;
}

template<class Kind, class Row, class Cell>
void GroupingListOf<Kind, Row, Cell>::setShowLocalizationButton(bool show)
{
    m_showLocalizationButton = show;
    applyFlagsToRows();
}

template<class Kind, class Row, class Cell>
void GroupingListOf<Kind, Row, Cell>::setShowLocalizationString(bool show)
{
    m_showLocalizationString = show;
    applyFlagsToRows();
}

template<class Kind, class Row, class Cell> void GroupingListOf<Kind, Row, Cell>::applyFlagsToRows()
{
    for (const std::shared_ptr<KRDataObject> &item : this->items()) {
        Row *row = this->cast(item).get();
        row->setShowLocalizationButton(m_showLocalizationButton);
        row->setShowLocalizationString(m_showLocalizationString);
    }
    updateAllVisibleItemRowHeights();
    if (KRTableView *table = this->tableView())
        table->viewport()->update();
}

template<class Kind, class Row, class Cell> double GroupingListOf<Kind, Row, Cell>::firstColumnWidth() const
{
    KRTableView *table = this->tableView();
    const int width = table ? table->columnWidth(0) : 0;
    return width > 0 ? width : (table ? table->viewport()->width() : 240);
}

template<class Kind, class Row, class Cell>
double GroupingListOf<Kind, Row, Cell>::measure(const std::shared_ptr<KRDataObject> &row)
{
    return m_measuringCell
               ? m_measuringCell->estimatedViewHeightForDataObject(this->cast(row).get(), firstColumnWidth())
               : 0;
}

template<class Kind, class Row, class Cell> void GroupingListOf<Kind, Row, Cell>::rowsChanged()
{
    // New rows take the list's flags and are measured once; rows measured
    // before keep their height until their data or the width changes.
    for (const std::shared_ptr<KRDataObject> &item : this->controllerArrangedObjects()) {
        Row *row = this->cast(item).get();
        row->setShowLocalizationButton(m_showLocalizationButton);
        row->setShowLocalizationString(m_showLocalizationString);
    }
    updateAllVisibleItemRowHeights();
}

template<class Kind, class Row, class Cell>
QList<int> GroupingListOf<Kind, Row, Cell>::synchronizeBestHeightForDataObjects(const KRDataObjectList &rows)
{
    QList<int> changed;
    if (m_measuringCell)
        m_measuringCell->setObjectValue(nullptr);
    const KRDataObjectList &shown = this->visibleItems();
    for (const std::shared_ptr<KRDataObject> &item : rows) {
        if (!dynamic_cast<Row *>(item.get()))
            continue;
        Row *row = this->cast(item).get();
        const double height = measure(item);
        if (height == row->bestHeight())
            continue;
        row->setBestHeight(height);
        const qsizetype index = shown.indexOf(item);
        if (index >= 0)
            changed.append(int(index));
    }
    return changed;
}

template<class Kind, class Row, class Cell>
void GroupingListOf<Kind, Row, Cell>::updateAllVisibleItemRowHeights()
{
    synchronizeBestHeightForDataObjects(this->controllerArrangedObjects());
    applyRowHeights();
}

template<class Kind, class Row, class Cell> void GroupingListOf<Kind, Row, Cell>::applyRowHeights()
{
    RowHeights::apply(this->tableView(), [this](int index) { return heightOfRow(index); });
}

template<class Kind, class Row, class Cell>
void GroupingListOf<Kind, Row, Cell>::updateViewWithDataObject(const std::shared_ptr<KRDataObject> &row)
{
    const QList<int> changed = synchronizeBestHeightForDataObjects({row});
    KRTableView *table = this->tableView();
    if (!table)
        return;
    for (int index : changed)
        table->setRowHeight(index, heightOfRow(index));
}

template<class Kind, class Row, class Cell> int GroupingListOf<Kind, Row, Cell>::heightOfRow(int index) const
{
    const std::shared_ptr<KRDataObject> item =
        this->dataSource() ? this->dataSource()->dataObjectAtRow(index) : nullptr;
    const auto *row = dynamic_cast<const Row *>(item.get());
    return RowHeights::heightForBestHeight(this->tableView(), row ? row->bestHeight() : 0);
}

template<class Kind, class Row, class Cell>
TextFieldPopoverController *GroupingListOf<Kind, Row, Cell>::textPopover()
{
    if (!m_textFieldPopover) {
        m_textFieldPopover = new TextFieldPopoverController(this);
        if (TextFieldViewController *content = m_textFieldPopover->popoverTextFieldViewController())
            content->setEmptyStringIsValid(false);
    }
    return m_textFieldPopover;
}

template<class Kind, class Row, class Cell> void GroupingListOf<Kind, Row, Cell>::showExecutionError() const
{
    ShortcutListSupport::showExecutionError(this);
}

template<class Kind, class Row, class Cell>
void GroupingListOf<Kind, Row, Cell>::showGroupingInsertPopover(QWidget *sender)
{
    if (!sender)
        return;
    TextFieldPopoverController *popover = textPopover();
    popover->setStringValue(ShortcutListSupport::text(this, "newGroup"));
    popover->setTitleString(ShortcutListSupport::text(this, "systemGroups"));
    QPointer<GroupingListOf> self(this);
    popover->popInAttachedToCenterOfView(sender, [self, popover](int code) {
        if (!self || code == KRPopoverController::Cancel)
            return;
        Record grouping;
        grouping.name = corvanNomalizedStringFromString(popover->stringValue());
        CorvanQueries *queries = self->queriesInstance();
        if (!queries || !Kind::insert(*queries, grouping))
            self->showExecutionError();
    });
}

template<class Kind, class Row, class Cell>
void GroupingListOf<Kind, Row, Cell>::showGroupingEditorPopover(QWidget *sender)
{
    const std::shared_ptr<KRDataObject> selected = this->selectedDataObject();
    const std::optional<Record> grouping = selectedGroupingRecord();
    if (!sender || !selected || !grouping)
        return;
    const QString name = this->cast(selected)->name();
    TextFieldPopoverController *popover = textPopover();
    popover->setStringValue(name);
    popover->setTitleString(name);
    QPointer<GroupingListOf> self(this);
    popover->popInAttachedToCenterOfView(sender, [self, popover, grouping](int code) {
        if (!self || code == KRPopoverController::Cancel)
            return;
        Record renamed = *grouping;
        renamed.name = corvanNomalizedStringFromString(popover->stringValue());
        CorvanQueries *queries = self->queriesInstance();
        if (!queries || !Kind::update(*queries, *grouping, renamed))
            self->showExecutionError();
    });
}

template<class Kind, class Row, class Cell> bool GroupingListOf<Kind, Row, Cell>::deleteSelectedGrouping()
{
    QList<Record> groupings;
    for (const std::shared_ptr<KRDataObject> &row : this->selectedDataObjects())
        if (const std::optional<Record> grouping = this->cast(row)->groupingRecord();
            grouping && grouping->rowID)
            groupings.append(*grouping);
    if (groupings.isEmpty())
        return false;
    // Groupings are the office's filing scheme: like the history's source
    // list, only an administrator removes them.
    if (!MediaPermissions::currentRights().superuser) {
        Beeper::shared().beep();
        return false;
    }
    AlertPresenter::Alert alert;
    alert.messageText = ShortcutListSupport::text(this, "irreversibleGroupDeletion");
    alert.informativeText = ShortcutListSupport::text(this, "irreversibleGroupDeletionAlert");
    alert.buttonTitles = {ShortcutListSupport::text(this, "cancel"), ShortcutListSupport::text(this, "ok")};
    if (AlertPresenter::shared().runModal(alert) == AlertPresenter::FirstButtonReturn)
        return false;
    CorvanQueries *queries = this->queriesInstance();
    bool deleted = queries != nullptr;
    if (deleted) {
        // Every selected grouping, or none.
        QDTransactionScope scope(*queries);
        for (const Record &grouping : groupings)
            if (!(deleted = deleteWithLinks<Kind>(*queries, grouping)))
                break;
        deleted = deleted && scope.commit();
    }
    if (!deleted)
        showExecutionError();
    return deleted;
}

template class GroupingListOf<EventGroupingKind, EventGroupingTableViewController_DataObject,
                              EventGroupingTableCellView>;
template class GroupingListOf<MediaGroupingKind, GroupingTableViewController_DataObject,
                              GroupingTableCellView>;

// The two lists.

EventGroupingTableViewController::EventGroupingTableViewController(QObject *parent)
    : GroupingListOf(parent)
{ }

EventGroupingTableViewController::~EventGroupingTableViewController() = default;

void EventGroupingTableViewController::showLocalizationPanel(QWidget *sender)
{
    localizationButtonPressed(dataObjectRepresentingTableRowViewOrSubview(sender), sender);
}

void EventGroupingTableViewController::localizationButtonPressed(const std::shared_ptr<KRDataObject> &row,
                                                                 QWidget *sender)
{
    if (!sender || !row || !row->rowID())
        return;
    auto *panel = KRWindowController::sharedInstance<LocalizedEventGroupingNamePanelController>();
    panel->localizedEventGroupingNameTableViewController()->setCurrentEventGrouping(
        cast(row)->eventGrouping());
    panel->runModalSheetForWindow(sender->window());
}

GroupingTableViewController::GroupingTableViewController(QObject *parent)
    : GroupingListOf(parent)
{ }

GroupingTableViewController::~GroupingTableViewController() = default;

void GroupingTableViewController::showLocalizationPanel(QWidget *sender)
{
    localizationButtonPressed(dataObjectRepresentingTableRowViewOrSubview(sender), sender);
}

void GroupingTableViewController::localizationButtonPressed(const std::shared_ptr<KRDataObject> &row,
                                                            QWidget *sender)
{
    if (!sender || !row || !row->rowID())
        return;
    auto *panel = KRWindowController::sharedInstance<LocalizedGroupingNamePanelController>();
    panel->localizedGroupingNameTableViewController()->setCurrentGrouping(cast(row)->grouping());
    panel->runModalSheetForWindow(sender->window());
}
