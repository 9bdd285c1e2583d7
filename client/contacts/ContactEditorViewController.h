#pragma once

#include "contacts/ContactCardFocus.h"
#include "records/CorvanContact.h"
#include "records/CorvanInsuranceCompany.h"
#include "records/CorvanLocation.h"
#include "records/CorvanPerson.h"
#include "records/CorvanReferrer.h"
#include "records/CorvanSupplier.h"
#include "ui/KRViewController.h"

#include <QImage>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>
#include <utility>

class ContactAddressEditorViewController;
class ContactDataObject;
class ContactDetailEditorViewController;
class ContactEmailEditorViewController;
class ContactPhoneEditorViewController;
class ContactWebsiteEditorViewController;
class DatePickerButton;
class KRPopUpButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QScrollArea;

// The full editor of one contact of any of the five kinds, as a view a host
// embeds. Mode 0 is one scrolling form: the names, the phone, e-mail,
// website and address lists (a detail editor each) and the note; mode 1 is
// the page of the contact's kind (for a person: gender, date of birth,
// doctor, referrer, signature on file).
//
// The host drives it:
//     auto *editor = create<ContactEditorViewController>();
//     layout->addWidget(editor->view());
//     editor->setCurrentContact(&contact);         // fetched live, then edited
//     ...
//     if (!editor->saveAllChangesToDatabase())     // false: nothing was stored,
//         ...;                                     // the typed values stay
//
// The editor reads the contact through its view model and edits a working
// copy. A save writes the contact row and the four lists in one
// transaction (a savepoint inside a caller's): only the columns the person
// changed, and only while the row still holds what was read; a step that
// fails undoes them all and leaves every typed value on screen. When the
// contact's row changes elsewhere while it is edited, the person's edits
// are carried onto the new row, so that a column they did not touch keeps
// the other workstation's value. The editor shows no alert of its own: the
// record rules and the lists say what failed.
class ContactEditorViewController : public KRViewController
{
    Q_OBJECT
    Q_PROPERTY(int viewMode READ viewMode NOTIFY viewModeChanged)
    Q_PROPERTY(QString dateOfBirthString READ dateOfBirthString NOTIFY editedContactChanged)
    // The working copy's columns the pop-ups choose (null: none chosen).
    Q_PROPERTY(QVariant editedGender READ editedGender WRITE setEditedGender NOTIFY editedContactChanged)
    Q_PROPERTY(
        QVariant editedDoctorID READ editedDoctorID WRITE setEditedDoctorID NOTIFY editedContactChanged)
    Q_PROPERTY(
        QVariant editedReferrerID READ editedReferrerID WRITE setEditedReferrerID NOTIFY editedContactChanged)

public:
    explicit ContactEditorViewController(QObject *parent = nullptr);
    ~ContactEditorViewController() override;

    void setUp() override;

    // --- What a host calls -------------------------------------------------
    // The contact asked for (the view model's); setting it hands the contact
    // to the view model, and the form and the lists follow once its row has
    // been read. A different contact drops the unsaved edits of the form.
    const CorvanContact *currentContact() const;
    void setCurrentContact(const CorvanContact *contact);
    // 0 the form, 1 the page of the contact's kind; none changes nothing,
    // any other number shows the form.
    int viewMode() const { return m_viewMode; }
    void setViewMode(std::optional<int> mode);
    // Writes the contact row and the four lists in one transaction; true
    // when all of it was stored (the form then shows the stored values).
    // Inside a caller's transaction the caller commits or rolls back.
    bool saveAllChangesToDatabase();
    // Every unsaved change of the form and of the four lists dropped.
    void discardEditing();
    // Shows the form with the keyboard focus in the large name field; false
    // when the field could not take it (no window shows it).
    bool makeBigNameFieldFirstResponder();
    // Shows the form with the caret in the field of a value to mend: the
    // birthday, the address or phone of a type (made when missing), else
    // the large name field. None while the contact or the list it needs
    // has not been read yet.
    QWidget *focusOn(const ContactCardFocus &focus);

    // --- State ---------------------------------------------------------------
    ContactDataObject *contactDataObject() const { return m_contactDataObject; }
    // The row as last read, and the working copy the form edits (none
    // before the row has been read).
    const CorvanContact *fetchedContact() const { return m_fetchedContact.get(); }
    const CorvanContact *editedContact() const { return m_editedContact.get(); }
    // The working copy when it is of that kind, else null.
    const CorvanPerson *editedPerson() const { return as<CorvanPerson>(); }
    const CorvanLocation *editedLocation() const { return as<CorvanLocation>(); }
    const CorvanInsuranceCompany *editedInsuranceCompany() const { return as<CorvanInsuranceCompany>(); }
    const CorvanSupplier *editedSupplier() const { return as<CorvanSupplier>(); }
    const CorvanReferrer *editedReferrer() const { return as<CorvanReferrer>(); }
    // The contact's flag (grey without one) and picture.
    QImage flagTypeImage() const;
    const QImage &contactImage() const { return m_contactImage; }
    QVariant editedGender() const;
    void setEditedGender(const QVariant &gender);
    QVariant editedDoctorID() const;
    void setEditedDoctorID(const QVariant &doctorID);
    QVariant editedReferrerID() const;
    void setEditedReferrerID(const QVariant &referrerID);
    // "Date Of Birth: " in the current language.
    QString dateOfBirthString() const;
    // Writes the working copy's row alone, when it differs from the row as
    // read (validated first; the rules show their failure): the row as
    // stored, the fetched row when nothing differs, none on failure.
    std::unique_ptr<CorvanContact> saveChangesToDatabase();

    // --- The four lists ----------------------------------------------------------
    ContactPhoneEditorViewController *phoneEditorViewController() const { return m_phoneEditor; }
    ContactAddressEditorViewController *addressEditorViewController() const { return m_addressEditor; }
    ContactEmailEditorViewController *emailEditorViewController() const { return m_emailEditor; }
    ContactWebsiteEditorViewController *websiteEditorViewController() const { return m_websiteEditor; }
    // Each setter puts the list's view into the form, follows its height
    // and hands it the current contact; null takes the list out.
    void setPhoneEditorViewController(ContactPhoneEditorViewController *editor);
    void setAddressEditorViewController(ContactAddressEditorViewController *editor);
    void setEmailEditorViewController(ContactEmailEditorViewController *editor);
    void setWebsiteEditorViewController(ContactWebsiteEditorViewController *editor);
    double phoneBestHeight() const { return m_phoneBestHeight; }
    double addressBestHeight() const { return m_addressBestHeight; }
    double emailBestHeight() const { return m_emailBestHeight; }
    double websiteBestHeight() const { return m_websiteBestHeight; }

    // --- The view's parts ----------------------------------------------------------
    QLineEdit *bigNameField() const { return m_bigNameField; }
    // The flag in the header, beside the names.
    QLabel *flagImageLabel() const { return m_flagLabel; }
    QLineEdit *nameField(const QString &property) const;
    QCheckBox *showAsCompanyCheckBox() const { return m_showAsCompanyCheckBox; }
    QPlainTextEdit *noteTextField() const { return m_noteTextField; }
    KRPopUpButton *genderButton() const { return m_genderButton; }
    KRPopUpButton *personDoctorButton() const { return m_personDoctorButton; }
    KRPopUpButton *personReferrerButton() const { return m_personReferrerButton; }
    DatePickerButton *dateOfBirthPickerButton() const { return m_dateOfBirthPickerButton; }
    DatePickerButton *personSignatureOnFileButton() const { return m_personSignatureOnFileButton; }
    QCheckBox *acceptsMailingListCheckBox() const { return m_acceptsMailingListCheckBox; }
    // The birthday in the form's header (persons and referrers).
    DatePickerButton *headerDateOfBirthButton() const { return m_headerDateOfBirthButton; }
    QLineEdit *kindField(const QString &property) const;
    // The page of the working copy's kind (none without a working copy).
    QWidget *kindPage() const;
    QScrollArea *scrollView() const { return m_scrollView; }
    QWidget *headerView() const { return m_headerView; }
    QWidget *footerView() const { return m_footerView; }
    QWidget *contentBox() const { return m_contentBox; }
    QWidget *contactView() const { return m_contactView; }
    QWidget *otherView() const { return m_otherView; }
    QWidget *viewPlaceholder() const { return m_viewPlaceholder; }

    // Lays the form out: header, phones, e-mails, websites, addresses and
    // the note, 16 points apart, each list as tall as it needs.
    void tile();
    // Tab through the form in the order it shows: names, phones, e-mails,
    // websites, addresses, note.
    void updateTabOrder();
    // The referrer pop-up's pick: a referrer becomes the working copy's;
    // "Select Referrer" (or the add item) clears it and opens the referrer
    // list.
    void referrerSelectionChanged(QObject *sender);

    void setCurrentLanguageCode(const QString &languageCode) override;

signals:
    void currentContactChanged();
    void fetchedContactChanged();
    void editedContactChanged();
    void viewModeChanged(int viewMode);

protected:
    void loadView() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The working copy as one of the five kinds; null when it is another (or none).
    template<class Kind> const Kind *as() const { return dynamic_cast<const Kind *>(m_editedContact.get()); }
    void setFetchedContact(const CorvanContact *contact);
    void setEditedContact(const CorvanContact *contact);
    void updateOtherView();
    void showEditedContact();
    void retranslate();
    void setContactImage(const QImage &image);
    template<class Editor> void setDetailEditor(Editor *&held, Editor *editor, double *bestHeight);
    void setBestHeight(double *bestHeight, double height);
    void columnEdited(const QString &property, const QVariant &value);
    QWidget *buildKindPage(const char *headingKey,
                           const QList<std::pair<const char *, const char *>> &fields);

    ContactDataObject *m_contactDataObject = nullptr;
    std::unique_ptr<CorvanContact> m_fetchedContact;
    std::unique_ptr<CorvanContact> m_editedContact;
    // Saved inside a caller's transaction: the row as stored once the
    // caller has committed (discardEditing takes it).
    std::unique_ptr<CorvanContact> m_pendingStoredContact;
    QImage m_contactImage;
    int m_viewMode = 0;
    double m_noteMargin = 0.0;
    double m_phoneBestHeight = 0.0;
    double m_addressBestHeight = 0.0;
    double m_emailBestHeight = 0.0;
    double m_websiteBestHeight = 0.0;
    bool m_showing = false;

    ContactPhoneEditorViewController *m_phoneEditor = nullptr;
    ContactAddressEditorViewController *m_addressEditor = nullptr;
    ContactEmailEditorViewController *m_emailEditor = nullptr;
    ContactWebsiteEditorViewController *m_websiteEditor = nullptr;

    QWidget *m_viewPlaceholder = nullptr;
    QWidget *m_contactView = nullptr;
    QScrollArea *m_scrollView = nullptr;
    QWidget *m_documentView = nullptr;
    QWidget *m_headerView = nullptr;
    QWidget *m_contentBox = nullptr;
    QWidget *m_footerView = nullptr;
    QLabel *m_imageLabel = nullptr;
    QLabel *m_flagLabel = nullptr;
    QLineEdit *m_bigNameField = nullptr;
    QList<QLineEdit *> m_nameFields;
    QCheckBox *m_showAsCompanyCheckBox = nullptr;
    QLabel *m_noteLabel = nullptr;
    QPlainTextEdit *m_noteTextField = nullptr;
    QLabel *m_noContactLabel = nullptr;

    QWidget *m_otherView = nullptr;
    QWidget *m_personOtherView = nullptr;
    QWidget *m_locationOtherView = nullptr;
    QWidget *m_insuranceCompanyOtherView = nullptr;
    QWidget *m_supplierOtherView = nullptr;
    QWidget *m_referrerOtherView = nullptr;
    QList<QLabel *> m_kindHeadings;
    QList<QLineEdit *> m_kindFields;
    QList<QLabel *> m_kindLabels;
    KRPopUpButton *m_genderButton = nullptr;
    KRPopUpButton *m_personDoctorButton = nullptr;
    KRPopUpButton *m_personReferrerButton = nullptr;
    DatePickerButton *m_dateOfBirthPickerButton = nullptr;
    DatePickerButton *m_personSignatureOnFileButton = nullptr;
    QCheckBox *m_acceptsMailingListCheckBox = nullptr;
    QLabel *m_headerDateOfBirthLabel = nullptr;
    DatePickerButton *m_headerDateOfBirthButton = nullptr;
};
