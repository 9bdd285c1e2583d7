/*
 * Shows one contact on a card with two pages and a flag, and lets the user edit and save it. A
 * data object delivers the contact's row. The card keeps three copies of it: the row as last
 * fetched, the row as it was when last shown or saved (the base), and a working copy that takes
 * the "Other Info" edits. Changes to the working copy go through setEditedContact, which refreshes
 * the controls and tells listeners. A second controller, the contact editor, is given the same
 * contact and supplies the form while editing. Ending an edit saves the form first and then the
 * columns where working copy and base differ, in one transaction. setUp has to run before the view
 * is loaded, because loadView uses the editor that setUp creates.
 */
#include "contacts/KRPersonViewController.h"
#include "contacts/ContactTexts.h"

#include "access/CorvanQueries.h"
#include "contacts/ABPersonView.h"
#include "contacts/ContactAddressEditorViewController.h"
#include "contacts/ContactAlerts.h"
#include "contacts/ContactDataObject.h"
#include "contacts/ContactEditorViewController.h"
#include "contacts/ContactEmailEditorViewController.h"
#include "contacts/ContactFlagPanelController.h"
#include "contacts/ContactPhoneEditorViewController.h"
#include "contacts/ContactPickerButton.h"
#include "contacts/ContactWebsiteEditorViewController.h"
#include "database/QDQuery.h"
#include "database/QDTransactionScope.h"
#include "interchange/ContactKinds.h"
#include "interchange/KRContactManager.h"
#include "support/PlaceholderFormatter.h"
#include "text/LocalizedStrings.h"
#include "ui/PlainLabels.h"
#include "ui/StaffPicking.h"
#include "uicontrols/DatePickerButton.h"
#include "uicontrols/KRDatePicker.h"
#include "uicontrols/KRPopUpButton.h"
#include "uicontrols/StaffPickerButton.h"
#include "uiimages/KRDataToImage.h"
#include "uistrings/KRDataToString.h"

#include <QBuffer>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <initializer_list>
#include <iterator>
#include <typeinfo>

namespace {

// The kinds whose "Other Info" shows an NPI.
bool hasNPI(quint32 kind)
{
    // Kind 4 is left out, so its slots in m_npiFields and m_npiLabels stay null, as do slots 0 and
    // 1. Code that walks those arrays has to test each pointer.
    return kind == 2 || kind == 3 || kind == 5;
}

// The current row of the contact, read now on the main session; null when
// it cannot be read or is gone.
std::unique_ptr<CorvanContact> readStoredContact(const CorvanContact &contact)
{
    // No query, a failed read and an empty result all give null, and the save treats null as a
    // failure. The row is looked up by the contact's row id, so the values in the contact passed
    // in do not matter.
    const std::shared_ptr<QDQuery> query = KRContactManager::contactWithRowIDQueryForContact(&contact);
    if (!query)
        return nullptr;
    QDError error;
    const std::optional<QDResultList> results = query->executeWithDefaultSessionUsingError(&error);
    if (!results || !error.isNull() || results->isEmpty())
        return nullptr;
    return KRContactManager::corvanContactFromContactWithRowIDFetchResult(results->last().get());
}

// The stored row with the columns the user changed (edited against base)
// applied; null when another workstation changed one of those columns too,
// since either choice would drop someone's change.
std::unique_ptr<CorvanContact> applyChanges(const CorvanContact &base, const CorvanContact &edited,
                                            const CorvanContact &stored)
{
    // A three-way merge, column by column. withContact calls the lambda with the stored row as its
    // concrete record type, so R::columns() lists the columns of that kind. The last argument
    // answers when the row is of none of the kinds.
    return ContactKinds::withContact(
        &stored,
        [&](const auto &storedRecord) -> std::unique_ptr<CorvanContact> {
            using R = std::decay_t<decltype(storedRecord)>;
            // Base and edited must be the same record type as the stored row. The casts give null
            // otherwise, and the merge is refused instead of mixing the columns of two kinds.
            const auto *from = dynamic_cast<const R *>(&base);
            const auto *to = dynamic_cast<const R *>(&edited);
            if (!from || !to)
                return nullptr;
            R result = storedRecord;
            for (const RecordColumn<R> &column : R::columns()) {
                // Suppose a column held 3 when the card showed it. Edited 3: skipped, and the
                // stored value stays, whatever it is now. Edited 7 and stored 3: the result gets
                // 7. Edited 7 and stored 5: the whole merge gives null. Edited 7 and stored 7 also
                // gives null, because the stored value is compared with the base and not with the
                // edit.
                const QVariant before = column.value(*from);
                const QVariant after = column.value(*to);
                if (before == after)
                    continue;
                if (column.value(storedRecord) != before)
                    return nullptr;
                column.setValue(result, after);
            }
            return result.copy();
        },
        []() -> std::unique_ptr<CorvanContact> { return nullptr; });
}

} // namespace

KRPersonViewController::KRPersonViewController(QObject *parent)
    : KRViewController(parent)
{ }

KRPersonViewController::~KRPersonViewController()
{
    // The editor's view sits in the card's: it goes with its controller,
    // not before it.
    deleteEmbeddedViewController(m_contactEditor);
}

// Both controllers are created here, before the base class set-up, because loadView and the
// methods that forward to them use these pointers without testing them.
void KRPersonViewController::setUp()
{
    m_contactDataObject = create<ContactDataObject>(this);
    m_contactEditor = create<ContactEditorViewController>(this);
    // Qt runs directly connected slots in the order they were connected. The card therefore takes
    // over the new row before contactTypeChanged is passed on, and a listener to that signal finds
    // the card already up to date.
    connect(m_contactDataObject, &ContactDataObject::fetchedContactChanged, this,
            &KRPersonViewController::fetchedContactDidChange);
    connect(m_contactDataObject, &ContactDataObject::fetchedContactChanged, this,
            &KRPersonViewController::contactTypeChanged);
    connect(m_contactDataObject, &ContactDataObject::currentContactChanged, this,
            &KRPersonViewController::currentContactChanged);
    // The contact can be set before the view exists, so the slots connected here check for their
    // widgets before touching them.
    connect(m_contactDataObject, &ContactDataObject::currentContactChanged, this,
            &KRPersonViewController::updateEmptyState);
    // The picture follows the media item; an edit in progress keeps the
    // rest of what the user typed.
    connect(m_contactDataObject, &ContactDataObject::pictureChanged, this,
            &KRPersonViewController::showPicture);
    KRViewController::setUp();
}

void KRPersonViewController::loadView()
{
    // m_holderView gets three pages: the person view in its scroll area, the contact editor's
    // view, and the card's own "Other Info". The editor's view serves both segments, and its view
    // mode decides which half it shows. updateSelectedView makes the choice.
    QWidget *root = view();
    auto *layout = new QVBoxLayout(root);

    auto *top = new QHBoxLayout;
    m_segmentedControl = new QButtonGroup(this);
    m_contactInfoSegment = new QToolButton(root);
    m_otherInfoSegment = new QToolButton(root);
    for (QToolButton *segment : {m_contactInfoSegment, m_otherInfoSegment}) {
        segment->setCheckable(true);
        segment->setAutoRaise(false);
        top->addWidget(segment);
    }
    // The button ids are the segment tags that setSelectedSegmentTag takes. idClicked comes from a
    // user's click and not from setChecked, so checking a button from code does not call the slot
    // again.
    m_segmentedControl->addButton(m_contactInfoSegment, 0);
    m_segmentedControl->addButton(m_otherInfoSegment, 1);
    m_contactInfoSegment->setChecked(true);
    connect(m_segmentedControl, &QButtonGroup::idClicked, this,
            &KRPersonViewController::setSelectedSegmentTag);
    top->addStretch(1);
    m_flagButton = new QToolButton(root);
    m_flagButton->setAutoRaise(true);
    m_flagButton->setIconSize(QSize(18, 18));
    connect(m_flagButton, &QToolButton::clicked, this, &KRPersonViewController::showContactFlagPanel);
    top->addWidget(m_flagButton);
    layout->addLayout(top);

    m_holderView = new QStackedWidget(root);
    layout->addWidget(m_holderView, 1);
    m_noContactLabel = new QLabel(root);
    m_noContactLabel->setTextFormat(Qt::PlainText);
    m_noContactLabel->setAlignment(Qt::AlignCenter);
    m_noContactLabel->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(m_noContactLabel, 1);

    // "Contact Info".
    auto *scroll = new QScrollArea(m_holderView);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_personView = new ABPersonView(scroll);
    scroll->setWidget(m_personView);
    m_personMainView = scroll;
    m_holderView->addWidget(m_personMainView);
    // While editing, "Contact Info" is the contact editor's form.
    m_contactEditor->setViewMode(0);
    m_holderView->addWidget(m_contactEditor->view());
    // The card's flag stands above both pages; the form's own would show
    // the same flag a second time.
    m_contactEditor->flagImageLabel()->hide();
    // The form's fields come with the contact and with each list's rows.
    connect(m_contactEditor, &ContactEditorViewController::fetchedContactChanged, this,
            &KRPersonViewController::editingFieldsChanged);
    // The editor's page of the kind comes with its working copy.
    connect(m_contactEditor, &ContactEditorViewController::editedContactChanged, this,
            &KRPersonViewController::updateSelectedView);
    // The four lists load their rows apart from the contact itself, so each one reports its own
    // changes through the same signal.
    for (ContactDetailEditorViewController *list :
         std::initializer_list<ContactDetailEditorViewController *> {
             m_contactEditor->phoneEditorViewController(), m_contactEditor->addressEditorViewController(),
             m_contactEditor->emailEditorViewController(), m_contactEditor->websiteEditorViewController()})
        connect(list, &ContactDetailEditorViewController::itemsChanged, this,
                &KRPersonViewController::editingFieldsChanged);

    // "Other Info": a heading and the kind view.
    m_otherView = new QWidget(m_holderView);
    auto *otherLayout = new QVBoxLayout(m_otherView);
    m_auxiliaryInfoHeading = boldLabel(m_otherView);
    otherLayout->addWidget(m_auxiliaryInfoHeading);
    m_otherViewBottomView = new QStackedWidget(m_otherView);
    otherLayout->addWidget(m_otherViewBottomView);
    otherLayout->addStretch(1);
    m_holderView->addWidget(m_otherView);

    // The person's kind view.
    auto *personView = new QWidget(m_otherViewBottomView);
    auto *form = new QFormLayout(personView);
    m_genderButton = create<KRPopUpButton>(personView);
    m_genderButton->setAction(KRPopUpButton::Action::None);
    m_genderButton->loadGenderTypeItems();
    // The doctor: doctors only, inactive ones included, with a "none" and
    // a cancel row.
    m_doctorButton = create<StaffPickerButton>(personView);
    m_doctorButton->setShowOnlyDoctors(true);
    m_doctorButton->setShowOnlyActiveStaff(false);
    m_doctorButton->setCanCancelValue(true);
    m_doctorButton->setCanSelectNilValue(true);
    m_referrerButton = create<ContactPickerButton>(personView);
    // 5 is the referrer's kind number, the same one that auxiliaryInfoLabel uses.
    m_referrerButton->setContactType(5);
    m_referrerButton->setCanSelectNilValue(true);
    m_referrerButton->setCanCancelValue(true);
    // Titled for its kind ("Select Referrer") until a referrer is read.
    m_referrerButton->setCurrentContactRowID(std::nullopt);
    m_acceptsMailingListCheckbox = new QCheckBox(personView);
    m_signatureOnFileButton = new DatePickerButton(personView);
    m_signatureOnFileButton->setCanCancelValue(true);
    m_signatureOnFileButton->setCanSelectNilValue(false);
    m_signatureOnFileButton->setCanSelectTimeValue(false);
    m_genderLabel = new QLabel(personView);
    m_doctorLabel = new QLabel(personView);
    m_referrerLabel = new QLabel(personView);
    m_signatureLabel = new QLabel(personView);
    form->addRow(m_genderLabel, m_genderButton);
    form->addRow(m_doctorLabel, m_doctorButton);
    form->addRow(m_referrerLabel, m_referrerButton);
    form->addRow(QString(), m_acceptsMailingListCheckbox);
    form->addRow(m_signatureLabel, m_signatureOnFileButton);
    m_kindViews[1] = personView;
    m_otherViewBottomView->addWidget(personView);

    // The picks land in the working copy only; nothing is written before
    // editing ends.
    const auto editPerson = [this](auto change) {
        // The person is copied, changed and handed back whole, because setEditedContact replaces
        // the object that `person` points to. With no working copy, or one of another kind, the
        // pick is ignored. The connections below capture this helper by value, since the local
        // variable ends with loadView.
        if (const CorvanPerson *person = editedPerson()) {
            CorvanPerson copy = *person;
            change(copy);
            setEditedContact(copy.copy());
        }
    };
    connect(m_genderButton, &KRPopUpButton::itemPicked, this, [editPerson](qint64 tag) {
        // Tag 0 stands for no gender and is stored as an empty value. updateOtherInfoControls does
        // the reverse with value_or(0).
        editPerson(
            [tag](CorvanPerson &person) { person.gender = tag ? std::optional<qint32>(tag) : std::nullopt; });
    });
    connect(m_doctorButton, &StaffPickerButton::currentStaffRowIDChanged, this, [this, editPerson] {
        const std::optional<qint64> chosen = m_doctorButton->currentStaffRowID();
        const std::optional<qint32> doctor = chosen ? std::optional<qint32>(qint32(*chosen)) : std::nullopt;
        // setEditedContact stores the new copy before it refreshes the buttons. When that refresh
        // makes this button report a change, the working copy already holds the same doctor and
        // the handler stops here. Without the comparison the two could keep calling each other.
        const CorvanPerson *person = editedPerson();
        if (!person || person->doctorID == doctor)
            return;
        editPerson([doctor](CorvanPerson &p) { p.doctorID = doctor; });
    });
    connect(m_referrerButton, &ContactPickerButton::currentContactRowIDChanged, this, [this, editPerson] {
        const std::optional<qint32> referrer = m_referrerButton->currentContactRowID();
        // The same stop as for the doctor: a referrer put into the button from the working copy
        // must not come back as an edit.
        const CorvanPerson *person = editedPerson();
        if (!person || person->referrerID == referrer)
            return;
        editPerson([referrer](CorvanPerson &p) { p.referrerID = referrer; });
    });
    // clicked is sent for the user's click but not for setChecked, so showing a contact does not
    // write to its working copy. It also keeps an unset consent unset until the user clicks the
    // box.
    connect(m_acceptsMailingListCheckbox, &QCheckBox::clicked, this, [editPerson](bool checked) {
        editPerson([checked](CorvanPerson &person) { person.acceptsMailingList = checked; });
    });
    connect(m_signatureOnFileButton, &DatePickerButton::dateValueChanged, this, [this, editPerson] {
        const QDateTime date = m_signatureOnFileButton->dateValue();
        // The column holds a date without a time, so only the date part is compared and stored: 14
        // March 15:30 counts as 14 March. An invalid date means no signature date.
        const CorvanPerson *person = editedPerson();
        if (!person
            || (date.isValid() ? std::optional<QDate>(date.date()) : std::nullopt) == person->signatureOnFile)
            return;
        editPerson([date](CorvanPerson &p) {
            p.signatureOnFile = date.isValid() ? std::optional<QDate>(date.date()) : std::nullopt;
        });
    });

    // The other kinds: an NPI where the kind has one.
    for (quint32 kind = 2; kind <= 5; ++kind) {
        auto *kindView = new QWidget(m_otherViewBottomView);
        auto *kindForm = new QFormLayout(kindView);
        if (hasNPI(kind)) {
            m_npiLabels[kind] = new QLabel(kindView);
            m_npiFields[kind] = new QLineEdit(kindView);
            kindForm->addRow(m_npiLabels[kind], m_npiFields[kind]);
            // textEdited is sent for typing and not for setText, so the refresh in
            // updateOtherInfoControls does not end up here again.
            connect(m_npiFields[kind], &QLineEdit::textEdited, this, [this](const QString &text) {
                if (!m_editedContact)
                    return;
                std::unique_ptr<CorvanContact> copy = m_editedContact->copy();
                ContactKinds::withContact(
                    copy.get(),
                    [&](auto &record) {
                        // An emptied field stores a null value and not an empty string.
                        // updateOtherInfoControls reads null back as empty text, so the field
                        // looks the same either way.
                        record.setValue("npi", text.isEmpty() ? QVariant() : QVariant(text));
                    },
                    [] {});
                setEditedContact(std::move(copy));
            });
        }
        m_kindViews[kind] = kindView;
        m_otherViewBottomView->addWidget(kindView);
    }

    retranslate();
    updateSelectedView();
    updateAuxiliaryView();
    applyEditingState();
    updateEmptyState();
}

void KRPersonViewController::updateEmptyState()
{
    // The label is still null when a contact is set before loadView has run. loadView calls this
    // method at its end, so the state is caught up then.
    if (!m_noContactLabel)
        return;
    // Decided by the contact set, not the one fetched, so a card waiting
    // for its row does not flash the empty state.
    const bool empty = !m_contactDataObject->currentContact();
    m_noContactLabel->setVisible(empty);
    m_holderView->setVisible(!empty);
    m_contactInfoSegment->setVisible(!empty);
    m_otherInfoSegment->setVisible(!empty);
    m_flagButton->setVisible(!empty);
}

void KRPersonViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRViewController::setCurrentLanguageCode(languageCode);
    retranslate();
}

void KRPersonViewController::retranslate()
{
    // The language can be set before the controls exist. One pointer is enough for the test,
    // because loadView creates all of them before it calls this method itself.
    if (!m_contactInfoSegment)
        return;
    m_contactInfoSegment->setText(contactCatalogueText("contactInfoLabel"));
    m_otherInfoSegment->setText(contactCatalogueText("otherInfoLabel"));
    m_noContactLabel->setText(contactCatalogueText("contactNotSelected"));
    m_genderLabel->setText(contactCatalogueText("genderLabel"));
    m_doctorLabel->setText(contactCatalogueText("doctorLabel"));
    m_referrerLabel->setText(contactCatalogueText("referrerLabel"));
    m_signatureLabel->setText(contactCatalogueText("signatureOnFileLabel"));
    m_acceptsMailingListCheckbox->setText(contactCatalogueText("acceptsMailingListTitle"));
    for (QLabel *label : m_npiLabels)
        if (label)
            label->setText(contactCatalogueText("npiLabel"));
    m_auxiliaryInfoHeading->setText(auxiliaryInfoLabel());
    m_personView->retranslate();
}

const CorvanContact *KRPersonViewController::currentContact() const
{
    return m_contactDataObject->currentContact();
}

void KRPersonViewController::setCurrentContact(const CorvanContact *contact)
{
    // Both controllers must be given the same contact. The data object feeds the card and the
    // editor feeds the form, and the save skips the form when its fetched row is not the card's.
    m_contactDataObject->setCurrentContact(contact);
    // The editor reads the same contact beside the card, so that it is
    // ready the moment editing begins.
    m_contactEditor->setCurrentContact(contact);
}

quint32 KRPersonViewController::contactType() const
{
    return m_contactDataObject->contactType();
}

std::optional<ABPerson> KRPersonViewController::currentPerson() const
{
    return m_personView ? m_personView->person() : std::nullopt;
}

void KRPersonViewController::fetchedContactDidChange()
{
    const CorvanContact *fetched = m_contactDataObject->fetchedContact();
    // The fetched copy and the flag follow each delivery, even during an edit. Only the base and
    // the working copy are held back by the test further down.
    m_fetchedContact = fetched ? fetched->copy() : nullptr;
    emit fetchedContactChanged();
    if (m_flagButton)
        m_flagButton->setIcon(
            KRDataToImage::flagTypeIconForCorvanContact(fetched, true, m_flagButton->iconSize()));
    // While the user edits, a new row (another workstation's change, or
    // this card's own save on the way back) does not replace the edits; the
    // save measures them against what the card showed.
    if (m_editing && m_baseContact && m_fetchedContact
        && KRContactManager::rowIDForCorvanContact(m_baseContact.get())
               == KRContactManager::rowIDForCorvanContact(m_fetchedContact.get())
        && typeid(*m_baseContact) == typeid(*m_fetchedContact))
        return;
    showFetchedContact();
}

void KRPersonViewController::showFetchedContact()
{
    // The base and the working copy start as two separate, equal copies. A save right after this
    // finds no changed column, and each later difference between them is an edit by the user.
    m_baseContact = m_fetchedContact ? m_fetchedContact->copy() : nullptr;
    setEditedContact(m_fetchedContact ? m_fetchedContact->copy() : nullptr);
    if (m_personView) {
        // The person has to be set before showPicture, which puts the media store's picture on the
        // person now in the view.
        m_personView->setPerson(m_fetchedContact
                                    ? KRContactManager::sharedInstance().completeABPersonFromCorvanContact(
                                        m_fetchedContact.get(), true, true)
                                    : std::nullopt);
        showPicture();
    }
    updateAuxiliaryView();
    updateSelectedView();
}

void KRPersonViewController::showPicture()
{
    // Without a picture of the media store the person keeps the card's own.
    const QImage image = m_contactDataObject->contactFileDataImage();
    if (!m_personView || image.isNull())
        return;
    // The person view takes its picture as encoded bytes, so the image is written as PNG into a
    // memory buffer. Nothing but the picture is set, which is why this can also run during an
    // edit.
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    m_personView->setImageData(data);
}

void KRPersonViewController::setEditedContact(std::unique_ptr<CorvanContact> contact)
{
    // This destroys the previous working copy. A pointer obtained earlier from editedContact() or
    // editedPerson() must not be used after this call. The controls and the heading are refreshed
    // before the signal, so listeners see them match the new copy.
    m_editedContact = std::move(contact);
    updateOtherInfoControls();
    if (m_auxiliaryInfoHeading)
        m_auxiliaryInfoHeading->setText(auxiliaryInfoLabel());
    emit editedContactChanged();
}

void KRPersonViewController::updateOtherInfoControls()
{
    // The working copy can change before loadView has built the controls.
    if (!m_genderButton)
        return;
    if (const CorvanPerson *person = editedPerson()) {
        m_genderButton->selectItemWithTag(person->gender.value_or(0));
        // Each button reads its row only when it is another one.
        const std::optional<qint64> doctor =
            person->doctorID ? std::optional<qint64>(*person->doctorID) : std::nullopt;
        if (m_doctorButton->currentStaffRowID() != doctor)
            m_doctorButton->setCurrentStaffRowID(doctor);
        // The button reads the referrer's row only when it is another one.
        if (m_referrerButton->currentContactRowID() != person->referrerID)
            m_referrerButton->setCurrentContactRowID(person->referrerID);
        // An unset consent shows as an unchecked box, but the column itself stays unset.
        m_acceptsMailingListCheckbox->setChecked(person->acceptsMailingList.value_or(false));
        const QDateTime date = person->signatureOnFile ? person->signatureOnFile->startOfDay() : QDateTime();
        if (date != m_signatureOnFileButton->dateValue())
            m_signatureOnFileButton->setDateValue(date);
    }
    for (quint32 kind = 2; kind <= 5; ++kind) {
        // Only the field for the kind of the working copy is filled. The others are skipped and
        // keep their text, which does not show because their views are not the current one.
        if (!m_npiFields[kind] || ContactKinds::kindNumberOf(m_editedContact.get()) != kind)
            continue;
        const QString npi = ContactKinds::withContact(
            m_editedContact.get(), [](const auto &record) { return record.value("npi").toString(); },
            [] { return QString(); });
        // setText moves the caret to the end. While the user types, the working copy already
        // equals the field's text, so skipping equal text keeps the caret where it is in the
        // middle of a number.
        if (m_npiFields[kind]->text() != npi)
            m_npiFields[kind]->setText(npi);
    }
}

void KRPersonViewController::setSelectedSegmentTag(int tag)
{
    // The early return keeps a repeated tag from sending the signal again. A tag that has no
    // button is stored all the same, and updateSelectedView treats any tag other than 1 as
    // "Contact Info".
    if (tag == m_selectedSegmentTag)
        return;
    m_selectedSegmentTag = tag;
    if (m_segmentedControl && m_segmentedControl->button(tag))
        m_segmentedControl->button(tag)->setChecked(true);
    updateSelectedView();
    emit selectedSegmentTagChanged();
}

QWidget *KRPersonViewController::focusOn(const ContactCardFocus &focus)
{
    // Fields take the caret only during an edit of a fetched contact, and only once the view
    // exists.
    if (!m_editing || !m_fetchedContact || !m_holderView)
        return nullptr;
    QWidget *field = nullptr;
    switch (focus.target) {
    case ContactCardFocus::FirstField:
    case ContactCardFocus::Birthday:
    case ContactCardFocus::Address:
    case ContactCardFocus::Phone:
        // "Contact Info" while editing is the editor's form.
        setSelectedSegmentTag(0);
        return m_contactEditor->focusOn(focus);
    case ContactCardFocus::Npi:
    case ContactCardFocus::SignatureOnFile: {
        // The page is switched before the field is looked up, since the visibility test below
        // depends on the page now shown.
        setSelectedSegmentTag(1);
        const quint32 kind = contactType();
        // The signature date and the NPI each exist twice, in the editor and on the card, and
        // showsKindInEditor tells which one the user sees. The size test keeps an unexpected kind
        // number from reading past m_npiFields. For kind 4 on the card's own view the slot is
        // null, so the answer is null.
        field =
            focus.target == ContactCardFocus::SignatureOnFile
                ? static_cast<QWidget *>(showsKindInEditor() ? m_contactEditor->personSignatureOnFileButton()
                                                             : m_signatureOnFileButton)
            : showsKindInEditor()           ? m_contactEditor->kindField(QStringLiteral("npi"))
            : kind < std::size(m_npiFields) ? m_npiFields[kind]
                                            : nullptr;
        break;
    }
    }
    // isVisibleTo asks whether the field would show if the card did, so this also works before the
    // window is open. A field on a stacked page that is not current gives null and does not take
    // the focus.
    if (!field || !field->isVisibleTo(view()))
        return nullptr;
    field->setFocus(Qt::OtherFocusReason);
    return field;
}

QWidget *KRPersonViewController::selectedPage() const
{
    return m_holderView ? m_holderView->currentWidget() : nullptr;
}

void KRPersonViewController::updateSelectedView()
{
    if (!m_holderView)
        return;
    // The page follows from segment, kind and editing. Segment 1 with a location whose form is
    // ready gives the editor in mode 1, editing or not. Segment 1 with a person gives the card's
    // own view when not editing and the editor when editing. Segment 0 gives the editor in mode 0
    // while editing and the person view otherwise. Without a fetched contact, segment 1 behaves
    // like segment 0.
    const bool otherInfo = m_selectedSegmentTag == 1 && m_fetchedContact;
    const bool kindInEditor = otherInfo && showsKindInEditor();
    QWidget *page = kindInEditor ? m_contactEditor->view()
                    : otherInfo  ? m_otherView
                    : m_editing  ? m_contactEditor->view()
                                 : m_personMainView;
    if (page == m_contactEditor->view() && m_contactEditor->viewMode() != (otherInfo ? 1 : 0))
        m_contactEditor->setViewMode(otherInfo ? 1 : 0);
    // The editor's kind page is also used for plain viewing, so its line fields are locked when
    // the card is not editing. applyEditingState reaches this code through updateAuxiliaryView, so
    // the lock follows each switch of editing.
    if (kindInEditor) {
        for (QLineEdit *field : m_contactEditor->kindPage()->findChildren<QLineEdit *>())
            field->setReadOnly(!m_editing);
    }
    m_holderView->setCurrentWidget(page);
}

bool KRPersonViewController::showsKindInEditor() const
{
    // The editor reads its contact separately and may still hold none, or the previous one. Until
    // its working copy is of the card's kind, the card's own view is used. The connection to
    // editedContactChanged in loadView then picks the page again.
    const quint32 kind = contactType();
    // A person's page is the editor's while editing: its referrer menu
    // offers "Add New Referrer", and one editor holds every column of the
    // page, so that no second one can undo a choice at the save.
    return ((kind >= 2 && kind <= 5) || (kind == 1 && m_editing)) && m_contactEditor->kindPage()
           && ContactKinds::kindNumberOf(m_contactEditor->editedContact()) == kind;
}

QWidget *KRPersonViewController::firstEditingField() const
{
    return m_contactEditor->bigNameField();
}

QWidget *KRPersonViewController::auxiliaryKindView() const
{
    if (showsKindInEditor())
        return m_contactEditor->kindPage();
    const quint32 kind = contactType();
    // The range test guards the array index and gives null when there is no contact kind to show.
    return kind >= 1 && kind <= 5 ? m_kindViews[kind] : nullptr;
}

void KRPersonViewController::updateAuxiliaryView()
{
    if (!m_otherViewBottomView)
        return;
    // The card's own kind views; the editor's page shows in the editor.
    QWidget *kindView = auxiliaryKindView();
    // indexOf gives -1 for the editor's page, which is not in this stack. The stack is hidden
    // then, and setCurrentWidget is not called with a widget it does not contain.
    const bool ownView = kindView && m_otherViewBottomView->indexOf(kindView) >= 0;
    m_otherViewBottomView->setVisible(ownView);
    if (ownView)
        m_otherViewBottomView->setCurrentWidget(kindView);
    m_auxiliaryInfoHeading->setText(auxiliaryInfoLabel());
    updateSelectedView();
}

QString KRPersonViewController::auxiliaryInfoLabel() const
{
    // A missing working copy falls to the default, which leaves the heading empty.
    switch (ContactKinds::kindNumberOf(m_editedContact.get())) {
    case 1:
        return contactCatalogueText("personAuxiliaryInfoLabel");
    case 2:
        return contactCatalogueText("locationAuxiliaryInfoLabel");
    case 3:
        return contactCatalogueText("insuranceCompanyAuxiliaryInfoLabel");
    case 4:
        return contactCatalogueText("supplierAuxiliaryInfoLabel");
    case 5:
        return contactCatalogueText("referrerAuxiliaryInfoLabel");
    default:
        return QString();
    }
}

QString KRPersonViewController::personSignatureOnFileDateString() const
{
    const CorvanPerson *person = editedPerson();
    if (!person || !person->signatureOnFile)
        return contactCatalogueText("selectDateTitle");
    return KRDataToString::mediumStyleDateStringForDate(person->signatureOnFile->startOfDay(),
                                                        currentLanguageCode());
}

QImage KRPersonViewController::flagTypeImage() const
{
    return m_contactDataObject->flagTypeImage();
}

void KRPersonViewController::showContactFlagPanel()
{
    if (!m_fetchedContact)
        return;
    // The panel is created at the first use and kept. The fetched contact is therefore handed to
    // it anew each time it opens.
    if (!m_flagPanelController)
        m_flagPanelController = create<ContactFlagPanelController>(this);
    m_flagPanelController->setCurrentContact(m_fetchedContact.get());
    m_flagPanelController->runSheetForWindow(view() ? view()->window() : nullptr, [](int) {});
}

void KRPersonViewController::setEditing(bool editing)
{
    if (editing == m_editing)
        return;
    // m_editing is still true while the save runs. A row that arrives because of this save
    // therefore meets the test in fetchedContactDidChange and does not replace the edits halfway
    // through.
    if (!editing && !saveAllChangesToDatabaseWithAlertOnFailure()) {
        // Still editing, with everything the user typed; tell whoever
        // asked to end it.
        emit editingChanged();
        return;
    }
    if (editing)
        // The edit starts from the contact as stored now.
        m_contactEditor->discardEditing();
    // The flag has to change before applyEditingState, which reads it to choose the page and to
    // lock or unlock the controls.
    m_editing = editing;
    applyEditingState();
    emit editingChanged();
}

void KRPersonViewController::applyEditingState()
{
    if (!m_personView)
        return;
    // The person view only shows the contact; the editor edits it.
    m_personView->setEditing(false);
    updateAuxiliaryView();
    const bool readOnly = !m_editing;
    for (QWidget *control : {static_cast<QWidget *>(m_genderButton), static_cast<QWidget *>(m_referrerButton),
                             static_cast<QWidget *>(m_acceptsMailingListCheckbox),
                             static_cast<QWidget *>(m_signatureOnFileButton)})
        control->setEnabled(!readOnly);
    // Without the program's staff picker there is nothing to choose from.
    m_doctorButton->setEnabled(!readOnly && StaffPicking::hasPicker());
    // The slots of kinds without an NPI are null.
    for (QLineEdit *field : m_npiFields)
        if (field)
            field->setReadOnly(readOnly);
}

bool KRPersonViewController::saveAllChangesToDatabaseWithAlertOnFailure()
{
    // Nothing to save counts as success, so an empty card can always leave editing.
    if (!m_fetchedContact)
        return true;
    if (saveAllChangesToDatabase())
        return true;
    ContactAlerts::showExecutionError(PlaceholderFormatter::format(
        contactCatalogueText("contactDataNotFullySavedAlert"),
        {KRDataToString::firstNameLastNameStringOrCompanyNameForCorvanContact(*m_fetchedContact)}));
    return false;
}

bool KRPersonViewController::saveAllChangesToDatabase()
{
    if (!m_fetchedContact || !m_baseContact || !m_editedContact)
        return true;
    // From here on, a false result means that the user's edits are not stored, and setEditing
    // keeps the card in editing.
    CorvanQueries *queries = queriesInstance();
    if (!queries)
        return false;
    // End any edit in progress inside the card, so that its text counts.
    if (QWidget *focus = view()->focusWidget())
        focus->clearFocus();

    // The scope is opened before the form is saved, so that the form's writes and the "Other Info"
    // columns are committed together or not at all. Each return below that comes before commit()
    // gives up both.
    QDTransactionScope scope(*queries);
    // The editor's form first: the names, the note and the four lists, only
    // what the user changed there (a form still reading this contact, or
    // still holding the one shown before, holds no edit of it)...
    const CorvanContact *formContact = m_contactEditor->fetchedContact();
    // Kind and row id must both match. A form that holds another contact is skipped, and that is
    // not a failure: the "Other Info" changes are still saved.
    const bool formHoldsThisContact =
        formContact
        && ContactKinds::kindNumberOf(formContact) == ContactKinds::kindNumberOf(m_fetchedContact.get())
        && KRContactManager::rowIDForCorvanContact(formContact)
               == KRContactManager::rowIDForCorvanContact(m_fetchedContact.get());
    if (!scope.isActive() || (formHoldsThisContact && !m_contactEditor->saveAllChangesToDatabase()))
        return false;
    // ... then the "Other Info" columns the user changed, onto the row as
    // stored now.
    const std::unique_ptr<CorvanContact> stored = readStoredContact(*m_baseContact);
    if (!stored)
        return false;
    // A clash in a single column stops the whole save, including what the form wrote within this
    // transaction.
    const std::unique_ptr<CorvanContact> withChanges =
        applyChanges(*m_baseContact, *m_editedContact, *stored);
    if (!withChanges)
        return false;
    const std::unique_ptr<CorvanContact> updated =
        KRContactManager::sharedInstance().updateExistingContact(stored.get(), withChanges.get());
    // The card's own copies are replaced only after the commit. If it fails, the base and the
    // working copy stay as they were, and the user can try again with the same edits.
    if (!updated || !scope.commit())
        return false;
    // The editor takes what was stored; later edits are measured from it.
    m_contactEditor->discardEditing();
    // With base and working copy equal again, a second save finds nothing to change.
    // m_fetchedContact is not set here: it follows the data object's next delivery.
    m_baseContact = updated->copy();
    setEditedContact(updated->copy());
    // The card shows what was stored, the details included: a change of
    // the detail rows alone sends no new version of the contact's row.
    if (m_personView) {
        m_personView->setPerson(
            KRContactManager::sharedInstance().completeABPersonFromCorvanContact(updated.get(), true, true));
        showPicture();
    }
    return true;
}

void KRPersonViewController::discardEditing()
{
    // Editing is switched off first. Otherwise the row fetched again below would be taken for one
    // arriving during an edit, and the discarded values would stay on the card.
    m_editing = false;
    m_contactEditor->discardEditing();
    applyEditingState();
    // A copy is passed, because the pointer from currentContact() belongs to the data object that
    // is about to be given a new contact.
    std::unique_ptr<CorvanContact> contact = currentContact() ? currentContact()->copy() : nullptr;
    setCurrentContact(contact.get());
    // Puts the last fetched row back at once, without waiting for a new delivery. A row that
    // arrives later is shown by fetchedContactDidChange, as editing is now off.
    showFetchedContact();
    emit editingChanged();
}
