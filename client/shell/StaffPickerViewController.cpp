#include "shell/StaffPickerViewController.h"

#include "shell/StaffListTableViewController.h"
#include "text/LocalizedStrings.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

StaffPickerViewController::StaffPickerViewController(QObject *parent)
    : KRViewController(parent)
{ }

StaffPickerViewController::~StaffPickerViewController() = default;

void StaffPickerViewController::loadView()
{
    QWidget *root = view();
    root->setObjectName(QStringLiteral("StaffPickerViewController"));
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->setSpacing(4);
    m_staffList = create<StaffListTableViewController>(this);
    m_staffList->setShowAddButton(false);
    layout->addWidget(m_staffList->view(), 1);

    const auto row = [root](QPushButton **button) {
        auto *holder = new QWidget(root);
        auto *rowLayout = new QHBoxLayout(holder);
        rowLayout->setContentsMargins(6, 0, 6, 0);
        *button = new QPushButton(holder);
        rowLayout->addWidget(*button);
        return holder;
    };
    m_nilValueView = row(&m_selectNoneButton);
    m_cancelView = row(&m_cancelButton);
    layout->addWidget(m_nilValueView);
    layout->addWidget(m_cancelView);
    connect(m_selectNoneButton, &QPushButton::clicked, this, &StaffPickerViewController::selectNonePressed);
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { cancel(m_cancelButton); });
    connect(m_staffList, &KRTableViewController::controllerTableViewDoubleClicked, this,
            [this] { accept(m_staffList->view()); });
    root->resize(300, 380);
    tileWithAnimation(false);
}

void StaffPickerViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRViewController::setCurrentLanguageCode(languageCode);
    retranslate();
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

void StaffPickerViewController::setCanSelectNilValue(bool can)
{
    m_canSelectNilValue = can;
    tileWithAnimation(false);
}

void StaffPickerViewController::setCanCancelValue(bool can)
{
    m_canCancelValue = can;
    tileWithAnimation(false);
}

std::optional<CorvanStaff> StaffPickerViewController::selectedStaff() const
{
    return m_staffList ? m_staffList->selectedStaff() : std::nullopt;
}

void StaffPickerViewController::selectNonePressed()
{
    m_staffList->selectItemsWithRowIDs({}, false);
    accept(m_selectNoneButton);
}

void StaffPickerViewController::tileWithAnimation(bool)
{
    // The rows that are not offered leave the layout, so the list takes
    // their room.
    if (!m_nilValueView)
        return;
    m_nilValueView->setVisible(m_canSelectNilValue);
    m_cancelView->setVisible(m_canCancelValue);
}

void StaffPickerViewController::retranslate()
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!strings || !m_selectNoneButton)
        return;
    m_selectNoneButton->setText(strings->selectNoneTitle());
    m_cancelButton->setText(strings->cancel());
}

StaffPickerPopoverController::StaffPickerPopoverController(QObject *parent)
    : KRPopoverController(parent)
{
    m_picker = create<StaffPickerViewController>(this);
    m_picker->staffListTableViewController()->setShowAddButton(false);
    setPopoverViewController(m_picker);
}

StaffPickerPopoverController::~StaffPickerPopoverController()
{
    setPopoverViewController(nullptr);
}

std::optional<CorvanStaff> StaffPickerPopoverController::selectedStaff() const
{
    return m_picker->selectedStaff();
}

void StaffPickerPopoverController::selectItemWithRowID(std::optional<qint64> rowID)
{
    m_picker->staffListTableViewController()->selectStaffWithRowID(rowID);
}
