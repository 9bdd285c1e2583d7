#include "contacts/KRPersonViewPanelController.h"

#include "contacts/ContactEditorViewController.h"
#include "contacts/KRPersonViewController.h"
#include "records/CorvanContact.h"
#include "text/LocalizedStrings.h"
#include "ui/Window.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include <utility>

KRPersonViewPanelController::KRPersonViewPanelController(QObject *parent)
    : KRWindowController(parent)
{ }

KRPersonViewPanelController::~KRPersonViewPanelController() = default;

void KRPersonViewPanelController::setUp()
{
    KRWindowController::setUp();
    // Every way of closing saves first.
    window()->setCloseHandler([this](int code) { closeAfterSaving(code); });
}

void KRPersonViewPanelController::loadWindow()
{
    Window *panel = window();
    panel->resize(560, 620);
    auto *layout = new QVBoxLayout(panel);
    m_personViewController = create<KRPersonViewController>(this);
    layout->addWidget(m_personViewController->view(), 1);
    // Both buttons close through the window, and so save first.
    addSheetButtons(layout);
    // The card follows the panel's edit state; a failed save keeps it
    // editing, and so the panel.
    connect(m_personViewController, &KRPersonViewController::editingChanged, this, [this] {
        const bool editing = m_personViewController->editing();
        if (editing == m_editing)
            return;
        m_editing = editing;
        emit editingChanged();
    });
    setEditing(false);
    // A card opened for typing before its contact arrived: the field asked
    // for (else the first field) takes the caret once the contact and its
    // rows show, unless the person is already at work in the form or in one
    // of the card's fields (a button of the card or the sheet that took the
    // focus meanwhile does not count).
    connect(
        m_personViewController, &KRPersonViewController::editingFieldsChanged, this,
        [this] {
            if (applyFocus())
                return;
            QWidget *first = m_personViewController->firstEditingField();
            QWidget *focus = window()->focusWidget();
            QWidget *form = m_personViewController->contactEditorViewController()->view();
            const bool typing =
                focus
                && (form->isAncestorOf(focus)
                    || (m_personViewController->view()->isAncestorOf(focus)
                        && (qobject_cast<QLineEdit *>(focus) || qobject_cast<QTextEdit *>(focus)
                            || qobject_cast<QPlainTextEdit *>(focus))));
            if (window()->isVisible() && m_personViewController->editing() && first->isVisible() && !typing)
                first->setFocus(Qt::OtherFocusReason);
        },
        Qt::QueuedConnection);
}

const CorvanContact *KRPersonViewPanelController::currentContact() const
{
    return m_personViewController->currentContact();
}

void KRPersonViewPanelController::setCurrentContact(const CorvanContact *contact)
{
    m_personViewController->setCurrentContact(contact);
}

void KRPersonViewPanelController::setEditing(bool editing)
{
    m_personViewController->setEditing(editing);
    const bool now = m_personViewController->editing();
    // Opened for editing, the card takes what is typed in its first field.
    window()->setInitialFocusWidget(now ? m_personViewController->firstEditingField() : nullptr);
    if (now == m_editing)
        return;
    m_editing = now;
    emit editingChanged();
}

void KRPersonViewPanelController::runEditingSheet(QWidget *window, const CorvanContact *contact,
                                                  CompletionBlock block, const ContactCardFocus &focus)
{
    auto *card = sharedInstance<KRPersonViewPanelController>();
    card->window();
    card->resetPanel();
    card->setCurrentContact(contact);
    card->setEditing(true);
    card->m_focus = focus;
    card->runSheetForWindow(window, std::move(block));
    // A contact shown already (read before the sheet opened) sends no
    // delivery to wait for.
    card->applyFocus();
}

bool KRPersonViewPanelController::applyFocus()
{
    if (m_focus.target == ContactCardFocus::FirstField)
        return false;
    // Placed once and still there: the user's caret is his own. A new
    // delivery that rebuilt the card took the field away: place it again.
    if (m_focusedField)
        return true;
    if (!window()->isVisible() || !m_personViewController->fetchedContact())
        return true; // the contact is on its way
    m_focusedField = m_personViewController->focusOn(m_focus);
    return m_focusedField;
}

void KRPersonViewPanelController::resetPanel()
{
    KRWindowController::resetPanel();
    m_focus = ContactCardFocus();
    m_focusedField = nullptr;
    if (!m_personViewController)
        return;
    m_personViewController->setCurrentContact(nullptr);
    m_personViewController->setSelectedSegmentTag(0);
}

void KRPersonViewPanelController::refreshInterface()
{
    KRWindowController::refreshInterface();
    if (!m_personViewController || !currentContact())
        return;
    const std::unique_ptr<CorvanContact> contact = currentContact()->copy();
    setCurrentContact(contact.get());
}

void KRPersonViewPanelController::closeAfterSaving(int code)
{
    if (m_personViewController->editing()) {
        m_personViewController->setEditing(false);
        if (m_personViewController->editing())
            return;
    }
    closeWithCode(code);
}
