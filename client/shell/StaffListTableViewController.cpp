/*
 * Shows the staff rows as a searchable, sortable table with a bar of controls above it, and runs
 * the panels that add a staff member or edit his insurance identifiers. refreshInterface sets the
 * query that brings the rows, updateFilter narrows them by the list's flags, and
 * predicateTemplates says what a typed search is matched against. A row to be selected before it
 * is listed waits in m_pendingSelection, which is tried again after each change of the items. The
 * panels are shared instances, so each is reset before it is filled and run. The steps after a new
 * staff member is made run one after another through queued calls, each checking that the list
 * still exists.
 */
#include "shell/StaffListTableViewController.h"

#include "access/CorvanQueries.h"
#include "contacts/KRPersonViewPanelController.h"
#include "shell/KRUserDefaultsManager.h"
#include "shell/NewStaffPanelController.h"
#include "shell/StaffEditorPanelController.h"
#include "text/LocalizedStrings.h"
#include "uilists/KRDataSourceArrayController.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"
#include "uilists/KRTableView.h"
#include "uilists/KRTableViewControllerOf.h"
#include "uilists/SortButtonBinding.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using Row = StaffListTableViewController_DataObject;

// The staff rows' model: the name column carries the row's image and shows
// inactive staff members in the inactive colour.
class StaffListDataSource : public KRDataSourceArrayController
{
public:
    using KRDataSourceArrayController::KRDataSourceArrayController;

    // Answers the image and text colour of column 0 itself and leaves all other requests to the
    // base class. A row without an image ends here with an empty value, while a row without a
    // valid colour falls through, so the base class decides its colour.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (index.column() == 0 && (role == Qt::DecorationRole || role == Qt::ForegroundRole)) {
            // The cast is unchecked: it relies on this model holding only Row objects.
            const auto row = std::static_pointer_cast<Row>(dataObjectAtRow(index.row()));
            if (!row)
                return {};
            if (role == Qt::DecorationRole) {
                const QImage image = row->staffImage();
                return image.isNull() ? QVariant() : QVariant(image);
            }
            const QColor color = row->staffLabelColor();
            if (color.isValid())
                return color;
        }
        return KRDataSourceArrayController::data(index, role);
    }
};

} // namespace

StaffListTableViewController::StaffListTableViewController(QObject *parent)
    : KRTableViewControllerOf<StaffListTableViewController_DataObject>(parent)
{
    // A selection made in code changes the selected rows without a report of
    // their row IDs; either is a change of the selected staff member.
    connect(this, &KRTableViewController::selectedRowIDsChanged, this,
            &StaffListTableViewController::selectedStaffChanged);
    // One choice may arrive through both signals, so a receiver of selectedStaffChanged has to
    // bear repeated calls and read selectedStaff() afresh, as updateUSInsuranceButton does.
    connect(this, &KRTableViewController::selectedDataObjectsChanged, this,
            &StaffListTableViewController::selectedStaffChanged);
    // Once the merge that brought the rows is over: the merge puts back the
    // selection it found, after announcing the new rows.
    connect(this, &KRTableViewController::itemsChanged, this, &StaffListTableViewController::selectPendingRow,
            Qt::QueuedConnection);
}

StaffListTableViewController::~StaffListTableViewController() = default;

// Puts the model above in place of the base class's own, which is how its image and colour rules
// reach the table.
KRDataSourceArrayController *StaffListTableViewController::createDataSource()
{
    return new StaffListDataSource(this);
}

void StaffListTableViewController::loadView()
{
    // The base class goes first: the bar is parented to view(), and the layout and table it builds
    // are used below.
    KRTableViewControllerOf::loadView();
    auto *bar = new QWidget(view());
    bar->setObjectName(QStringLiteral("staffListBar"));
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(6, 6, 6, 6);
    barLayout->setSpacing(6);
    m_searchField = new QLineEdit(bar);
    m_searchField->setClearButtonEnabled(true);
    m_sortButton = new KRSortTypeAndOrderPopUpButton(bar);
    m_addButton = new QToolButton(bar);
    m_addButton->setText(QStringLiteral("+"));
    m_addButton->setAutoRaise(true);
    m_usInsuranceButton = new QToolButton(bar);
    m_usInsuranceButton->setAutoRaise(true);
    barLayout->addWidget(m_searchField, 1);
    barLayout->addWidget(m_sortButton);
    barLayout->addWidget(m_usInsuranceButton);
    barLayout->addWidget(m_addButton);
    // Index 0 puts the bar above the table. The cast is unchecked, so the base view's layout has
    // to stay a QVBoxLayout.
    static_cast<QVBoxLayout *>(view()->layout())->insertWidget(0, bar);
    setSearchField(m_searchField);
    // setShowAddButton may have run before the button existed and then only kept the flag, which
    // is applied here.
    m_addButton->setVisible(showAddButton());
    connect(m_addButton, &QToolButton::clicked, this, &StaffListTableViewController::addStaff);
    connect(m_usInsuranceButton, &QToolButton::clicked, this,
            &StaffListTableViewController::showStaffUSInsuranceEditorPanel);
    connect(this, &StaffListTableViewController::selectedStaffChanged, this,
            &StaffListTableViewController::updateUSInsuranceButton);
    // The office's module can be turned on or off on any workstation.
    if (KRUserDefaultsManager *preferences = KRUserDefaultsManager::sharedInstance())
        connect(preferences, &KRUserDefaultsManager::integerDefaultsChanged, this,
                &StaffListTableViewController::updateUSInsuranceButton);
    // The connections above report changes only, so the button's first state is set by hand.
    updateUSInsuranceButton();
    SortButtonBinding::bind(this, m_sortButton);
    // With two columns the user name takes the width left over; with one, the name fills the
    // table.
    tableView()->horizontalHeader()->setStretchLastSection(true);
    tableView()->setSelectionMode(QAbstractItemView::SingleSelection);
    // Needed even with both flags at their defaults: the exclusion of row 1 is part of this
    // filter, and the setters return early when nothing changes.
    updateFilter();
}

void StaffListTableViewController::refreshInterface()
{
    KRTableViewControllerOf::refreshInterface();
    CorvanQueries *queries = queriesInstance();
    // Without a queries object the list is given an empty query instead of keeping the one it had.
    if (queries)
        setViewQuery(queries->typedStaffListTableViewData());
    else
        KRTableViewController::setViewQuery(std::shared_ptr<QDQuery>());
}

void StaffListTableViewController::resetPanel()
{
    KRTableViewControllerOf::resetPanel();
    // Cleared as well as the selection, or a later delivery of rows would select the staff member
    // asked for before the reset.
    m_pendingSelection.reset();
    selectItemsWithRowIDs({}, false);
}

// Runs again on each language change, because the titles in the menu are translated. It does
// nothing until both the button and the strings exist.
void StaffListTableViewController::loadSortButton()
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!m_sortButton || !strings)
        return;
    SortButtonBinding::fill(this, m_sortButton,
                            {{strings->nameLabel(), QStringLiteral("unaccentedLabel"),
                              KRSortDescriptor::Comparison::LocalizedStandard},
                             {strings->typeLabel(), QStringLiteral("isDoctor")},
                             {strings->statusTitle(), QStringLiteral("isInactive")},
                             {strings->rowIDLabel(), QStringLiteral("rowID")}});
}

// Also the place where the columns are built, so setShowsUsernames calls it with the unchanged
// language to add or drop the login column.
void StaffListTableViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRTableViewControllerOf::setCurrentLanguageCode(languageCode);
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!strings || !tableView())
        return;
    if (m_showsUsernames) {
        setColumns({{QStringLiteral("name"), strings->nameLabel(), QStringLiteral("labelString")},
                    {QStringLiteral("user"), strings->usernameLabel(), QStringLiteral("usernameString")}});
        // The name is as wide as its longest entry needs and the user name
        // takes the room left: where the two do not fit, a login is cut,
        // never a name.
        tableView()->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    } else {
        setColumns({{QStringLiteral("name"), strings->nameLabel(), QStringLiteral("labelString")}});
    }
    m_addButton->setToolTip(strings->newStaffTitle());
    m_usInsuranceButton->setText(strings->usInsuranceTitle());
    loadSortButton();
}

// Each template compares a key path with the variable VALUE, which stands for the search text.
// Case and accents are ignored, so "muller" and "Müller" count as the same text.
QList<Predicate> StaffListTableViewController::predicateTemplates() const
{
    const auto matching = [](const char *keyPath) {
        return Predicate::comparison(Predicate::Expression::keyPath(QString::fromLatin1(keyPath)),
                                     Predicate::Like,
                                     Predicate::Expression::variable(QStringLiteral("VALUE")),
                                     Predicate::CaseInsensitive | Predicate::DiacriticInsensitive);
    };
    static const QList<Predicate> names {matching("self.labelString")};
    static const QList<Predicate> namesAndLogins {matching("self.labelString"),
                                                  matching("self.usernameString")};
    // A login is searched only where it is shown: a picker's row found by a
    // login nobody sees reads as a wrong match.
    return m_showsUsernames ? namesAndLogins : names;
}

void StaffListTableViewController::setShowOnlyDoctors(bool only)
{
    if (m_showOnlyDoctors == only)
        return;
    m_showOnlyDoctors = only;
    // The filter is in place before the signal goes out, so a receiver that reads the list finds
    // the new flag already applied.
    updateFilter();
    emit filterChanged();
}

void StaffListTableViewController::setShowOnlyActiveStaff(bool only)
{
    if (m_showOnlyActiveStaff == only)
        return;
    m_showOnlyActiveStaff = only;
    updateFilter();
    emit filterChanged();
}

void StaffListTableViewController::setShowsUsernames(bool show)
{
    if (m_showsUsernames == show)
        return;
    // The flag has to change first: both the columns and the search templates are chosen by it.
    m_showsUsernames = show;
    setCurrentLanguageCode(currentLanguageCode());
    // A search typed meanwhile now matches the logins too, or no longer.
    updateFilter();
}

void StaffListTableViewController::setShowAddButton(bool show)
{
    KRTableViewControllerOf::setShowAddButton(show);
    if (m_addButton)
        m_addButton->setVisible(show);
    // The insurance button is shown only along with the add button, so its visibility is worked
    // out again.
    updateUSInsuranceButton();
}

// Visibility depends on the list and the office, enabling on the selection. With the add button
// shown but the module off, the button stays hidden even when a staff member is selected.
void StaffListTableViewController::updateUSInsuranceButton()
{
    if (!m_usInsuranceButton)
        return;
    // Offered where staff members are managed (the list with its add
    // button), while the office bills US insurance.
    m_usInsuranceButton->setVisible(showAddButton() && americanInsuranceModuleActive());
    const std::optional<CorvanStaff> staff = selectedStaff();
    m_usInsuranceButton->setEnabled(staff && staff->rowID);
}

void StaffListTableViewController::updateFilter()
{
    // Row 1 is the installer's built-in account: never a choice in a list.
    QList<Predicate> parts {Predicate::comparison(QStringLiteral("rowID"), Predicate::NotEqualTo, qint64(1))};
    if (m_showOnlyActiveStaff)
        parts << Predicate::comparison(QStringLiteral("isActive"), Predicate::EqualTo, true);
    if (m_showOnlyDoctors)
        parts << Predicate::comparison(QStringLiteral("isDoctor"), Predicate::EqualTo, true);
    // All parts must hold. With both flags set, a row is listed only if its rowID is not 1,
    // isActive is true and isDoctor is true.
    setAuxiliaryPredicate(Predicate::andPredicate(parts));
}

// Returns a copy of the row's record, so the caller may keep it after the list has replaced its
// rows.
std::optional<CorvanStaff> StaffListTableViewController::selectedStaff() const
{
    const std::shared_ptr<KRDataObject> selected = selectedDataObject();
    if (!selected)
        return std::nullopt;
    const CorvanStaff *staff = cast(selected)->staff();
    return staff ? std::optional<CorvanStaff>(*staff) : std::nullopt;
}

QWidget *StaffListTableViewController::sheetWindow() const
{
    return view() ? view()->window() : nullptr;
}

// Asked anew on each call, so a changed preference counts at once. Without a preferences object
// the module counts as off.
bool StaffListTableViewController::americanInsuranceModuleActive()
{
    KRUserDefaultsManager *preferences = KRUserDefaultsManager::sharedInstance();
    return preferences && preferences->enableUSInsurancePreference();
}

QList<CorvanStaff> StaffListTableViewController::administratorStaff() const
{
    QList<CorvanStaff> administrators;
    for (const std::shared_ptr<KRDataObject> &item : items()) {
        const std::shared_ptr<Row> row = cast(item);
        const CorvanStaff *staff = row ? row->staff() : nullptr;
        // Row 1 is tested here too, so the result does not depend on the list's filter.
        if (row && row->isAdministrator() && staff && staff->rowID && *staff->rowID != 1)
            administrators.append(*staff);
    }
    return administrators;
}

void StaffListTableViewController::addStaff()
{
    NewStaffPanelController *panel = KRWindowController::sharedInstance<NewStaffPanelController>();
    panel->window();
    panel->resetPanel();
    // The list may be destroyed while a sheet is open or a queued call waits. The pointer then
    // turns null, and each later step tests it before going on.
    QPointer<StaffListTableViewController> self(this);
    panel->runSheetForWindow(sheetWindow(), [self, panel](int code) {
        // Code 0 means that the panel ended without a new staff member, and nothing follows.
        const std::optional<CorvanPerson> person = code != 0 ? panel->insertedPerson() : std::nullopt;
        if (!self || !person || !person->rowID)
            return;
        const qint64 rowID = *person->rowID;
        // Taken now and carried along by value, because the shared panel may be reset before the
        // later steps run.
        const std::optional<CorvanStaff> staff = panel->insertedStaff();
        // The new person's row ID is the one looked for among the staff rows. If the list does not
        // have it yet, it stays pending.
        self->selectStaffWithRowID(rowID);
        // The card opens once the panel's sheet has gone, to complete the
        // new staff member's contact data.
        QMetaObject::invokeMethod(
            self.data(),
            [self, person, staff, rowID] {
                if (!self)
                    return;
                KRPersonViewPanelController::runEditingSheet(
                    self->sheetWindow(), &*person, [self, staff, rowID](int) {
                        if (!self)
                            return;
                        self->selectStaffWithRowID(rowID);
                        // Tested when the card closes, not when the panel opened, so a change of
                        // the preference in between counts.
                        if (!americanInsuranceModuleActive())
                            return;
                        // Queued so that the card's completion handler has returned before the
                        // next sheet opens on the same window.
                        QMetaObject::invokeMethod(
                            self.data(),
                            [self, staff] {
                                if (self)
                                    self->showUSInsuranceEditorPanelForStaff(staff);
                            },
                            Qt::QueuedConnection);
                    });
            },
            Qt::QueuedConnection);
    });
}

void StaffListTableViewController::showUSInsuranceEditorPanelForStaff(const std::optional<CorvanStaff> &staff)
{
    if (!staff || !staff->rowID)
        return;
    auto *panel = KRWindowController::sharedInstance<StaffEditorPanelController>();
    panel->window();
    panel->resetPanel();
    // Has to follow resetPanel, which forgets the panel's staff member.
    panel->setCurrentStaff(staff);
    panel->runSheetForWindow(sheetWindow(), [](int) {});
}

void StaffListTableViewController::showStaffUSInsuranceEditorPanel()
{
    showUSInsuranceEditorPanelForStaff(selectedStaff());
}

// For example, if row 42 is not listed yet, the selection becomes empty and 42 stays pending until
// a change of the items brings it. With no row ID nothing is pending, and only the clearing
// remains.
void StaffListTableViewController::selectStaffWithRowID(std::optional<qint64> rowID)
{
    // The previous choice goes at once: a staff member not (yet) listed is
    // no row, and accepting then answers none rather than the last choice.
    m_pendingSelection = rowID;
    selectItemsWithRowIDs({}, false);
    selectPendingRow();
}

// A row not found stays pending through any number of deliveries, until it appears, another choice
// replaces it or the panel is reset.
void StaffListTableViewController::selectPendingRow()
{
    if (!m_pendingSelection)
        return;
    for (const std::shared_ptr<KRDataObject> &item : items()) {
        if (item->rowID() == m_pendingSelection) {
            const qint64 rowID = *m_pendingSelection;
            // Cleared before selecting, since the selection sends signals: a receiver that asks
            // for another row then keeps its request. It also stops later deliveries from
            // overriding what the user selects next.
            m_pendingSelection.reset();
            selectItemsWithRowIDs({rowID}, false);
            return;
        }
    }
}
