#include "shell/StaffPermissionsEditorViewController.h"

#include "contacts/PersonSmallContactViewController.h"

#include "records/CorvanStaff.h"
#include "shell/PermissionsEditorViewController.h"
#include "shell/StaffListTableViewController.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QSizePolicy>
#include <QSplitter>
#include <QVBoxLayout>

StaffPermissionsEditorViewController::StaffPermissionsEditorViewController(QObject *parent)
    : KRViewController(parent)
{ }

StaffPermissionsEditorViewController::~StaffPermissionsEditorViewController() = default;

void StaffPermissionsEditorViewController::loadView()
{
    QWidget *root = view();
    root->setObjectName(QStringLiteral("StaffPermissionsEditorViewController"));
    auto *layout = new QHBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *splitter = new QSplitter(Qt::Horizontal, root);
    layout->addWidget(splitter);

    m_staffList = create<StaffListTableViewController>(this);
    m_staffList->setShowOnlyActiveStaff(false);
    m_staffList->setShowOnlyDoctors(false);
    m_staffList->setShowAddButton(true);
    m_staffList->sortButton()->selectItemWithSortingKey(QStringLiteral("isInactive"));
    // The list is at least as wide as its bar needs, with room to type a
    // name: a fixed least width let the splitter squeeze the bar's sort and
    // US insurance buttons until their titles were cut. The splitter follows
    // the bar's least width as its buttons show and hide.
    if (QLineEdit *search = m_staffList->searchField())
        search->setMinimumWidth(80);
    splitter->addWidget(m_staffList->view());

    auto *right = new QWidget(splitter);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);
    // The selected member's contact, without the person picker: the staff
    // list chooses whom it shows.
    m_contactHeader = create<PersonSmallContactViewController>(this);
    m_contactHeader->setShowPersonPickerButton(false);
    m_contactHeader->view()->setObjectName(QStringLiteral("headerViewSpace"));
    // As tall as its rows, which grow with the contact's details.
    m_contactHeader->view()->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    rightLayout->addWidget(m_contactHeader->view());
    m_editor = create<PermissionsEditorViewController>(this);
    rightLayout->addWidget(m_editor->view(), 1);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 1);

    connect(m_staffList, &StaffListTableViewController::selectedStaffChanged, this,
            &StaffPermissionsEditorViewController::selectionChanged);
    connect(m_staffList, &KRTableViewController::itemsChanged, this,
            &StaffPermissionsEditorViewController::selectionChanged);
    selectionChanged();
}

std::optional<CorvanPerson> StaffPermissionsEditorViewController::currentPerson() const
{
    const std::optional<CorvanStaff> staff = m_staffList ? m_staffList->selectedStaff() : std::nullopt;
    if (!staff || !staff->rowID)
        return std::nullopt;
    CorvanPerson person;
    person.rowID = staff->rowID;
    return person;
}

void StaffPermissionsEditorViewController::selectionChanged()
{
    const std::optional<CorvanStaff> staff = m_staffList->selectedStaff();
    if (!staff || !m_editor->currentStaff() || staff->rowID != m_editor->currentStaff()->rowID)
        m_editor->setCurrentStaff(staff);
    const std::optional<CorvanPerson> person = currentPerson();
    const auto *shown = dynamic_cast<const CorvanPerson *>(m_contactHeader->currentContact());
    if (!person)
        m_contactHeader->setCurrentContact(nullptr);
    else if (!shown || shown->rowID != person->rowID)
        m_contactHeader->setCurrentContact(&*person);
}
