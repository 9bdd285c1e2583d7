/*
 * Holds a chosen row ID and derives the button's title from a live query on that row. The setter
 * starts the query, contactQueryDidUpdate refills the record from its results, and both refresh
 * the title. The picker's answer comes back through the same setter. The row ID is the value and
 * the record only the last reading, so an ID can be set while the record is null.
 */
#include "contacts/ContactPickerButton.h"

#include "contacts/ContactPickerPopoverController.h"
#include "contacts/ContactPickerViewController.h"
#include "database/QDQuery.h"
#include "interchange/KRContactManager.h"
#include "records/CorvanContact.h"
#include "text/LocalizedStrings.h"
#include "uistrings/KRDataToString.h"

ContactPickerButton::ContactPickerButton(QWidget *parent)
    : RecordPickerButton(parent)
{ }

ContactPickerButton::~ContactPickerButton()
{
    // Deletes the popover while this button's members still exist; does nothing if it was never
    // opened.
    delete m_popover.data();
}

ContactPickerPopoverController *ContactPickerButton::contactPickerPopoverController() const
{
    return m_popover;
}

void ContactPickerButton::clearChoice()
{
    // Emits no currentContactRowIDChanged, which is kept for a pick in the popover.
    setCurrentContactRowID(std::nullopt);
}

void ContactPickerButton::setCurrentContactRowID(std::optional<qint32> rowID)
{
    m_currentContactRowID = rowID;
    // The old query may live on with a holder of viewQuery(), and would otherwise keep calling
    // this button.
    disconnect(m_viewQueryConnection);
    m_viewQuery = rowID && queriesInstance()
                      ? KRContactManager::contactWithRowIDQueryForContactWithRowID(rowID, m_contactType)
                      : nullptr;
    // Dropped at once, so the title never shows the previous contact while the new row is being
    // read.
    m_currentContact.reset();
    if (m_viewQuery) {
        // The title follows the contact's row: a contact renamed on another
        // workstation shows its new name. Read once, the title would go on
        // naming the contact by a name no longer stored while every other
        // field of the card around it follows the database.
        m_viewQueryConnection = m_viewQuery->addListener(this, &ContactPickerButton::contactQueryDidUpdate);
        m_viewQuery->start();
    }
    updateTitle();
}

void ContactPickerButton::setTitleFormat(TitleFormat format)
{
    m_titleFormat = format;
    updateTitle();
}

void ContactPickerButton::contactQueryDidUpdate()
{
    // No results or an empty list clear the record but not the row ID, so the title falls back to
    // the prompt.
    const std::optional<QDResultList> results = m_viewQuery ? m_viewQuery->results() : std::nullopt;
    m_currentContact =
        results && !results->isEmpty()
            ? KRContactManager::corvanContactFromContactWithRowIDFetchResult(results->last().get())
            : nullptr;
    updateTitle();
}

std::optional<qint32> ContactPickerButton::fetchedContactRowID() const
{
    return KRContactManager::rowIDForCorvanContact(m_currentContact.get());
}

QString ContactPickerButton::currentButtonTitle() const
{
    if (m_currentContact)
        return m_titleFormat
                   ? m_titleFormat(*m_currentContact)
                   : KRDataToString::lastNameFirstNameCompanyNameStringForCorvanContact(*m_currentContact);
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!strings)
        return QString();
    // Also reached with a row ID set but no record: kind 5 then shows the referrer prompt.
    switch (m_contactType) {
    case 1:
        return strings->selectPatientTitle();
    case 2:
        return strings->selectLocationTitle();
    case 3:
        return strings->selectInsuranceCompanyTitle();
    case 4:
        return strings->selectSupplierTitle();
    case 5:
        return strings->selectReferrerTitle();
    default:
        return strings->selectContactTypeTitle();
    }
}

void ContactPickerButton::openPicker(QWidget *anchor)
{
    if (m_contactType == 0) {
        qWarning("CORVAN ERROR: No contactType has been set");
        return;
    }
    if (!m_popover)
        m_popover = new ContactPickerPopoverController(this);
    // The popover is reused between openings, so kind, options and selection are set afresh each
    // time.
    m_popover->setContactType(m_contactType);
    ContactPickerViewController *picker = m_popover->contactPickerViewController();
    picker->setCanSelectNilValue(canSelectNilValue());
    picker->setCanCancelValue(canCancelValue());
    m_popover->selectItemWithRowID(m_currentContactRowID ? std::optional<qint64>(*m_currentContactRowID)
                                                         : std::nullopt);
    // The button may be gone when the popover closes, hence the guarded pointer; code 0 leaves the
    // choice as it was.
    QPointer<ContactPickerButton> self(this);
    m_popover->popInAttachedToCenterOfView(anchor, [self](int code) {
        if (!self || code == 0 || !self->m_popover)
            return;
        const std::shared_ptr<const CorvanContact> chosen = self->m_popover->selectedContact();
        // Stored before the signal, so listeners read the new ID.
        self->setCurrentContactRowID(KRContactManager::rowIDForCorvanContact(chosen.get()));
        emit self->currentContactRowIDChanged();
    });
}
