/*
 * Lets the user pick one person in a sheet built around an embedded, searchable list. The list
 * keeps the search and the selection; the panel forwards both and turns a double-click into an
 * accept or a beep. pickPerson runs the shared instance, so one picker serves one caller after
 * another.
 */
#include "contacts/PersonPickerPanelController.h"

#include "contacts/PersonPickerTableViewController.h"
#include "text/LocalizedStrings.h"
#include "ui/Beeper.h"
#include "ui/KRViewController.h"
#include "ui/Window.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

QWidget *PersonPickerPanelController::pickerHolder() const
{
    return m_pickerHolder;
}

PersonPickerPanelController::PersonPickerPanelController(QObject *parent)
    : KRWindowController(parent)
{ }

PersonPickerTableViewController *PersonPickerPanelController::personPickerTableViewController() const
{
    return m_list;
}

PersonPickerPanelController::~PersonPickerPanelController()
{
    // The list is cut off from this panel first, so that no signal sent during its deletion
    // reaches a panel that is already being destroyed.
    if (m_list)
        disconnect(m_list, nullptr, this, nullptr);
    deleteEmbeddedViewController(m_list);
}

void PersonPickerPanelController::loadWindow()
{
    Window *panel = window();
    panel->setObjectName(windowNibIdentifier());
    panel->resize(420, 480);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(12, 12, 12, 12);
    m_pickerHolder = new QWidget(panel);
    auto *holderLayout = new QVBoxLayout(m_pickerHolder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pickerHolder, 1);

    m_list = create<PersonPickerTableViewController>();
    holderLayout->addWidget(m_list->view());
    connect(m_list, &KRTableViewController::controllerTableViewDoubleClicked, this,
            &PersonPickerPanelController::controllerTableViewDoubleClicked);
    connect(m_list, &PersonPickerTableViewController::selectedPersonChanged, this,
            &PersonPickerPanelController::selectedPersonChanged);

    addSheetButtons(layout);
}

void PersonPickerPanelController::pickPerson(QWidget *window,
                                             std::function<void(const std::optional<CorvanPerson> &)> chosen)
{
    auto *picker = sharedInstance<PersonPickerPanelController>();
    picker->setSearchString(QString());
    // A cancelled sheet ends with 0 and makes no call at all. The selection is read when the sheet
    // ends, not when it is opened.
    picker->runSheetForWindow(window, [picker, chosen = std::move(chosen)](int code) {
        if (code && chosen)
            chosen(picker->selectedPerson());
    });
}

std::optional<CorvanPerson> PersonPickerPanelController::selectedPerson() const
{
    return m_list ? m_list->selectedPerson() : std::nullopt;
}

void PersonPickerPanelController::setSearchString(const QString &searchString)
{
    if (!m_list)
        return;
    m_list->setSearchString(searchString);
    if (QLineEdit *field = m_list->searchTextField())
        field->setFocus();
}

void PersonPickerPanelController::controllerTableViewDoubleClicked()
{
    // A double-click can come while no person is selected; accepting then would end the sheet with
    // nothing for the caller to read.
    if (selectedPerson())
        accept();
    else
        Beeper::shared().beep();
}
