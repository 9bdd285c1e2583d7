#pragma once

#include "contacts/ContactCardFocus.h"
#include "interchange/ABPerson.h"
#include "records/CorvanContact.h"
#include "records/CorvanInsuranceCompany.h"
#include "records/CorvanLocation.h"
#include "records/CorvanPerson.h"
#include "records/CorvanReferrer.h"
#include "records/CorvanSupplier.h"
#include "ui/KRViewController.h"

#include <QImage>

#include <memory>
#include <optional>

class ABPersonView;
class ContactDataObject;
class ContactEditorViewController;
class ContactPickerButton;
class ContactFlagPanelController;
class DatePickerButton;
class KRPopUpButton;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class StaffPickerButton;

// The contact card: one contact of any of the five kinds on two pages,
// "Contact Info" (the contact as an address-book person: names, birthday,
// note, phones, addresses, e-mail addresses, websites and picture) and
// "Other Info" (what the address book cannot hold, in a view chosen by the
// kind: for a person the gender, doctor, referrer, mailing-list consent and
// signature-on-file date), with the contact's flag above them.
//
// The card reads through its own ContactDataObject. Turning editing on puts
// the contact editor (ContactEditorViewController) in place of "Contact
// Info": its form of names, phones, e-mails, websites, addresses and note;
// "Other Info" is the editor's page of the kind too (for a person its
// gender, birthday, doctor, referrer with "Add New Referrer", signature
// date and mailing-list consent; the card's own person view shows them
// while not editing). Turning editing off saves both in one
// transaction, writing only what the user changed since the card showed the
// contact (the editor's form, then the "Other Info" columns onto the row as
// stored now), so another workstation's change to anything else stands. A
// save that fails rolls everything back, shows "Execution Error" and keeps
// the card editing with everything the user typed. While editing, a new
// delivery of the contact's row does not replace the edits.
//
// No permission is tested here: the screens that open the card decide.
class KRPersonViewController : public KRViewController
{
    Q_OBJECT
    Q_PROPERTY(bool editing READ editing WRITE setEditing NOTIFY editingChanged)
    Q_PROPERTY(int selectedSegmentTag READ selectedSegmentTag WRITE setSelectedSegmentTag NOTIFY
                   selectedSegmentTagChanged)
    Q_PROPERTY(quint32 contactType READ contactType NOTIFY contactTypeChanged)
    Q_PROPERTY(QString auxiliaryInfoLabel READ auxiliaryInfoLabel NOTIFY editedContactChanged)
    Q_PROPERTY(QString personSignatureOnFileDateString READ personSignatureOnFileDateString NOTIFY
                   editedContactChanged)
    Q_PROPERTY(QImage flagTypeImage READ flagTypeImage NOTIFY fetchedContactChanged)

public:
    explicit KRPersonViewController(QObject *parent = nullptr);
    ~KRPersonViewController() override;

    void setUp() override;

    // The contact shown (as handed in); setting it sets the view model's.
    const CorvanContact *currentContact() const;
    void setCurrentContact(const CorvanContact *contact);
    // The contact as last fetched, and the working copy that the "Other
    // Info" page edits.
    const CorvanContact *fetchedContact() const { return m_fetchedContact.get(); }
    const CorvanContact *editedContact() const { return m_editedContact.get(); }
    const CorvanLocation *editedLocation() const { return as<CorvanLocation>(); }
    const CorvanInsuranceCompany *editedInsuranceCompany() const { return as<CorvanInsuranceCompany>(); }
    const CorvanSupplier *editedSupplier() const { return as<CorvanSupplier>(); }
    const CorvanPerson *editedPerson() const { return as<CorvanPerson>(); }
    const CorvanReferrer *editedReferrer() const { return as<CorvanReferrer>(); }
    ContactDataObject *contactDataObject() const { return m_contactDataObject; }
    quint32 contactType() const;

    // The address-book person shown on "Contact Info" (with the user's
    // edits), and the person view.
    std::optional<ABPerson> currentPerson() const;
    ABPersonView *personView() const { return m_personView; }
    // The editing page of "Contact Info", and its field that takes the
    // caret first.
    ContactEditorViewController *contactEditorViewController() const { return m_contactEditor; }
    QWidget *firstEditingField() const;

    // 0 "Contact Info", 1 "Other Info"; without a fetched contact the first
    // page shows whatever is selected.
    int selectedSegmentTag() const { return m_selectedSegmentTag; }
    void setSelectedSegmentTag(int tag);
    // The page shown.
    QWidget *selectedPage() const;

    // The heading of "Other Info" by the kind of the working copy, and the
    // title of the signature-on-file date ("Select Date" without one).
    QString auxiliaryInfoLabel() const;
    QString personSignatureOnFileDateString() const;
    QImage flagTypeImage() const;

    // The controls of the person's "Other Info" view, which shows the
    // person while the card is not editing.
    KRPopUpButton *genderButton() const { return m_genderButton; }
    // The doctor opens the program's staff picker (doctors only, inactive
    // ones included, and "none"); without one installed the button stays
    // disabled. The referrer opens the contact picker of referrers.
    StaffPickerButton *personDoctorPickerButton() const { return m_doctorButton; }
    ContactPickerButton *personReferrerPickerButton() const { return m_referrerButton; }
    QCheckBox *acceptsMailingListCheckbox() const { return m_acceptsMailingListCheckbox; }
    DatePickerButton *signatureOnFileButton() const { return m_signatureOnFileButton; }
    // The kind view shown on "Other Info" (null without a contact).
    QWidget *auxiliaryKindView() const;

    // Turning editing off saves (see the class comment); when the save
    // fails the card stays editing. Turning it on, or setting the same
    // value, writes nothing.
    bool editing() const { return m_editing; }
    void setEditing(bool editing);
    // The save with its alert on failure; true without a contact.
    bool saveAllChangesToDatabaseWithAlertOnFailure();
    bool saveAllChangesToDatabase();
    // Drops every unsaved change: the contact is fetched again and shown.
    void discardEditing();

    // While editing, shows the page of the value and puts the caret in its
    // field; answers that field (null when the card cannot show it).
    QWidget *focusOn(const ContactCardFocus &focus);

    // Opens the flag panel on the fetched contact (nothing without one).
    void showContactFlagPanel();

    void setCurrentLanguageCode(const QString &languageCode) override;

signals:
    void editingChanged();
    void selectedSegmentTagChanged();
    void contactTypeChanged();
    void fetchedContactChanged();
    void editedContactChanged();
    void currentContactChanged();
    // The editing page's fields changed: the contact or a list's rows came.
    void editingFieldsChanged();

protected:
    void loadView() override;

private:
    // The working copy as one of the five kinds; null when it is another (or none).
    template<class Kind> const Kind *as() const { return dynamic_cast<const Kind *>(m_editedContact.get()); }
    void fetchedContactDidChange();
    // Shows the fetched contact: a new working copy and person.
    void showFetchedContact();
    // The media store's picture on the person shown.
    void showPicture();
    void setEditedContact(std::unique_ptr<CorvanContact> contact);
    void updateSelectedView();
    void updateAuxiliaryView();
    void updateOtherInfoControls();
    void applyEditingState();
    void retranslate();
    void updateEmptyState();
    // For a location, insurance company, supplier or referrer, "Other
    // Info" is the editor's page of the kind (read-only while the card is
    // not editing): it holds every column of the kind, where the card's own
    // view shows the NPI alone. For a person it is the editor's page while
    // editing.
    bool showsKindInEditor() const;

    ContactDataObject *m_contactDataObject = nullptr;
    ContactEditorViewController *m_contactEditor = nullptr;
    std::unique_ptr<CorvanContact> m_fetchedContact;
    // What the card showed when the edit began: the row the user's "Other
    // Info" changes are measured against.
    std::unique_ptr<CorvanContact> m_baseContact;
    std::unique_ptr<CorvanContact> m_editedContact;
    bool m_editing = false;
    int m_selectedSegmentTag = 0;
    ContactFlagPanelController *m_flagPanelController = nullptr;

    QButtonGroup *m_segmentedControl = nullptr;
    QToolButton *m_contactInfoSegment = nullptr;
    QToolButton *m_otherInfoSegment = nullptr;
    QToolButton *m_flagButton = nullptr;
    QStackedWidget *m_holderView = nullptr;
    // Stands in the card's place while no contact is set.
    QLabel *m_noContactLabel = nullptr;
    QWidget *m_personMainView = nullptr;
    ABPersonView *m_personView = nullptr;
    QWidget *m_otherView = nullptr;
    QLabel *m_auxiliaryInfoHeading = nullptr;
    QStackedWidget *m_otherViewBottomView = nullptr;
    // The kind views by kind number (index 0 unused), and the NPI fields of
    // the kinds that have one.
    QWidget *m_kindViews[6] = {};
    QLineEdit *m_npiFields[6] = {};
    QLabel *m_npiLabels[6] = {};
    QLabel *m_genderLabel = nullptr;
    QLabel *m_doctorLabel = nullptr;
    QLabel *m_referrerLabel = nullptr;
    QLabel *m_signatureLabel = nullptr;
    KRPopUpButton *m_genderButton = nullptr;
    StaffPickerButton *m_doctorButton = nullptr;
    ContactPickerButton *m_referrerButton = nullptr;
    QCheckBox *m_acceptsMailingListCheckbox = nullptr;
    DatePickerButton *m_signatureOnFileButton = nullptr;
};
