#include "contacts/KRPersonViewPanelController.h"

#include "contacts/ContactEditorViewController.h"
#include "contacts/KRPersonViewController.h"
#include "records/CorvanContact.h"
#include "text/LocalizedStrings.h"
#include "ui/Window.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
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
    // A card opened for typing before its contact arrived: the first field
    // takes the caret once the contact shows, unless the person is already
    // typing in one of its fields (a button that took the focus meanwhile
    // does not count).
    connect(
        m_personViewController->contactEditorViewController(),
        &ContactEditorViewController::fetchedContactChanged, this,
        [this] {
            QWidget *first = m_personViewController->firstEditingField();
            QWidget *focus = window()->focusWidget();
            const bool typing = focus && m_personViewController->view()->isAncestorOf(focus)
                                && (qobject_cast<QLineEdit *>(focus) || qobject_cast<QTextEdit *>(focus)
                                    || qobject_cast<QPlainTextEdit *>(focus));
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
                                                  CompletionBlock block)
{
    auto *card = sharedInstance<KRPersonViewPanelController>();
    card->window();
    card->resetPanel();
    card->setCurrentContact(contact);
    card->setEditing(true);
    card->runSheetForWindow(window, std::move(block));
}

void KRPersonViewPanelController::resetPanel()
{
    KRWindowController::resetPanel();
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
