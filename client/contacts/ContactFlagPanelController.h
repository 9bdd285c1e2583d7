#pragma once

#include "ui/KRWindowController.h"

#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class CorvanContact;
class KRPopUpButton;
class PersonSmallContactViewController;
class QDQuery;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// The small window that edits the flag of one contact of the five kinds: a
// coloured flag type and a free-text note. Each owner makes its own panel
// (it is no shared instance), hands it a contact and runs it as a sheet. It
// follows the stored row live; a refresh keeps what the person changed here
// and takes everything else from the new row, and a save writes only the
// changed columns, guarded by the values read.
class ContactFlagPanelController : public KRWindowController
{
    Q_OBJECT
    Q_PROPERTY(qint64 editedFlagType READ editedFlagType WRITE setEditedFlagType NOTIFY editedFlagTypeChanged)

public:
    explicit ContactFlagPanelController(QObject *parent = nullptr);
    ~ContactFlagPanelController() override;

    void setUp() override;

    // A copy of the owner's contact; its live one-row query is started. Null
    // stops following.
    void setCurrentContact(const CorvanContact *contact);
    const CorvanContact *currentContact() const { return m_currentContact.get(); }
    // The stored row as last read, and the copy being edited; null before
    // the first delivery and after the row went.
    const CorvanContact *fetchedContact() const { return m_fetchedContact.get(); }
    const CorvanContact *editedContact() const { return m_editedContact.get(); }
    const std::shared_ptr<QDQuery> &viewQuery() const { return m_viewQuery; }

    // The edited flag type; 0 (White: not flagged) for none. White clears
    // the note at once.
    qint64 editedFlagType() const;
    void setEditedFlagType(qint64 flagType);
    void setEditedFlagNote(const QString &note);

    // Validates the edited copy and writes what changed; true when nothing
    // needed writing or the write succeeded. A refused write shows
    // "Execution Error" and keeps the edits.
    bool saveChangesToDatabase();
    // Closes with 1 only after a successful save.
    void acceptPressed();

    void queryDidUpdate(const std::shared_ptr<QDQuery> &query);
    void refreshInterface() override;
    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    KRPopUpButton *flagButton() const { return m_flagButton; }
    QPlainTextEdit *textField() const { return m_textField; }
    QWidget *headerView() const { return m_headerView; }
    PersonSmallContactViewController *headerPane() const;

signals:
    void editedFlagTypeChanged(qint64 flagType);

protected:
    void loadWindow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showEditedContact();
    void retranslate();

    std::unique_ptr<CorvanContact> m_currentContact;
    std::unique_ptr<CorvanContact> m_fetchedContact;
    std::unique_ptr<CorvanContact> m_editedContact;
    std::shared_ptr<QDQuery> m_viewQuery;
    KRPopUpButton *m_flagButton = nullptr;
    QPlainTextEdit *m_textField = nullptr;
    QWidget *m_headerView = nullptr;
    QPointer<PersonSmallContactViewController> m_headerPane;
    QLabel *m_flagLabel = nullptr;
    bool m_showing = false;
};
