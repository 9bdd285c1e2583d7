#include "uicontrols/StaffPickerButton.h"

#include "access/CorvanQueries.h"
#include "text/LocalizedStrings.h"
#include "ui/StaffPicking.h"

#include <QPointer>

StaffPickerButton::StaffPickerButton(QWidget *parent)
    : RecordPickerButton(parent)
{ }

void StaffPickerButton::clearChoice()
{
    setCurrentStaffRowID(std::nullopt);
    emit currentStaffRowIDChanged();
}

void StaffPickerButton::setCurrentStaffRowID(std::optional<qint64> rowID)
{
    m_currentStaffRowID = rowID;
    CorvanQueries *queries = queriesInstance();
    if (rowID && queries) {
        m_viewQuery = queries->typedStaffWithRowID(qint32(*rowID), false);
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
    QPointer<StaffPickerButton> self(this);
    StaffPicking::pick(
        anchor, m_currentStaffRowID, options, [self](const std::optional<CorvanStaff> &chosen) {
            if (!self)
                return;
            self->setCurrentStaffRowID(chosen && chosen->rowID ? std::optional<qint64>(*chosen->rowID)
                                                               : std::nullopt);
            emit self->currentStaffRowIDChanged();
        });
}
