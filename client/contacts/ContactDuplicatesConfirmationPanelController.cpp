/*
 * Asks a modal question around a duplicates list. loadWindow builds the message, list and buttons;
 * showModalPanelWithCorvanContact fills the list and blocks until the panel closes; the two
 * selection getters then tell the caller which listed contact was chosen.
 */
#include "contacts/ContactDuplicatesConfirmationPanelController.h"

#include "contacts/ContactDuplicatesTableViewController.h"
#include "contacts/ContactPanelForm.h"
#include "text/LocalizedStrings.h"
#include "ui/Window.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ContactDuplicatesConfirmationPanelController::ContactDuplicatesConfirmationPanelController(QObject *parent)
    : KRWindowController(parent)
{ }

ContactDuplicatesConfirmationPanelController::~ContactDuplicatesConfirmationPanelController() = default;

void ContactDuplicatesConfirmationPanelController::loadWindow()
{
    Window *panel = window();
    panel->setObjectName(QStringLiteral("ContactDuplicatesConfirmationPanelController"));
    panel->resize(520, 360);
    // The title line carries the message, the list takes the form's place.
    const ContactPanelForm form = ContactPanelForm::build(panel);
    m_messageLabel = form.titleLabel;
    m_messageLabel->setWordWrap(true);
    m_list = create<ContactDuplicatesTableViewController>(this);
    // Second place in the layout, with a stretch of 1 so that the list shares in extra height.
    form.layout->insertWidget(1, m_list->view(), 1);
    addSheetButtons(form.layout, {}, "continueString");
    // A double-click keeps the listed contact.
    connect(m_list, &KRTableViewController::controllerTableViewDoubleClicked, this,
            &KRWindowController::cancel);
}

void ContactDuplicatesConfirmationPanelController::setUp()
{
    if (isSetUp())
        return;
    KRWindowController::setUp();
    retranslate();
}

void ContactDuplicatesConfirmationPanelController::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    retranslate();
}

void ContactDuplicatesConfirmationPanelController::retranslate()
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    // The accept button serves as the sign that the window has been built; the message label is
    // null until loadWindow has run.
    if (!strings || !acceptButton())
        return;
    window()->setWindowTitle(strings->personPossibleDuplicatesTitle());
    m_messageLabel->setText(strings->personPossibleDuplicatesLabel());
}

bool ContactDuplicatesConfirmationPanelController::showModalPanelWithCorvanContact(
    const CorvanContact *contact, int *returnCode)
{
    // A call during a run is refused before the list is touched, so the open panel keeps its
    // contact.
    if (!contact || isModalPanel())
        return false;
    // The list exists from loadWindow on. It is filled first because runModal does not return
    // until the panel closes.
    m_list->setCurrentContact(contact);
    const int code = runModal();
    if (returnCode)
        *returnCode = code;
    return true;
}

std::shared_ptr<const CorvanContact> ContactDuplicatesConfirmationPanelController::selectedContact() const
{
    // Null before the list has been created, just as without a selected row.
    return m_list ? m_list->selectedContact() : nullptr;
}

std::shared_ptr<const CorvanContact> ContactDuplicatesConfirmationPanelController::selectedPerson() const
{
    return m_list ? m_list->selectedPerson() : nullptr;
}
