#pragma once

#include "contacts/ContactImageViewDelegate.h"
#include "records/CorvanPerson.h"
#include "ui/KRViewController.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class AllergiesEditorPopoverController;
class ContactDataObject;
class ContactDetailTableViewController;
class ContactImageView;
class ContactFlagPanelController;
class CorvanContact;
class EmailSenderPopoverController;
class SMSSenderPopoverController;
class TemplatePrintout;
class TextEditorPopoverController;
class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class QVBoxLayout;

// The header that shows one contact of any of the five kinds: picture, name
// lines, chart line, info lines (age, date of birth, Medicare number,
// doctor), note line, gender and flag, the chart-data colour, the
// mailing-list switch, the allergies status, the first four detail rows and
// the printouts of person templates. From it the user opens the contact card
// (to look or to edit), the flag panel, a person picker, and the popovers
// that edit the person's allergies and note or write to the person by
// e-mail or text message.
//
// The popovers write only on their own OK (Escape and a click elsewhere
// cancel), and only over the person as it was read when the popover
// opened: when another workstation changed the row meanwhile, the write is
// refused with "Execution Error" and the row is read again.
//
// What it shows comes from a ContactDataObject; the detail rows are drawn
// by a ContactDetailTableViewController of four rows fed from the same
// object. Every text from a record is plain text.
//
// Three sizes, which differ only in their detail table's fonts and whether
// the contact row is fetched synchronously: SmallContactInfoViewController
// (popovers of the person picker and duplicates lists),
// PersonSmallContactViewController (the header of panels) and
// PersonBigContactViewController (the main patient view).
//
// The picture view shows what the pane's view model holds (it runs no
// queries of its own), so the pane hands it the picture to preview.
class ContactInfoViewController : public KRViewController, public ContactImageViewDelegate
{
    Q_OBJECT
    Q_PROPERTY(QString bigName READ bigName NOTIFY contactChanged)
    Q_PROPERTY(QString smallName READ smallName NOTIFY contactChanged)
    Q_PROPERTY(QString chartString READ chartString NOTIFY contactChanged)
    Q_PROPERTY(QString infoString READ infoString NOTIFY contactChanged)
    Q_PROPERTY(QString noteString READ noteString NOTIFY contactChanged)
    Q_PROPERTY(
        bool acceptsMailingList READ acceptsMailingList WRITE setAcceptsMailingList NOTIFY contactChanged)
    Q_PROPERTY(bool canEdit READ canEdit NOTIFY contactChanged)
    Q_PROPERTY(QString allergiesStatusTitle READ allergiesStatusTitle NOTIFY contactChanged)
    Q_PROPERTY(bool isProcessingPrintout READ isProcessingPrintout NOTIFY isProcessingPrintoutChanged)
    Q_PROPERTY(double bestHeight READ bestHeight NOTIFY bestHeightChanged)
    Q_PROPERTY(bool showPersonPickerButton READ showPersonPickerButton WRITE setShowPersonPickerButton)
    Q_PROPERTY(bool showSizeActionButton READ showSizeActionButton WRITE setShowSizeActionButton)

public:
    explicit ContactInfoViewController(QObject *parent = nullptr);
    ~ContactInfoViewController() override;

    void setUp() override;

    // The contact shown (the data object's). Setting it fetches the row
    // synchronously when fetchContactSynchronously is on.
    const CorvanContact *currentContact() const;
    void setCurrentContact(const CorvanContact *contact);
    void setCurrentContact(const CorvanContact *contact, bool synchronously);
    const CorvanContact *fetchedContact() const;
    const CorvanPerson *currentPerson() const;
    const CorvanPerson *fetchedPerson() const;
    bool fetchContactSynchronously() const { return m_fetchContactSynchronously; }
    void setFetchContactSynchronously(bool value) { m_fetchContactSynchronously = value; }

    // The view model; never null. Null hands in a new one (the paging
    // header gives each page its own).
    ContactDataObject *contactDataObject() const { return m_contactDataObject; }
    void setContactDataObject(ContactDataObject *dataObject);
    ContactDetailTableViewController *contactDetailTableViewController() const { return m_detailTable; }

    // The name of the fetched contact (or of the contact handed in, while
    // nothing is fetched); the company name beneath it when it adds to it.
    QString bigName() const;
    QString smallName() const;
    // "Chart: <number>" (the record number without one) for a person; empty
    // otherwise.
    QString chartString() const;
    // Age, date of birth, Medicare number and doctor, one per line.
    QString infoString() const;
    QString noteString() const;
    // A person with a row ID other than 1 (the office's own chart).
    bool canEdit() const;
    bool acceptsMailingList() const;
    // Writes the consent of the fetched person (nothing else); when the
    // row changed elsewhere the pane shows what is stored, silently.
    void setAcceptsMailingList(bool accepts);
    // "Allergies" (in the missing-data colour), "No Allergies" or "Allergies
    // Unknown".
    QString allergiesStatusTitle() const;
    QColor allergiesStatusColor() const;
    // At least one e-mail address; at least one phone that takes text
    // messages (types 3 and 4).
    bool contactHasEmailAddresses() const;
    bool contactHasSMSNumber() const;

    // True while at least one printout runs; several may run at once.
    bool isProcessingPrintout() const;
    int runningPrintoutCount() const;
    // Downloads the template media item's file (its blob) and, once it is
    // in the cache, merges it with the person shown now. A download that
    // ends without the file makes no printout.
    void startPrintoutWithTemplate(qint32 fileDataBlobID, const QString &languageCode);
    // Merges the template file with the fetched person on a worker thread;
    // nothing without a file, a person or a merge.
    void generatePrintoutWithFile(const QUrl &file, const QString &languageCode);
    // The template downloads not finished yet.
    int pendingTemplateCount() const;

    // The printout pull-down: its first item is its face ("Print"), then a
    // copy of the person template menu of the shared template manager,
    // followed as it changes, whose template files merge with the person
    // shown when one is chosen.
    QMenu *printoutMenu() const { return m_printoutMenu; }
    QPushButton *printoutButton() const { return m_printoutButton; }
    TemplatePrintout *printout() const { return m_printout; }
    // The person picker of the empty pane (where the picker is offered).
    QPushButton *emptyPickerButton() const { return m_emptyPickerButton; }
    void updatePrintButton();
    // A template file item of the printout menu: when the catalogue allows
    // the template (it shows its own alerts otherwise), its file is fetched
    // and merged with the person shown at the click in the template's
    // language.
    void mergeWithOfficeFileNodeFromRepresentedObject(QAction *item);

    double bestHeight() const { return m_bestHeight; }
    bool showPersonPickerButton() const { return m_showPersonPickerButton; }
    void setShowPersonPickerButton(bool show);
    bool showSizeActionButton() const { return m_showSizeActionButton; }
    void setShowSizeActionButton(bool show);

    // Actions; each does nothing when its condition fails.
    void showContactPanel(); // the card, not editing (canEdit)
    void showContactEditorPanel(); // the card, editing (canEdit)
    void showContactPanelForContact(const CorvanContact *contact, bool editState);
    void showContactFlagPanel(); // canEdit
    void showPersonPickerPanel();
    void sizeActionButtonPressed();
    // The popovers, at the centre of the sender (a widget); each needs a
    // fetched person.
    void showAllergiesEditorPopover(QObject *sender);
    void showEmailSenderPopover(QObject *sender);
    void showSMSSenderPopover(QObject *sender);
    // Edits the text column key of the person (as read) under the title;
    // nothing without a person or for a key that is no text column.
    void editTextWithPopoverFromView(QWidget *view, const CorvanPerson *person, const QString &key,
                                     const QString &title);
    // The popovers, created on first use and kept.
    AllergiesEditorPopoverController *allergiesEditorPopoverController() const
    {
        return m_allergiesEditorPopoverController;
    }
    TextEditorPopoverController *textEditorPopoverController() const { return m_textEditorPopoverController; }
    EmailSenderPopoverController *emailSenderPopoverController() const
    {
        return m_emailSenderPopoverController;
    }
    SMSSenderPopoverController *smsSenderPopoverController() const { return m_smsSenderPopoverController; }

    // The picture's preview: the view model's picture file once it is in
    // the blob cache, else nothing.
    QList<std::shared_ptr<PreviewItem>> quicklookPreviewItems() override;

    // Widgets, for the hosts and the tests.
    QLabel *bigNameLabel() const { return m_bigName; }
    ContactImageView *contactImageView() const { return m_contactImageView; }
    QCheckBox *mailingListSwitch() const { return m_mailingList; }
    QToolButton *allergiesButton() const { return m_allergies; }
    QToolButton *noteButton() const { return m_noteButton; }
    QToolButton *emailButton() const { return m_emailButton; }
    QToolButton *smsButton() const { return m_smsButton; }
    QWidget *noContactView() const { return m_noContactView; }
    QWidget *contactInfoView() const { return m_contactInfoView; }

    void setCurrentLanguageCode(const QString &languageCode) override;

signals:
    void contactChanged();
    void isProcessingPrintoutChanged();
    void bestHeightChanged();
    // The size action button was pressed.
    void sizeActionButtonClicked(ContactInfoViewController *pane);
    // The person picked in the picker (the host makes it its person).
    void personPicked(const CorvanPerson &person);

protected:
    void loadView() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The detail table of the size; its fonts.
    virtual ContactDetailTableViewController *makeDetailTable();
    virtual int nameFontPointSize() const { return 13; }

private:
    void contactDataObjectDidUpdate();
    void updateInterface();
    void tile();
    void fitNoteHeight();
    void retranslate();
    // The merge of a printout over the fetched person as it is now; none
    // without a person or a merge.
    std::function<QString(const QString &, const QString &)> personPrintoutMerge() const;
    // After a write that was refused (or failed): the row as stored now.
    void fetchContactAgain();

    ContactDataObject *m_contactDataObject = nullptr;
    ContactDetailTableViewController *m_detailTable = nullptr;
    ContactFlagPanelController *m_flagPanelController = nullptr;
    AllergiesEditorPopoverController *m_allergiesEditorPopoverController = nullptr;
    TextEditorPopoverController *m_textEditorPopoverController = nullptr;
    EmailSenderPopoverController *m_emailSenderPopoverController = nullptr;
    SMSSenderPopoverController *m_smsSenderPopoverController = nullptr;
    bool m_fetchContactSynchronously = false;
    bool m_showPersonPickerButton = true;
    bool m_showSizeActionButton = false;
    double m_bestHeight = 0;

    QWidget *m_contactInfoView = nullptr;
    QWidget *m_noContactView = nullptr;
    QLabel *m_noContactLabel = nullptr;
    QPushButton *m_emptyPickerButton = nullptr;
    ContactImageView *m_contactImageView = nullptr;
    QLabel *m_bigName = nullptr;
    QLabel *m_smallName = nullptr;
    QLabel *m_chart = nullptr;
    QLabel *m_info = nullptr;
    QLabel *m_note = nullptr;
    QLabel *m_gender = nullptr;
    QToolButton *m_flag = nullptr;
    QCheckBox *m_mailingList = nullptr;
    QToolButton *m_allergies = nullptr;
    QToolButton *m_noteButton = nullptr;
    QToolButton *m_emailButton = nullptr;
    QToolButton *m_smsButton = nullptr;
    QWidget *m_detailSpace = nullptr;
    QToolButton *m_contactButton = nullptr;
    QToolButton *m_editButton = nullptr;
    QToolButton *m_pickerButton = nullptr;
    QToolButton *m_sizeButton = nullptr;
    QLabel *m_printoutProgress = nullptr;
    QPushButton *m_printoutButton = nullptr;
    QMenu *m_printoutMenu = nullptr;
    TemplatePrintout *m_printout = nullptr;
};
