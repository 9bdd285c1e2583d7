/*
 * Shows and edits one staff member's record, choosing between an editing view, an explanation and
 * a button for the first administrator. setCurrentStaff starts a query for the record; its result,
 * like a change of the user or his rights, emits stateChanged, and updateView then picks the view
 * and fills the controls from fetchedStaff. Edits go the other way: a control calls its setter,
 * which checks the rights and writes, and a refusal goes through failAndReload. The permission
 * list is a child controller that receives the staff member and the right to edit at each refill.
 */
#include "shell/PermissionsEditorViewController.h"

#include "access/CorvanQueries.h"
#include "records/CorvanStaffPermission.h"
#include "shell/KRPermissionsManager.h"
#include "shell/KRUserDefaultsManager.h"
#include "shell/PermissionsTableViewController.h"
#include "support/PlaceholderFormatter.h"
#include "text/LocalizedStrings.h"
#include "ui/ExecutionErrorAlert.h"
#include "ui/PlainLabels.h"
#include "uiimages/CorvanColors.h"
#include "uilists/KRTableView.h"
#include "uistrings/CorvanStringAdditions.h"

#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

PermissionsEditorViewController::PermissionsEditorViewController(QObject *parent)
    : KRViewController(parent)
{
    setRespondsToDatabaseUpdates(true);
}

PermissionsEditorViewController::~PermissionsEditorViewController() = default;

void PermissionsEditorViewController::loadView()
{
    QWidget *root = view();
    root->setObjectName(QStringLiteral("PermissionsEditorViewController"));
    // The filter sees the root view's palette changes, which the title's colour depends on.
    root->installEventFilter(this);
    m_stack = new QStackedLayout(root);

    m_editingView = new QWidget(root);
    m_editingView->setObjectName(QStringLiteral("editingView"));
    auto *editing = new QVBoxLayout(m_editingView);
    editing->setContentsMargins(12, 12, 12, 12);
    m_currentUserLabel = boldLabel(m_editingView);
    editing->addWidget(m_currentUserLabel);
    auto *row = new QHBoxLayout;
    m_labelCaption = plainLabel(m_editingView);
    m_labelField = new QLineEdit(m_editingView);
    m_doctorBox = new QCheckBox(m_editingView);
    m_inactiveBox = new QCheckBox(m_editingView);
    m_labelCaption->setBuddy(m_labelField);
    row->addWidget(m_labelCaption);
    row->addWidget(m_labelField, 1);
    row->addWidget(m_doctorBox);
    row->addWidget(m_inactiveBox);
    editing->addLayout(row);
    m_permissionsTable = create<PermissionsTableViewController>(this);
    editing->addWidget(m_permissionsTable->view(), 1);
    m_stack->addWidget(m_editingView);

    m_cannotEditView = new QWidget(root);
    m_cannotEditView->setObjectName(QStringLiteral("cannotEditView"));
    auto *cannot = new QVBoxLayout(m_cannotEditView);
    cannot->setContentsMargins(24, 24, 24, 24);
    m_cannotEditLabel = plainLabel(m_cannotEditView);
    m_cannotEditLabel->setWordWrap(true);
    m_cannotEditLabel->setAlignment(Qt::AlignCenter);
    cannot->addStretch(1);
    cannot->addWidget(m_cannotEditLabel);
    cannot->addStretch(1);
    m_stack->addWidget(m_cannotEditView);

    m_noAdministratorsView = new QWidget(root);
    m_noAdministratorsView->setObjectName(QStringLiteral("noAdministratorsView"));
    auto *none = new QVBoxLayout(m_noAdministratorsView);
    none->setContentsMargins(24, 24, 24, 24);
    m_noAdministratorsLabel = plainLabel(m_noAdministratorsView);
    m_noAdministratorsLabel->setWordWrap(true);
    m_noAdministratorsLabel->setAlignment(Qt::AlignCenter);
    m_makeAdministratorButton = new QPushButton(m_noAdministratorsView);
    none->addStretch(1);
    none->addWidget(m_noAdministratorsLabel);
    none->addWidget(m_makeAdministratorButton, 0, Qt::AlignHCenter);
    none->addStretch(1);
    m_stack->addWidget(m_noAdministratorsView);

    // editingFinished comes with Return or when the field loses the focus, so the label is written
    // after an edit and not at each key.
    connect(m_labelField, &QLineEdit::editingFinished, this, [this] {
        setStaffLabel(CorvanStringAdditions::corvanNomalizedStringFromString(m_labelField->text()));
    });
    // clicked reports the user's clicks and is not sent by setChecked. With toggled, the refill in
    // updateFields could start a write of its own.
    connect(m_doctorBox, &QCheckBox::clicked, this, [this](bool checked) { setIsDoctorValue(int(checked)); });
    // The box says inactive while the record stores active, so the sense is turned round: ticking
    // the box passes 0, clearing it passes 1.
    connect(m_inactiveBox, &QCheckBox::clicked, this,
            [this](bool checked) { setIsActiveValue(int(!checked)); });
    connect(m_makeAdministratorButton, &QPushButton::clicked, this, [this] { makeSelfUserAdministrator(); });
    // Setters and query handlers only emit stateChanged; this connection turns the signal into a
    // new choice of view and a refill.
    connect(this, &PermissionsEditorViewController::stateChanged, this,
            &PermissionsEditorViewController::updateView);

    KRUserDefaultsManager *store = KRUserDefaultsManager::sharedInstance();
    connect(store, &KRUserDefaultsManager::userPreferencesChanged, this,
            [this, store] { setSelfUserStaff(store->currentUserStaff()); });
    KRPermissionsManager *permissions = KRPermissionsManager::sharedInstance();
    connect(permissions, &KRPermissionsManager::permissionsChanged, this,
            [this, permissions] { setSelfIsSuperuser(permissions->hasSuperuserPermissions()); });
    // Stored directly and not through the setters, so no stateChanged goes out while the view is
    // still being built. setUp calls updateView itself.
    m_selfUserStaff = store->currentUserStaff();
    m_selfIsSuperuser = permissions->hasSuperuserPermissions();
}

void PermissionsEditorViewController::setUp()
{
    if (isSetUp())
        return;
    KRViewController::setUp();
    retranslate();
    updateView();
}

void PermissionsEditorViewController::refreshInterface()
{
    KRViewController::refreshInterface();
    CorvanQueries *queries = queriesInstance();
    m_allStaffQuery =
        queries ? queries->typedStaffListTableViewData() : QDTypedQuery<CorvanStaffListTableViewDataResult>();
    // The handler is attached before the query starts, so that the first result cannot arrive
    // unheard.
    m_allStaffQuery.onUpdate(this, [this](const auto &, const QDError &) { emit stateChanged(); });
    m_allStaffQuery.start();
    m_superuserPermissionQuery = queries
                                     ? queries->typedPermissionWithTag(KRPermissionsManager::AdministratorTag)
                                     : QDTypedQuery<CorvanPermissionResult>();
    // This query has no handler because no view depends on it: its result is read when
    // makeSelfUserAdministrator needs the permission's row id.
    m_superuserPermissionQuery.start();
    // Setting the same staff member again makes a new query for his row from the queries object
    // now in use.
    setCurrentStaff(m_currentStaff);
}

void PermissionsEditorViewController::resetPanel()
{
    KRViewController::resetPanel();
    setCurrentStaff(std::nullopt);
}

void PermissionsEditorViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRViewController::setCurrentLanguageCode(languageCode);
    retranslate();
}

// Replaces the staff query together with the staff member. Without a staff member, a row id or a
// queries object an empty query takes its place, so that the previous staff member's row is
// dropped. stateChanged is sent at once and again at each update of the query.
void PermissionsEditorViewController::setCurrentStaff(const std::optional<CorvanStaff> &staff)
{
    m_currentStaff = staff;
    CorvanQueries *queries = queriesInstance();
    if (staff && staff->rowID && queries) {
        m_staffQuery = queries->typedStaffWithRowID(staff->rowID, false);
        m_staffQuery.onUpdate(this, [this](const auto &, const QDError &) { emit stateChanged(); });
        m_staffQuery.start();
    } else {
        m_staffQuery = QDTypedQuery<CorvanStaffResult>();
    }
    emit stateChanged();
}

void PermissionsEditorViewController::setSelfUserStaff(const std::optional<CorvanStaff> &staff)
{
    // Only the row id is compared, so new values of the same row are stored without a signal. A
    // missing user, before or after, counts as a change.
    const bool changed = !staff || !m_selfUserStaff || staff->rowID != m_selfUserStaff->rowID;
    m_selfUserStaff = staff;
    if (changed)
        emit stateChanged();
}

void PermissionsEditorViewController::setSelfIsSuperuser(bool superuser)
{
    m_selfIsSuperuser = superuser;
    emit stateChanged();
}

// An empty result covers three cases: the row is not read yet, there is no such row, or the row
// carries no record. The methods built on this one treat them alike.
std::optional<CorvanStaff> PermissionsEditorViewController::fetchedStaff() const
{
    const auto rows = m_staffQuery.rows();
    if (!rows || rows->isEmpty() || !rows->last()->staff())
        return std::nullopt;
    return rows->last()->staff();
}

bool PermissionsEditorViewController::isSelfStaff() const
{
    // The answer is false as long as the row has not been read, so false alone gives no right to
    // edit; canEdit and mayEditStaffRow also ask for a fetched row.
    const std::optional<CorvanStaff> fetched = fetchedStaff();
    return fetched && fetched->rowID && m_selfUserStaff && m_selfUserStaff->rowID
           && *fetched->rowID == *m_selfUserStaff->rowID;
}

std::optional<QList<CorvanStaff>> PermissionsEditorViewController::administratorStaff() const
{
    // No list and an empty list differ: the first means not read yet, the second that nobody but
    // row 1 administers. updateView offers the administrator button for the second alone.
    const auto rows = m_allStaffQuery.rows();
    if (!rows)
        return std::nullopt;
    QList<CorvanStaff> administrators;
    for (const auto &row : *rows) {
        // If row 1 is an administrator and row 4 is not, the list stays empty; if row 7 is one
        // too, it holds just row 7. A missing flag counts as 0.
        if (row->isAdministrator.value_or(0) != 0 && row->staff.rowID != 1)
            administrators << row->staff;
    }
    return administrators;
}

bool PermissionsEditorViewController::canEdit() const
{
    // Stricter than mayEditStaffRow: a doctor's permission list is locked, but his label and flags
    // stay open, so that an administrator can still clear the doctor flag.
    const std::optional<CorvanStaff> fetched = fetchedStaff();
    return fetched && m_selfUserStaff && !fetched->isDoctor.value_or(false) && !isSelfStaff()
           && m_selfIsSuperuser;
}

bool PermissionsEditorViewController::mayEditStaffRow() const
{
    return fetchedStaff() && fetchedStaff()->rowID && m_selfIsSuperuser && !isSelfStaff();
}

QString PermissionsEditorViewController::cannotEditString() const
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!strings)
        return {};
    // The missing right is tested first, so a user without it who selects his own row reads the
    // superuser message. With neither reason the text is empty.
    if (!m_selfIsSuperuser)
        return strings->onlySuperusersCanEditPermissionsOnOtherUsersAlert();
    return isSelfStaff() ? strings->youCannotEditPermissionsOnYourselfAlert() : QString();
}

QString PermissionsEditorViewController::currentUserString() const
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    const std::optional<CorvanStaff> fetched = fetchedStaff();
    if (!strings)
        return {};
    if (!fetched || !fetched->userName)
        return strings->noStaffSelectedLabel();
    // With "Edit" as the edit label, row id 7 and user name "jdoe" the title reads "Edit KR7:
    // jdoe". A missing row id shows as 0.
    return PlaceholderFormatter::format(
        QStringLiteral("%@ KR%@: %@"),
        {strings->editLabel(), QString::number(fetched->rowID.value_or(0)), *fetched->userName});
}

QColor PermissionsEditorViewController::currentUserStringColor() const
{
    return fetchedStaff() ? QColor() : CorvanColors::corvanInactiveChartLabelColor();
}

std::optional<QString> PermissionsEditorViewController::staffLabel() const
{
    const std::optional<CorvanStaff> fetched = fetchedStaff();
    return fetched ? fetched->label : std::nullopt;
}

int PermissionsEditorViewController::isDoctorValue() const
{
    const std::optional<CorvanStaff> fetched = fetchedStaff();
    return fetched && fetched->isDoctor.value_or(false) ? 1 : 0;
}

// Gives 0 for an inactive staff member, for a missing flag and for no row at all; a caller that
// must tell these apart asks fetchedStaff as well.
int PermissionsEditorViewController::isActiveValue() const
{
    const std::optional<CorvanStaff> fetched = fetchedStaff();
    return fetched && fetched->isActive.value_or(false) ? 1 : 0;
}

// The common write path of the label and the doctor flag. The rights are tested again here, since
// they may have changed after the controls were enabled, and true means that the stored row holds
// the wanted values.
bool PermissionsEditorViewController::writeFetchedStaff(const CorvanStaff &changed)
{
    const std::optional<CorvanStaff> fetched = fetchedStaff();
    CorvanQueries *queries = queriesInstance();
    if (!fetched || !queries || !mayEditStaffRow()) {
        failAndReload();
        return false;
    }
    // Leaving the label field with its old text ends here: no write is made, and the call counts
    // as a success.
    if (changed == *fetched)
        return true;
    if (!queries->updateExistingStaff(*fetched, changed)) {
        failAndReload();
        return false;
    }
    return true;
}

bool PermissionsEditorViewController::setStaffLabel(const std::optional<QString> &label)
{
    const std::optional<CorvanStaff> fetched = fetchedStaff();
    // An emptied field keeps the stored label.
    if (!fetched || !label) {
        updateFields();
        return true;
    }
    // The change is made on a copy, so that the fetched record remains as the old value which
    // updateExistingStaff gets beside the new one.
    CorvanStaff changed = *fetched;
    changed.label = label;
    return writeFetchedStaff(changed);
}

bool PermissionsEditorViewController::setIsDoctorValue(const QVariant &value)
{
    const std::optional<CorvanStaff> fetched = fetchedStaff();
    if (!fetched)
        return false;
    CorvanStaff changed = *fetched;
    // An invalid variant counts as false, just as 0 does.
    changed.isDoctor = value.isValid() && value.toBool();
    return writeFetchedStaff(changed);
}

bool PermissionsEditorViewController::setIsActiveValue(const QVariant &value)
{
    const std::optional<CorvanStaff> fetched = fetchedStaff();
    // The flag and the login's right to log in change together, and only
    // an administrator's change of another staff member is made.
    if (!fetched || !mayEditStaffRow()
        || !KRUserDefaultsManager::sharedInstance()->setStaff(*fetched, value.isValid() && value.toBool())) {
        failAndReload();
        return false;
    }
    return true;
}

bool PermissionsEditorViewController::makeSelfUserAdministrator()
{
    // The grant joins two row ids, the user's and the administrator permission's. If either is
    // missing, for example because the permission query has not delivered yet, nothing is sent and
    // the call ends like a refusal.
    const auto rows = m_superuserPermissionQuery.rows();
    CorvanQueries *queries = queriesInstance();
    if (!rows || rows->isEmpty() || !rows->last()->permission() || !rows->last()->permission()->rowID
        || !m_selfUserStaff || !m_selfUserStaff->rowID || !queries) {
        failAndReload();
        return false;
    }
    CorvanStaffPermission grant;
    grant.staffID = m_selfUserStaff->rowID;
    grant.permissionID = rows->last()->permission()->rowID;
    // The server grants it only while nobody holds the permission, and to
    // one workstation of several that try at once.
    if (!queries->insertRowForStaffPermission(grant)) {
        failAndReload();
        return false;
    }
    return true;
}

void PermissionsEditorViewController::failAndReload()
{
    ExecutionErrorAlert::run();
    // The controls show the stored values again.
    setCurrentStaff(m_currentStaff);
    updateFields();
}

void PermissionsEditorViewController::updateView()
{
    // The stack is made in loadView; before that there is nothing to choose from.
    if (!m_stack)
        return;
    QWidget *chosen = m_editingView;
    if (isSelfStaff() || !m_selfIsSuperuser)
        chosen = m_cannotEditView;
    // An office where nobody but the built-in account administers: its
    // first administrator is made before anybody hands out permissions (the
    // server lets every staff member be a superuser until then).
    const std::optional<QList<CorvanStaff>> administrators = administratorStaff();
    // Tested last, so that it wins over cannotEditView: a user without rights must still reach the
    // button. A list not read yet changes nothing.
    if (administrators && administrators->isEmpty())
        chosen = m_noAdministratorsView;
    if (m_stack->currentWidget() != chosen)
        m_stack->setCurrentWidget(chosen);
    updateFields();
}

QWidget *PermissionsEditorViewController::shownView() const
{
    return m_stack ? m_stack->currentWidget() : nullptr;
}

void PermissionsEditorViewController::retranslate()
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    // The language can be set before the widgets exist; setUp calls this method again later.
    if (!strings || !m_labelCaption)
        return;
    m_labelCaption->setText(strings->labelLabel());
    m_doctorBox->setText(strings->doctorLabel());
    m_inactiveBox->setText(strings->inactive());
    m_noAdministratorsLabel->setText(
        strings->noAdminstratorsMakeYourselfAnAdministratorByClickingButtonAlert());
    m_makeAdministratorButton->setText(strings->ok());
    updateFields();
}

bool PermissionsEditorViewController::eventFilter(QObject *watched, QEvent *event)
{
    // Only the root view is watched. updateFields sets the palette of the label, a child, so the
    // refill does not bring this filter back into itself.
    if (watched == view()
        && (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange))
        updateFields();
    return KRViewController::eventFilter(watched, event);
}

void PermissionsEditorViewController::updateFields()
{
    if (!m_labelField)
        return;
    const std::optional<CorvanStaff> fetched = fetchedStaff();
    m_currentUserLabel->setText(currentUserString());
    // Without a colour of its own the label takes its window's palette,
    // dark or light.
    QPalette palette;
    if (const QColor color = currentUserStringColor(); color.isValid())
        palette.setColor(QPalette::WindowText, color);
    m_currentUserLabel->setPalette(palette);
    // A query result may arrive while the user is typing; his text is left alone as long as the
    // field has the focus.
    if (!m_labelField->hasFocus())
        m_labelField->setText(staffLabel().value_or(QString()));
    m_doctorBox->setChecked(isDoctorValue() != 0);
    // isActiveValue is 0 without a row too, so the row is asked for first; otherwise the box would
    // be ticked with nobody selected.
    m_inactiveBox->setChecked(fetched && isActiveValue() == 0);
    const bool editable = mayEditStaffRow();
    m_labelField->setEnabled(editable);
    m_doctorBox->setEnabled(editable);
    m_inactiveBox->setEnabled(editable);
    m_cannotEditLabel->setText(cannotEditString());
    // Until the row has been read the table gets the record that was selected, whose row id is
    // enough to start its query. The fetched record with the same id then changes the table's
    // titles without a new query.
    m_permissionsTable->setCurrentStaff(fetched ? fetched : m_currentStaff);
    m_permissionsTable->setPermissionsEditable(canEdit());
}
