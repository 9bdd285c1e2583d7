/*
 * Lists the staff for one date, each row with an availability tick, a name and a colour well, and
 * reports which member is selected. A new date swaps the view query, while the flag for disabled
 * members and the list of exceptions only rebuild the auxiliary predicate. The data source paints
 * the cells and hands a changed tick back to the controller, which passes it to the row object.
 * Selection signals of the base class meet in one lambda, which emits selectedStaffChanged when
 * the member's row ID differs from the last one. Label, search field and sort button exist from
 * loadView on, so updateHeader, loadSortButton and the language change test their pointers.
 */
#include "calendar/StaffHolidayTableViewController.h"

#include "access/CorvanQueries.h"
#include "scheduling/ColorColumnDataSource.h"
#include "scheduling/ColorWells.h"
#include "text/LocalizedStrings.h"
#include "uilists/CheckBoxColumnOf.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"
#include "uilists/KRTableView.h"
#include "uilists/Predicate.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// The columns: the availability tick, the name, the colour well.
constexpr int AvailableColumn = 0, NameColumn = 1, ColorColumn = 2;

QString staffText(const char *key)
{
    return LocalizedStrings::sharedInstance()->textForKey(QLatin1String(key));
}

using Row = StaffHolidayTableViewController_DataObject;

// Adds the tick column on top of the colour column by inheritance; its own data() contributes the
// name's text colour and keeps text out of the tick column.
class StaffHolidayDataSource : public CheckBoxColumnOf<ColorColumnDataSource>
{
public:
    explicit StaffHolidayDataSource(StaffHolidayTableViewController *list)
        : CheckBoxColumnOf(
            AvailableColumn,
            [](const KRDataObject &row) { return static_cast<const Row &>(row).isAvailable(); },
            [list = QPointer(list)](KRDataObject &row, bool available) {
                // The QPointer turns null once the controller is destroyed, and a tick arriving
                // after that is dropped.
                if (list)
                    list->setRowAvailability(static_cast<Row &>(row), available);
            },
            list, ColorColumn,
            [](const KRDataObject &row) { return static_cast<const Row &>(row).staffColor(); })
    { }

    QVariant data(const QModelIndex &index, int role) const override
    {
        const auto row = std::static_pointer_cast<Row>(dataObjectAtRow(index.row()));
        // A label colour overrides the name's text colour when the row has one; without it the
        // request falls through to the base class.
        if (row && index.column() == NameColumn && role == Qt::ForegroundRole) {
            if (const std::optional<QColor> color = row->staffLabelColor())
                return *color;
        }
        // An empty display value leaves the tick alone in its cell. Other roles, the check state
        // among them, still reach the base class.
        if (index.column() == AvailableColumn && role == Qt::DisplayRole)
            return {};
        return CheckBoxColumnOf::data(index, role);
    }
};

} // namespace

StaffHolidayTableViewController::StaffHolidayTableViewController(QObject *parent)
    : KRTableViewControllerOf<StaffHolidayTableViewController_DataObject>(parent)
{
    // Chosen by the user or by code, or gone with its row: the calendar's
    // filter follows.
    const auto follow = [this] {
        const std::optional<CorvanStaff> staff = selectedStaff();
        const std::optional<qint32> id = staff ? staff->rowID : std::nullopt;
        updateHeader();
        // One change can arrive through both connected signals, and the second then finds its ID
        // already stored. Going from no member to 7 emits once, a reload that keeps 7 selected
        // emits nothing, and losing row 7 emits again.
        if (id == m_lastSelectedStaffID)
            return;
        // Stored before the emit, so that a slot changing the selection again is compared with the
        // new ID.
        m_lastSelectedStaffID = id;
        emit selectedStaffChanged();
    };
    connect(this, &KRTableViewController::selectedRowIDsChanged, this, follow);
    connect(this, &KRTableViewController::selectedDataObjectsChanged, this, follow);
    // The header text depends on whether rows are listed, which can change while the selection
    // stays the same.
    connect(this, &KRTableViewController::visibleItemsChanged, this,
            &StaffHolidayTableViewController::updateHeader);
}

StaffHolidayTableViewController::~StaffHolidayTableViewController() = default;

void StaffHolidayTableViewController::loadView()
{
    // Must run first: the base class supplies the root view, its vertical layout and the table
    // used below.
    KRTableViewControllerOf<StaffHolidayTableViewController_DataObject>::loadView();
    QWidget *root = view();
    root->setObjectName(QStringLiteral("StaffHolidayTableViewController"));
    auto *layout = static_cast<QVBoxLayout *>(root->layout());
    layout->setSpacing(4);

    auto *bar = new QHBoxLayout;
    bar->setSpacing(4);
    m_searchField = new QLineEdit(root);
    m_searchField->setObjectName(QStringLiteral("staffSearchField"));
    m_searchField->setClearButtonEnabled(true);
    setSearchField(m_searchField);
    bar->addWidget(m_searchField, 1);
    m_sortButton = new KRSortTypeAndOrderPopUpButton(root);
    m_sortButton->setObjectName(QStringLiteral("sortButton"));
    bar->addWidget(m_sortButton);
    // Inserting at 0 here and at 1 below puts the bar and then the header label above what the
    // base class has laid out; its first item moves from 0 to 2.
    layout->insertLayout(0, bar);
    m_headerLabel = new QLabel(root);
    m_headerLabel->setObjectName(QStringLiteral("columnHeaderLabel"));
    m_headerLabel->setTextFormat(Qt::PlainText);
    QFont bold = m_headerLabel->font();
    bold.setBold(true);
    m_headerLabel->setFont(bold);
    layout->insertWidget(1, m_headerLabel);

    KRTableView *table = tableView();
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    // The order must match the column constants, which the data source and the resize modes use as
    // indexes. The titles stay empty because the horizontal header is hidden.
    setColumns({{QStringLiteral("available"), QString(), QString()},
                {QStringLiteral("name"), QString(), QStringLiteral("nameString")},
                {QStringLiteral("color"), QString(), QString()}});
    // Resize modes belong to single sections, so the columns have to be set before. The name takes
    // the width the other two leave.
    table->horizontalHeader()->setSectionResizeMode(AvailableColumn, QHeaderView::ResizeToContents);
    table->horizontalHeader()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    table->horizontalHeader()->setSectionResizeMode(ColorColumn, QHeaderView::ResizeToContents);
    table->horizontalHeader()->hide();
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ColorWells::chooseOnClick(
        this, ColorColumn, [](const KRDataObject &row) { return static_cast<const Row &>(row).staffColor(); },
        [](KRDataObject &row, const std::optional<QColor> &color) {
            static_cast<Row &>(row).setStaffColor(color);
        });

    loadSortButton();
    // Also puts the auxiliary predicate in place when no setter has been called yet.
    setShowDisabled(false);
    updateHeader();
}

KRDataSourceArrayController *StaffHolidayTableViewController::createDataSource()
{
    return new StaffHolidayDataSource(this);
}

void StaffHolidayTableViewController::refreshInterface()
{
    KRTableViewControllerOf<StaffHolidayTableViewController_DataObject>::refreshInterface();
    // setCurrentDate does not compare with the old date, so passing the same one again asks for a
    // new query.
    setCurrentDate(m_currentDate);
}

void StaffHolidayTableViewController::resetPanel()
{
    KRTableViewControllerOf<StaffHolidayTableViewController_DataObject>::resetPanel();
    // The query has to come from the queries object in place after the reset, so it is requested
    // anew for the unchanged date.
    setCurrentDate(m_currentDate);
}

void StaffHolidayTableViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRTableViewControllerOf<StaffHolidayTableViewController_DataObject>::setCurrentLanguageCode(languageCode);
    // The menu titles are translated texts, so the menu is refilled.
    loadSortButton();
    if (m_searchField)
        m_searchField->setPlaceholderText(staffText("nameLabel"));
    updateHeader();
}

void StaffHolidayTableViewController::loadSortButton()
{
    if (!m_sortButton)
        return;
    // Keeps the refill below from reaching the old handler and keeps connections from piling up:
    // after the first load and two language changes, one choice would otherwise run the handler
    // three times.
    disconnect(m_sortButton, &KRSortTypeAndOrderPopUpButton::sortDescriptorsChanged, this, nullptr);
    m_sortButton->removeAllItems();
    m_sortButton->addItemWithTitle(staffText("nameLabel"), QStringLiteral("unaccentedNameString"),
                                   KRSortDescriptor::Comparison::LocalizedStandard);
    m_sortButton->addItemWithTitle(staffText("rowIDLabel"), QStringLiteral("rowID"));
    m_sortButton->setShowGroupItem(false);
    const auto follow = [this] {
        // Without descriptors the present sort order stays.
        if (const std::optional<QList<KRSortDescriptor>> descriptors = m_sortButton->sortDescriptors())
            setSortDescriptors(*descriptors);
    };
    connect(m_sortButton, &KRSortTypeAndOrderPopUpButton::sortDescriptorsChanged, this, follow);
    // The connection is made after the items were added, so the initial order is applied by hand.
    follow();
}

QList<Predicate> StaffHolidayTableViewController::predicateTemplates() const
{
    // Built on the first call and reused; it holds no translated text, so a language change leaves
    // it valid.
    static const QList<Predicate> templates {Predicate::comparison(
        Predicate::Expression::keyPath(QStringLiteral("self.nameString")), Predicate::Like,
        Predicate::Expression::variable(QStringLiteral("VALUE")), Predicate::CaseInsensitive)};
    return templates;
}

// --- Date and filter ---------------------------------------------------------------------------------

void StaffHolidayTableViewController::setCurrentDate(const std::optional<QDate> &date)
{
    // An invalid date is stored as none, so the other methods need to test only the optional.
    m_currentDate = date && date->isValid() ? date : std::nullopt;
    CorvanQueries *queries = queriesInstance();
    // Without a date or a queries object the query is cleared, so the rows of the previous date do
    // not stay behind.
    if (m_currentDate && queries)
        setViewQuery(queries->typedStaffHolidayTableViewDataWithDate(*m_currentDate));
    else
        setViewQuery(std::shared_ptr<QDQuery>());
    updateHeader();
}

void StaffHolidayTableViewController::setShowDisabled(bool show)
{
    m_showDisabled = show;
    updateAuxiliaryPredicate();
}

void StaffHolidayTableViewController::setCorvanStaffToShowEvenIfDisabled(const QList<CorvanStaff> &staff)
{
    m_staffToShowEvenIfDisabled = staff;
    updateAuxiliaryPredicate();
}

// Joins the conditions with AND. With disabled members hidden and exceptions 7 and 9, a row passes
// when its ID is not 1 and it is active, or is 7, or is 9. With disabled members shown, only the
// first condition remains. Exceptions without a row ID are skipped.
void StaffHolidayTableViewController::updateAuxiliaryPredicate()
{
    // The office's own record is no member of the staff.
    QList<Predicate> conditions {
        Predicate::comparison(QStringLiteral("staff.rowID"), Predicate::NotEqualTo, 1)};
    if (!m_showDisabled) {
        QList<Predicate> shown {
            Predicate::comparison(QStringLiteral("staff.isActive"), Predicate::EqualTo, true)};
        for (const CorvanStaff &member : std::as_const(m_staffToShowEvenIfDisabled))
            if (member.rowID)
                shown << Predicate::comparison(QStringLiteral("staff.rowID"), Predicate::EqualTo,
                                               *member.rowID);
        // Without a usable exception the list holds just the active condition, which needs no OR
        // around it.
        conditions << (shown.size() == 1 ? shown.constFirst() : Predicate::orPredicate(shown));
    }
    setAuxiliaryPredicate(Predicate::andPredicate(conditions));
}

// --- Values ------------------------------------------------------------------------------------------

std::optional<CorvanStaff> StaffHolidayTableViewController::selectedStaff() const
{
    // None can mean no selection or a selected row that has no staff record.
    const std::shared_ptr<KRDataObject> selected = selectedDataObject();
    return selected ? cast(selected)->corvanStaff() : std::nullopt;
}

// Walks the visible rows in their order. A ticked row without a staff record is skipped, so the
// result can be shorter than the number of ticks.
QList<CorvanStaff> StaffHolidayTableViewController::availableCorvanStaff() const
{
    QList<CorvanStaff> staff;
    for (const std::shared_ptr<KRDataObject> &item : visibleItems()) {
        const auto row = cast(item);
        if (row->isAvailable())
            if (const std::optional<CorvanStaff> member = row->corvanStaff())
                staff << *member;
    }
    return staff;
}

QString StaffHolidayTableViewController::columnHeaderString() const
{
    // Tested before the rows, because without a date no query is set and an empty list says
    // nothing about the staff.
    if (!m_currentDate)
        return staffText("dateUnknownLabel");
    return staffText(visibleItems().isEmpty() ? "staffUnknown" : "availableLabel");
}

void StaffHolidayTableViewController::updateHeader()
{
    if (m_headerLabel)
        m_headerLabel->setText(columnHeaderString());
}

void StaffHolidayTableViewController::setRowAvailability(StaffHolidayTableViewController_DataObject &row,
                                                         bool available)
{
    row.setAvailability(available);
}
