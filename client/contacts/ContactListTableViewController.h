#pragma once

#include "uilists/KRTableViewController.h"

#include <QByteArray>
#include <QList>

#include <memory>
#include <optional>

class CorvanContact;
class KRSortTypeAndOrderPopUpButton;
class QLineEdit;
class QMimeData;
class QToolButton;

// The live list of every stored contact of one kind: persons (the office's
// own chart among them), locations, insurance companies, suppliers or
// referrers, each row with its primary and secondary name. The contact
// browser and the contact picker set its kind; they read the selected
// contacts.
//
// Deleting contacts is for good: only for those allowed to (see
// ContactPermissions), after a warning, all selected rows in one
// transaction, and a failure says why. The office's own chart and the
// persons of staff members are never deleted here.
class ContactListTableViewController : public KRTableViewController
{
    Q_OBJECT
    Q_PROPERTY(quint64 contactType READ contactType WRITE setContactType NOTIFY contactTypeChanged)

public:
    using Contacts = QList<std::shared_ptr<const CorvanContact>>;

    explicit ContactListTableViewController(QObject *parent = nullptr);
    ~ContactListTableViewController() override;

    // The kind listed (1 person, 2 location, 3 insurance company, 4
    // supplier, 5 referrer); 0 and unknown kinds list nothing.
    quint64 contactType() const { return m_contactType; }
    // Switches the list to the kind: its live query of every row of the
    // kind's table on the current data layer.
    void setContactType(quint64 type);

    void refreshInterface() override;
    void resetPanel() override;
    void loadSortButton() override;
    void setCurrentLanguageCode(const QString &languageCode) override;
    QList<Predicate> predicateTemplates() const override;
    std::shared_ptr<KRDataObject> dataObjectInstance() const override;

    // The contact of the selected row (the first in list order); null
    // without one.
    std::shared_ptr<const CorvanContact> selectedContact() const;
    // The contacts of every selected row, in list order.
    Contacts selectedCorvanContacts() const;

    // Selects that contact alone, now or as soon as the list shows it (its
    // rows may not have arrived yet); none clears the selection.
    void selectContactWithRowID(std::optional<qint64> rowID);

    // Deletes the selected rows' contacts; true when nothing is selected.
    bool deleteSelectedRows();
    // Deletes the rows' contacts (see the class comment): the permission,
    // the protected contacts and the warning first, then every row in one
    // transaction (a savepoint inside a caller's); the first failure undoes
    // them all and says why. True when all were deleted (or none given).
    bool deleteItems(const KRDataObjectList &rows);

    // What a drag of the rows carries out of the program: the contacts'
    // vCards, as data ("text/vcard") and as a file written now into the
    // drag files' private folder, named after the contacts. Null (no drag)
    // for a user who may not export contacts or rows without contacts; a
    // vCard that cannot be written is told ("Problem Exporting").
    QMimeData *mimeDataForDraggedRows(const KRDataObjectList &rows);
    static const QString VCardMimeType;

    // vCards dropped on the list (vCard data or vCard files, between rows,
    // not the list's own drag) open the vCard import panel with the cards
    // read as contacts of the list's kind. Taking them needs the right to
    // create contacts; without it the user is told and nothing opens.
    bool canAcceptDrop(const QMimeData *data, bool onRow) const;
    bool acceptDrop(const QMimeData *data, bool onRow);

    // Opens the new-contact panel for the list's kind as a sheet on the
    // list's window.
    void showContactEntryPanel();

    // Shows or hides the add button (and keeps the list's flag).
    void setShowAddButton(bool show);

    KRSortTypeAndOrderPopUpButton *sortButton() const { return m_sortButton; }
    QToolButton *addButton() const { return m_addButton; }
    // Deletes the selected contacts (beside the add button).
    QToolButton *removeButton() const { return m_removeButton; }

signals:
    void contactTypeChanged();
    // The selected contacts changed.
    void selectedContactChanged();
    // vCards dropped on the list, one card each, handed to the import panel.
    void vCardsDropped(const QList<QByteArray> &cards);

protected:
    void loadView() override;
    KRDataSourceArrayController *createDataSource() override;

private:
    void applyContactType();
    void selectPendingRow();

    quint64 m_contactType = 0;
    KRSortTypeAndOrderPopUpButton *m_sortButton = nullptr;
    QLineEdit *m_searchField = nullptr;
    QToolButton *m_addButton = nullptr;
    QToolButton *m_removeButton = nullptr;
    // A contact to select as soon as the list has it.
    std::optional<qint64> m_pendingSelection;
    // Marks the list's own drags, which it does not take back.
    QByteArray m_dragMark;
};
