/*
 * Holds two copies of one contact record, the row as last read and a working copy that takes the
 * edits, and shows the working copy in a scrolled form of header, four lists and note, with a
 * further page for the columns of its kind. Edits in the controls reach the working copy through
 * columnEdited, and showEditedContact carries the copy back into the controls while m_showing is
 * raised, so that filling a control is not taken for an edit. The data object delivers the row to
 * setFetchedContact, which either replaces the working copy or merges the edits into the newer
 * row. The record and the lists are saved in one transaction; when that transaction belongs to a
 * caller, discardEditing completes the work afterwards. setUp has to run before a contact can be
 * set, and methods that touch controls first check that loadView has built them.
 */
#include "contacts/ContactEditorViewController.h"
#include "contacts/ContactTexts.h"

#include "contacts/ContactAddressEditorViewController.h"
#include "contacts/ContactDataObject.h"
#include "contacts/ContactDetailEditorViewController.h"
#include "contacts/ContactEmailEditorViewController.h"
#include "contacts/ContactPanelController.h"
#include "contacts/ContactPermissions.h"
#include "contacts/ContactPhoneEditorViewController.h"
#include "contacts/ContactWebsiteEditorViewController.h"
#include "interchange/ABPerson.h"
#include "interchange/KRContactManager.h"

#include "access/CorvanQueries.h"
#include "database/QDTransactionScope.h"
#include "records/CorvanInsuranceCompany.h"
#include "records/CorvanLocation.h"
#include "records/CorvanPerson.h"
#include "records/CorvanReferrer.h"
#include "records/CorvanSupplier.h"
#include "text/LocalizedStrings.h"
#include "ui/KRWindowController.h"
#include "ui/Window.h"
#include "uicontrols/DatePickerButton.h"
#include "uicontrols/KRDatePicker.h"
#include "uicontrols/KRPopUpButton.h"
#include "uiimages/KRDataToImage.h"

#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cmath>
#include <type_traits>
#include <typeinfo>

namespace {

// Space around and between the parts of the form.
constexpr int FormMargin = 16;
// Side of the square label that holds the picture. Pictures are scaled into it with their
// proportions kept, so one of 200 by 100 shows as 64 by 32.
constexpr int HeaderPictureSize = 64;

// Calls f with the record as its own class (const when the record is);
// false when it is of none of the five kinds.
template<class Contact, class F> bool withKind(Contact *contact, F &&f)
{
    // The argument only carries the type to try; it is a null pointer and is never followed. A
    // const record is cast to a const class, so f cannot change it.
    const auto as = [contact]<class T>(T *) {
        return dynamic_cast<std::conditional_t<std::is_const_v<Contact>, const T, T> *>(contact);
    };
    // A null contact fails this cast and the four below, so callers may pass null and f is then
    // not called. The comma drops whatever f returns; true says only that a kind matched.
    if (auto *person = as(static_cast<CorvanPerson *>(nullptr)))
        return f(*person), true;
    if (auto *location = as(static_cast<CorvanLocation *>(nullptr)))
        return f(*location), true;
    if (auto *company = as(static_cast<CorvanInsuranceCompany *>(nullptr)))
        return f(*company), true;
    if (auto *supplier = as(static_cast<CorvanSupplier *>(nullptr)))
        return f(*supplier), true;
    if (auto *referrer = as(static_cast<CorvanReferrer *>(nullptr)))
        return f(*referrer), true;
    return false;
}

// Two records of the same class, alike in every column.
bool sameContact(const CorvanContact *a, const CorvanContact *b)
{
    // Two nulls count as alike and one null as different. Without this test two nulls would come
    // out as different, since withKind finds no kind for null.
    if (!a || !b)
        return a == b;
    bool same = false;
    withKind(a, [&](const auto &typed) {
        using T = std::remove_cvref_t<decltype(typed)>;
        // The second record is cast to the class found for the first. Records of two kinds give
        // null here and are never compared column by column.
        const auto *other = dynamic_cast<const T *>(b);
        same = other && typed == *other;
    });
    return same;
}

// The same stored row: the same kind and row ID.
bool sameRow(const CorvanContact *a, const CorvanContact *b)
{
    // The class is compared as well as the ID because row IDs are told apart only within a kind:
    // person 7 and supplier 7 are two rows. A record without a row ID matches nothing, not even
    // another one without.
    return a && b && typeid(*a) == typeid(*b) && KRContactManager::rowIDForCorvanContact(a)
           && KRContactManager::rowIDForCorvanContact(a) == KRContactManager::rowIDForCorvanContact(b);
}

// The person's edits carried onto a newer version of the row: the new row,
// with every column in which the working copy differs from the row as it
// was read taken from the working copy. A column is compared through the
// record's own equality, so that decimals and timestamps compare by value.
template<class T>
std::unique_ptr<CorvanContact> rebased(const T &oldFetched, const T &edited, const T &newFetched)
{
    // Starts from the newer row, so a column the person left alone ends up with the value now
    // stored. Read with note "A" and gender 1, edited to note "B", and stored meanwhile with
    // gender 2, the result has note "B" and gender 2.
    auto result = std::make_unique<T>(newFetched);
    for (const RecordColumn<T> &column : T::columns()) {
        // A fresh copy for each column, differing from the row as read in at most this one column.
        // Reusing one probe would let an earlier difference mark the later columns as edited.
        T probe = oldFetched;
        column.setValue(probe, column.value(edited));
        // Where both the person and the stored row changed the same column, the person's value
        // wins.
        if (!(probe == oldFetched))
            column.setValue(*result, column.value(edited));
    }
    return result;
}

// Picks the class for rebased from the newest record. The merge needs all three records to be of
// that class.
std::unique_ptr<CorvanContact> rebasedContact(const CorvanContact &oldFetched, const CorvanContact &edited,
                                              const CorvanContact &newFetched)
{
    std::unique_ptr<CorvanContact> result;
    withKind(&newFetched, [&](const auto &typed) {
        using T = std::remove_cvref_t<decltype(typed)>;
        const auto *oldTyped = dynamic_cast<const T *>(&oldFetched);
        const auto *editedTyped = dynamic_cast<const T *>(&edited);
        if (oldTyped && editedTyped)
            result = rebased(*oldTyped, *editedTyped, typed);
    });
    // With records of different kinds there are no common columns to merge, so the result is a
    // plain copy of the new row without the edits.
    return result ? std::move(result) : newFetched.copy();
}

// Reads a column by its name, which for the form's line edits is the widget's object name. The
// value stays invalid when there is no record, and the form shows that as empty text.
QVariant columnValue(const CorvanContact *contact, const QString &property)
{
    QVariant value;
    withKind(contact, [&](const auto &typed) { value = typed.value(property); });
    return value;
}

// False when there is no record or when the record's own setValue refuses; columnEdited then
// announces no change.
bool setColumnValue(CorvanContact *contact, const QString &property, const QVariant &value)
{
    bool set = false;
    withKind(contact, [&](auto &typed) { set = typed.setValue(property, value); });
    return set;
}

// A date of a date column as the date buttons show it: that day at noon.
QDateTime buttonDate(const std::optional<QDate> &date)
{
    return date ? QDateTime(*date, QTime(12, 0)) : QDateTime();
}

// The way back from buttonDate: the time is dropped and only the day kept. An invalid date, which
// is how a button without a date reads, becomes an empty column.
std::optional<QDate> columnDate(const QDateTime &date)
{
    return date.isValid() ? std::optional<QDate>(date.date()) : std::nullopt;
}

// An empty column becomes an invalid variant, not 0, so that "no value" and the value 0 stay
// apart.
QVariant optionalValue(const std::optional<qint32> &value)
{
    return value ? QVariant(*value) : QVariant();
}

// For row IDs, where 0 means none: 12 gives 12, while 0, a null variant and text that is no number
// give an empty value. Gender does not go through here, because its 0 has to be kept.
std::optional<qint32> optionalInt(const QVariant &value)
{
    bool ok = false;
    const qint64 number = value.toLongLong(&ok);
    return value.isValid() && !value.isNull() && ok && number != 0 ? std::optional<qint32>(qint32(number))
                                                                   : std::nullopt;
}

} // namespace

ContactEditorViewController::ContactEditorViewController(QObject *parent)
    : KRViewController(parent)
{ }

// The setters are used because they do more than let go of a list: they disconnect its height
// signal and clear the held pointer, so the layout pass that ends each call no longer meets the
// list just removed.
ContactEditorViewController::~ContactEditorViewController()
{
    // The lists go first, each taking its view out of the form.
    setAddressEditorViewController(nullptr);
    setPhoneEditorViewController(nullptr);
    setEmailEditorViewController(nullptr);
    setWebsiteEditorViewController(nullptr);
}

void ContactEditorViewController::setUp()
{
    // A second run would create another data object and connect its signals again, and each
    // fetched row would then arrive twice.
    if (isSetUp())
        return;
    m_contactDataObject = create<ContactDataObject>(this);
    connect(m_contactDataObject, &ContactDataObject::currentContactChanged, this,
            &ContactEditorViewController::currentContactChanged);
    // The row can arrive at a later time than setCurrentContact asked for it, so it is taken over
    // whenever the data object announces it.
    connect(m_contactDataObject, &ContactDataObject::fetchedContactChanged, this,
            [this] { setFetchedContact(m_contactDataObject->fetchedContact()); });
    connect(m_contactDataObject, &ContactDataObject::pictureChanged, this,
            [this] { setContactImage(m_contactDataObject->contactFileDataImage()); });
    KRViewController::setUp();
    retranslate();
}

// --- The view ------------------------------------------------------------------

void ContactEditorViewController::loadView()
{
    QWidget *view = this->view();
    view->setObjectName(QStringLiteral("ContactEditorView"));
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    // Holds one page at a time, either the form or the page of a kind; setViewMode exchanges them
    // in this widget's layout.
    m_viewPlaceholder = new QWidget(view);
    m_viewPlaceholder->setObjectName(QStringLiteral("viewPlaceholder"));
    auto *placeholderLayout = new QVBoxLayout(m_viewPlaceholder);
    placeholderLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_viewPlaceholder);

    // The form: a scroll view whose document the form lays out by hand.
    m_scrollView = new QScrollArea(m_viewPlaceholder);
    m_scrollView->setObjectName(QStringLiteral("contactView"));
    m_scrollView->setFrameShape(QFrame::NoFrame);
    // The scroll area must leave the document's size alone, because tile() computes it. tile()
    // also gives the document the width of the viewport, which is why no horizontal bar is needed.
    m_scrollView->setWidgetResizable(false);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_contactView = m_scrollView;
    m_documentView = new QWidget;
    m_documentView->setObjectName(QStringLiteral("contentBox"));
    m_scrollView->setWidget(m_documentView);
    m_contentBox = m_documentView;
    // Lets eventFilter see the viewport change size, which is when the hand-made layout has to be
    // computed again.
    m_scrollView->viewport()->installEventFilter(this);

    // Header: picture and flag, the names, the company switch.
    m_headerView = new QWidget(m_documentView);
    m_headerView->setObjectName(QStringLiteral("headerView"));
    auto *header = new QGridLayout(m_headerView);
    header->setContentsMargins(0, 0, 0, 0);
    header->setHorizontalSpacing(8);
    header->setVerticalSpacing(6);
    m_imageLabel = new QLabel(m_headerView);
    m_imageLabel->setObjectName(QStringLiteral("contactImage"));
    m_imageLabel->setFixedSize(HeaderPictureSize, HeaderPictureSize);
    m_imageLabel->setAlignment(Qt::AlignCenter);
    header->addWidget(m_imageLabel, 0, 0, 3, 1, Qt::AlignTop);
    // The object name doubles as the column name: edits are written under it, showEditedContact
    // reads the column by it, and nameField finds the field by it. A new name field therefore
    // needs the exact name of a column.
    const auto addName = [this](const char *property) {
        auto *field = new QLineEdit(m_headerView);
        field->setObjectName(QString::fromLatin1(property));
        const QString name = field->objectName();
        // textEdited is sent for typing but not for setText, so filling the field from the record
        // does not come back as an edit. Emptied text is stored as no value, not as an empty
        // string.
        connect(field, &QLineEdit::textEdited, this, [this, name](const QString &typed) {
            columnEdited(name, typed.isEmpty() ? QVariant() : typed);
        });
        m_nameFields.append(field);
        return field;
    };
    m_bigNameField = addName("nameFirst");
    QLineEdit *lastName = addName("nameLast");
    QFont big = m_bigNameField->font();
    big.setPointSizeF(big.pointSizeF() * 1.5);
    m_bigNameField->setFont(big);
    lastName->setFont(big);
    header->addWidget(m_bigNameField, 0, 1);
    header->addWidget(lastName, 0, 2);
    m_flagLabel = new QLabel(m_headerView);
    m_flagLabel->setObjectName(QStringLiteral("flagImage"));
    m_flagLabel->setFixedSize(20, 20);
    header->addWidget(m_flagLabel, 0, 3, Qt::AlignTop | Qt::AlignRight);
    header->addWidget(addName("nameCompany"), 1, 1, 1, 2);
    m_showAsCompanyCheckBox = new QCheckBox(m_headerView);
    m_showAsCompanyCheckBox->setObjectName(QStringLiteral("showAsCompany"));
    // clicked, unlike toggled, is not sent when showEditedContact sets the box. The box writes 1
    // or 0, while on reading any value other than 0 ticks it.
    connect(m_showAsCompanyCheckBox, &QCheckBox::clicked, this,
            [this](bool checked) { columnEdited(QStringLiteral("type"), qint32(checked ? 1 : 0)); });
    header->addWidget(m_showAsCompanyCheckBox, 2, 1, 1, 2);
    // The birthday of an individual: the form holds everything the
    // address-book card held, so that the card can edit through it.
    m_headerDateOfBirthLabel = plainLabel(m_headerView);
    header->addWidget(m_headerDateOfBirthLabel, 3, 1, Qt::AlignRight | Qt::AlignVCenter);
    m_headerDateOfBirthButton = new DatePickerButton(m_headerView);
    m_headerDateOfBirthButton->setObjectName(QStringLiteral("headerDateOfBirth"));
    m_headerDateOfBirthButton->setCanSelectTimeValue(false);
    m_headerDateOfBirthButton->setCanSelectNilValue(true);
    // Strong focus includes Tab focus, which updateTabOrder looks for when it collects the
    // header's controls, and lets focusOn put the focus here.
    m_headerDateOfBirthButton->setFocusPolicy(Qt::StrongFocus);
    header->addWidget(m_headerDateOfBirthButton, 3, 2, Qt::AlignLeft);
    m_noContactLabel = plainLabel(m_headerView);
    m_noContactLabel->setObjectName(QStringLiteral("noContactSelected"));
    header->addWidget(m_noContactLabel, 4, 1, 1, 3);
    header->setColumnStretch(1, 1);
    header->setColumnStretch(2, 1);

    // Footer: the note, growing with its text.
    m_footerView = new QWidget(m_documentView);
    m_footerView->setObjectName(QStringLiteral("footerView"));
    auto *footer = new QVBoxLayout(m_footerView);
    footer->setContentsMargins(0, 0, 0, 0);
    footer->setSpacing(4);
    m_noteLabel = plainLabel(m_footerView);
    footer->addWidget(m_noteLabel);
    m_noteTextField = new QPlainTextEdit(m_footerView);
    m_noteTextField->setObjectName(QStringLiteral("note"));
    // The field never scrolls by itself. tile() makes it as tall as its wrapped text, and the form
    // around it scrolls instead.
    m_noteTextField->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_noteTextField->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_noteTextField->setTabChangesFocus(false);
    m_noteTextField->installEventFilter(this);
    footer->addWidget(m_noteTextField, 1);
    connect(m_noteTextField, &QPlainTextEdit::textChanged, this, [this] {
        // textChanged is also sent when showEditedContact puts in the text, unlike the line edits'
        // textEdited, so the flag has to be tested here. Otherwise each display of a contact would
        // lead to a needless layout pass.
        if (m_showing)
            return;
        // A note of nothing but blanks is no note.
        const QString note = m_noteTextField->toPlainText();
        columnEdited(QStringLiteral("note"), note.trimmed().isEmpty() ? QVariant() : QVariant(note));
        tile();
    });
    // What the footer needs beyond the note's own text.
    m_noteMargin = m_noteLabel->sizeHint().height() + footer->spacing() + 2 * m_noteTextField->frameWidth()
                   + 2 * m_noteTextField->document()->documentMargin();

    // The pages of the kinds.
    m_personOtherView = new QWidget;
    m_personOtherView->setObjectName(QStringLiteral("personOtherView"));
    {
        auto *page = new QVBoxLayout(m_personOtherView);
        page->setContentsMargins(FormMargin, FormMargin, FormMargin, FormMargin);
        QLabel *heading = boldLabel(m_personOtherView);
        // Labels keep their catalogue key in this property and get their text from retranslate,
        // which walks m_kindHeadings and m_kindLabels. A label left out of those lists would stay
        // blank.
        heading->setProperty("textKey", QByteArray("personAuxiliaryInfoLabel"));
        m_kindHeadings.append(heading);
        page->addWidget(heading);
        auto *form = new QFormLayout;
        const auto addRow = [&](QWidget *field, const char *labelKey) {
            auto *label = plainLabel(m_personOtherView);
            label->setProperty("textKey", QByteArray(labelKey));
            m_kindLabels.append(label);
            form->addRow(label, field);
        };
        m_genderButton = create<KRPopUpButton>(m_personOtherView);
        m_genderButton->setObjectName(QStringLiteral("gender"));
        addRow(m_genderButton, "genderLabel");
        m_dateOfBirthPickerButton = new DatePickerButton(m_personOtherView);
        m_dateOfBirthPickerButton->setObjectName(QStringLiteral("dateOfBirth"));
        m_dateOfBirthPickerButton->setCanSelectTimeValue(false);
        addRow(m_dateOfBirthPickerButton, "dateOfBirthLabel");
        m_personDoctorButton = create<KRPopUpButton>(m_personOtherView);
        m_personDoctorButton->setObjectName(QStringLiteral("doctor"));
        addRow(m_personDoctorButton, "doctorLabel");
        m_personReferrerButton = create<KRPopUpButton>(m_personOtherView);
        m_personReferrerButton->setObjectName(QStringLiteral("referrer"));
        addRow(m_personReferrerButton, "referrerLabel");
        m_personSignatureOnFileButton = new DatePickerButton(m_personOtherView);
        m_personSignatureOnFileButton->setObjectName(QStringLiteral("signatureOnFile"));
        m_personSignatureOnFileButton->setCanSelectTimeValue(false);
        addRow(m_personSignatureOnFileButton, "signatureOnFileLabel");
        // The mailing-list consent, so that the page holds every column a
        // person's card shows beside the address book.
        m_acceptsMailingListCheckBox = new QCheckBox(m_personOtherView);
        m_acceptsMailingListCheckBox->setObjectName(QStringLiteral("acceptsMailingList"));
        form->addRow(QString(), m_acceptsMailingListCheckBox);
        page->addLayout(form);
        page->addStretch(1);
    }
    m_locationOtherView = buildKindPage("locationAuxiliaryInfoLabel", {{"npi", "npiLabel"}});
    m_insuranceCompanyOtherView = buildKindPage("insuranceCompanyAuxiliaryInfoLabel", {{"npi", "npiLabel"}});
    m_supplierOtherView = buildKindPage("supplierAuxiliaryInfoLabel", {});
    m_referrerOtherView =
        buildKindPage("referrerAuxiliaryInfoLabel", {{"npi", "npiLabel"},
                                                     {"upin", "upinLabel"},
                                                     {"specialty", "specialtyLabel"},
                                                     {"specialtyCode", "specialtyCodeLabel"}});
    for (QWidget *page : {m_personOtherView, m_locationOtherView, m_insuranceCompanyOtherView,
                          m_supplierOtherView, m_referrerOtherView}) {
        // The placeholder becomes the owner of the pages, but they are not in its layout yet.
        // setViewMode adds a page when it is to be shown.
        page->setParent(m_viewPlaceholder);
        page->hide();
    }

    // The pop-ups and date buttons write into the working copy.
    m_genderButton->loadGenderTypeItems();
    // The binding goes by property name, so the string has to match the property whose getter and
    // setter are editedGender and setEditedGender. The doctor and referrer buttons below are bound
    // in the same way.
    m_genderButton->bindSelectedTag(this, "editedGender");
    m_personDoctorButton->loadAllDoctorItems();
    m_personDoctorButton->setAction(KRPopUpButton::Action::None);
    m_personDoctorButton->bindSelectedTag(this, "editedDoctorID");
    m_personReferrerButton->loadAllReferrerItems();
    m_personReferrerButton->setAction(KRPopUpButton::Action::None);
    m_personReferrerButton->bindSelectedTag(this, "editedReferrerID");
    connect(m_personReferrerButton, &KRPopUpButton::itemPicked, this,
            [this] { referrerSelectionChanged(m_personReferrerButton); });
    // Both date-of-birth buttons show the working copy's one date.
    const auto dateOfBirthPicked = [this](DatePickerButton *picked, DatePickerButton *other) {
        if (m_showing || !m_editedContact)
            return;
        // Has to come before the flag is raised, because columnEdited ignores whatever arrives
        // while m_showing is set.
        columnEdited(QStringLiteral("dateOfBirth"), RecordValue::toVariant(columnDate(picked->dateValue())));
        // The other button is brought to the same date under the flag. Its own change signal would
        // otherwise run this function again with the two roles exchanged.
        m_showing = true;
        other->setDateValue(picked->dateValue());
        m_showing = false;
    };
    // dateOfBirthPicked is a local of loadView, so it is captured by copy; a reference would
    // dangle as soon as loadView returns.
    connect(m_headerDateOfBirthButton, &DatePickerButton::dateValueChanged, this,
            [=, this] { dateOfBirthPicked(m_headerDateOfBirthButton, m_dateOfBirthPickerButton); });
    connect(m_dateOfBirthPickerButton, &DatePickerButton::dateValueChanged, this,
            [=, this] { dateOfBirthPicked(m_dateOfBirthPickerButton, m_headerDateOfBirthButton); });
    connect(m_acceptsMailingListCheckBox, &QCheckBox::clicked, this, [this](bool checked) {
        if (editedPerson())
            columnEdited(QStringLiteral("acceptsMailingList"), checked);
    });
    connect(m_personSignatureOnFileButton, &DatePickerButton::dateValueChanged, this, [this] {
        if (!m_showing && editedPerson())
            columnEdited(QStringLiteral("signatureOnFile"),
                         RecordValue::toVariant(columnDate(m_personSignatureOnFileButton->dateValue())));
    });

    // The lists come after the content box exists, since setDetailEditor puts their views into it.
    // It also hands each list the current contact, so a contact chosen before the view was built
    // reaches them too.
    setPhoneEditorViewController(create<ContactPhoneEditorViewController>(this));
    setAddressEditorViewController(create<ContactAddressEditorViewController>(this));
    setEmailEditorViewController(create<ContactEmailEditorViewController>(this));
    setWebsiteEditorViewController(create<ContactWebsiteEditorViewController>(this));

    // Until a contact has chosen a kind's page, the second mode shows the form itself, so there is
    // a page to show in either mode.
    m_otherView = m_contactView;
    // Set before the call so that setViewMode sees no change of mode: it puts the form into the
    // layout without sending viewModeChanged.
    m_viewMode = 0;
    setViewMode(0);
    // A working copy taken over before the controls existed could not be shown then, because
    // showEditedContact returns early without them.
    showEditedContact();
}

// Makes a page from pairs of column name and catalogue key, one line edit per pair; an empty list
// gives a page with only its heading. The page is returned without a parent, and loadView gives it
// one.
QWidget *
ContactEditorViewController::buildKindPage(const char *headingKey,
                                           const QList<std::pair<const char *, const char *>> &fields)
{
    auto *page = new QWidget;
    page->setObjectName(QString::fromLatin1(headingKey));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(FormMargin, FormMargin, FormMargin, FormMargin);
    auto *heading = boldLabel(page);
    heading->setProperty("textKey", QByteArray(headingKey));
    m_kindHeadings.append(heading);
    layout->addWidget(heading);
    auto *form = new QFormLayout;
    for (const auto &[property, labelKey] : fields) {
        auto *label = plainLabel(page);
        label->setProperty("textKey", QByteArray(labelKey));
        m_kindLabels.append(label);
        // The page has to be the field's parent. "npi" stands on three pages under the same object
        // name, and kindField tells the three apart by their parent.
        auto *field = new QLineEdit(page);
        field->setObjectName(QString::fromLatin1(property));
        const QString name = field->objectName();
        connect(field, &QLineEdit::textEdited, this, [this, name](const QString &typed) {
            columnEdited(name, typed.isEmpty() ? QVariant() : typed);
        });
        m_kindFields.append(field);
        form->addRow(label, field);
    }
    layout->addLayout(form);
    layout->addStretch(1);
    return page;
}

QLineEdit *ContactEditorViewController::nameField(const QString &property) const
{
    // Null for a name that is not among the name fields. retranslate uses the result unchecked, so
    // the names it asks for must remain those created in loadView.
    for (QLineEdit *field : m_nameFields)
        if (field->objectName() == property)
            return field;
    return nullptr;
}

QLineEdit *ContactEditorViewController::kindField(const QString &property) const
{
    // While the form itself stands in for the kind's page, the page is null. No field has a null
    // parent, so the search then finds nothing.
    QWidget *page = m_otherView == m_contactView ? nullptr : m_otherView;
    for (QLineEdit *field : m_kindFields)
        if (field->objectName() == property && field->parentWidget() == page)
            return field;
    return nullptr;
}

void ContactEditorViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRViewController::setCurrentLanguageCode(languageCode);
    retranslate();
}

void ContactEditorViewController::retranslate()
{
    // The first name field serves as the sign that loadView has run; before that there is nothing
    // to label.
    if (!m_bigNameField)
        return;
    m_bigNameField->setPlaceholderText(contactCatalogueText("firstNameLabel"));
    nameField(QStringLiteral("nameLast"))->setPlaceholderText(contactCatalogueText("lastNameLabel"));
    nameField(QStringLiteral("nameCompany"))->setPlaceholderText(contactCatalogueText("nameCompanyLabel"));
    m_showAsCompanyCheckBox->setText(contactCatalogueText("showAsCompanyTitle"));
    m_acceptsMailingListCheckBox->setText(contactCatalogueText("acceptsMailingListTitle"));
    m_noContactLabel->setText(contactCatalogueText("contactNotSelected"));
    m_noteLabel->setText(contactCatalogueText("noteLabel"));
    m_headerDateOfBirthLabel->setText(contactCatalogueText("dateOfBirthLabel"));
    for (QLabel *label : std::as_const(m_kindHeadings))
        label->setText(contactCatalogueText(label->property("textKey").toByteArray().constData()));
    for (QLabel *label : std::as_const(m_kindLabels))
        label->setText(contactCatalogueText(label->property("textKey").toByteArray().constData()));
    emit editedContactChanged(); // the date of birth's label
    // New texts can change the header's size hint, and with it the position of everything below
    // the header.
    tile();
}

// --- The contact ------------------------------------------------------------------

const CorvanContact *ContactEditorViewController::currentContact() const
{
    // Comes from the data object and is neither of the two copies kept here. It names the contact
    // that was asked for, whose row may not have been read yet. Null before setUp.
    return m_contactDataObject ? m_contactDataObject->currentContact() : nullptr;
}

void ContactEditorViewController::setCurrentContact(const CorvanContact *contact)
{
    // Before setUp there is no data object and the contact is dropped, not remembered.
    if (!m_contactDataObject)
        return;
    // First in order, because the lists below are given currentContact(), which reads the contact
    // back from the data object. The other way round they would get the previous one.
    m_contactDataObject->setCurrentContact(contact);
    // The lists follow the editor's contact.
    for (ContactDetailEditorViewController *editor :
         std::initializer_list<ContactDetailEditorViewController *> {m_phoneEditor, m_addressEditor,
                                                                     m_emailEditor, m_websiteEditor})
        if (editor)
            editor->setCurrentContact(currentContact());
    // The view model clears its record at once for no contact.
    setFetchedContact(m_contactDataObject->fetchedContact());
}

void ContactEditorViewController::setFetchedContact(const CorvanContact *contact)
{
    // A row that reads the same as before changes nothing, so a repeated delivery disturbs neither
    // the edits nor the controls. A null contact never leaves here, so clearing runs to the end.
    if (m_fetchedContact && contact && sameContact(m_fetchedContact.get(), contact))
        return;
    // The old row is kept for the rest of the method: comparing it with the working copy is the
    // only way to tell which columns the person changed.
    std::unique_ptr<CorvanContact> previous = std::move(m_fetchedContact);
    m_fetchedContact = contact ? contact->copy() : nullptr;
    // Whatever row arrives now replaces a record that was waiting for the caller's commit.
    m_pendingStoredContact.reset();
    // Sent before the working copy is brought up to date, so a listener sees the new row beside
    // the old edits. editedContactChanged follows once the working copy has changed.
    emit fetchedContactChanged();
    if (m_editedContact && contact && sameRow(m_editedContact.get(), contact)) {
        // A new version of the row being edited: the person's edits stay,
        // and every column they did not touch follows the row.
        if (previous && !sameContact(previous.get(), contact)) {
            m_editedContact = rebasedContact(*previous, *m_editedContact, *contact);
            showEditedContact();
            emit editedContactChanged();
        }
        return;
    }
    // Another row, the first row or none: the working copy is replaced and edits in the old one
    // are dropped.
    setEditedContact(contact);
    tile();
    // The new record may be of another kind, so the page behind the second mode has to be chosen
    // again.
    updateOtherView();
}

void ContactEditorViewController::setEditedContact(const CorvanContact *contact)
{
    // Takes a copy even when handed the fetched row itself. The two must stay separate objects,
    // because the difference between them is what counts as edited.
    m_editedContact = contact ? contact->copy() : nullptr;
    showEditedContact();
    emit editedContactChanged();
}

void ContactEditorViewController::showEditedContact()
{
    if (!m_bigNameField)
        return;
    // Stays raised until the last line. A return added in between would leave it set, and
    // columnEdited would then ignore every later edit.
    m_showing = true;
    const CorvanContact *edited = m_editedContact.get();
    // A field shows the working copy; rewriting the same text would move the
    // cursor of a person typing.
    const auto show = [](QLineEdit *field, const QVariant &value) {
        const QString text = value.isValid() ? value.toString() : QString();
        if (field->text() != text)
            field->setText(text);
    };
    for (QLineEdit *field : std::as_const(m_nameFields)) {
        show(field, columnValue(edited, field->objectName()));
        field->setEnabled(edited != nullptr);
    }
    // Fields on pages that are not showing are filled as well, so a page is up to date when
    // setViewMode brings it in. The three "npi" fields all get the same value.
    for (QLineEdit *field : std::as_const(m_kindFields))
        show(field, columnValue(edited, field->objectName()));
    m_showAsCompanyCheckBox->setChecked(edited && edited->type.value_or(0) != 0);
    m_showAsCompanyCheckBox->setEnabled(edited != nullptr);
    const QString note = edited ? edited->note.value_or(QString()) : QString();
    // Besides moving the cursor, setPlainText clears the undo history, so it is called only when
    // the text really differs.
    if (m_noteTextField->toPlainText() != note)
        m_noteTextField->setPlainText(note);
    m_noteTextField->setEnabled(edited != nullptr);
    m_noContactLabel->setVisible(edited == nullptr);
    m_dateOfBirthPickerButton->setDateValue(buttonDate(edited ? edited->dateOfBirth : std::nullopt));
    m_headerDateOfBirthButton->setDateValue(buttonDate(edited ? edited->dateOfBirth : std::nullopt));
    // Persons and referrers are individuals; the other kinds have no birthday.
    const bool individual = editedPerson() || editedReferrer();
    m_headerDateOfBirthLabel->setVisible(individual);
    m_headerDateOfBirthButton->setVisible(individual);
    // Null for the other kinds, which empties the person's controls below so that they keep
    // nothing from the contact shown before.
    const CorvanPerson *person = editedPerson();
    m_personSignatureOnFileButton->setDateValue(buttonDate(person ? person->signatureOnFile : std::nullopt));
    m_acceptsMailingListCheckBox->setChecked(person && person->acceptsMailingList.value_or(false));
    // The pictures as large as their places allow.
    const auto showImage = [](QLabel *label, const QImage &image) {
        label->setPixmap(image.isNull() ? QPixmap()
                                        : QPixmap::fromImage(image).scaled(label->size(), Qt::KeepAspectRatio,
                                                                           Qt::SmoothTransformation));
    };
    showImage(m_flagLabel, flagTypeImage());
    // The contact's own picture comes first, then the default thumbnail for the working copy, then
    // nothing. The own picture is kept in m_contactImage because it is no column of the record.
    const QImage picture = !m_contactImage.isNull() ? m_contactImage
                           : edited                 ? KRDataToImage::defaultThumbnailForCorvanContact(edited)
                                                    : QImage();
    showImage(m_imageLabel, picture);
    // Without any picture the names take its place.
    m_imageLabel->setVisible(!picture.isNull());
    m_showing = false;
}

void ContactEditorViewController::columnEdited(const QString &property, const QVariant &value)
{
    // Controls being filled under m_showing stop here, and so do edits without a contact. Other
    // edits change only the working copy; the database is not touched until a save.
    if (m_showing || !m_editedContact)
        return;
    if (!setColumnValue(m_editedContact.get(), property, value))
        return;
    // Only the signal is sent and no control is refilled. An editor with a second control for the
    // same column has to update that one itself, as the two date-of-birth buttons do.
    emit editedContactChanged();
}

void ContactEditorViewController::setContactImage(const QImage &image)
{
    // A null image is allowed: showEditedContact then falls back to the default thumbnail.
    m_contactImage = image;
    showEditedContact();
}

QImage ContactEditorViewController::flagTypeImage() const
{
    // Uses the row as read and not the working copy, so the flag does not follow edits that have
    // not been saved.
    return KRDataToImage::flagTypeImageForCorvanContact(m_fetchedContact.get(), true);
}

QString ContactEditorViewController::dateOfBirthString() const
{
    return contactCatalogueText("dateOfBirthLabel") + QStringLiteral(": ");
}

QVariant ContactEditorViewController::editedGender() const
{
    return m_editedContact ? optionalValue(m_editedContact->gender) : QVariant();
}

void ContactEditorViewController::setEditedGender(const QVariant &gender)
{
    if (!m_editedContact)
        return;
    bool ok = false;
    const qint64 value = gender.toLongLong(&ok);
    // A gender of 0 is stored as 0. Only an invalid value or one that is no number clears the
    // column, unlike the doctor and referrer IDs, for which 0 means none.
    columnEdited(QStringLiteral("gender"), gender.isValid() && ok ? QVariant(qint32(value)) : QVariant());
}

QVariant ContactEditorViewController::editedDoctorID() const
{
    const CorvanPerson *person = editedPerson();
    return person ? optionalValue(person->doctorID) : QVariant();
}

void ContactEditorViewController::setEditedDoctorID(const QVariant &doctorID)
{
    // The ID passes through optionalInt, so 0 or an invalid tag clears the column. For other kinds
    // than persons the call does nothing.
    if (editedPerson())
        columnEdited(QStringLiteral("doctorID"), optionalValue(optionalInt(doctorID)));
}

QVariant ContactEditorViewController::editedReferrerID() const
{
    const CorvanPerson *person = editedPerson();
    return person ? optionalValue(person->referrerID) : QVariant();
}

void ContactEditorViewController::setEditedReferrerID(const QVariant &referrerID)
{
    if (editedPerson())
        columnEdited(QStringLiteral("referrerID"), optionalValue(optionalInt(referrerID)));
}

void ContactEditorViewController::referrerSelectionChanged(QObject *sender)
{
    auto *button = qobject_cast<KRPopUpButton *>(sender);
    if (!button || !editedPerson())
        return;
    const qint64 tag = button->selectedTag();
    // A positive tag is the row ID of a referrer and needs no more than being stored.
    if (tag > 0) {
        setEditedReferrerID(tag);
        return;
    }
    // No referrer chosen, or a new one to be added: none for now, and the
    // referrer list opens beside the editor.
    button->addNullMenuItem();
    // The column is cleared first, then the button is set to the null item. That item is added
    // above so that there is something to select.
    setEditedReferrerID(QVariant());
    button->selectItemWithTag(KRPopUpButton::NullItemTag);
    ContactPanelController *panel = KRWindowController::sharedInstance<ContactPanelController>();
    panel->setContactType(5);
    panel->showWindow();
}

// --- Pages -------------------------------------------------------------------------

QWidget *ContactEditorViewController::kindPage() const
{
    if (editedPerson())
        return m_personOtherView;
    if (editedLocation())
        return m_locationOtherView;
    if (editedInsuranceCompany())
        return m_insuranceCompanyOtherView;
    if (editedReferrer())
        return m_referrerOtherView;
    if (editedSupplier())
        return m_supplierOtherView;
    // Null when there is no working copy. updateOtherView then uses the form in place of a kind's
    // page.
    return nullptr;
}

void ContactEditorViewController::updateOtherView()
{
    QWidget *page = kindPage();
    m_otherView = page ? page : m_contactView;
    // Applies the same mode again: if the kind's page is showing, the page of the previous kind is
    // exchanged for the new one. As the mode is unchanged, viewModeChanged is not sent.
    setViewMode(m_viewMode);
}

void ContactEditorViewController::setViewMode(std::optional<int> mode)
{
    // A call without a value, or before the view is built, is ignored; the mode is not remembered
    // for later.
    if (!mode || !m_viewPlaceholder)
        return;
    // Only 1 means the kind's page; any other number gives the form, so 7 is treated as 0.
    const int viewMode = *mode == 1 ? 1 : 0;
    QWidget *shown = viewMode == 1 ? m_otherView : m_contactView;
    auto *layout = static_cast<QVBoxLayout *>(m_viewPlaceholder->layout());
    for (QWidget *page : {m_contactView, m_personOtherView, m_locationOtherView, m_insuranceCompanyOtherView,
                          m_supplierOtherView, m_referrerOtherView}) {
        if (page == shown)
            continue;
        // Pages that are not in the layout pass through here as well, where removeWidget does
        // nothing. Hiding is needed too, since a page taken out of the layout stays a child of the
        // placeholder and would remain visible.
        layout->removeWidget(page);
        page->hide();
    }
    // A page already in place is not added again, which keeps one layout entry per page.
    if (layout->indexOf(shown) < 0)
        layout->addWidget(shown);
    shown->show();
    // Compared before m_viewMode is overwritten. The signal goes out last, so a listener that
    // reads the mode or the page finds the new state.
    const bool changed = viewMode != m_viewMode;
    m_viewMode = viewMode;
    if (viewMode == 0)
        tile();
    if (changed)
        emit viewModeChanged(viewMode);
}

bool ContactEditorViewController::makeBigNameFieldFirstResponder()
{
    setViewMode(0);
    if (!m_bigNameField || !m_bigNameField->isVisible() || !m_bigNameField->isEnabled())
        return false;
    m_bigNameField->setFocus(Qt::OtherFocusReason);
    // Asks the window which of its widgets holds the focus. hasFocus() would say no while the
    // window is inactive, although the field gets the keyboard once the window is activated.
    return m_bigNameField->window()->focusWidget() == m_bigNameField;
}

QWidget *ContactEditorViewController::focusOn(const ContactCardFocus &focus)
{
    // Null tells the caller that nothing was focused: the view or the contact is missing, or,
    // further down, the wanted row is not there yet. The same call can succeed later.
    if (!m_bigNameField || !m_editedContact)
        return nullptr;
    setViewMode(0);
    QWidget *field = nullptr;
    switch (focus.target) {
    case ContactCardFocus::Birthday:
        // isVisibleTo asks whether the button was hidden within the header, whether or not the
        // form is on the screen yet. For a kind without a birthday it is hidden, and the first
        // name takes the focus instead.
        if (m_headerDateOfBirthButton->isVisibleTo(m_headerView))
            field = m_headerDateOfBirthButton;
        break;
    case ContactCardFocus::Address:
    case ContactCardFocus::Phone: {
        ContactDetailEditorViewController *list =
            focus.target == ContactCardFocus::Address
                ? static_cast<ContactDetailEditorViewController *>(m_addressEditor)
                : m_phoneEditor;
        if (!list)
            return nullptr;
        // The address-book labels of the check are the vocabularies' work
        // and home, alike in both kinds.
        const qint32 type = focus.label.compare(kABWorkLabel, Qt::CaseInsensitive) == 0 ? 1 : 2;
        // Stays empty for a phone. For an address an index from 0 to 3 asks for that one part, so
        // 2 gives "state"; an index outside the range, such as -1, asks for the four parts in this
        // order.
        QStringList fields;
        if (focus.target == ContactCardFocus::Address) {
            const QStringList parts {QStringLiteral("street1"), QStringLiteral("city"),
                                     QStringLiteral("state"), QStringLiteral("postalCode")};
            fields = focus.addressField >= 0 && focus.addressField < parts.size()
                         ? QStringList {parts.at(focus.addressField)}
                         : parts;
        }
        field = list->focusRowOfType(type, focus.firstStandsIn, fields);
        if (!field)
            return nullptr; // the rows are on their way
        break;
    }
    // These targets have no control on the form, which is the page being shown, so they end at the
    // first name field below.
    case ContactCardFocus::FirstField:
    case ContactCardFocus::Npi:
    case ContactCardFocus::SignatureOnFile:
        break;
    }
    if (!field)
        field = m_bigNameField;
    field->setFocus(Qt::OtherFocusReason);
    // The form can be taller than its viewport, so the focused field may still lie outside the
    // visible part.
    m_scrollView->ensureWidgetVisible(field);
    return field;
}

// --- The lists ------------------------------------------------------------------------

template<class Editor>
void ContactEditorViewController::setDetailEditor(Editor *&held, Editor *editor, double *bestHeight)
{
    // Setting the list already held must do nothing; going on would schedule it for deletion and
    // then keep it.
    if (held == editor)
        return;
    if (held) {
        disconnect(held, nullptr, this, nullptr);
        // The view is taken out of the form, so it is no longer shown there and is not destroyed
        // along with the content box.
        if (held->view() && m_contentBox)
            held->view()->setParent(nullptr);
        // Only a list owned by this controller is deleted; one with another parent is merely
        // released. deleteLater waits for the event loop, so a list is not destroyed in the middle
        // of one of its own signals.
        if (held->parent() == this)
            held->deleteLater();
    }
    held = editor;
    if (editor) {
        if (m_contentBox) {
            editor->view()->setParent(m_contentBox);
            editor->view()->show();
        }
        // The lambda keeps the address of the height member, so each list updates its own height
        // through one shared slot. Passing this as context ends the connection together with the
        // controller.
        connect(editor, &ContactDetailEditorViewController::bestHeightChanged, this,
                [this, bestHeight](double height) { setBestHeight(bestHeight, height); });
        *bestHeight = editor->bestHeight();
        // Comes after the connection, so a height change caused by the new contact is already
        // noticed.
        editor->setCurrentContact(currentContact());
    } else {
        *bestHeight = 0.0;
    }
    tile();
}

void ContactEditorViewController::setPhoneEditorViewController(ContactPhoneEditorViewController *editor)
{
    setDetailEditor(m_phoneEditor, editor, &m_phoneBestHeight);
}

void ContactEditorViewController::setAddressEditorViewController(ContactAddressEditorViewController *editor)
{
    setDetailEditor(m_addressEditor, editor, &m_addressBestHeight);
}

void ContactEditorViewController::setEmailEditorViewController(ContactEmailEditorViewController *editor)
{
    setDetailEditor(m_emailEditor, editor, &m_emailBestHeight);
}

void ContactEditorViewController::setWebsiteEditorViewController(ContactWebsiteEditorViewController *editor)
{
    setDetailEditor(m_websiteEditor, editor, &m_websiteBestHeight);
}

// A list reports a new height when its rows change; the lists below it and the note then have to
// move, hence the full layout pass.
void ContactEditorViewController::setBestHeight(double *bestHeight, double height)
{
    *bestHeight = height;
    tile();
}

// --- Layout -------------------------------------------------------------------------------

void ContactEditorViewController::tile()
{
    // A view destroyed with its host's window takes the form's parts along.
    if (!view() || !m_scrollView || !m_documentView)
        return;
    const QWidget *content = m_scrollView->viewport();
    // The width between the margins, kept at 0 or more for a viewport narrower than the two
    // margins.
    const int width = std::max(0, content->width() - 2 * FormMargin);
    const int headerHeight = m_headerView->sizeHint().height();
    // Positions are summed as fractions and rounded only when a widget is placed, so rounding
    // errors do not add up down the form.
    const auto at = [](double y) { return int(std::lround(y)); };

    // The top edges are a running sum. With a header of 120 and list heights of 50, 30, 30 and 80
    // for phones, emails, websites and addresses, the tops are 152, 218, 264 and 310, and the note
    // starts at 406. A list of height 0 still leaves its gap.
    const double phones = headerHeight + 2 * FormMargin;
    const double emails = phones + m_phoneBestHeight + FormMargin;
    const double websites = emails + m_emailBestHeight + FormMargin;
    const double addresses = websites + m_websiteBestHeight + FormMargin;
    const double footer = addresses + m_addressBestHeight + FormMargin;

    // The note as tall as its text wrapped at the form's width.
    const QFontMetrics metrics = m_noteTextField->fontMetrics();
    const QString note = m_noteTextField->toPlainText();
    // The width left for text inside the note's frame and document margins: a form width of 400
    // with a frame of 1 and a margin of 4 leaves 390. It is at least 1, so that wrapping has a
    // width to work with.
    const int textWidth = std::max(1, width - 2 * m_noteTextField->frameWidth()
                                          - 2 * int(m_noteTextField->document()->documentMargin()));
    // An empty note still gets the height of one line, so that there is something to click into.
    int textHeight =
        note.isEmpty()
            ? metrics.lineSpacing()
            : metrics.boundingRect(QRect(0, 0, textWidth, INT_MAX), Qt::TextWordWrap, note).height();
    // A line break at the end opens an empty last line.
    if (note.endsWith(u'\n'))
        textHeight += metrics.lineSpacing();
    // m_noteMargin adds the parts that do not depend on the text: the label above the note, the
    // spacing, the frame and the document margins.
    const double noteHeight = textHeight + m_noteMargin;

    // Never shorter than the viewport. A note of height 60 starting at 406 needs 482 with the
    // margin below it, but in a viewport 600 high the document is 600.
    const int documentHeight = std::max(content->height(), at(footer + noteHeight + FormMargin));
    m_documentView->resize(content->width(), documentHeight);

    m_headerView->setGeometry(FormMargin, FormMargin, width, headerHeight);
    const auto place = [&](ContactDetailEditorViewController *editor, double y, double height) {
        if (editor && editor->view())
            editor->view()->setGeometry(FormMargin, at(y), width, at(height));
    };
    place(m_phoneEditor, phones, m_phoneBestHeight);
    place(m_emailEditor, emails, m_emailBestHeight);
    place(m_websiteEditor, websites, m_websiteBestHeight);
    place(m_addressEditor, addresses, m_addressBestHeight);
    m_footerView->setGeometry(FormMargin, at(footer), width, at(noteHeight));
    // Done on each layout pass because rows come and go in the lists, and a change in a list's
    // height leads here.
    updateTabOrder();
}

void ContactEditorViewController::updateTabOrder()
{
    // Tab follows the form top to bottom; the lists' rows arrive after the
    // form was built and would otherwise come after the note.
    QList<QWidget *> order;
    const auto collect = [&order](QWidget *container) {
        if (!container)
            return;
        // The search goes through all levels, so controls inside a list's rows are found too.
        // Labels and plain containers drop out because they do not take Tab focus.
        for (QWidget *widget : container->findChildren<QWidget *>())
            if (widget->focusPolicy() & Qt::TabFocus)
                order << widget;
    };
    collect(m_headerView);
    // The same order as the positions in tile(), and not the order used when loading or saving.
    // Moving a list in the form means moving it here as well.
    for (ContactDetailEditorViewController *editor :
         std::initializer_list<ContactDetailEditorViewController *> {m_phoneEditor, m_emailEditor,
                                                                     m_websiteEditor, m_addressEditor})
        if (editor)
            collect(editor->view());
    order << m_noteTextField;
    // Each call sets one link of the chain, so the pairs must be set from front to back: for a, b
    // and c first a to b, then b to c.
    for (qsizetype index = 1; index < order.size(); ++index)
        QWidget::setTabOrder(order.at(index - 1), order.at(index));
}

bool ContactEditorViewController::eventFilter(QObject *watched, QEvent *event)
{
    // The event is only watched and still goes on to the scroll area. A vertical bar that appears
    // takes width from the viewport, which comes back here as another resize and is laid out for
    // the remaining width.
    if (m_scrollView && watched == m_scrollView->viewport() && event->type() == QEvent::Resize)
        tile();
    if (watched == m_noteTextField && event->type() == QEvent::KeyPress) {
        // In the note Return starts a new line (the field's own way) and
        // Tab does nothing.
        const auto *key = static_cast<QKeyEvent *>(event);
        // The field is set not to change focus on Tab, so without this a plain Tab would put a tab
        // character into the note. Shift+Tab arrives as another key, Backtab, and passes through.
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier)
            return true;
    }
    return KRViewController::eventFilter(watched, event);
}

// --- Saving ------------------------------------------------------------------------------------

std::unique_ptr<CorvanContact> ContactEditorViewController::saveChangesToDatabase()
{
    // Null stands for failure throughout this method; success returns the record as it is now
    // stored, also when nothing had to be written.
    if (!m_editedContact || !m_fetchedContact)
        return nullptr;
    KRContactManager &contacts = KRContactManager::sharedInstance();
    // Checked before the comparison, so a record that fails validation stops the save even when it
    // was not edited.
    if (!contacts.validateContact(m_editedContact.get()))
        return nullptr;
    // With no column changed there is nothing to write, so the save succeeds without asking for
    // the permission to edit. This lets saveAllChangesToDatabase go on to the lists when only they
    // were edited.
    if (sameContact(m_editedContact.get(), m_fetchedContact.get()))
        return m_fetchedContact->copy();
    if (!ContactPermissions::checkAndAlert(ContactPermissions::Action::Edit))
        return nullptr;
    // Only the changed columns are written, and only while the row still
    // holds what was read.
    return contacts.updateExistingContact(m_fetchedContact.get(), m_editedContact.get());
}

bool ContactEditorViewController::saveAllChangesToDatabase()
{
    CorvanQueries *queries = queriesInstance();
    if (!queries || !m_editedContact)
        return false;
    // Covers the record and the four lists, so they are stored together or not at all. The scope
    // may also find itself inside a caller's transaction, which ownsTransaction tells below.
    QDTransactionScope scope(*queries);
    if (!scope.isActive())
        return false;
    std::unique_ptr<CorvanContact> stored = saveChangesToDatabase();
    // Turns false with the first failure and stays so. In the loop the list's save stands to the
    // left of &&, so it runs even after an earlier failure; swapping the two would skip the
    // remaining lists.
    bool saved = stored != nullptr;
    // Every list saves, whatever the others answered, so that each shows
    // its own failures.
    for (ContactDetailEditorViewController *editor :
         std::initializer_list<ContactDetailEditorViewController *> {m_phoneEditor, m_addressEditor,
                                                                     m_emailEditor, m_websiteEditor})
        if (editor)
            saved = editor->saveChangesToDatabase() && saved;
    // Asked while the scope is still open, since the answer is needed after the commit.
    const bool ownsTransaction = scope.ownsTransaction();
    // commit is tried only when the record and the lists have all been saved; a commit that fails
    // is handled like a failed save.
    if (!saved || !scope.commit()) {
        // Nothing of it stands; every typed value stays for the next try.
        scope.rollback();
        return false;
    }
    // The outer transaction can still be rolled back, so the fetched row and the working copy stay
    // as they are for now. True here means written, not yet committed.
    if (!ownsTransaction) {
        // The caller commits; its discardEditing takes what was stored.
        m_pendingStoredContact = std::move(stored);
        return true;
    }
    // The stored record has to become the fetched row first, because discardEditing resets the
    // working copy to that row. In the reverse order the form would go back to the values from
    // before the save.
    setFetchedContact(stored.get());
    discardEditing();
    return true;
}

void ContactEditorViewController::discardEditing()
{
    if (m_pendingStoredContact) {
        // Moved into a local first: setFetchedContact resets m_pendingStoredContact and goes on
        // using its argument, which would otherwise be destroyed under it.
        std::unique_ptr<CorvanContact> stored = std::move(m_pendingStoredContact);
        setFetchedContact(stored.get());
    }
    // Also needed after setFetchedContact, which keeps the edits when the row is the same one.
    // Without a fetched row the working copy becomes null and the form shows no contact.
    setEditedContact(m_fetchedContact.get());
    for (ContactDetailEditorViewController *editor :
         std::initializer_list<ContactDetailEditorViewController *> {m_phoneEditor, m_addressEditor,
                                                                     m_emailEditor, m_websiteEditor})
        if (editor)
            editor->discardEditing();
    // Returns to the picture held by the data object, in case the one shown had been replaced;
    // before setUp there is none.
    setContactImage(m_contactDataObject ? m_contactDataObject->contactFileDataImage() : QImage());
    tile();
}
