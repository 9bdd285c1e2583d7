#pragma once

#include "contacts/ContactCardFocus.h"
#include "ui/KRWindowController.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class CorvanContact;
class KRPersonViewController;
class QPushButton;

// The contact card as a sheet that other screens open on a contact:
//
//     auto *panel = KRWindowController::sharedInstance<KRPersonViewPanelController>();
//     panel->resetPanel();                  // optional: opens on "Contact Info"
//     panel->setCurrentContact(contact);
//     panel->setEditing(true);              // or the caller's edit state
//     panel->runSheetForWindow(window, [](int code) { ... });
//
// Closing, by accept or cancel alike (also Escape and the close button),
// ends the card's editing first, which saves. When that save fails the
// alert says so and the sheet stays open with everything the user typed;
// the user may correct the values and close again.
class KRPersonViewPanelController : public KRWindowController
{
    Q_OBJECT
    Q_PROPERTY(bool editing READ editing WRITE setEditing NOTIFY editingChanged)

public:
    explicit KRPersonViewPanelController(QObject *parent = nullptr);
    ~KRPersonViewPanelController() override;

    void setUp() override;

    const CorvanContact *currentContact() const;
    void setCurrentContact(const CorvanContact *contact);
    bool editing() const { return m_editing; }
    void setEditing(bool editing);

    KRPersonViewController *personViewController() const { return m_personViewController; }

    // The shared card, opened on "Contact Info" for editing the contact, as
    // a sheet on the window; the block hears how it closed. Once the
    // contact shows, the caret goes where the focus says (the page of the
    // value and its field).
    static void runEditingSheet(QWidget *window, const CorvanContact *contact, CompletionBlock block,
                                const ContactCardFocus &focus = {});

    // Opens on "Contact Info" without a contact.
    void resetPanel() override;
    // A new data layer of the same server: the contact is fetched again.
    void refreshInterface() override;

signals:
    void editingChanged();

protected:
    void loadWindow() override;

private:
    void closeAfterSaving(int code);
    // Puts the caret where m_focus says once the contact shows; false
    // when the first field's rule applies instead.
    bool applyFocus();

    bool m_editing = false;
    // Where the caret goes once the contact shows (until the next reset),
    // and the field it went to.
    ContactCardFocus m_focus;
    QPointer<QWidget> m_focusedField;
    KRPersonViewController *m_personViewController = nullptr;
};
