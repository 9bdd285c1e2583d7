/*
 * Keeps a chosen row ID and a query that reads its staff row; the title is computed from the
 * query's latest rows. A choice from the picker and a renewed reading both pass through
 * setCurrentStaffRowID, but only the picker's answer emits currentStaffRowIDChanged.
 */
#include "uicontrols/StaffPickerButton.h"

#include "access/CorvanQueries.h"
#include "text/LocalizedStrings.h"
#include "ui/StaffPicking.h"

#include <QPointer>

StaffPickerButton::StaffPickerButton(QWidget *parent)
    : RecordPickerButton(parent)
{ }

// A choice cleared for another server's data is no choice of the user's: the
// hosts write the chosen row into the record they edit (a person's doctor, a
// charge's staff), so they are not told.
void StaffPickerButton::clearChoice()
{
    setCurrentStaffRowID(std::nullopt);
}

void StaffPickerButton::setCurrentStaffRowID(std::optional<qint64> rowID)
{
    // There is no early return for an unchanged ID: readChoiceAgain passes the current one just to
    // get a new query.
    m_currentStaffRowID = rowID;
    CorvanQueries *queries = queriesInstance();
    if (rowID && queries) {
        m_viewQuery = queries->typedStaffWithRowID(qint32(*rowID), false);
        // Connected before start, so that the first result is not missed.
        m_viewQuery.onUpdate(this, [this](const auto &, const QDError &) {
            updateTitle();
            emit currentStaffChanged();
        });
        m_viewQuery.start();
    } else {
        // An empty query drops the former row; otherwise currentStaff would still return the
        // previous staff member.
        m_viewQuery = QDTypedQuery<CorvanStaffResult>();
    }
    updateTitle();
    emit currentStaffChanged();
}

std::optional<CorvanStaff> StaffPickerButton::currentStaff() const
{
    const auto rows = m_viewQuery.rows();
    // None before the first reading, for an empty result, or when the row yields no staff.
    if (!rows || rows->isEmpty() || !rows->last()->staff())
        return std::nullopt;
    return rows->last()->staff();
}

void StaffPickerButton::setShowsTitle(bool shows)
{
    m_showsTitle = shows;
    updateTitle();
}

QString StaffPickerButton::currentButtonTitle() const
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!strings || !m_showsTitle)
        return {};
    const std::optional<CorvanStaff> staff = currentStaff();
    if (!staff)
        return strings->selectStaffTitle();
    if (!staff->label || staff->label->isEmpty())
        return strings->nameNotSet();
    return *staff->label;
}

void StaffPickerButton::openPicker(QWidget *anchor)
{
    StaffPicking::Options options;
    options.onlyDoctors = m_showOnlyDoctors;
    options.onlyActiveStaff = m_showOnlyActiveStaff;
    options.canSelectNilValue = canSelectNilValue();
    options.canCancelValue = canCancelValue();
    // The answer comes through a callback, by which time the button may be gone.
    QPointer<StaffPickerButton> self(this);
    StaffPicking::pick(
        anchor, m_currentStaffRowID, options, [self](const std::optional<CorvanStaff> &chosen) {
            if (!self)
                return;
            // Row ID 7 becomes the value 7; no staff, or staff without a row ID, clears it. The
            // value is stored before the signal, so listeners read the new one.
            self->setCurrentStaffRowID(chosen && chosen->rowID ? std::optional<qint64>(*chosen->rowID)
                                                               : std::nullopt);
            emit self->currentStaffRowIDChanged();
        });
}
