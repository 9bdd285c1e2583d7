/*
 * Puts a staff list into the general list picker and adds acceptance by keyboard. loadView creates
 * the list and watches its table, and eventFilter turns Return there into accept(). The two filter
 * settings are stored in the list itself, so they read false and cannot be set until the view is
 * loaded.
 */
#include "shell/StaffPickerViewController.h"

#include "shell/StaffListTableViewController.h"
#include "uilists/KRTableView.h"

#include <QKeyEvent>

StaffPickerViewController::StaffPickerViewController(QObject *parent)
    : KRListPickerViewController(parent)
{ }

StaffPickerViewController::~StaffPickerViewController() = default;

void StaffPickerViewController::loadView()
{
    m_staffList = create<StaffListTableViewController>(this);
    m_staffList->setShowAddButton(false);
    // A name is what a person picks by; the logins are the staff screen's.
    m_staffList->setShowsUsernames(false);
    loadPickerView(m_staffList, QStringLiteral("StaffPickerViewController"), QSize(300, 380));
    // Return takes the selected member, as a double click does.
    m_staffList->tableView()->installEventFilter(this);
}

bool StaffPickerViewController::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses on the table itself are considered; other events go to the base class.
    if (m_staffList && watched == m_staffList->tableView() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Key_Enter is the keypad's key. Without a selected staff member the key is passed on, so
        // Return cannot accept an empty choice.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && selectedStaff()) {
            accept(m_staffList->view());
            // Returning true ends the event here, so the table does not handle the same key as
            // well.
            return true;
        }
    }
    return KRListPickerViewController::eventFilter(watched, event);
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
