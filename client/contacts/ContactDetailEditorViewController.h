#pragma once

#include "contacts/ContactDetailTypeMenuItem.h"
#include "contacts/ContactEditorCollectionViewItem.h"
#include "contacts/CustomNamePanelController.h"
#include "ui/KRViewController.h"
#include "ui/SimpleNamePanelController.h"
#include "uilists/KRCollectionView.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class CorvanAddress;
class CorvanContact;
class CorvanEmail;
class CorvanPhone;
class CorvanWebsite;
class KRPopUpButton;
class QComboBox;
class QDQuery;
class QLineEdit;
class QToolButton;

// One row of a detail editor: the stored record as last read (none for a row
// not yet stored) and the copy the row view edits.
template<class Detail> struct ContactDetailEditorRow
{
    std::unique_ptr<Detail> current;
    std::unique_ptr<Detail> edited;
    // Written inside a caller's transaction: the row as stored once the
    // caller has committed (its discardEditing takes it).
    std::unique_ptr<Detail> pendingStored;
    // The tag of the type menu item the row shows.
    qint64 typeValue = 0;
    bool isLastObject = false;
    bool isOnlyObject = false;
};

// What the three detail editors share: the list of row views, the type
// menu with its custom names, and the height the list needs. Rows live in
// memory until a save: a new row (added by a person, or the one an empty
// list shows) is stored only when it holds valid data, and edits stay until
// the save that writes them has committed. A delivery of the live query
// carries the edits of every row onto the newly read values, so that a
// field another workstation changed and the person did not touch keeps the
// other workstation's value.
class ContactDetailEditorViewController : public KRViewController
{
    Q_OBJECT
    Q_PROPERTY(double bestHeight READ bestHeight NOTIFY bestHeightChanged)

public:
    explicit ContactDetailEditorViewController(QObject *parent = nullptr);
    ~ContactDetailEditorViewController() override;

    void setUp() override;

    const CorvanContact *currentContact() const { return m_currentContact.get(); }
    // A different contact saves the pending edits first (the answer is not
    // looked at); the rows shown stay until the contact's query delivers.
    virtual void setCurrentContact(const CorvanContact *contact) = 0;

    // Validates every row (each failure shown), writes the changed and the
    // new valid rows in one transaction (a savepoint inside the caller's),
    // and answers whether all of it succeeded. Edits stay until the save's
    // own commit; inside a caller's transaction they stay for the caller's
    // discardEditing after its commit.
    virtual bool saveChangesToDatabase() = 0;
    // Every row's edits replaced by its stored values; rows not yet stored
    // go back to empty.
    virtual void discardEditing() = 0;
    // Adds an empty row in memory (after saving the pending edits).
    virtual void addNewRow() = 0;
    // Deletes the row's stored record at once (a row not yet stored only
    // leaves the list); a failed delete says why and the row stays.
    virtual void deleteRow(int index) = 0;
    // A pick in the row's type menu: a vocabulary type, "Custom" (asks for a
    // name), or a custom name in use.
    virtual void typeSelectionChangedInRow(int index, qint64 tag) = 0;
    virtual int rowCount() const = 0;
    // Puts the caret into the row of a vocabulary type (the first row when
    // firstStandsIn and none has it; else an empty row of that type, new
    // unless an empty new row can take the type): into the first of the
    // named fields that is empty, else the first of them; no names: the
    // row's first field. None before the contact's rows have been read.
    virtual QLineEdit *focusRowOfType(qint32 type, bool firstStandsIn, const QStringList &fields) = 0;
    // Whether the contact's rows have been read (at least once).
    bool hasDelivered() const { return m_hasDelivered; }

    double bestHeight() const { return m_bestHeight; }
    KRCollectionView *collectionView() const { return m_collectionView; }
    // The pop-up the kind's vocabulary is loaded into (never shown).
    KRPopUpButton *typePopUp() const { return m_typePopUp; }
    // The master menu: the vocabulary and every custom name in use.
    const ContactDetailTypeMenu &masterMenu() const { return m_masterMenu; }
    const ContactDetailTypeMenu &typePopUpMenu() const { return m_typePopUpMenu; }
    ContactEditorCollectionViewItem *itemAt(int index) const;

signals:
    void bestHeightChanged(double bestHeight);
    void itemsChanged();

protected:
    void loadView() override;

    // Loads the kind's type items into typePopUp.
    virtual void loadTypeItems() = 0;
    // The master menu anew from the kind's vocabulary (custom names dropped).
    void reloadMasterMenu();
    // The master's tag of a custom name, the item added when missing: 1000
    // plus the number of items the menu holds with it.
    qint64 customNameTag(const QString &name);
    std::optional<QString> customNameOfTag(qint64 tag) const;
    // Every row shows a copy of the master menu.
    void copyMasterMenu();
    // The row views anew, one per row.
    void rebuildRowViews();
    virtual void showRow(ContactEditorCollectionViewItem *item, int index) = 0;
    virtual void fieldEdited(int index, const QString &field, const QString &text) = 0;
    virtual void fieldEditingFinished(int index, const QString &field, const QString &text) = 0;
    virtual QStringList fieldNames() const = 0;
    virtual QStringList fieldPlaceholders() const = 0;
    // Ends the editing of a field inside the list, so that its text is taken
    // before the rows are replaced.
    void endEditingInList();
    bool commitRowViews();

    std::unique_ptr<CorvanContact> m_currentContact;
    std::shared_ptr<QDQuery> m_viewQuery;
    bool m_hasDelivered = false;
    KRCollectionView *m_collectionView = nullptr;
    KRPopUpButton *m_typePopUp = nullptr;
    ContactDetailTypeMenu m_masterMenu;
    ContactDetailTypeMenu m_typePopUpMenu;

private:
    int indexOfItem(ContactEditorCollectionViewItem *item) const;

    double m_bestHeight = 0.0;
};

// The street lines of an address as the editors write them: the text trimmed
// of white space and line breaks; a non-empty text replaces the line or, when
// the street has fewer lines, becomes the new last line; an empty text
// removes the line. None when no line is left.
std::optional<QString> streetWithLine(const std::optional<QString> &street, int line, const QString &text);
// Line 0 or 1 of the street; none when there is no such line.
std::optional<QString> streetLine(const std::optional<QString> &street, int line);
