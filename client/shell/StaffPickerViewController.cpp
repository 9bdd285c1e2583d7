#include "shell/StaffPickerViewController.h"

#include "shell/StaffListTableViewController.h"

StaffPickerViewController::StaffPickerViewController(QObject *parent)
    : KRListPickerViewController(parent)
{ }

StaffPickerViewController::~StaffPickerViewController() = default;

void StaffPickerViewController::loadView()
{
    m_staffList = create<StaffListTableViewController>(this);
    m_staffList->setShowAddButton(false);
    loadPickerView(m_staffList, QStringLiteral("StaffPickerViewController"), QSize(300, 380));
}

bool StaffPickerViewController::showOnlyDoctors() const
{
    return m_staffList && m_staffList->showOnlyDoctors();
}

void StaffPickerViewController::setShowOnlyDoctors(bool only)
{
    if (m_staffList)
        m_staffList->setShowOnlyDoctors(only);
}

bool StaffPickerViewController::showOnlyActiveStaff() const
{
    return m_staffList && m_staffList->showOnlyActiveStaff();
}

void StaffPickerViewController::setShowOnlyActiveStaff(bool only)
{
    if (m_staffList)
        m_staffList->setShowOnlyActiveStaff(only);
}

std::optional<CorvanStaff> StaffPickerViewController::selectedStaff() const
{
    return m_staffList ? m_staffList->selectedStaff() : std::nullopt;
}
