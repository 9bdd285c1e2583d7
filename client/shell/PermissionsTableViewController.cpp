/*
 * Lists the permissions of one staff member with a check box on each, and offers buttons to grant
 * or withdraw them all, reset his password or preferences and open his editor. setCurrentStaff
 * chooses whose rows the query delivers. A click on a box reaches the model's setData, which hands
 * the row to setPermissionValue; select all and deselect all use the same method, so that each
 * change runs in one transaction. Both the buttons and setPermissionValue obey
 * m_permissionsEditable, which the owner sets.
 */
#include "shell/PermissionsTableViewController.h"

#include "access/CorvanQueries.h"
#include "database/QDTransactionScope.h"
#include "shell/KRPermissionsManager.h"
#include "shell/StaffEditorPanelController.h"
#include "shell/UserPasswordPanelController.h"
#include "support/PlaceholderFormatter.h"
#include "support/QDError.h"
#include "text/LocalizedStrings.h"
#include "ui/Beeper.h"
#include "ui/ExecutionErrorAlert.h"
#include "uilists/KRDataSourceArrayController.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"
#include "uilists/KRTableView.h"
#include "uilists/KRTableViewControllerOf.h"
#include "uilists/SortButtonBinding.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using Row = PermissionsTableViewController_DataObject;

// The permission rows' model: the name column carries the permission's icon
// and a check box that grants or withdraws it.
class PermissionsDataSource : public KRDataSourceArrayController
{
public:
    explicit PermissionsDataSource(PermissionsTableViewController *list)
        : KRDataSourceArrayController(list)
        , m_list(list)
    { }

    QVariant data(const QModelIndex &index, int role) const override
    {
        // Column 0 answers for the tick and the icon here; its text and the other roles come from
        // the base class.
        if (index.column() == 0 && (role == Qt::CheckStateRole || role == Qt::DecorationRole)) {
            const auto row = std::static_pointer_cast<Row>(dataObjectAtRow(index.row()));
            if (!row)
                return {};
            if (role == Qt::CheckStateRole)
                return row->hasPermissionValue() ? Qt::Checked : Qt::Unchecked;
            const QImage icon = row->permissionIcon();
            // The icon is fitted into 16 by 16 with its proportions kept, so an image of 32 by 64
            // becomes 8 by 16. A permission without an icon gives an empty value and not an empty
            // picture.
            return icon.isNull()
                       ? QVariant()
                       : QVariant(icon.scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        }
        return KRDataSourceArrayController::data(index, role);
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags flags = KRDataSourceArrayController::flags(index);
        if (index.column() == 0) {
            // A row that may not be changed still shows its tick, since data() answers regardless;
            // it only lacks the flag that lets a click change it.
            const auto row = std::static_pointer_cast<Row>(dataObjectAtRow(index.row()));
            if (row && row->canEditPermission())
                flags |= Qt::ItemIsUserCheckable;
        }
        return flags;
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        // Only ticks in column 0 are permission changes; other edits go to the base class.
        if (role != Qt::CheckStateRole || index.column() != 0)
            return KRDataSourceArrayController::setData(index, value, role);
        const std::shared_ptr<KRDataObject> row = dataObjectAtRow(index.row());
        if (!row || !m_list)
            return false;
        // The box follows the database: the live list re-runs after the
        // write and brings the grant (or its absence) back.
        m_list->setPermissionValue({row}, value.toInt() == Qt::Checked ? 1 : 0);
        return false;
    }

private:
    // A guarded pointer: it becomes null when the list is destroyed, which setData tests before it
    // writes.
    QPointer<PermissionsTableViewController> m_list;
};

} // namespace

PermissionsTableViewController::PermissionsTableViewController(QObject *parent)
    : KRTableViewControllerOf<PermissionsTableViewController_DataObject>(parent)
{
    // Connected before the widgets exist; updateButtons returns early until loadView has made
    // them.
    connect(this, &PermissionsTableViewController::currentStaffChanged, this,
            &PermissionsTableViewController::updateButtons);
}

PermissionsTableViewController::~PermissionsTableViewController() = default;

KRDataSourceArrayController *PermissionsTableViewController::createDataSource()
{
    return new PermissionsDataSource(this);
}

void PermissionsTableViewController::loadView()
{
    // The base class comes first, since the code below needs its table view and the layout of its
    // view.
    KRTableViewControllerOf::loadView();
    auto *top = new QWidget(view());
    auto *topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 6);
    m_searchField = new QLineEdit(top);
    m_searchField->setClearButtonEnabled(true);
    m_sortButton = new KRSortTypeAndOrderPopUpButton(top);
    m_selectAllButton = new QPushButton(top);
    m_deselectAllButton = new QPushButton(top);
    topLayout->addWidget(m_searchField, 1);
    topLayout->addWidget(m_sortButton);
    topLayout->addWidget(m_selectAllButton);
    topLayout->addWidget(m_deselectAllButton);
    auto *bottom = new QWidget(view());
    // The two reset buttons, titled with the staff member's name, stand one
    // above the other: side by side they made the list wider than a small
    // screen.
    auto *bottomLayout = new QGridLayout(bottom);
    bottomLayout->setContentsMargins(0, 6, 0, 0);
    m_resetPasswordButton = new QPushButton(bottom);
    m_resetPreferencesButton = new QPushButton(bottom);
    m_staffEditorButton = new QPushButton(bottom);
    bottomLayout->addWidget(m_resetPasswordButton, 0, 0, Qt::AlignLeft);
    bottomLayout->addWidget(m_resetPreferencesButton, 1, 0, Qt::AlignLeft);
    bottomLayout->setColumnStretch(1, 1);
    bottomLayout->addWidget(m_staffEditorButton, 1, 2);
    // The cast is unchecked and relies on the base view having a vertical box layout. If the base
    // class changes its layout, this line must change too.
    auto *layout = static_cast<QVBoxLayout *>(view()->layout());
    layout->insertWidget(0, top);
    layout->addWidget(bottom);
    setSearchField(m_searchField);
    tableView()->horizontalHeader()->setStretchLastSection(true);
    // There is a single column, so its header would tell the user nothing.
    tableView()->horizontalHeader()->hide();
    SortButtonBinding::bind(this, m_sortButton);
    connect(m_selectAllButton, &QPushButton::clicked, this, [this] { selectAllPermission(); });
    connect(m_deselectAllButton, &QPushButton::clicked, this, [this] { deselectAllPermission(); });
    connect(m_resetPasswordButton, &QPushButton::clicked, this,
            &PermissionsTableViewController::resetPasswordForCurrentStaff);
    connect(m_resetPreferencesButton, &QPushButton::clicked, this,
            [this] { resetPreferencesForCurrentStaff(); });
    connect(m_staffEditorButton, &QPushButton::clicked, this,
            &PermissionsTableViewController::showStaffEditorPanelController);
    // Who may change a row can change with the user's own grants.
    connect(KRPermissionsManager::sharedInstance(), &KRPermissionsManager::permissionsChanged, this, [this] {
        // dataChanged makes the view ask for the rows' ticks and flags again without running the
        // query. With no rows there is no last index to name, hence the test.
        if (dataSource() && dataSource()->rowCount() > 0)
            emit dataSource()->dataChanged(dataSource()->index(0, 0),
                                           dataSource()->index(dataSource()->rowCount() - 1, 0));
    });
    updateButtons();
}

void PermissionsTableViewController::refreshInterface()
{
    KRTableViewControllerOf::refreshInterface();
    rebuildQuery();
}

void PermissionsTableViewController::resetPanel()
{
    KRTableViewControllerOf::resetPanel();
    setCurrentStaff(std::nullopt);
}

// The editor calls this at each refill, often with the same record, so an unchanged one must
// return early and not restart the list.
void PermissionsTableViewController::setCurrentStaff(const std::optional<CorvanStaff> &staff)
{
    const auto rowIDOf = [](const std::optional<CorvanStaff> &record) {
        return record ? record->rowID : std::nullopt;
    };
    // The row id decides about the query, the whole record about the signal. If row 7 merely gets
    // a new label, the query stays and only the button titles change; a move from row 7 to row 9
    // rebuilds the query as well.
    const bool otherRow = rowIDOf(staff) != rowIDOf(m_currentStaff);
    if (!otherRow && staff == m_currentStaff)
        return;
    m_currentStaff = staff;
    // rebuildQuery reads m_currentStaff, so the new record has to be stored before this.
    if (otherRow)
        rebuildQuery();
    emit currentStaffChanged();
}

void PermissionsTableViewController::rebuildQuery()
{
    CorvanQueries *queries = queriesInstance();
    // Without a staff member, a row id or a queries object the list gets an empty query pointer,
    // not a query for a missing id.
    if (m_currentStaff && m_currentStaff->rowID && queries)
        setViewQuery(queries->typedPermissionsTableDataWithStaffID(m_currentStaff->rowID));
    else
        KRTableViewController::setViewQuery(std::shared_ptr<QDQuery>());
}

QString PermissionsTableViewController::staffLabel() const
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!m_currentStaff)
        return strings ? strings->noStaffSelectedLabel() : QString();
    // A missing label and an empty one are treated alike, so a button title has a name or its
    // substitute in it as soon as the strings are there.
    if (!m_currentStaff->label || m_currentStaff->label->isEmpty())
        return strings ? strings->nameNotSet() : QString();
    return *m_currentStaff->label;
}

bool PermissionsTableViewController::staffIsDoctor() const
{
    return m_currentStaff && m_currentStaff->isDoctor.value_or(false);
}

// The name goes into the translated title, so the title has to be made again after a change of
// language or of staff member; updateButtons does so for both reset buttons.
QString PermissionsTableViewController::resetPasswordTitle() const
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    return strings ? PlaceholderFormatter::format(strings->changePasswordForUserTitle(), {staffLabel()})
                   : QString();
}

QString PermissionsTableViewController::resetPreferencesTitle() const
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    return strings ? PlaceholderFormatter::format(strings->resetPreferencesForUserTitle(), {staffLabel()})
                   : QString();
}

void PermissionsTableViewController::loadSortButton()
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!m_sortButton || !strings)
        return;
    // Each entry pairs a title with the key path it sorts by; the name entry also asks for a
    // localized comparison. The titles are translated, so retranslate fills the button again.
    SortButtonBinding::fill(this, m_sortButton,
                            {{strings->defaultLabel(), QStringLiteral("permission.orderNum")},
                             {strings->nameLabel(), QStringLiteral("unaccentedPermissionNameString"),
                              KRSortDescriptor::Comparison::LocalizedStandard},
                             {strings->statusTitle(), QStringLiteral("hasPermissionValue")},
                             {strings->rowIDLabel(), QStringLiteral("rowID")}});
}

void PermissionsTableViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRTableViewControllerOf::setCurrentLanguageCode(languageCode);
    retranslate();
}

QList<Predicate> PermissionsTableViewController::predicateTemplates() const
{
    // Built once and shared by all lists of this class. The template leaves VALUE open, so it
    // holds no search text of its own.
    static const QList<Predicate> templates {Predicate::comparison(
        Predicate::Expression::keyPath(QStringLiteral("self.permissionNameString")), Predicate::Like,
        Predicate::Expression::variable(QStringLiteral("VALUE")), Predicate::CaseInsensitive)};
    return templates;
}

void PermissionsTableViewController::setPermissionsEditable(bool editable)
{
    // Besides enabling the controls, this value is tested again in setPermissionValue, so a call
    // that does not come from a button obeys it too.
    m_permissionsEditable = editable;
    updateButtons();
}

bool PermissionsTableViewController::setPermissionValue(const KRDataObjectList &rows, int value)
{
    CorvanQueries *queries = queriesInstance();
    // Nothing to change counts as a success, even where editing is not allowed, and opens no
    // transaction.
    if (rows.isEmpty())
        return true;
    if (!queries || !m_permissionsEditable) {
        showFailure();
        return false;
    }
    // Several grants are one change: all of them or none, so that a refusal
    // half-way does not leave a staff member with half of "select all".
    QDTransactionScope scope(*queries);
    // If the transaction did not start, ok is false from the outset: the loop is skipped and the
    // failure is shown.
    bool ok = scope.isActive();
    // Stops at the first refusal. If the second of three rows is refused, the third is not tried
    // and the rollback takes back the first.
    for (qsizetype i = 0; ok && i < rows.size(); ++i)
        ok = cast(rows[i])->setHasPermissionValue(value);
    if (ok)
        ok = scope.commit();
    else
        scope.rollback();
    // A failed commit is reported like a refused row. The alert comes after the commit or
    // rollback, so the transaction does not wait for the user to close it.
    if (!ok)
        showFailure();
    return ok;
}

bool PermissionsTableViewController::selectAllPermission()
{
    return setPermissionValue(items(), 1);
}

bool PermissionsTableViewController::deselectAllPermission()
{
    return setPermissionValue(items(), 0);
}

void PermissionsTableViewController::resetPasswordForCurrentStaff()
{
    // A staff member without a user name has no login to set a password for; the button is
    // disabled then, and a direct call only beeps.
    if (!m_currentStaff || !m_currentStaff->userName) {
        Beeper::shared().beep();
        return;
    }
    UserPasswordPanelController *panel = UserPasswordPanelController::sharedInstance();
    // The panel is shared between uses, so what an earlier use left is cleared first. Resetting
    // after setCurrentStaff could wipe the staff member just handed over.
    panel->resetPanel();
    panel->setCurrentStaff(m_currentStaff);
    panel->runSheetForWindow(view() ? view()->window() : nullptr, [](int) {});
}

bool PermissionsTableViewController::resetPreferencesForCurrentStaff()
{
    if (!m_currentStaff || !m_currentStaff->rowID) {
        Beeper::shared().beep();
        return false;
    }
    // Another staff member's preferences are an administrator's to reset.
    CorvanQueries *queries = queriesInstance();
    // The button is enabled for any selected staff member, so the right is tested here. A missing
    // row id only beeps, while a missing right shows the failure alert.
    if (!KRPermissionsManager::sharedInstance()->hasSuperuserPermissions() || !queries) {
        showFailure();
        return false;
    }
    // Old and new record differ in the preferences alone, so the update leaves the other values as
    // they are in the current record.
    CorvanStaff reset = *m_currentStaff;
    reset.userPreferencesPlist.reset();
    if (queries->updateExistingStaff(*m_currentStaff, reset))
        return true;
    showFailure();
    return false;
}

void PermissionsTableViewController::showStaffEditorPanelController()
{
    showStaffEditorPanelFor(m_currentStaff);
}

void PermissionsTableViewController::showStaffEditorPanelFor(const std::optional<CorvanStaff> &staff)
{
    // Without a staff member this returns silently, unlike the reset methods, which beep.
    if (!staff)
        return;
    auto *panel = KRWindowController::sharedInstance<StaffEditorPanelController>();
    panel->resetPanel();
    panel->setCurrentStaff(staff);
    panel->runSheetForWindow(view() ? view()->window() : nullptr, [](int) {});
}

void PermissionsTableViewController::showFailure()
{
    ExecutionErrorAlert::run();
}

void PermissionsTableViewController::retranslate()
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!strings || !m_selectAllButton)
        return;
    // The name column must stay the first one: the data source puts the tick and the icon in
    // column 0.
    setColumns({{QStringLiteral("name"), strings->nameLabel(), QStringLiteral("permissionNameString")}});
    m_selectAllButton->setText(strings->selectAllMenuItemTitle());
    m_deselectAllButton->setText(strings->selectNoneMenuItemTitle());
    m_staffEditorButton->setText(strings->editLabel());
    loadSortButton();
    updateButtons();
}

void PermissionsTableViewController::updateButtons()
{
    // The buttons are made together in loadView, so testing one of them covers the others.
    if (!m_resetPasswordButton)
        return;
    m_resetPasswordButton->setText(resetPasswordTitle());
    m_resetPreferencesButton->setText(resetPreferencesTitle());
    // Resetting the password needs a user name, while the preferences and the editor need just a
    // selected staff member. None of the three depends on m_permissionsEditable.
    m_resetPasswordButton->setEnabled(m_currentStaff && m_currentStaff->userName);
    m_resetPreferencesButton->setEnabled(m_currentStaff.has_value());
    m_staffEditorButton->setEnabled(m_currentStaff.has_value());
    m_selectAllButton->setEnabled(m_permissionsEditable && m_currentStaff.has_value());
    m_deselectAllButton->setEnabled(m_permissionsEditable && m_currentStaff.has_value());
    // Disabling the whole table blocks the check boxes at once, whatever the single rows' flags
    // allow.
    tableView()->setEnabled(m_permissionsEditable);
}
