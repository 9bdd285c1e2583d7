#include "uicontrols/StaffPickerButton.h"

#include "access/CorvanQueries.h"
#include "text/LocalizedStrings.h"
#include "ui/StaffPicking.h"

#include <QPointer>

StaffPickerButton::StaffPickerButton(QWidget *parent)
    : MobileButton(parent)
{ }

void StaffPickerButton::setUp()
{
    if (isSetUp())
        return;
    connect(this, &QPushButton::clicked, this, [this] { showStaffPickerPopover(this); });
    MobileButton::setUp();
    updateTitle();
}

void StaffPickerButton::resetActiveQueries()
{
    MobileButton::resetActiveQueries();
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

void StaffPickerButton::updateTitle()
{
    const QString title = currentButtonTitle();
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
    StaffPicking::Options options;
    options.onlyDoctors = m_showOnlyDoctors;
    options.onlyActiveStaff = m_showOnlyActiveStaff;
    options.canSelectNilValue = m_canSelectNilValue;
    options.canCancelValue = m_canCancelValue;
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
