/*
 * Lets the user enter a contact's names and company switch and turns them into one stored contact.
 * Input flows one way: a widget signal calls a setter, the setter writes the record under entry
 * and emits fieldsChanged, and that signal refreshes colours, enabled states and the accept
 * button. Resetting replaces the record and forgets the last result. The kind may be set before
 * the window is loaded, so code touching widgets first tests that they exist. Accepting runs its
 * checks in sequence and closes the panel only once a contact is held as the result.
 */
#include "contacts/NewContactPanelController.h"

#include "access/CorvanQueries.h"
#include "contacts/ContactAlerts.h"
#include "contacts/ContactDetailAccess.h"
#include "contacts/ContactDuplicatesConfirmationPanelController.h"
#include "contacts/ContactPanelForm.h"
#include "contacts/ContactPermissions.h"
#include "interchange/KRContactManager.h"
#include "records/CorvanContact.h"
#include "text/LocalizedStrings.h"
#include "ui/Window.h"
#include "uiimages/CorvanColors.h"
#include "uistrings/CorvanStringAdditions.h"

#include <QCheckBox>
#include <QDebug>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// canAccept() asks only whether a name is present, so an empty string stored as a value would
// count as filled in.
std::optional<QString> fieldText(const QString &text)
{
    // An emptied field is no name at all.
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

} // namespace

NewContactPanelController::NewContactPanelController(QObject *parent)
    : KRWindowController(parent)
{
    // Whether the panel can accept depends on the record alone, so each change of the record also
    // announces canAccept.
    connect(this, &NewContactPanelController::fieldsChanged, this, &KRWindowController::canAcceptChanged);
}

NewContactPanelController::~NewContactPanelController() = default;

void NewContactPanelController::loadWindow()
{
    Window *panel = window();
    panel->setObjectName(QStringLiteral("NewContactPanelController"));
    const ContactPanelForm form = ContactPanelForm::build(panel);
    m_subtitleLabel = form.titleLabel;
    m_nameFirstField = new QLineEdit(panel);
    m_nameLastField = new QLineEdit(panel);
    m_nameCompanyField = new QLineEdit(panel);
    m_companyBox = new QCheckBox(panel);
    m_nameFirstLabel = form.addRow(m_nameFirstField);
    m_nameLastLabel = form.addRow(m_nameLastField);
    m_nameCompanyLabel = form.addRow(m_nameCompanyField);
    form.form->addRow(QString(), m_companyBox);
    addSheetButtons(form.layout, [this] { createContact(); });

    // textEdited is emitted for the user's edits but not for setText() or clear(). The setters and
    // resetPanel() can therefore write to the fields without being called back.
    connect(m_nameFirstField, &QLineEdit::textEdited, this,
            [this](const QString &text) { setNameFirst(fieldText(text)); });
    connect(m_nameLastField, &QLineEdit::textEdited, this,
            [this](const QString &text) { setNameLast(fieldText(text)); });
    connect(m_nameCompanyField, &QLineEdit::textEdited, this,
            [this](const QString &text) { setNameCompany(fieldText(text)); });
    // clicked, unlike toggled, is not emitted by setChecked(), so updateInterface() can set the
    // box without changing the record's type.
    connect(m_companyBox, &QCheckBox::clicked, this, [this](bool company) { setType(company ? 1 : 0); });
    connect(this, &NewContactPanelController::fieldsChanged, this,
            &NewContactPanelController::updateInterface);
}

void NewContactPanelController::setUp()
{
    // A repeated call must stop here, because the reset below would throw away the names already
    // entered.
    if (isSetUp())
        return;
    KRWindowController::setUp();
    retranslate();
    resetPanel();
}

void NewContactPanelController::resetPanel()
{
    KRWindowController::resetPanel();
    // The result may be null, as for the initial kind 0; the setters then do nothing and
    // updateInterface() disables the inputs.
    m_contact = KRContactManager::newContactOfType(quint32(m_contactType));
    if (m_contact)
        m_contact->type =
            m_contactType == quint64(ContactKind::Person) || m_contactType == quint64(ContactKind::Referrer)
                ? 0
                : 1;
    m_insertedContact.reset();
    // The accept button is added after the fields in loadWindow(), so its presence shows that they
    // can be used. Before that, only the record is reset.
    if (acceptButton()) {
        for (QLineEdit *field : {m_nameFirstField, m_nameLastField, m_nameCompanyField})
            field->clear();
        // A company is named first by its company name; the caret is in
        // that field whenever the panel comes up.
        QLineEdit *first = m_contact && m_contact->type == 1 ? m_nameCompanyField : m_nameFirstField;
        window()->setInitialFocusWidget(first);
        first->setFocus();
    }
    retranslate();
    emit fieldsChanged();
}

void NewContactPanelController::setContactType(quint64 type)
{
    // The kind is stored first because resetPanel() reads it to make the record. There is no test
    // for an unchanged value: setting the same kind again also clears the entries.
    m_contactType = type;
    emit contactTypeChanged();
    resetPanel();
}

void NewContactPanelController::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    retranslate();
}

QString NewContactPanelController::panelTitle() const
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!strings)
        return {};
    // A number that matches no case, like None, leaves the switch and gives an empty title.
    switch (ContactKind(m_contactType)) {
    case ContactKind::Person:
        return strings->newPatientTitle();
    case ContactKind::Location:
        return strings->newLocationTitle();
    case ContactKind::InsuranceCompany:
        return strings->newInsuranceCompanyTitle();
    case ContactKind::Supplier:
        return strings->newSupplierTitle();
    case ContactKind::Referrer:
        return strings->newReferrerTitle();
    case ContactKind::None:
        break;
    }
    return {};
}

QString NewContactPanelController::panelSubtitle() const
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!strings)
        return {};
    switch (ContactKind(m_contactType)) {
    case ContactKind::Person:
        return strings->enterNewPatientTitle();
    case ContactKind::Location:
        return strings->enterNewLocationTitle();
    case ContactKind::InsuranceCompany:
        return strings->enterNewInsuranceCompanyTitle();
    case ContactKind::Supplier:
        return strings->enterNewSupplierTitle();
    case ContactKind::Referrer:
        return strings->enterNewReferrerTitle();
    case ContactKind::None:
        break;
    }
    return {};
}

void NewContactPanelController::retranslate()
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    // A language change can arrive before the window is loaded, when there are no labels to fill.
    if (!strings || !acceptButton())
        return;
    window()->setWindowTitle(panelTitle());
    m_subtitleLabel->setText(panelSubtitle());
    m_nameFirstLabel->setText(strings->firstNameLabel());
    m_nameLastLabel->setText(strings->lastNameLabel());
    m_nameCompanyLabel->setText(strings->nameCompanyLabel());
    m_companyBox->setText(strings->showAsCompanyTitle());
    updateInterface();
}

void NewContactPanelController::updateInterface()
{
    if (!acceptButton())
        return;
    ContactPanelForm::setLabelColor(m_nameFirstLabel, nameFirstLabelColor());
    ContactPanelForm::setLabelColor(m_nameLastLabel, nameLastLabelColor());
    const bool hasContact = m_contact != nullptr;
    for (QWidget *widget : std::initializer_list<QWidget *> {m_nameFirstField, m_nameLastField,
                                                             m_nameCompanyField, m_companyBox})
        widget->setEnabled(hasContact);
    // A record without a type shows as an unticked box, yet canAccept() still refuses it.
    m_companyBox->setChecked(hasContact && m_contact->type.value_or(0) != 0);
    acceptButton()->setEnabled(canAccept());
}

void NewContactPanelController::setNameFirst(const std::optional<QString> &name)
{
    if (!m_contact)
        return;
    m_contact->nameFirst = name;
    // While the user types, the field already holds this text, and setting it again would move the
    // caret to the end. Only a name set from code differs and is written. An absent name equals an
    // empty field.
    if (m_nameFirstField && m_nameFirstField->text() != name.value_or(QString()))
        m_nameFirstField->setText(name.value_or(QString()));
    emit fieldsChanged();
}

void NewContactPanelController::setNameLast(const std::optional<QString> &name)
{
    if (!m_contact)
        return;
    m_contact->nameLast = name;
    if (m_nameLastField && m_nameLastField->text() != name.value_or(QString()))
        m_nameLastField->setText(name.value_or(QString()));
    emit fieldsChanged();
}

void NewContactPanelController::setNameCompany(const std::optional<QString> &name)
{
    if (!m_contact)
        return;
    m_contact->nameCompany = name;
    if (m_nameCompanyField && m_nameCompanyField->text() != name.value_or(QString()))
        m_nameCompanyField->setText(name.value_or(QString()));
    emit fieldsChanged();
}

void NewContactPanelController::setType(std::optional<qint32> type)
{
    if (!m_contact)
        return;
    // Only the type changes; names already entered stay in the record, so switching back and forth
    // loses nothing.
    m_contact->type = type;
    emit fieldsChanged();
}

bool NewContactPanelController::canAccept() const
{
    if (!m_contact || !m_contact->type)
        return false;
    // With type 1 a company name is enough, even if both personal names are absent. With type 0 a
    // first name alone fails, since the last name is needed too.
    if (*m_contact->type != 0)
        return m_contact->nameCompany.has_value();
    return m_contact->nameFirst.has_value() && m_contact->nameLast.has_value();
}

QColor NewContactPanelController::labelColor(const std::optional<QString> &name) const
{
    // A company needs no personal names, so its labels get the default, invalid colour, as they do
    // when there is no record.
    if (!m_contact || (m_contact->type && *m_contact->type != 0))
        return {};
    // With no type chosen both labels are marked, whatever the names hold. For an individual a
    // label is marked when normalising its name yields no value.
    if (!m_contact->type || !CorvanStringAdditions::corvanNomalizedStringFromString(name))
        return CorvanColors::corvanLabelMissingEssentialDataColor();
    return {};
}

QColor NewContactPanelController::nameFirstLabelColor() const
{
    return labelColor(m_contact ? m_contact->nameFirst : std::nullopt);
}

QColor NewContactPanelController::nameLastLabelColor() const
{
    return labelColor(m_contact ? m_contact->nameLast : std::nullopt);
}

std::optional<qint64> NewContactPanelController::newContactRowID() const
{
    const auto rowID = KRContactManager::rowIDForCorvanContact(m_insertedContact.get());
    return rowID ? std::optional<qint64>(*rowID) : std::nullopt;
}

std::shared_ptr<const CorvanContact> NewContactPanelController::newContact() const
{
    // A held contact counts as the result only if it has a row ID; otherwise the caller gets null.
    return newContactRowID() ? m_insertedContact : nullptr;
}

bool NewContactPanelController::createContact()
{
    // Dropping the earlier result first means that an attempt failing at any step below leaves
    // none behind.
    m_insertedContact.reset();
    if (!canAccept())
        return false;
    if (!ContactPermissions::checkAndAlert(ContactPermissions::Action::Create))
        return false;
    KRContactManager &manager = KRContactManager::sharedInstance();
    if (!manager.validateContact(m_contact.get()))
        return false;
    // Three outcomes: 0 inserts at once, a count such as 3 asks the user first, and no count at
    // all skips both branches, leaves stored null and ends in the error alert.
    const std::optional<qint64> count = manager.duplicateCountForContact(m_contact.get());
    std::shared_ptr<const CorvanContact> stored;
    if (count && *count == 0) {
        stored = manager.insertRowForCorvanContact(m_contact.get());
    } else if (count) {
        auto *confirmation =
            KRWindowController::sharedInstance<ContactDuplicatesConfirmationPanelController>();
        int code = 0;
        if (!confirmation->showModalPanelWithCorvanContact(m_contact.get(), &code))
            qWarning("ERROR: Couldn't show the duplicate confirmation panel!");
        // A nonzero code inserts the new record despite the resemblance. With 0 nothing is
        // inserted and the contact selected in the confirmation panel becomes the result; if there
        // is none, the failure branch below runs.
        stored =
            code != 0
                ? std::shared_ptr<const CorvanContact>(manager.insertRowForCorvanContact(m_contact.get()))
                : confirmation->selectedContact();
    }
    if (!stored) {
        // The entries stay for the user to change, accept again or cancel.
        ContactAlerts::showExecutionError();
        return false;
    }
    // The result is set before accept(), so whatever reacts to the closing can already read it.
    m_insertedContact = stored;
    accept();
    return true;
}
