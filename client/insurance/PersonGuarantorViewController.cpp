/*
 * Shows and edits the guarantor part of a patient record: doctor, referrer, marital and employment
 * status, signature date, and two guarantor boxes with a relation, a person, a policy type, a
 * policy and a patient number. A database query fills m_fetchedPerson, the row as last read, and
 * m_editedPerson, the working copy. Edits go to the working copy and end in changed(), which
 * renews the queries behind the button titles, redraws the widgets and emits the signals. Saving
 * hands both copies to the database layer, and the stored row then replaces both. The two
 * guarantor boxes share one set of methods, told apart by a table of member pointers. The data
 * methods also work before loadView() has run, because the drawing methods return early while the
 * widgets are null.
 */
#include "insurance/PersonGuarantorViewController.h"

#include "insurance/InsurancePolicyPickerPopoverController.h"
#include "insurance/InsurancePolicyPickerViewController.h"
#include "insurance/InsurancePolicyTableViewController.h"
#include "insurance/PatientInsurancePolicyPanelController.h"

#include "access/CorvanInsurancePolicyResult.h"
#include "access/CorvanPersonResult.h"
#include "access/CorvanQueries.h"
#include "contacts/ContactPickerButton.h"
#include "contacts/ContactPickerPopoverController.h"
#include "database/QDQuery.h"
#include "interchange/KRContactManager.h"
#include "records/RecordMerge.h"
#include "text/LocalizedStrings.h"
#include "ui/Beeper.h"
#include "ui/ExecutionErrorAlert.h"
#include "ui/KRWindowController.h"
#include "ui/StaffPicking.h"
#include "uicontrols/DatePickerButton.h"
#include "uicontrols/KRDatePicker.h"
#include "uicontrols/KRPopUpButton.h"
#include "uiimages/CorvanColors.h"
#include "uistrings/KRDataToString.h"
#include "validation/RecordValidation.h"
#include "vocabulary/CorvanStrings.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Relation tag under which the patient is their own guarantor; setRelation() then fills in the
// guarantor ID by itself.
constexpr qint32 RelationSelf = 1;
// Tag of the pop-up item that means no policy type. It exists in the menu alone: the record holds
// an empty optional instead of 0.
constexpr qint64 NullPolicyTypeTag = 0;

// Narrows a pop-up's 64-bit tag to the 32-bit type of the record's columns and keeps an empty tag
// empty.
std::optional<qint32> optionalTag(const std::optional<qint64> &tag)
{
    return tag ? std::optional<qint32>(qint32(*tag)) : std::nullopt;
}

// Shows a vocabulary pop-up's value (nothing selected for none).
void showVocabularyValue(KRPopUpButton *button, const std::optional<qint32> &value)
{
    // A stored value that the menu has no item for also ends with nothing selected, so the pop-up
    // doesn't go on showing the previous person's choice.
    if (!value || !button->selectItemWithTag(*value))
        button->setCurrentIndex(-1);
}

// Shows a policy type; the "Select Policy Type" item is back for none.
void showPolicyTypeValue(KRPopUpButton *button, const std::optional<qint32> &value)
{
    // The items are reloaded just when the empty item is missing from the menu; otherwise the tag
    // lookup below is enough.
    if (!value && button->indexOfItemWithTag(NullPolicyTypeTag) < 0)
        button->loadInsurancePolicyTypeItems();
    button->selectItemWithTag(value.value_or(NullPolicyTypeTag));
}

} // namespace

// Each table maps the five guarantor roles to columns of the person record. Code written as
// (*p).*columns.policy therefore reaches guarantorPolicyID through this table and
// otherGuarantorPolicyID through the next. The tables are static, so the callbacks below can keep
// references to them for as long as they live. The order of the entries must match the order of
// the fields in GuarantorColumns.
const PersonGuarantorViewController::GuarantorColumns PersonGuarantorViewController::PrimaryColumns = {
    &CorvanPerson::relationToGuarantor, &CorvanPerson::guarantorID, &CorvanPerson::guarantorPolicyType,
    &CorvanPerson::guarantorPolicyID, &CorvanPerson::guarantorPatientTracker};
const PersonGuarantorViewController::GuarantorColumns PersonGuarantorViewController::OtherColumns = {
    &CorvanPerson::relationToOtherGuarantor, &CorvanPerson::otherGuarantorID,
    &CorvanPerson::otherGuarantorPolicyType, &CorvanPerson::otherGuarantorPolicyID,
    &CorvanPerson::otherGuarantorPatientTracker};

PersonGuarantorViewController::PersonGuarantorViewController(QObject *parent)
    : KRViewController(parent)
{
    setRespondsToDatabaseUpdates(true);
}

PersonGuarantorViewController::~PersonGuarantorViewController()
{
    // Pickers that still exist are closed at this point, while the members of this controller are
    // still alive, and not left to the base class destructors.
    if (m_contactPicker)
        m_contactPicker->closeWithReturnCode(KRPopoverController::Cancel);
    if (m_policyPicker)
        m_policyPicker->closeWithReturnCode(KRPopoverController::Cancel);
}

ContactPickerPopoverController *PersonGuarantorViewController::contactPickerPopoverController() const
{
    return m_contactPicker.data();
}

InsurancePolicyPickerPopoverController *
PersonGuarantorViewController::insurancePolicyPickerPopoverController() const
{
    return m_policyPicker.data();
}

void PersonGuarantorViewController::setUp()
{
    // A second call does nothing, so callers may ask for set-up more than once.
    if (isSetUp())
        return;
    KRViewController::setUp();
}

QString PersonGuarantorViewController::text(const char *key) const
{
    // The language is read at each call, so titles built later follow a language change without
    // any cached text to renew.
    return LocalizedStrings::sharedInstance()->localizedStringForProperty(QString::fromLatin1(key),
                                                                          currentLanguageCode());
}

// The view.

void PersonGuarantorViewController::loadView()
{
    // Builds the widgets and connects them, but gives the labels no text. The texts and the
    // vocabulary menus come from setCurrentLanguageCode(), which has an effect only once this
    // method has created the labels.
    QWidget *root = view();
    root->setObjectName(QStringLiteral("PersonGuarantorViewController"));
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    auto *top = new QFormLayout;
    top->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    top->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    const auto label = [root] { return new QLabel(root); };
    m_doctorLabel = label();
    m_doctorButton = new QPushButton(root);
    m_doctorButton->setObjectName(QStringLiteral("staffDoctorButton"));
    m_referrerLabel = label();
    m_referrerButton = create<ContactPickerButton>(root);
    m_referrerButton->setObjectName(QStringLiteral("referrerButton"));
    m_referrerButton->setContactType(5);
    m_maritalLabel = label();
    m_maritalButton = create<KRPopUpButton>(root);
    m_maritalButton->setObjectName(QStringLiteral("maritalStatusButton"));
    m_employmentLabel = label();
    m_employmentButton = create<KRPopUpButton>(root);
    m_employmentButton->setObjectName(QStringLiteral("employmentStatusButton"));
    m_signatureLabel = label();
    m_signatureButton = new DatePickerButton(root);
    m_signatureButton->setObjectName(QStringLiteral("signatureOnFileButton"));
    // An empty signature date is a valid choice and is stored as no date at all; the time part is
    // never offered, since the column holds a date.
    m_signatureButton->setCanSelectNilValue(true);
    m_signatureButton->setCanSelectTimeValue(false);
    m_signatureButton->setCanCancelValue(true);
    m_taxTypeLabel = label();
    m_taxTypeButton = create<KRPopUpButton>(root);
    m_taxTypeButton->setObjectName(QStringLiteral("providerClaimTaxTypeButton"));
    top->addRow(m_doctorLabel, m_doctorButton);
    top->addRow(m_referrerLabel, m_referrerButton);
    top->addRow(m_maritalLabel, m_maritalButton);
    top->addRow(m_employmentLabel, m_employmentButton);
    top->addRow(m_signatureLabel, m_signatureButton);
    top->addRow(m_taxTypeLabel, m_taxTypeButton);
    layout->addLayout(top);

    buildGuarantorRow(m_guarantor, true);
    buildGuarantorRow(m_otherGuarantor, false);
    layout->addStretch(1);

    // The button is passed along as the anchor for the popover.
    connect(m_doctorButton, &QPushButton::clicked, this,
            [this] { showStaffDoctorPickerPopover(m_doctorButton); });
    connect(m_referrerButton, &ContactPickerButton::currentContactRowIDChanged, this, [this] {
        // showEditedPerson() sets this button's row ID itself. Without the check, that
        // programmatic change would come back as an edit and start another redraw from within the
        // first.
        if (!m_showing)
            setReferrerID(m_referrerButton->currentContactRowID());
    });
    connect(m_referrerButton, &ContactPickerButton::currentButtonTitleChanged, this,
            &PersonGuarantorViewController::buttonTitlesChanged);
    // QComboBox emits activated for a user's choice and not for a selection made in code, so the
    // pop-ups need no m_showing check.
    connect(m_maritalButton, &QComboBox::activated, this,
            [this](int index) { setMaritalStatus(optionalTag(m_maritalButton->tagAt(index))); });
    connect(m_employmentButton, &QComboBox::activated, this,
            [this](int index) { setEmploymentStatus(optionalTag(m_employmentButton->tagAt(index))); });
    // An item without a tag counts as type 1, the same value that setProviderClaimTaxType() uses
    // for anything below its range.
    connect(m_taxTypeButton, &QComboBox::activated, this,
            [this](int index) { setProviderClaimTaxType(int(m_taxTypeButton->tagAt(index).value_or(1))); });
    connect(m_signatureButton, &DatePickerButton::dateValueChanged, this, [this] {
        if (m_showing)
            return;
        // An invalid date is how the button reports that the date was cleared; it becomes an empty
        // column. For a valid one the time is dropped.
        const QDateTime date = m_signatureButton->dateValue();
        setSignatureOnFile(date.isValid() ? std::optional<QDate>(date.date()) : std::nullopt);
    });
    // A person may have been set before the view existed, so the current state is drawn once the
    // widgets are there.
    showEditedPerson();
}

void PersonGuarantorViewController::buildGuarantorRow(GuarantorRow &row, bool primary)
{
    // Fills one GuarantorRow with widgets and connects them. Both boxes run through here, so a
    // control added here appears in both; the primary flag picks the object names, the column
    // table and the checkbox setter.
    QWidget *root = view();
    auto *box = new QGroupBox(root);
    box->setObjectName(primary ? QStringLiteral("guarantorBox") : QStringLiteral("otherGuarantorBox"));
    auto *boxLayout = new QVBoxLayout(box);
    row.checkbox = new QCheckBox(box);
    row.checkbox->setObjectName(primary ? QStringLiteral("guarantorCheckbox")
                                        : QStringLiteral("otherGuarantorCheckbox"));
    boxLayout->addWidget(row.checkbox);
    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    row.relationLabel = new QLabel(box);
    row.relation = create<KRPopUpButton>(box);
    row.personLabel = new QLabel(box);
    row.person = new QPushButton(box);
    row.policyTypeLabel = new QLabel(box);
    row.policyType = create<KRPopUpButton>(box);
    row.policyType->loadInsurancePolicyTypeItems();
    row.policyLabel = new QLabel(box);
    row.policy = new QPushButton(box);
    row.policyPanel = new QToolButton(box);
    row.policyPanel->setText(QStringLiteral("\u2026"));
    row.trackerLabel = new QLabel(box);
    row.tracker = new QLineEdit(box);
    auto *policyRow = new QHBoxLayout;
    policyRow->setContentsMargins(0, 0, 0, 0);
    policyRow->addWidget(row.policy, 1);
    policyRow->addWidget(row.policyPanel);
    form->addRow(row.relationLabel, row.relation);
    form->addRow(row.personLabel, row.person);
    form->addRow(row.policyTypeLabel, row.policyType);
    form->addRow(row.policyLabel, policyRow);
    form->addRow(row.trackerLabel, row.tracker);
    boxLayout->addLayout(form);
    view()->layout()->addWidget(box);

    const QString prefix = primary ? QStringLiteral("guarantor") : QStringLiteral("otherGuarantor");
    row.relation->setObjectName(primary ? QStringLiteral("relationToGuarantorButton")
                                        : QStringLiteral("relationToOtherGuarantorButton"));
    row.person->setObjectName(prefix + QStringLiteral("Button"));
    row.policyType->setObjectName(prefix + QStringLiteral("PolicyTypeButton"));
    row.policy->setObjectName(prefix + QStringLiteral("PolicyButton"));
    row.policyPanel->setObjectName(prefix + QStringLiteral("PolicyPanelButton"));
    row.tracker->setObjectName(prefix + QStringLiteral("PatientTracker"));

    // This refers to one of the two static tables, which is why the lambdas below may still use it
    // after this method has returned.
    const GuarantorColumns &columns = primary ? PrimaryColumns : OtherColumns;
    // clicked comes from the user and not from setChecked(), so redrawing the row doesn't run the
    // checkbox setters, which clear columns.
    connect(row.checkbox, &QCheckBox::clicked, this, [this, primary](bool checked) {
        if (primary)
            setGuarantorCheckboxState(checked ? 1 : 0);
        else
            setOtherGuarantorCheckboxState(checked ? 1 : 0);
    });
    KRPopUpButton *relation = row.relation;
    connect(relation, &QComboBox::activated, this, [this, relation, &columns](int index) {
        setRelation(columns, optionalTag(relation->tagAt(index)));
    });
    QPushButton *person = row.person;
    connect(person, &QPushButton::clicked, this,
            [this, person, &columns] { showGuarantorPicker(person, columns); });
    KRPopUpButton *policyType = row.policyType;
    connect(policyType, &QComboBox::activated, this, [this, policyType, &columns](int index) {
        // The policy type is written straight through the column table, so one lambda serves both
        // boxes. Tag 0 or an item without a tag is stored as empty, and a tag such as 3 is stored
        // as 3.
        const qint64 tag = policyType->tagAt(index).value_or(NullPolicyTypeTag);
        if (!m_editedPerson)
            return;
        (*m_editedPerson).*columns.policyType =
            tag == NullPolicyTypeTag ? std::nullopt : std::optional<qint32>(qint32(tag));
        changed();
    });
    QPushButton *policy = row.policy;
    connect(policy, &QPushButton::clicked, this,
            [this, policy, &columns] { showPolicyPicker(policy, columns); });
    connect(row.policyPanel, &QToolButton::clicked, this, [this, &columns] { showPolicyPanel(columns); });
    QLineEdit *tracker = row.tracker;
    // textEdited is not emitted by setText(), so showing a record doesn't count as typing. An
    // emptied field is stored as no value, not as an empty string, which keeps the comparison with
    // the fetched row true when nothing was entered before.
    connect(tracker, &QLineEdit::textEdited, this, [this, &columns](const QString &typed) {
        if (!m_editedPerson)
            return;
        (*m_editedPerson).*columns.tracker = typed.isEmpty() ? std::nullopt : std::optional<QString>(typed);
        changed();
    });
}

void PersonGuarantorViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRViewController::setCurrentLanguageCode(languageCode);
    // Before loadView() there is nothing to translate. The base class has been given the new code
    // by then.
    if (!m_doctorLabel)
        return;
    const auto label = [this](QLabel *target, const char *key) {
        target->setText(text(key) + QStringLiteral(":"));
    };
    label(m_doctorLabel, "doctorLabel");
    label(m_referrerLabel, "referrerLabel");
    label(m_maritalLabel, "maritalStatusLabel");
    label(m_employmentLabel, "employmentStatusLabel");
    label(m_signatureLabel, "signatureOnFileLabel");
    label(m_taxTypeLabel, "doctorTaxTypeTitle");
    // The address of the row decides which of the two texts is used, so the loop has to run over
    // the members themselves and not over copies.
    for (GuarantorRow *row : {&m_guarantor, &m_otherGuarantor}) {
        label(row->relationLabel, "relationToGuarantorLabel");
        label(row->personLabel, row == &m_guarantor ? "guarantorLabel" : "otherGuarantorLabel");
        label(row->policyTypeLabel, "policyTypeLabel");
        label(row->policyLabel, "policyLabel");
        label(row->trackerLabel, "patientNumberLabel");
        row->checkbox->setText(text(row == &m_guarantor ? "guarantorLabel" : "otherGuarantorLabel"));
        // The menus are filled again in the new language. The call to showEditedPerson() at the
        // end of this method then selects the record's values in them.
        row->relation->loadMenuForCorvanStringsKey(CorvanStrings_RelationToGuarantor);
        row->policyType->loadInsurancePolicyTypeItems();
        row->policyPanel->setToolTip(text("insurancePolicyTitle"));
    }
    m_maritalButton->loadMenuForCorvanStringsKey(CorvanStrings_MaritalStatus);
    m_employmentButton->loadMenuForCorvanStringsKey(CorvanStrings_EmploymentStatus);
    m_taxTypeButton->loadMenuForCorvanStringsKey(CorvanStrings_ProviderUSInsuranceClaimTaxType);
    // One column of labels over the whole view, the boxes' included (their
    // frame takes a little of the width).
    const QList<QLabel *> labels = view()->findChildren<QLabel *>();
    // The widest label has to be known before a width is given to any of them, hence two passes.
    // With a widest hint of 120, labels placed directly on the view get 131 and labels inside a
    // box get 120.
    int widest = 0;
    for (QLabel *each : labels) {
        each->setMinimumWidth(0);
        widest = qMax(widest, each->sizeHint().width());
    }
    for (QLabel *each : labels)
        each->setMinimumWidth(each->parentWidget() == view() ? widest + 11 : widest);
    showEditedPerson();
}

// Loading.

void PersonGuarantorViewController::setCurrentPerson(const std::optional<CorvanPerson> &person)
{
    // The whole records are compared, not just their row IDs. For an equal person the working copy
    // stays, so a refresh keeps unsaved edits; for a different one, or none, both copies are
    // dropped before the new row arrives.
    const bool same = person && m_currentPerson && *person == *m_currentPerson;
    m_currentPerson = person;
    if (!same) {
        m_fetchedPerson.reset();
        setEditedPerson(std::nullopt);
    }
    // A replaced query's later deliveries are ignored (queryDidUpdate).
    m_viewQuery.reset();
    CorvanQueries *queries = queriesInstance();
    // A person without a row ID starts no query. The working copy then stays empty, and the view
    // shows disabled, blank fields.
    if (m_currentPerson && m_currentPerson->rowID && queries) {
        // The query is stored before it is started, since queryDidUpdate() recognises a delivery
        // by comparing it with m_viewQuery.
        m_viewQuery = queries->personWithRowID(*m_currentPerson->rowID, false);
        m_viewQuery->addListener(this, &PersonGuarantorViewController::queryDidUpdate);
        m_viewQuery->start();
    }
}

void PersonGuarantorViewController::queryDidUpdate(const std::shared_ptr<QDQuery> &query)
{
    if (!query)
        return;
    // The view query and the five button queries share this listener. A delivery from a current
    // button query affects titles alone; one from a query that has been replaced matches nothing
    // and is dropped, so a late answer can't put an old person back.
    if (query != m_viewQuery) {
        for (const std::shared_ptr<QDQuery> &buttonQuery : m_buttonQueries)
            if (buttonQuery == query)
                showTitles();
        return;
    }
    const std::optional<QDResultList> results = query->results();
    if (!results)
        return; // a failed run keeps what is shown
    // Exactly one row of the expected type counts as found. The cast gives null for any other
    // result type, and the check below treats that like an empty result.
    const auto *row =
        results->size() == 1 ? dynamic_cast<const CorvanPersonResult *>(results->first().get()) : nullptr;
    if (!row || !row->record()) {
        // The query ran but the person isn't there, so both copies go and the view empties. This
        // differs from a failed run, where there are no results at all.
        m_fetchedPerson.reset();
        setEditedPerson(std::nullopt);
        return;
    }
    CorvanPerson edited = *row->record();
    // On the first delivery there is nothing to merge, and the row is taken as it is. Later ones
    // need both the row read before and the working copy to tell which columns were changed here.
    if (m_fetchedPerson && m_editedPerson) {
        // The row changed elsewhere while the view is open: what was changed
        // here stays on top of the new row, and every column not changed
        // here (the doctor and referrer included) takes the row's value, so
        // a save never writes back an old value over another workstation's.
        using Person = CorvanPerson;
        // As an example, say the row was read with marital status 1 and employment status 1, and
        // the user chose marital status 2. If the new row holds 3 and 4, the result is marital
        // status 2 and employment status 4. A column that becomes editable in this view must be
        // added to this list, or a refresh discards its unsaved change.
        keepChangedColumns(edited, *m_fetchedPerson, *m_editedPerson, &Person::maritalStatus,
                           &Person::employmentStatus, &Person::relationToGuarantor, &Person::guarantorID,
                           &Person::guarantorPolicyType, &Person::guarantorPolicyID,
                           &Person::guarantorPatientTracker, &Person::relationToOtherGuarantor,
                           &Person::otherGuarantorID, &Person::otherGuarantorPolicyType,
                           &Person::otherGuarantorPolicyID, &Person::otherGuarantorPatientTracker,
                           &Person::signatureOnFile, &Person::doctorID, &Person::referrerID);
    }
    // The unmerged row becomes the new base for comparing and saving; the merged one becomes the
    // working copy. Storing the merged record as the base would make the kept edits look already
    // saved.
    m_fetchedPerson = *row->record();
    setEditedPerson(edited);
}

void PersonGuarantorViewController::setEditedPerson(const std::optional<CorvanPerson> &person)
{
    m_editedPerson = person;
    // The checkbox states are derived from the relations each time a whole record is set: a
    // relation present means ticked, none means unticked. Methods that change single columns call
    // changed() instead and leave the states alone.
    m_guarantorCheckboxState = m_editedPerson && m_editedPerson->relationToGuarantor ? 1 : 0;
    m_otherGuarantorCheckboxState = m_editedPerson && m_editedPerson->relationToOtherGuarantor ? 1 : 0;
    changed();
}

void PersonGuarantorViewController::changed()
{
    // The queries are brought in line with the working copy first, so the redraw that follows
    // takes its titles from queries for the right rows. The signals come last, when listeners can
    // read a consistent state.
    updateButtonQueries(false);
    showEditedPerson();
    emit editedPersonChanged();
    emit canAcceptChanged();
}

// Edits.

namespace {

// Writes one column through its member pointer and reports whether there was a record to write to.
// The setters below call changed() on true, so without a loaded person they have no effect and
// emit nothing. The value isn't compared with the present one: setting an equal value still
// redraws and notifies.
template<class Value>
bool setGuarantorViewColumn(std::optional<CorvanPerson> &person, std::optional<Value> CorvanPerson::*member,
                            const std::optional<Value> &value)
{
    if (!person)
        return false;
    (*person).*member = value;
    return true;
}

} // namespace

void PersonGuarantorViewController::setDoctorID(std::optional<qint32> rowID)
{
    if (setGuarantorViewColumn(m_editedPerson, &CorvanPerson::doctorID, rowID))
        changed();
}

void PersonGuarantorViewController::setReferrerID(std::optional<qint32> rowID)
{
    if (setGuarantorViewColumn(m_editedPerson, &CorvanPerson::referrerID, rowID))
        changed();
}

void PersonGuarantorViewController::setGuarantorID(std::optional<qint32> rowID)
{
    // Just the ID is replaced. The policy, its type and the patient number stay, whereas a choice
    // made in showGuarantorPicker() clears them.
    if (setGuarantorViewColumn(m_editedPerson, &CorvanPerson::guarantorID, rowID))
        changed();
}

void PersonGuarantorViewController::setOtherGuarantorID(std::optional<qint32> rowID)
{
    if (setGuarantorViewColumn(m_editedPerson, &CorvanPerson::otherGuarantorID, rowID))
        changed();
}

void PersonGuarantorViewController::setGuarantorPolicyID(std::optional<qint32> rowID)
{
    // The patient number is kept here; it is the pickers that clear it when another policy is
    // chosen.
    if (setGuarantorViewColumn(m_editedPerson, &CorvanPerson::guarantorPolicyID, rowID))
        changed();
}

void PersonGuarantorViewController::setOtherGuarantorPolicyID(std::optional<qint32> rowID)
{
    if (setGuarantorViewColumn(m_editedPerson, &CorvanPerson::otherGuarantorPolicyID, rowID))
        changed();
}

void PersonGuarantorViewController::setGuarantorPolicyType(std::optional<qint32> type)
{
    if (setGuarantorViewColumn(m_editedPerson, &CorvanPerson::guarantorPolicyType, type))
        changed();
}

void PersonGuarantorViewController::setOtherGuarantorPolicyType(std::optional<qint32> type)
{
    if (setGuarantorViewColumn(m_editedPerson, &CorvanPerson::otherGuarantorPolicyType, type))
        changed();
}

void PersonGuarantorViewController::setMaritalStatus(std::optional<qint32> status)
{
    if (setGuarantorViewColumn(m_editedPerson, &CorvanPerson::maritalStatus, status))
        changed();
}

void PersonGuarantorViewController::setEmploymentStatus(std::optional<qint32> status)
{
    if (setGuarantorViewColumn(m_editedPerson, &CorvanPerson::employmentStatus, status))
        changed();
}

void PersonGuarantorViewController::setSignatureOnFile(std::optional<QDate> date)
{
    if (setGuarantorViewColumn(m_editedPerson, &CorvanPerson::signatureOnFile, date))
        changed();
}

// Guarantor boxes and relations.

void PersonGuarantorViewController::setGuarantorCheckboxState(int state)
{
    // Ticking the box on a record without a relation starts with Self; an existing relation is
    // left as it is. Unticking clears all five columns of the first guarantor and then those of
    // the other one, because a second guarantor isn't kept without a first. With no record loaded,
    // only the state is stored.
    m_guarantorCheckboxState = state;
    if (m_editedPerson) {
        if (state != 0) {
            if (!m_editedPerson->relationToGuarantor)
                setRelationToGuarantor(RelationSelf);
        } else {
            setRelationToGuarantor(std::nullopt);
            setOtherGuarantorCheckboxState(0);
        }
    }
    // setRelation() returns early in some cases and isn't called in others, so this call makes
    // sure the new state is drawn and announced.
    changed();
}

void PersonGuarantorViewController::setOtherGuarantorCheckboxState(int state)
{
    // Works like the first box, but unticking it leaves the first guarantor untouched.
    m_otherGuarantorCheckboxState = state;
    if (m_editedPerson) {
        if (state == 0)
            setRelationToOtherGuarantor(std::nullopt);
        else if (!m_editedPerson->relationToOtherGuarantor)
            setRelationToOtherGuarantor(RelationSelf);
    }
    changed();
}

std::optional<qint32> PersonGuarantorViewController::relationToGuarantor() const
{
    return m_editedPerson ? m_editedPerson->relationToGuarantor : std::nullopt;
}

void PersonGuarantorViewController::setRelationToGuarantor(std::optional<qint32> relation)
{
    setRelation(PrimaryColumns, relation);
}

std::optional<qint32> PersonGuarantorViewController::relationToOtherGuarantor() const
{
    return m_editedPerson ? m_editedPerson->relationToOtherGuarantor : std::nullopt;
}

void PersonGuarantorViewController::setRelationToOtherGuarantor(std::optional<qint32> relation)
{
    setRelation(OtherColumns, relation);
}

void PersonGuarantorViewController::setRelation(const GuarantorColumns &columns,
                                                std::optional<qint32> relation)
{
    // Changing the relation starts that guarantor afresh, since the person, policy and number
    // belonged to the old relation. For a patient with row ID 42, going from relation 3 to Self
    // empties the policy, its type and the number and sets the guarantor to 42; going back to 3
    // empties the guarantor as well.
    if (!m_editedPerson)
        return;
    CorvanPerson edited = *m_editedPerson;
    const std::optional<qint32> present = edited.*columns.relation;
    // Choosing the same relation again must not wipe the guarantor and policy already entered. Two
    // empty relations don't stop here: the columns are cleared once more.
    if (present && relation && *present == *relation)
        return;
    edited.*columns.relation = relation;
    edited.*columns.guarantor = std::nullopt;
    edited.*columns.policyType = std::nullopt;
    edited.*columns.policy = std::nullopt;
    edited.*columns.tracker = std::nullopt;
    if (relation == RelationSelf)
        edited.*columns.guarantor = edited.rowID;
    // Going through setEditedPerson() makes the checkbox states follow the new relation, in
    // addition to the redraw.
    setEditedPerson(edited);
}

bool PersonGuarantorViewController::relationToGuarantorEnabled() const
{
    // The relation, person, policy type and number fields of the first box follow this one
    // condition: a stored patient and a ticked box.
    return m_editedPerson && m_editedPerson->rowID && m_guarantorCheckboxState == 1;
}

bool PersonGuarantorViewController::relationToOtherGuarantorEnabled() const
{
    return m_editedPerson && m_editedPerson->rowID && m_otherGuarantorCheckboxState == 1;
}

bool PersonGuarantorViewController::otherGuarantorCheckboxEnabled() const
{
    // The second box can be ticked or unticked only while the first guarantor has a policy. The
    // fields within it follow relationToOtherGuarantorEnabled(), which doesn't look at that
    // policy.
    return m_editedPerson && m_editedPerson->rowID && m_editedPerson->guarantorPolicyID;
}

bool PersonGuarantorViewController::canAccept() const
{
    // A stored patient is enough for ordinary acceptance; missing columns are no obstacle. The
    // stricter test for claims is the next method.
    return m_editedPerson && m_editedPerson->rowID;
}

bool PersonGuarantorViewController::canAcceptForInsuranceClaim() const
{
    if (!m_editedPerson)
        return false;
    // A claim needs the patient, doctor, both statuses, the signature date and a complete first
    // guarantor. The referrer and the patient numbers may be missing.
    const CorvanPerson &p = *m_editedPerson;
    if (!p.rowID || !p.doctorID || !p.maritalStatus || !p.employmentStatus || !p.relationToGuarantor
        || !p.guarantorID || !p.guarantorPolicyType || !p.guarantorPolicyID)
        return false;
    // The second guarantor counts only when its box is ticked: ticked with a person but no policy
    // fails, while unticked passes whatever else is empty.
    if (m_otherGuarantorCheckboxState == 1
        && (!p.relationToOtherGuarantor || !p.otherGuarantorID || !p.otherGuarantorPolicyType
            || !p.otherGuarantorPolicyID))
        return false;
    return p.signatureOnFile.has_value();
}

void PersonGuarantorViewController::setProviderClaimTaxType(int type)
{
    // Forces the value into 1 or 2: -5 and 0 give 1, while 3 and 7 give 2. The type is held by
    // this controller and not in the person record, so changing it neither marks the record as
    // edited nor emits changed()'s signals.
    m_providerClaimTaxType = type <= 0 ? 1 : (type >= 3 ? 2 : type);
    if (m_taxTypeButton)
        m_taxTypeButton->selectItemWithTag(m_providerClaimTaxType);
}

void PersonGuarantorViewController::setProviderClaimTaxTypeHidden(bool hidden)
{
    m_providerClaimTaxTypeHidden = hidden;
    // Before the view is loaded just the flag is kept, and showEditedPerson() applies it later.
    // The label is hidden with its button so that no caption is left alone in the form.
    if (m_taxTypeButton) {
        m_taxTypeButton->setVisible(!hidden);
        m_taxTypeLabel->setVisible(!hidden);
    }
}

// Button queries and titles.

void PersonGuarantorViewController::updateButtonQueries(bool force)
{
    // Without a person all five IDs are empty, which drops the queries and brings back the
    // prompts. The referrer is absent here because its button supplies its own title.
    const CorvanPerson *p = m_editedPerson ? &*m_editedPerson : nullptr;
    updateButtonQuery(Staff, p ? p->doctorID : std::nullopt, force);
    updateButtonQuery(Guarantor, p ? p->guarantorID : std::nullopt, force);
    updateButtonQuery(OtherGuarantor, p ? p->otherGuarantorID : std::nullopt, force);
    updateButtonQuery(GuarantorPolicy, p ? p->guarantorPolicyID : std::nullopt, force);
    updateButtonQuery(OtherGuarantorPolicy, p ? p->otherGuarantorPolicyID : std::nullopt, force);
}

void PersonGuarantorViewController::updateButtonQuery(ButtonQuery which, std::optional<qint32> rowID,
                                                      bool force)
{
    // changed() runs on every keystroke in a number field, so an unchanged ID must not query
    // again. The second comparison asks whether a query exists exactly when there is an ID: if ID
    // 12 was recorded while no CorvanQueries was available, the next call tries again. With force
    // set, the row is read anew regardless.
    if (!force && m_buttonRowIDs[which] == rowID && (m_buttonQueries[which] != nullptr) == rowID.has_value())
        return;
    m_buttonRowIDs[which] = rowID;
    // Letting go of the old query first means its late delivery matches no slot, and its name
    // can't appear for the new ID.
    m_buttonQueries[which].reset();
    CorvanQueries *queries = queriesInstance();
    if (rowID && queries) {
        // Two of the slots hold policies and the other three hold persons, so the kind of query
        // depends on the slot. contactTitle() and policyTitle() cast to the matching result type.
        const bool policy = which == GuarantorPolicy || which == OtherGuarantorPolicy;
        m_buttonQueries[which] = policy ? queries->insurancePolicyWithRowID(*rowID, false)
                                        : queries->personWithRowID(*rowID, false);
        m_buttonQueries[which]->addListener(this, &PersonGuarantorViewController::queryDidUpdate);
        m_buttonQueries[which]->start();
    }
    // Also needed when the ID has just been removed, since then no query will deliver and trigger
    // the update.
    showTitles();
}

QString PersonGuarantorViewController::contactTitle(ButtonQuery which, const char *emptyKey) const
{
    const std::shared_ptr<QDQuery> &query = m_buttonQueries[which];
    // The prompt stands in for every case without a usable record: no ID, a query that hasn't
    // answered yet, a failed one, or an empty result. A button may therefore show its prompt for a
    // moment although an ID is set.
    const std::optional<QDResultList> results = query ? query->results() : std::nullopt;
    if (results && !results->isEmpty()) {
        const auto *row = dynamic_cast<const CorvanPersonResult *>(results->last().get());
        if (row && row->record())
            return KRDataToString::fullNameStringOrCompanyNameForCorvanContact(*row->record());
    }
    return text(emptyKey);
}

QString PersonGuarantorViewController::policyTitle(ButtonQuery which) const
{
    const std::shared_ptr<QDQuery> &query = m_buttonQueries[which];
    const std::optional<QDResultList> results = query ? query->results() : std::nullopt;
    if (results && !results->isEmpty()) {
        const auto *row = dynamic_cast<const CorvanInsurancePolicyResult *>(results->last().get());
        // A policy that was found but has no name gets its own text, so it can be told from no
        // policy chosen, which ends in the prompt below.
        if (row && row->record())
            return row->record()->policyName.value_or(text("nameNotSet"));
    }
    return text("selectInsurancePolicyTitle");
}

QString PersonGuarantorViewController::staffDoctorButtonTitle() const
{
    return contactTitle(Staff, "selectDoctorTitle");
}

QString PersonGuarantorViewController::referrerButtonTitle() const
{
    // The referrer button keeps its own title; the prompt is used until the button has been
    // created.
    return m_referrerButton ? m_referrerButton->currentButtonTitle() : text("selectReferrerTitle");
}

QString PersonGuarantorViewController::guarantorButtonTitle() const
{
    return contactTitle(Guarantor, "selectGuarantorLabel");
}

QString PersonGuarantorViewController::otherGuarantorButtonTitle() const
{
    return contactTitle(OtherGuarantor, "selectOtherGuarantorLabel");
}

QString PersonGuarantorViewController::guarantorPolicyButtonTitle() const
{
    return policyTitle(GuarantorPolicy);
}

QString PersonGuarantorViewController::otherGuarantorPolicyButtonTitle() const
{
    return policyTitle(OtherGuarantorPolicy);
}

QString PersonGuarantorViewController::signatureOnFileButtonTitle() const
{
    if (m_editedPerson && m_editedPerson->signatureOnFile)
        return KRDataToString::mediumStyleDateStringForDate(
            QDateTime(*m_editedPerson->signatureOnFile, QTime(12, 0)), currentLanguageCode());
    return text("selectDateTitle");
}

void PersonGuarantorViewController::showTitles()
{
    // Queries may answer before the view is loaded. The titles are then set later, as
    // showEditedPerson() ends with a call to this method.
    if (!m_doctorButton)
        return;
    m_doctorButton->setText(staffDoctorButtonTitle());
    m_guarantor.person->setText(guarantorButtonTitle());
    m_otherGuarantor.person->setText(otherGuarantorButtonTitle());
    m_guarantor.policy->setText(guarantorPolicyButtonTitle());
    m_otherGuarantor.policy->setText(otherGuarantorPolicyButtonTitle());
    emit buttonTitlesChanged();
}

// Showing the working copy.

void PersonGuarantorViewController::showEditedPerson()
{
    if (!m_doctorButton)
        return;
    // Raised for the whole redraw so that the change signals of the referrer and signature buttons
    // aren't taken for user edits. Any early return added below this line must lower it again, or
    // those two buttons would stop recording edits.
    m_showing = true;
    const CorvanPerson *p = m_editedPerson ? &*m_editedPerson : nullptr;
    // Editing needs a stored patient: a record without a row ID is shown but can't be changed.
    const bool editable = p && p->rowID;
    for (QWidget *widget : std::initializer_list<QWidget *> {
             m_doctorButton, m_referrerButton, m_maritalButton, m_employmentButton, m_signatureButton})
        widget->setEnabled(editable);
    const std::optional<qint32> referrer = p ? p->referrerID : std::nullopt;
    // The ID is set only when it differs, so a redraw after an unrelated edit leaves this button
    // alone.
    if (m_referrerButton->currentContactRowID() != referrer)
        m_referrerButton->setCurrentContactRowID(referrer);
    showVocabularyValue(m_maritalButton, p ? p->maritalStatus : std::nullopt);
    showVocabularyValue(m_employmentButton, p ? p->employmentStatus : std::nullopt);
    m_signatureButton->setDateValue(p && p->signatureOnFile ? QDateTime(*p->signatureOnFile, QTime(12, 0))
                                                            : QDateTime());
    m_taxTypeButton->selectItemWithTag(m_providerClaimTaxType);
    m_taxTypeButton->setVisible(!m_providerClaimTaxTypeHidden);
    m_taxTypeLabel->setVisible(!m_providerClaimTaxTypeHidden);

    showGuarantorRow(m_guarantor, PrimaryColumns, m_guarantorCheckboxState, editable, true);
    // The two boxes differ in what enables their checkbox: the first needs a stored patient, the
    // second also a policy for the first guarantor.
    showGuarantorRow(m_otherGuarantor, OtherColumns, m_otherGuarantorCheckboxState,
                     otherGuarantorCheckboxEnabled(), false);

    // The marks follow the needs of canAcceptForInsuranceClaim(), so the user sees which fields
    // still stand in the way of a claim. They are set or removed on every redraw, and with no
    // person loaded the unconditional ones are all set.
    CorvanColors::markMissingEssentialData(m_doctorLabel, !p || !p->doctorID);
    CorvanColors::markMissingEssentialData(m_maritalLabel, !p || !p->maritalStatus);
    CorvanColors::markMissingEssentialData(m_employmentLabel, !p || !p->employmentStatus);
    CorvanColors::markMissingEssentialData(m_signatureLabel, !p || !p->signatureOnFile);
    CorvanColors::markMissingEssentialData(m_guarantor.personLabel, !p || !p->guarantorID);
    CorvanColors::markMissingEssentialData(m_guarantor.policyTypeLabel, !p || !p->guarantorPolicyType);
    CorvanColors::markMissingEssentialData(m_guarantor.policyLabel, !p || !p->guarantorPolicyID);
    // An unticked second box passes false for its labels, which also takes away marks left from
    // when it was ticked.
    const bool other = m_otherGuarantorCheckboxState == 1;
    CorvanColors::markMissingEssentialData(m_otherGuarantor.personLabel,
                                           other && (!p || !p->otherGuarantorID));
    CorvanColors::markMissingEssentialData(m_otherGuarantor.policyTypeLabel,
                                           other && (!p || !p->otherGuarantorPolicyType));
    CorvanColors::markMissingEssentialData(m_otherGuarantor.policyLabel,
                                           other && (!p || !p->otherGuarantorPolicyID));
    showTitles();
    m_showing = false;
}

void PersonGuarantorViewController::showGuarantorRow(GuarantorRow &row, const GuarantorColumns &columns,
                                                     int state, bool enabled, bool primary)
{
    const CorvanPerson *p = m_editedPerson ? &*m_editedPerson : nullptr;
    // State 1 alone counts as ticked, the same test that enables the relation fields.
    row.checkbox->setChecked(state == 1);
    row.checkbox->setEnabled(enabled);
    const bool relationEnabled = primary ? relationToGuarantorEnabled() : relationToOtherGuarantorEnabled();
    showVocabularyValue(row.relation, p ? (*p).*columns.relation : std::nullopt);
    row.relation->setEnabled(relationEnabled);
    const std::optional<qint32> guarantor = p ? (*p).*columns.guarantor : std::nullopt;
    row.person->setEnabled(relationEnabled);
    showPolicyTypeValue(row.policyType, p ? (*p).*columns.policyType : std::nullopt);
    row.policyType->setEnabled(relationEnabled);
    // Policies are looked up by the person who holds them, so both policy buttons wait until a
    // guarantor is chosen.
    row.policy->setEnabled(relationEnabled && guarantor.has_value());
    row.policyPanel->setEnabled(relationEnabled && guarantor.has_value());
    // An empty column is shown as empty text, and the textEdited handler turns empty text back
    // into an empty column, so the two forms match in both directions.
    const QString tracker = p ? ((*p).*columns.tracker).value_or(QString()) : QString();
    // Rewriting the same text would move the cursor of a person typing.
    if (row.tracker->text() != tracker)
        row.tracker->setText(tracker);
    row.tracker->setEnabled(relationEnabled);
}

// Saving.

bool PersonGuarantorViewController::saveChangesToDatabase()
{
    // The fetched row is needed as well, since it is what the save compares and checks against.
    if (!m_editedPerson || !m_fetchedPerson)
        return false;
    if (!RecordValidation::validate(*m_editedPerson))
        return false;
    // Nothing was changed, so this counts as success without touching the database, and
    // acceptPressed() can close the view.
    if (*m_editedPerson == *m_fetchedPerson)
        return true;
    CorvanQueries *queries = queriesInstance();
    // Only the changed columns are written, and only while the row still
    // holds every value read.
    const std::optional<CorvanPerson> stored =
        queries ? queries->updateExistingPerson(*m_fetchedPerson, *m_editedPerson) : std::nullopt;
    // Reached when the update was refused and also when no CorvanQueries is available. Neither
    // copy is altered, so the user's edits remain on screen for another attempt.
    if (!stored) {
        ExecutionErrorAlert::run();
        return false;
    }
    // The stored row becomes the new base, so an immediate second save finds no difference and
    // returns true.
    m_fetchedPerson = stored;
    setEditedPerson(stored);
    return true;
}

void PersonGuarantorViewController::acceptPressed()
{
    // The view is accepted only after a successful save; otherwise it stays open with the edits in
    // it.
    if (saveChangesToDatabase())
        accept(view());
}

// Pickers.

void PersonGuarantorViewController::showStaffDoctorPickerPopover(QObject *sender)
{
    // The popover needs a widget to attach to, so a sender of another kind is ignored, as is a
    // missing or unstored patient.
    auto *anchor = qobject_cast<QWidget *>(sender);
    if (!anchor || !m_editedPerson || !m_editedPerson->rowID)
        return;
    StaffPicking::Options options;
    options.onlyActiveStaff = true;
    options.onlyDoctors = true;
    const std::optional<qint32> doctor = m_editedPerson->doctorID;
    // The choice arrives in a callback, by which time this controller may have been deleted; the
    // guarded pointer is null then. The pickers below use the same pattern.
    QPointer<PersonGuarantorViewController> self(this);
    StaffPicking::pick(anchor, doctor ? std::optional<qint64>(*doctor) : std::nullopt, options,
                       [self](const std::optional<CorvanStaff> &staff) {
                           if (self)
                               self->setDoctorID(staff ? staff->rowID : std::nullopt);
                       });
}

void PersonGuarantorViewController::showGuarantorPickerPopover(QObject *sender)
{
    showGuarantorPicker(sender, PrimaryColumns);
}

void PersonGuarantorViewController::showOtherGuarantorPickerPopover(QObject *sender)
{
    showGuarantorPicker(sender, OtherColumns);
}

void PersonGuarantorViewController::showGuarantorPicker(QObject *sender, const GuarantorColumns &columns)
{
    auto *anchor = qobject_cast<QWidget *>(sender);
    if (!anchor || !m_editedPerson || !m_editedPerson->rowID)
        return;
    // Under Self the patient is the guarantor: nothing to choose.
    if ((*m_editedPerson).*columns.relation == RelationSelf
        && (*m_editedPerson).*columns.guarantor == m_editedPerson->rowID) {
        Beeper::shared().beep();
        return;
    }
    // Created on first use and kept for later ones. Both boxes share it, so the selection is set
    // again each time before it opens.
    if (!m_contactPicker)
        m_contactPicker = new ContactPickerPopoverController(this);
    m_contactPicker->setContactType(1);
    const std::optional<qint32> guarantor = (*m_editedPerson).*columns.guarantor;
    m_contactPicker->selectItemWithRowID(guarantor ? std::optional<qint64>(*guarantor) : std::nullopt);
    QPointer<PersonGuarantorViewController> self(this);
    m_contactPicker->popInAttachedToCenterOfView(anchor, [self, &columns](int code) {
        // Code 0 means the popover was closed without a decision, and the record stays as it was.
        // The record is checked again because it may have been unloaded while the picker was open.
        if (!self || code == 0 || !self->m_contactPicker || !self->m_editedPerson)
            return;
        const QList<std::shared_ptr<const CorvanContact>> chosen =
            self->m_contactPicker->selectedCorvanContacts();
        const std::optional<qint32> rowID =
            chosen.isEmpty() ? std::nullopt : KRContactManager::rowIDForCorvanContact(chosen.first().get());
        CorvanPerson &edited = *self->m_editedPerson;
        edited.*columns.guarantor = rowID;
        // Another guarantor makes the old policy data meaningless: with guarantor 42 and policy 7,
        // picking person 50 leaves guarantor 50 and no policy, type or number. Accepting with
        // nobody selected empties the guarantor alone.
        if (rowID) {
            edited.*columns.policy = std::nullopt;
            edited.*columns.policyType = std::nullopt;
            edited.*columns.tracker = std::nullopt;
        }
        // The columns were written directly, so this call is what renews the titles and tells the
        // listeners. The relation wasn't touched, so the checkbox states need no new derivation.
        self->changed();
    });
}

void PersonGuarantorViewController::showGuarantorInsurancePolicyPickerPopover(QObject *sender)
{
    showPolicyPicker(sender, PrimaryColumns);
}

void PersonGuarantorViewController::showOtherGuarantorInsurancePolicyPickerPopover(QObject *sender)
{
    showPolicyPicker(sender, OtherColumns);
}

void PersonGuarantorViewController::showPolicyPicker(QObject *sender, const GuarantorColumns &columns)
{
    auto *anchor = qobject_cast<QWidget *>(sender);
    // Without a guarantor there is nobody whose policies could be listed.
    if (!anchor || !m_editedPerson || !((*m_editedPerson).*columns.guarantor))
        return;
    if (!m_policyPicker)
        m_policyPicker = new InsurancePolicyPickerPopoverController(this);
    // The picker is given a person with nothing but a row ID, that of the guarantor and not of the
    // patient.
    CorvanPerson holder;
    holder.rowID = (*m_editedPerson).*columns.guarantor;
    InsurancePolicyPickerViewController *picker = m_policyPicker->insurancePolicyPickerViewController();
    picker->setCurrentPerson(holder);
    // The holder's policies are read now, so the patient's policy can be
    // shown selected at once.
    picker->insurancePolicyTableViewController()->synchronouslyUpdateQueryResults();
    const std::optional<qint32> policy = (*m_editedPerson).*columns.policy;
    m_policyPicker->selectItemWithRowID(policy ? std::optional<qint64>(*policy) : std::nullopt);
    QPointer<PersonGuarantorViewController> self(this);
    m_policyPicker->popInAttachedToCenterOfView(anchor, [self, &columns](int code) {
        if (!self || code == 0 || !self->m_policyPicker || !self->m_editedPerson)
            return;
        const std::optional<CorvanInsurancePolicy> chosen = self->m_policyPicker->selectedInsurancePolicy();
        CorvanPerson &edited = *self->m_editedPerson;
        // Accepting with no policy selected empties the policy but keeps the patient number. A
        // selected policy clears the number, which was entered for the previous one. The policy
        // type is left alone in both cases.
        edited.*columns.policy = chosen ? chosen->rowID : std::nullopt;
        if (chosen)
            edited.*columns.tracker = std::nullopt;
        self->changed();
    });
}

void PersonGuarantorViewController::showGuarantorInsurancePolicyPanel()
{
    showPolicyPanel(PrimaryColumns);
}

void PersonGuarantorViewController::showOtherGuarantorInsurancePolicyPanel()
{
    showPolicyPanel(OtherColumns);
}

void PersonGuarantorViewController::showPolicyPanel(const GuarantorColumns &columns)
{
    // This panel is a shared instance that may have served another patient, so it is reset before
    // the new holder is set.
    auto *panel = KRWindowController::sharedInstance<PatientInsurancePolicyPanelController>();
    panel->window();
    panel->resetPanel();
    CorvanPerson holder;
    // Unlike the popover, the panel opens even without a guarantor; the holder then has no row ID.
    holder.rowID = m_editedPerson ? (*m_editedPerson).*columns.guarantor : std::nullopt;
    panel->setCurrentPerson(holder);
    QPointer<PersonGuarantorViewController> self(this);
    QPointer<PatientInsurancePolicyPanelController> sheet(panel);
    // The closing code is ignored, and the selection decides. With no stored policy selected the
    // record stays unchanged, whereas the popover would empty the column.
    panel->runSheetForWindow(view() ? view()->window() : nullptr, [self, sheet, &columns](int) {
        if (!self || !sheet || !self->m_editedPerson)
            return;
        const std::optional<CorvanInsurancePolicy> chosen = sheet->selectedInsurancePolicy();
        if (!chosen || !chosen->rowID)
            return;
        // The panel works on the guarantor chosen when it was opened, and the policy is written to
        // the box it was opened from through the captured column table.
        CorvanPerson &edited = *self->m_editedPerson;
        edited.*columns.policy = chosen->rowID;
        edited.*columns.tracker = std::nullopt;
        self->changed();
    });
}

// Life cycle.

void PersonGuarantorViewController::refreshInterface()
{
    KRViewController::refreshInterface();
    // Passing the same person back keeps the working copy and runs the query again, so unsaved
    // edits are merged onto the fresh row when it arrives.
    setCurrentPerson(m_currentPerson);
    // The IDs haven't changed, but the names behind them may have, so the button queries are
    // forced to run again.
    updateButtonQueries(true);
}

void PersonGuarantorViewController::resetPanel()
{
    KRViewController::resetPanel();
    // Drops the person, both copies and the view query, so unsaved edits are lost at this point.
    setCurrentPerson(std::nullopt);
    updateButtonQueries(true);
}
