/*
 * Takes a new patient from typed text to stored rows. User edits reach setters that update
 * m_person or a phone string and emit fieldsChanged, which refreshes the accept button and the
 * label colours; date, doctor and referrer live in their picker buttons until createPerson copies
 * them into m_person. createPerson then checks the record, asks about duplicates, writes person
 * and phones in one transaction and sets m_insertedPerson before it closes the panel.
 * runNewPersonSheets drives the shared panel this way and chains the sheets that follow, reading
 * the result while the panel's completion runs.
 */
#include "contacts/NewPersonPanelController.h"

#include "access/CorvanQueries.h"
#include "contacts/ContactAlerts.h"
#include "contacts/ContactDuplicatesConfirmationPanelController.h"
#include "contacts/ContactPanelForm.h"
#include "contacts/ContactPermissions.h"
#include "contacts/ContactPickerButton.h"
#include "contacts/KRPersonViewPanelController.h"
#include "contacts/PersonSearchHost.h"
#include "database/QDTransactionScope.h"
#include "interchange/KRContactManager.h"
#include "records/CorvanPersonPhone.h"
#include "support/DateFormatter.h"
#include "text/LocalizedStrings.h"
#include "ui/StaffPicking.h"
#include "ui/Window.h"
#include "uicontrols/DatePickerButton.h"
#include "uicontrols/KRDatePicker.h"
#include "uicontrols/StaffPickerButton.h"
#include "uiimages/CorvanColors.h"
#include "uistrings/CorvanStringAdditions.h"

#include <QCheckBox>
#include <QDebug>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace {

// Blank means that normalizing leaves no value. canAccept and both label colours ask through this
// one test, so the accept button is off exactly while at least one name label shows the
// missing-data colour.
bool isBlank(const std::optional<QString> &text)
{
    return !CorvanStringAdditions::corvanNomalizedStringFromString(text).has_value();
}

// The phone-type codes of the three numbers, in the order they are written.
constexpr qint32 MobilePhoneType = 4;
constexpr qint32 HomePhoneType = 2;
constexpr qint32 WorkPhoneType = 1;

} // namespace

NewPersonPanelController::NewPersonPanelController(QObject *parent)
    : KRWindowController(parent)
{
    // Acceptance depends on the names alone, yet each fieldsChanged is passed on as
    // canAcceptChanged, so a listener may hear it without the value having changed.
    connect(this, &NewPersonPanelController::fieldsChanged, this, &KRWindowController::canAcceptChanged);
}

NewPersonPanelController::~NewPersonPanelController() = default;

// Builds the controls and leaves the wording of the labels to retranslate. The line edits get the
// panel as parent, so Qt deletes them with it and the member pointers own nothing.
void NewPersonPanelController::loadWindow()
{
    Window *panel = window();
    panel->setObjectName(QStringLiteral("NewPersonPanelController"));
    const ContactPanelForm form = ContactPanelForm::build(panel);
    m_titleLabel = form.titleLabel;
    m_nameFirstField = new QLineEdit(panel);
    m_nameLastField = new QLineEdit(panel);
    // Made in the order of the form, which Tab follows: the typed date of
    // birth before its calendar button.
    m_dateOfBirthField = new QLineEdit(panel);
    m_datePickerButton = new DatePickerButton(panel);
    m_doctorButton = create<StaffPickerButton>(panel);
    m_referrerButton = create<ContactPickerButton>(panel);
    m_mobileField = new QLineEdit(panel);
    m_homeField = new QLineEdit(panel);
    m_workField = new QLineEdit(panel);
    m_nameFirstLabel = form.addRow(m_nameFirstField);
    m_nameLastLabel = form.addRow(m_nameLastField);
    // The date is typed into the field (as the interface language writes
    // dates, or as 1980-02-29) or picked from the button's calendar; each
    // shows the other's. An empty field is no date.
    m_dateOfBirthField->setClearButtonEnabled(true);
    // Field and button are put into one widget so that they fill a single form row; the stretch of
    // 1 gives the field the width that the button leaves.
    auto *dateOfBirthRow = new QWidget(panel);
    auto *dateOfBirthLayout = new QHBoxLayout(dateOfBirthRow);
    dateOfBirthLayout->setContentsMargins(0, 0, 0, 0);
    dateOfBirthLayout->addWidget(m_dateOfBirthField, 1);
    dateOfBirthLayout->addWidget(m_datePickerButton);
    m_dateOfBirthLabel = form.addRow(dateOfBirthRow);
    // The typed text is handed to the button, whose value is the date the panel keeps. A
    // half-typed text gives no date and so empties the button, while the text itself stays as it
    // is.
    connect(m_dateOfBirthField, &QLineEdit::textEdited, this, [this](const QString &text) {
        setDateOfBirth(typedDate(text));
        // A text that is no date shows so.
        QPalette palette;
        // The palette starts as the default one, so a readable or empty text also takes away the
        // colour that an earlier unreadable text left behind.
        if (!text.trimmed().isEmpty() && !typedDate(text))
            palette.setColor(QPalette::Text, CorvanColors::corvanLabelMissingEssentialDataColor());
        m_dateOfBirthField->setPalette(palette);
    });
    // Runs after a pick, and also when typing has moved the button's value. The comparison ends
    // the second case: a text that already reads as the button's date is not rewritten into the
    // display format while the user is still typing.
    connect(m_datePickerButton, &DatePickerButton::dateValueChanged, this, [this] {
        const std::optional<QDate> date = dateOfBirth();
        if (date == typedDate(m_dateOfBirthField->text()))
            return;
        // setText does not emit textEdited, so the picked date does not come back through the
        // typing handler, and the palette has to be reset here as well.
        m_dateOfBirthField->setText(date ? date->toString(dateFormat()) : QString());
        m_dateOfBirthField->setPalette(QPalette());
    });
    m_doctorLabel = form.addRow(m_doctorButton);
    m_referrerLabel = form.addRow(m_referrerButton);
    m_mobileLabel = form.addRow(m_mobileField);
    m_homeLabel = form.addRow(m_homeField);
    m_workLabel = form.addRow(m_workField);
    m_mailingListBox = new QCheckBox(panel);
    form.form->addRow(QString(), m_mailingListBox);
    // createPerson closes the panel itself when it succeeds. Its result is dropped here because a
    // refusal just leaves the panel open.
    addSheetButtons(form.layout, [this] { createPerson(); });

    // The doctor among the active doctors, the referrer among the referrers;
    // each picker offers "none" and a cancel.
    m_doctorButton->setShowOnlyDoctors(true);
    m_doctorButton->setShowOnlyActiveStaff(true);
    m_doctorButton->setCanCancelValue(true);
    m_doctorButton->setCanSelectNilValue(true);
    m_referrerButton->setContactType(5);
    m_referrerButton->setCanCancelValue(true);
    m_referrerButton->setCanSelectNilValue(true);
    m_datePickerButton->setCanSelectTimeValue(false);
    m_datePickerButton->setCanSelectNilValue(true);

    // textEdited reports only what the user types, so a setText made by a setter does not call
    // that setter again.
    connect(m_nameFirstField, &QLineEdit::textEdited, this, &NewPersonPanelController::setNameFirst);
    connect(m_nameLastField, &QLineEdit::textEdited, this, &NewPersonPanelController::setNameLast);
    connect(m_mobileField, &QLineEdit::textEdited, this, &NewPersonPanelController::setMobilePhoneString);
    connect(m_homeField, &QLineEdit::textEdited, this, &NewPersonPanelController::setHomePhoneString);
    connect(m_workField, &QLineEdit::textEdited, this, &NewPersonPanelController::setWorkPhoneString);
    // toggled also fires for setChecked. When setAcceptsMailingList ticks the box it is entered a
    // second time, finds the box already right and goes no deeper.
    connect(m_mailingListBox, &QCheckBox::toggled, this, &NewPersonPanelController::setAcceptsMailingList);
    connect(this, &NewPersonPanelController::fieldsChanged, this, &NewPersonPanelController::updateInterface);
}

void NewPersonPanelController::setUp()
{
    // A second call must stop here, or the resetPanel below would wipe what has been typed since
    // the first.
    if (isSetUp())
        return;
    KRWindowController::setUp();
    retranslate();
    resetPanel();
}

// Empties the record, the phone strings and the controls together. The strings need their own
// clear, since clearing a line edit from code does not emit the textEdited that would update them.
// The closing fieldsChanged brings the accept button and the label colours in line with the
// emptied names.
void NewPersonPanelController::resetPanel()
{
    KRWindowController::resetPanel();
    m_person = CorvanPerson();
    m_person.type = 0;
    m_insertedPerson.reset();
    m_mobilePhoneString.clear();
    m_homePhoneString.clear();
    m_workPhoneString.clear();
    m_acceptsMailingList = false;
    // acceptButton() serves as the sign that the controls are built, here as in retranslate and
    // updateInterface. Without it only the plain values are reset.
    if (acceptButton()) {
        for (QLineEdit *field : {m_nameFirstField, m_nameLastField, m_mobileField, m_homeField, m_workField})
            field->clear();
        m_datePickerButton->setDateValue(QDateTime());
        m_doctorButton->setCurrentStaffRowID(std::nullopt);
        m_referrerButton->setCurrentContactRowID(std::nullopt);
        m_mailingListBox->setChecked(false);
        window()->setInitialFocusWidget(m_nameFirstField);
        m_nameFirstField->setFocus();
    }
    emit fieldsChanged();
}

void NewPersonPanelController::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    retranslate();
}

// Needs both the string table and the built controls and otherwise changes nothing, so a language
// change that comes before the window is built does no harm.
void NewPersonPanelController::retranslate()
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!strings || !acceptButton())
        return;
    window()->setWindowTitle(strings->newPatientTitle());
    m_titleLabel->setText(strings->enterNewPatientTitle());
    m_nameFirstLabel->setText(strings->firstNameLabel());
    m_nameLastLabel->setText(strings->lastNameLabel());
    m_dateOfBirthLabel->setText(strings->dateOfBirthLabel());
    m_doctorLabel->setText(strings->doctorLabel());
    m_referrerLabel->setText(strings->referrerLabel());
    m_mobileLabel->setText(strings->mobilePhoneLabel());
    m_homeLabel->setText(strings->homePhoneLabel());
    m_workLabel->setText(strings->workPhoneLabel());
    m_mailingListBox->setText(strings->mailingListTitle());
    updateInterface();
}

void NewPersonPanelController::updateInterface()
{
    if (!acceptButton())
        return;
    ContactPanelForm::setLabelColor(m_nameFirstLabel, nameFirstLabelColor());
    ContactPanelForm::setLabelColor(m_nameLastLabel, nameLastLabelColor());
    acceptButton()->setEnabled(canAccept());
    // Without the program's staff picker there is nobody to choose from.
    m_doctorButton->setEnabled(StaffPicking::hasPicker());
}

// Stores the name and mirrors it in the field. When the call comes from typing, the two texts
// already match and setText is skipped; it would move the cursor to the end of the line in the
// middle of an edit.
void NewPersonPanelController::setNameFirst(const QString &name)
{
    m_person.nameFirst = name;
    if (m_nameFirstField && m_nameFirstField->text() != name)
        m_nameFirstField->setText(name);
    emit fieldsChanged();
}

void NewPersonPanelController::setNameLast(const QString &name)
{
    m_person.nameLast = name;
    if (m_nameLastField && m_nameLastField->text() != name)
        m_nameLastField->setText(name);
    emit fieldsChanged();
}

// The button holds the date while the panel is being filled in; m_person.dateOfBirth is set from
// here only when accepting. Without a button there is no date.
std::optional<QDate> NewPersonPanelController::dateOfBirth() const
{
    const QDateTime date = m_datePickerButton ? m_datePickerButton->dateValue() : QDateTime();
    return date.isValid() ? std::optional<QDate>(date.date()) : std::nullopt;
}

QString NewPersonPanelController::dateFormat() const
{
    return KRDatePicker::dateOnlyDisplayFormat(currentLanguageCode());
}

// Returns the first reading that works: the language's short style, then yyyy-MM-dd. An empty text
// and an unreadable one both give none, which is why the typing handler looks at the text as well
// before it colours it.
std::optional<QDate> NewPersonPanelController::typedDate(const QString &text) const
{
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return std::nullopt;
    // Through the date formatters, so that a two-digit year falls in the
    // window around this year ("05" is 2005, "70" 1970) as in every date
    // field, whether it is typed short or long; ISO dates are read as well.
    DateFormatter shortDate;
    shortDate.setLocale(KRDatePicker::localeForLanguageCode(currentLanguageCode()));
    shortDate.setDateStyle(DateFormatter::Style::Short);
    DateFormatter iso;
    iso.setDateFormat(QStringLiteral("yyyy-MM-dd"));
    for (DateFormatter *formatter : {&shortDate, &iso}) {
        QDateTime date;
        if (formatter->getObjectValue(&date, typed) && date.isValid())
            return date.date();
    }
    return std::nullopt;
}

// An equal date is left alone. Noon is only a filler, as dateOfBirth reads just the day back: 29
// February 1980 goes in as 1980-02-29 12:00 and comes out as the same day.
void NewPersonPanelController::setDateOfBirth(const std::optional<QDate> &date)
{
    if (m_datePickerButton && dateOfBirth() != date)
        m_datePickerButton->setDateValue(date ? QDateTime(*date, QTime(12, 0)) : QDateTime());
}

std::optional<qint64> NewPersonPanelController::doctorID() const
{
    return m_doctorButton ? m_doctorButton->currentStaffRowID() : std::nullopt;
}

void NewPersonPanelController::setDoctorID(std::optional<qint64> rowID)
{
    if (m_doctorButton)
        m_doctorButton->setCurrentStaffRowID(rowID);
}

// The contact picker works with 32-bit row IDs and this panel's interface with 64-bit ones, so the
// value is widened here; an empty choice stays empty.
std::optional<qint64> NewPersonPanelController::referrerID() const
{
    const std::optional<qint32> rowID =
        m_referrerButton ? m_referrerButton->currentContactRowID() : std::nullopt;
    return rowID ? std::optional<qint64>(*rowID) : std::nullopt;
}

void NewPersonPanelController::setReferrerID(std::optional<qint64> rowID)
{
    if (m_referrerButton)
        m_referrerButton->setCurrentContactRowID(rowID ? std::optional<qint32>(qint32(*rowID))
                                                       : std::nullopt);
}

// Shared by the three phone setters. The field and the stored string must belong to the same
// number, as nothing here checks the pair. The text is kept as typed; createPerson normalizes it
// when it writes the rows.
void NewPersonPanelController::setPhoneField(QLineEdit *field, QString &stored, const QString &number)
{
    stored = number;
    if (field && field->text() != number)
        field->setText(number);
    emit fieldsChanged();
}

void NewPersonPanelController::setMobilePhoneString(const QString &number)
{
    setPhoneField(m_mobileField, m_mobilePhoneString, number);
}

void NewPersonPanelController::setHomePhoneString(const QString &number)
{
    setPhoneField(m_homeField, m_homePhoneString, number);
}

void NewPersonPanelController::setWorkPhoneString(const QString &number)
{
    setPhoneField(m_workField, m_workPhoneString, number);
}

void NewPersonPanelController::setAcceptsMailingList(bool accepts)
{
    m_acceptsMailingList = accepts;
    if (m_mailingListBox && m_mailingListBox->isChecked() != accepts)
        m_mailingListBox->setChecked(accepts);
    emit fieldsChanged();
}

bool NewPersonPanelController::canAccept() const
{
    return !isBlank(m_person.nameFirst) && !isBlank(m_person.nameLast);
}

QColor NewPersonPanelController::nameFirstLabelColor() const
{
    return isBlank(m_person.nameFirst) ? CorvanColors::corvanLabelMissingEssentialDataColor() : QColor();
}

QColor NewPersonPanelController::nameLastLabelColor() const
{
    return isBlank(m_person.nameLast) ? CorvanColors::corvanLabelMissingEssentialDataColor() : QColor();
}

std::optional<CorvanPerson> NewPersonPanelController::newPerson() const
{
    return m_insertedPerson && m_insertedPerson->rowID ? m_insertedPerson : std::nullopt;
}

bool NewPersonPanelController::createPerson()
{
    // The previous result is dropped before the first check, so that newPerson gives none after a
    // failed attempt and not the person of an earlier one.
    m_insertedPerson.reset();
    if (!canAccept())
        return false;
    // The person as it will be stored: the names as typed, the rest from the
    // panel's controls.
    m_person.dateOfBirth = dateOfBirth();
    const auto doctor = doctorID();
    const auto referrer = referrerID();
    m_person.doctorID = doctor ? std::optional<qint32>(qint32(*doctor)) : std::nullopt;
    m_person.referrerID = referrer ? std::optional<qint32>(qint32(*referrer)) : std::nullopt;
    m_person.type = 0;
    m_person.acceptsMailingList = m_acceptsMailingList;
    if (!ContactPermissions::checkAndAlert(ContactPermissions::Action::Create))
        return false;
    // Validation gets the whole record, so the values of the controls have to be in m_person by
    // this point.
    if (!KRContactManager::sharedInstance().validateContact(&m_person))
        return false;
    CorvanQueries *queries = queriesInstance();
    if (!queries) {
        ContactAlerts::showExecutionError();
        return false;
    }

    // Everything that asks the user comes first: no transaction is open
    // while the confirmation panel waits for an answer.
    const std::optional<qint64> count =
        KRContactManager::sharedInstance().duplicateCountForContact(&m_person);
    // A missing count is an error, while a count of 0 is an answer: it skips the question and goes
    // straight on to storing.
    if (!count) {
        ContactAlerts::showExecutionError();
        return false;
    }
    std::optional<CorvanPerson> keptPerson;
    if (*count > 0) {
        auto *confirmation =
            KRWindowController::sharedInstance<ContactDuplicatesConfirmationPanelController>();
        int code = 0;
        if (!confirmation->showModalPanelWithCorvanContact(&m_person, &code))
            qWarning("ERROR: Couldn't show the duplicate confirmation panel!");
        // Code 0 keeps the listed person selected in the confirmation panel. Another code leaves
        // keptPerson empty, and the new person is inserted below.
        if (code == 0) {
            const auto selected = confirmation->selectedPerson();
            if (!selected) {
                // Nothing to keep (no row, or a contact of another kind):
                // nothing is stored and the entries stay for another try.
                ContactAlerts::showExecutionError();
                return false;
            }
            // This takes a copy, so the kept person no longer depends on what the confirmation
            // panel has selected later.
            keptPerson = static_cast<const CorvanPerson &>(*selected);
        }
    }

    QDTransactionScope scope(*queries);
    if (!scope.isActive()) {
        ContactAlerts::showExecutionError();
        return false;
    }
    std::optional<CorvanPerson> stored = keptPerson;
    if (!stored)
        stored = queries->insertRowForPerson(m_person);
    // The flag carries the outcome through the phone loop: once it is false, the remaining inserts
    // are skipped and the commit is not tried. A person without a row ID counts as a failure,
    // since the phones need that ID.
    bool good = stored && stored->rowID;
    CorvanPersonPhone phone;
    if (good)
        phone.personID = stored->rowID;
    const std::pair<qint32, const QString *> numbers[] = {{MobilePhoneType, &m_mobilePhoneString},
                                                          {HomePhoneType, &m_homePhoneString},
                                                          {WorkPhoneType, &m_workPhoneString}};
    // A blank number is passed over and is no failure. With a mobile and a work number typed and
    // home left empty, two rows are written, of types 4 and 1, both with the same personID.
    for (const auto &[type, typed] : numbers) {
        const auto number = CorvanStringAdditions::corvanNomalizedStringFromString(*typed);
        if (!good || !number)
            continue;
        phone.type = type;
        phone.number = number;
        good = queries->insertRowForPersonPhone(phone).has_value();
    }
    if (!good || !scope.commit()) {
        // Nothing of the panel stays stored; what was typed stays in the
        // panel for the user to correct or cancel.
        scope.rollback();
        ContactAlerts::showExecutionError();
        return false;
    }
    // This has to be set before accept(), because completions such as the one in
    // runNewPersonSheets read newPerson and need the result in place.
    m_insertedPerson = stored;
    accept();
    return true;
}

// The window is passed as a function and asked again for each sheet, so a sheet goes on whatever
// window it gives at that moment. The person travels by value from step to step, independent of
// the shared panel.
void NewPersonPanelController::runNewPersonSheets(QObject *context, std::function<QWidget *()> window,
                                                  std::function<void(const CorvanPerson &)> created)
{
    auto *panel = KRWindowController::sharedInstance<NewPersonPanelController>();
    panel->window();
    panel->resetPanel();
    const QPointer<QObject> self(context);
    panel->runSheetForWindow(window(), [self, panel, window, created](int code) {
        // Read at once, inside the completion: the queued step below runs later, when the shared
        // panel may already have been reset.
        const std::optional<CorvanPerson> person = code != 0 ? panel->newPerson() : std::nullopt;
        if (!self || !person)
            return;
        // Queued, so the card opens from the event loop after this completion has returned. The
        // QPointer is tested again at each step, because context may be destroyed while a sheet is
        // open or a call is waiting.
        QMetaObject::invokeMethod(
            self.data(),
            [self, person, window, created] {
                if (!self)
                    return;
                KRPersonViewPanelController::runEditingSheet(
                    window(), &*person, [self, person, window, created](int) {
                        if (!self)
                            return;
                        created(*person);
                        // The callback is the caller's code and may itself destroy context, hence
                        // another test directly after it.
                        if (self && PersonSearchHost::shared().enableUSInsurancePreference())
                            QMetaObject::invokeMethod(
                                self.data(),
                                [self, person, window] {
                                    if (self)
                                        PersonSearchHost::shared().runInsuranceSettingsSheet(window(),
                                                                                             *person);
                                },
                                Qt::QueuedConnection);
                    });
            },
            Qt::QueuedConnection);
    });
}
