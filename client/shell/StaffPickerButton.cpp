/*
 * Shows the label of one chosen staff member and lets the user pick another from a popover. The
 * row ID is the state: setting it starts a query, and the query's updates refresh the title. An
 * accepted choice returns through the same setter. currentStaffRowIDChanged is sent after such a
 * choice and after an abort, not by the setter itself.
 */
#include "shell/StaffPickerButton.h"

#include "access/CorvanQueries.h"
#include "shell/StaffPickerViewController.h"
#include "text/LocalizedStrings.h"

StaffPickerButton::StaffPickerButton(QWidget *parent)
    : MobileButton(parent)
{ }

StaffPickerButton::~StaffPickerButton()
{
    // The popover is created without a parent, so the button has to delete it. The pointer is null
    // if it was never opened, which delete accepts.
    delete m_popover.data();
}

void StaffPickerButton::setUp()
{
    // A second pass would connect the click again, and one click would then open the popover
    // twice.
    if (isSetUp())
        return;
    connect(this, &QPushButton::clicked, this, [this] { showStaffPickerPopover(this); });
    MobileButton::setUp();
    updateTitle();
}

void StaffPickerButton::resetActiveQueries()
{
    MobileButton::resetActiveQueries();
    // Setting the same row ID again builds a fresh query from the queries instance of this moment.
    setCurrentStaffRowID(m_currentStaffRowID);
}

void StaffPickerButton::abortActiveQueries()
{
    MobileButton::abortActiveQueries();
    // Another server's staff member of the same row ID is somebody else.
    setCurrentStaffRowID(std::nullopt);
    emit currentStaffRowIDChanged();
}

void StaffPickerButton::setCurrentLanguageCode(const QString &languageCode)
{
    MobileButton::setCurrentLanguageCode(languageCode);
    updateTitle();
}

void StaffPickerButton::setCurrentStaffRowID(std::optional<qint64> rowID)
{
    m_currentStaffRowID = rowID;
    CorvanQueries *queries = queriesInstance();
    if (rowID && queries) {
        m_viewQuery = queries->typedStaffWithRowID(qint32(*rowID), false);
        // The handler is attached before the start, so no update can arrive unheard.
        m_viewQuery.onUpdate(this, [this](const auto &, const QDError &) { updateTitle(); });
        m_viewQuery.start();
    } else {
        m_viewQuery = QDTypedQuery<CorvanStaffResult>();
    }
    updateTitle();
}

std::optional<CorvanStaff> StaffPickerButton::currentStaff() const
{
    const auto rows = m_viewQuery.rows();
    if (!rows || rows->isEmpty() || !rows->last()->staff())
        return std::nullopt;
    return rows->last()->staff();
}

QString StaffPickerButton::currentButtonTitle() const
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!strings)
        return {};
    const std::optional<CorvanStaff> staff = currentStaff();
    // No staff member covers both no choice and a query that has no row yet. A row without a label
    // reads as a missing name instead; the user name is not used here.
    if (!staff)
        return strings->selectStaffTitle();
    if (!staff->label || staff->label->isEmpty())
        return strings->nameNotSet();
    return *staff->label;
}

void StaffPickerButton::updateTitle()
{
    const QString title = currentButtonTitle();
    // The signal marks a real change only: query updates that leave the label the same stay
    // silent.
    if (text() == title)
        return;
    setText(title);
    emit currentButtonTitleChanged();
}

void StaffPickerButton::showStaffPickerPopover(QObject *sender)
{
    auto *anchor = qobject_cast<QWidget *>(sender);
    if (!anchor)
        return;
    if (!m_popover)
        m_popover = new StaffPickerPopoverController;
    StaffPickerViewController *picker = m_popover->staffPickerViewController();
    // The popover is reused, so the button's settings are copied into the picker at each opening;
    // a setting changed in between takes effect at the next one.
    picker->setShowOnlyDoctors(m_showOnlyDoctors);
    picker->setShowOnlyActiveStaff(m_showOnlyActiveStaff);
    picker->setCanSelectNilValue(m_canSelectNilValue);
    picker->setCanCancelValue(m_canCancelValue);
    m_popover->selectItemWithRowID(m_currentStaffRowID);
    QPointer<StaffPickerButton> self(this);
    m_popover->popInAttachedToCenterOfView(anchor, [self](int code) {
        // The button may be gone when the popover closes, hence the guarded pointer. Code 0 leaves
        // the current staff member alone and sends no signal, while accepting without a staff
        // member sets none.
        if (!self || code == 0 || !self->m_popover)
            return;
        const std::optional<CorvanStaff> chosen = self->m_popover->selectedStaff();
        self->setCurrentStaffRowID(chosen && chosen->rowID ? std::optional<qint64>(*chosen->rowID)
                                                           : std::nullopt);
        emit self->currentStaffRowIDChanged();
    });
}
