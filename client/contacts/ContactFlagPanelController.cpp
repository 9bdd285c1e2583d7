/*
 * Edits a contact's flag and flag note in a panel, beneath a header pane showing the same contact.
 * A query on the contact's row fills two copies: the row as read, which is the baseline, and the
 * row as edited, which the controls write into. Saving compares the two and passes both to the
 * contact manager. Setting a contact drops both copies and starts a new query, so the controls
 * stay disabled until a row has arrived.
 */
#include "contacts/ContactFlagPanelController.h"

#include "contacts/ContactPermissions.h"
#include "contacts/PersonSmallContactViewController.h"
#include "interchange/KRContactManager.h"

#include "database/QDQuery.h"
#include "records/CorvanContact.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "ui/Window.h"
#include "uicontrols/KRPopUpButton.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Also stands in for a flag type that is null, so both select the same pop-up item.
constexpr qint64 NotFlagged = 0;

} // namespace

ContactFlagPanelController::ContactFlagPanelController(QObject *parent)
    : KRWindowController(parent)
{ }

ContactFlagPanelController::~ContactFlagPanelController() = default;

PersonSmallContactViewController *ContactFlagPanelController::headerPane() const
{
    return m_headerPane;
}

void ContactFlagPanelController::setUp()
{
    if (isSetUp())
        return;
    KRWindowController::setUp();
    // Has to follow the base set-up, because retranslate returns at once while the pop-up does not
    // exist.
    retranslate();
}

void ContactFlagPanelController::loadWindow()
{
    Window *panel = window();
    panel->setObjectName(QStringLiteral("ContactFlagPanelController"));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(20, 16, 20, 16);
    m_headerView = new QWidget(panel);
    m_headerView->setObjectName(QStringLiteral("headerView"));
    auto *header = new QVBoxLayout(m_headerView);
    header->setContentsMargins(0, 0, 0, 0);
    // The contact's header, as the patient's screens show it, and as tall
    // as its lines.
    m_headerPane = create<PersonSmallContactViewController>(this);
    m_headerPane->setShowPersonPickerButton(false);
    header->addWidget(m_headerPane->view());
    // A height of zero or less is ignored, so the header keeps the size it had.
    const auto fitHeader = [this] {
        const int height = int(m_headerPane->bestHeight());
        if (height > 0)
            m_headerView->setFixedHeight(height);
    };
    connect(m_headerPane, &ContactInfoViewController::bestHeightChanged, m_headerView, fitHeader);
    // The signal reports later changes only, so the present height is applied once by hand.
    fitHeader();
    // A contact may have been set before the window was loaded, when there was no pane to receive
    // it.
    m_headerPane->setCurrentContact(m_currentContact.get());
    layout->addWidget(m_headerView);

    // The label stands level with the flag pop-up, which is as tall as its
    // pictures.
    auto *flagRow = new QHBoxLayout;
    m_flagLabel = new QLabel(panel);
    m_flagButton = create<KRPopUpButton>(panel);
    m_flagButton->setObjectName(QStringLiteral("flagButton"));
    m_flagButton->setMinimumWidth(140);
    flagRow->addWidget(m_flagLabel, 0, Qt::AlignVCenter);
    flagRow->addWidget(m_flagButton, 1);
    layout->addLayout(flagRow);
    m_textField = new QPlainTextEdit(panel);
    m_textField->setObjectName(QStringLiteral("flagNote"));
    m_textField->setMinimumSize(320, 90);
    m_textField->installEventFilter(this);
    layout->addWidget(m_textField);
    addSheetButtons(layout, [this] { acceptPressed(); });

    // The activated signal comes from a person's choice and not from selecting in code, so
    // showEditedContact can set the item without coming back here. An item without a tag counts as
    // not flagged.
    connect(m_flagButton, &QComboBox::activated, this,
            [this](int index) { setEditedFlagType(m_flagButton->tagAt(index).value_or(NotFlagged)); });
    // Unlike the pop-up's signal, textChanged also fires when code sets the text; m_showing tells
    // the two apart.
    connect(m_textField, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_showing)
            setEditedFlagNote(m_textField->toPlainText());
    });
}

bool ContactFlagPanelController::eventFilter(QObject *watched, QEvent *event)
{
    // Tab stays in the note and does nothing; Return starts a new line (the
    // note field's own behaviour).
    if (watched == m_textField && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
            return true;
    }
    return KRWindowController::eventFilter(watched, event);
}

void ContactFlagPanelController::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    retranslate();
}

void ContactFlagPanelController::retranslate()
{
    // The language can be set before the window is loaded.
    if (!m_flagButton)
        return;
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    const QString language = currentLanguageCode();
    m_flagLabel->setText(strings->localizedStringForProperty(QStringLiteral("flagTypeLabel"), language)
                         + QStringLiteral(":"));
    window()->setWindowTitle(strings->localizedStringForProperty(QStringLiteral("flagTypeLabel"), language));
    m_flagButton->loadFlagTypeItems();
    // Each colour is named too: as the item's tip, and as its title where
    // there is no picture of the flag.
    for (int index = 0; index < m_flagButton->count(); ++index) {
        const QString name = strings->stringForCorvanStringKey(
            QStringLiteral("CorvanStrings_FlagType"), m_flagButton->tagAt(index).value_or(0), language);
        m_flagButton->setItemData(index, name, Qt::ToolTipRole);
        if (m_flagButton->itemIcon(index).isNull())
            m_flagButton->setItemText(index, name);
    }
    // The items were just reloaded, so the edited flag has to be selected again.
    showEditedContact();
}

void ContactFlagPanelController::setCurrentContact(const CorvanContact *contact)
{
    // The copy is made before the old contact is released, because refreshInterface passes
    // m_currentContact itself; releasing first would leave the argument dangling.
    std::unique_ptr<CorvanContact> copy = contact ? contact->copy() : nullptr;
    m_currentContact = std::move(copy);
    if (m_headerPane)
        m_headerPane->setCurrentContact(m_currentContact.get());
    // Unsaved edits end here, even when the same contact is set again.
    m_fetchedContact.reset();
    m_editedContact.reset();
    m_viewQuery.reset();
    // No contact follows no row (the panel is reset after every close).
    if (queriesInstance() && m_currentContact)
        m_viewQuery = KRContactManager::contactWithRowIDQueryForContact(m_currentContact.get());
    if (m_viewQuery) {
        // The listener is added before the start so that the first result cannot be missed.
        m_viewQuery->addListener(this, &ContactFlagPanelController::queryDidUpdate);
        m_viewQuery->start();
    }
    // Without an edited copy this empties and disables the controls.
    showEditedContact();
}

void ContactFlagPanelController::queryDidUpdate(const std::shared_ptr<QDQuery> &query)
{
    // Results of a query that has since been replaced are ignored, so a late one cannot bring back
    // the previous contact.
    if (!query || query != m_viewQuery)
        return;
    const std::optional<QDResultList> results = query->results();
    if (!results)
        return; // a failed run keeps what is shown
    std::unique_ptr<CorvanContact> fetched =
        results->size() == 1
            ? KRContactManager::corvanContactFromContactWithRowIDFetchResult(results->first().get())
            : nullptr;
    // Any row count other than one also ends here, for example when the row was deleted: the edits
    // are dropped and the controls disabled.
    if (!fetched) {
        m_fetchedContact.reset();
        m_editedContact.reset();
    } else if (m_fetchedContact && m_editedContact) {
        // The row changed on the server while the panel is open: what the
        // person changed here stays, every other column follows the row.
        std::unique_ptr<CorvanContact> edited = fetched->copy();
        // Comparing with the old baseline shows what the person changed. Say flag 1 was read and 3
        // picked, and the row now has flag 2 and a new note: the edited copy gets flag 3 with the
        // new note, and the baseline becomes flag 2.
        if (m_editedContact->flagType != m_fetchedContact->flagType)
            edited->flagType = m_editedContact->flagType;
        if (m_editedContact->flagNote != m_fetchedContact->flagNote)
            edited->flagNote = m_editedContact->flagNote;
        m_editedContact = std::move(edited);
        m_fetchedContact = std::move(fetched);
    } else {
        // On the first result both copies are equal, so a save at this point writes nothing.
        m_editedContact = fetched->copy();
        m_fetchedContact = std::move(fetched);
    }
    showEditedContact();
}

void ContactFlagPanelController::showEditedContact()
{
    if (!m_flagButton)
        return;
    // Raised while the controls are filled, so that setting the note's text is not stored as an
    // edit.
    m_showing = true;
    m_flagButton->selectItemWithTag(editedFlagType());
    const QString note = m_editedContact ? m_editedContact->flagNote.value_or(QString()) : QString();
    // Rewriting the same text would move the cursor of a person typing.
    if (m_textField->toPlainText() != note)
        m_textField->setPlainText(note);
    m_flagButton->setEnabled(m_editedContact != nullptr);
    m_textField->setEnabled(m_editedContact != nullptr);
    m_showing = false;
}

qint64 ContactFlagPanelController::editedFlagType() const
{
    return m_editedContact ? m_editedContact->flagType.value_or(NotFlagged) : NotFlagged;
}

void ContactFlagPanelController::setEditedFlagType(qint64 flagType)
{
    if (!m_editedContact)
        return;
    m_editedContact->flagType = qint32(flagType);
    // Not flagged: no note.
    if (flagType == NotFlagged)
        m_editedContact->flagNote.reset();
    // Also empties the note field when the note was just cleared.
    showEditedContact();
    emit editedFlagTypeChanged(flagType);
}

void ContactFlagPanelController::setEditedFlagNote(const QString &note)
{
    if (!m_editedContact)
        return;
    // An empty field is stored as null, so typing a note and deleting it again on a row without
    // one leaves no difference to save.
    if (note.isEmpty())
        m_editedContact->flagNote.reset();
    else
        m_editedContact->flagNote = note;
}

bool ContactFlagPanelController::saveChangesToDatabase()
{
    // Before the row has been read there is nothing to compare, so accepting leaves the panel
    // open.
    if (!m_editedContact || !m_fetchedContact)
        return false;
    KRContactManager &contacts = KRContactManager::sharedInstance();
    // Validation comes before the comparison, so a contact that fails it keeps the panel open even
    // when nothing was changed.
    if (!contacts.validateContact(m_editedContact.get()))
        return false;
    // The panel edits the flag and its note alone.
    if (m_editedContact->flagType == m_fetchedContact->flagType
        && m_editedContact->flagNote == m_fetchedContact->flagNote)
        return true;
    // Asked only once there is a change to write; accepting an unchanged panel needs no edit
    // permission.
    if (!ContactPermissions::checkAndAlert(ContactPermissions::Action::Edit))
        return false;
    // Only the changed columns are written, and only while the row still
    // holds what was read.
    std::unique_ptr<CorvanContact> stored =
        contacts.updateExistingContact(m_fetchedContact.get(), m_editedContact.get());
    // Both copies are left as they were, so the chosen flag and typed note stay on screen for
    // another try.
    if (!stored) {
        LocalizedStrings *strings = LocalizedStrings::sharedInstance();
        AlertPresenter::Alert alert;
        alert.messageText = strings->executionErrorTitle();
        alert.informativeText = strings->commandCouldNotBeCompleted();
        AlertPresenter::shared().runModal(alert);
        return false;
    }
    // Starts over from the stored row, with a new query and a new baseline.
    setCurrentContact(stored.get());
    return true;
}

void ContactFlagPanelController::acceptPressed()
{
    if (saveChangesToDatabase())
        closeWithCode(1);
}

void ContactFlagPanelController::refreshInterface()
{
    KRWindowController::refreshInterface();
    // Runs the query again for the same contact, which discards unsaved edits.
    setCurrentContact(m_currentContact.get());
}

void ContactFlagPanelController::resetPanel()
{
    KRWindowController::resetPanel();
    // Drops the contact, both copies and the query, so a closed panel no longer follows a row.
    setCurrentContact(nullptr);
}
