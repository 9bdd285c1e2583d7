#pragma once

#include "uicontrols/RecordPickerButton.h"

#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class ContactPickerPopoverController;
class CorvanContact;
class QDQuery;

// A button that chooses one contact of one kind (a person's referrer, for
// example): its title is the chosen contact's name, read from its row, and
// pressing it opens the contact picker of that kind. Its value is only the
// chosen row ID (see RecordPickerButton).
//
// Set contactType first, then the row ID. Changing the kind keeps the query
// of the old kind until the row ID is set again.
class ContactPickerButton : public RecordPickerButton
{
    Q_OBJECT
    Q_PROPERTY(quint32 contactType READ contactType WRITE setContactType)

public:
    explicit ContactPickerButton(QWidget *parent = nullptr);
    ~ContactPickerButton() override;

    // 1 person, 2 location, 3 insurance company, 4 supplier, 5 referrer.
    quint32 contactType() const { return m_contactType; }
    // The empty button's title names the kind, so a change of kind retitles it.
    void setContactType(quint32 type)
    {
        if (m_contactType == type)
            return;
        m_contactType = type;
        updateTitle();
    }
    // The chosen contact's row ID (kept even when its row is gone).
    std::optional<qint32> currentContactRowID() const { return m_currentContactRowID; }
    // Stores the choice and reads the contact's row (of the current kind).
    void setCurrentContactRowID(std::optional<qint32> rowID);
    // The query of the chosen contact's row; null without a choice.
    const std::shared_ptr<QDQuery> &viewQuery() const { return m_viewQuery; }
    // The chosen contact's row as last read; null before it arrives and when
    // the row is gone.
    const CorvanContact *currentContact() const { return m_currentContact.get(); }
    // The row ID of that record.
    std::optional<qint32> fetchedContactRowID() const;
    // The chosen contact's name (by the title format; empty for a contact
    // without any); without one the kind's "Select ..." prompt.
    QString currentButtonTitle() const override;
    // How the chosen contact is named: last name, first name, company unless
    // a screen names its contacts otherwise (a location by its company
    // name, for one).
    using TitleFormat = QString (*)(const CorvanContact &contact);
    void setTitleFormat(TitleFormat format);

    ContactPickerPopoverController *contactPickerPopoverController() const;

signals:
    // The user chose (or cleared) the contact.
    void currentContactRowIDChanged();

protected:
    // Centred on the anchor; nothing opens, with a log line, before a kind
    // is set. The none row chooses no contact.
    void openPicker(QWidget *anchor) override;
    void readChoiceAgain() override { setCurrentContactRowID(m_currentContactRowID); }
    void clearChoice() override;

private:
    void contactQueryDidUpdate();

    std::optional<qint32> m_currentContactRowID;
    std::shared_ptr<QDQuery> m_viewQuery;
    QMetaObject::Connection m_viewQueryConnection;
    std::unique_ptr<CorvanContact> m_currentContact;
    QPointer<ContactPickerPopoverController> m_popover;
    quint32 m_contactType = 0;
    TitleFormat m_titleFormat = nullptr;
};
