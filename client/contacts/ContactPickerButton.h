#pragma once

#include "ui/MobileButton.h"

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
// chosen row ID, which a screen binds to its record's reference; a data
// layer of another server clears it.
//
// Set contactType first, then the row ID. Changing the kind keeps the query
// of the old kind until the row ID is set again.
class ContactPickerButton : public MobileButton
{
    Q_OBJECT
    Q_PROPERTY(QString currentButtonTitle READ currentButtonTitle NOTIFY currentButtonTitleChanged)
    Q_PROPERTY(quint32 contactType READ contactType WRITE setContactType)
    Q_PROPERTY(bool canSelectNilValue READ canSelectNilValue WRITE setCanSelectNilValue)
    Q_PROPERTY(bool canCancelValue READ canCancelValue WRITE setCanCancelValue)

public:
    explicit ContactPickerButton(QWidget *parent = nullptr);
    ~ContactPickerButton() override;

    void setUp() override;
    // A data layer of the same server reads the same row again; another
    // server's clears the choice.
    void resetActiveQueries() override;
    void abortActiveQueries() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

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
    // Passed to the picker each time it opens.
    bool canSelectNilValue() const { return m_canSelectNilValue; }
    void setCanSelectNilValue(bool can) { m_canSelectNilValue = can; }
    bool canCancelValue() const { return m_canCancelValue; }
    void setCanCancelValue(bool can) { m_canCancelValue = can; }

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
    // The chosen contact's name (last name, first name, company; empty for a
    // contact without any); without one the kind's "Select ..." prompt.
    QString currentButtonTitle() const;

    // Opens the picker centred on the sender (a widget; anything else is
    // ignored; nothing opens, with a log line, before a kind is set). An
    // accepted choice (the none row: no contact) becomes the value;
    // cancelling or closing changes nothing.
    void showContactPickerPopover(QObject *sender);
    ContactPickerPopoverController *contactPickerPopoverController() const;

signals:
    void currentButtonTitleChanged();
    // The user chose (or cleared) the contact.
    void currentContactRowIDChanged();

private:
    void contactQueryDidUpdate();
    void updateTitle();

    std::optional<qint32> m_currentContactRowID;
    std::shared_ptr<QDQuery> m_viewQuery;
    QMetaObject::Connection m_viewQueryConnection;
    std::unique_ptr<CorvanContact> m_currentContact;
    QPointer<ContactPickerPopoverController> m_popover;
    quint32 m_contactType = 0;
    bool m_canSelectNilValue = true;
    bool m_canCancelValue = true;
};
