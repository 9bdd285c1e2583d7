/*
 * Runs the form for a new staff member, from the typed text to the stored records. Typing and the
 * setters both end in setValue(), which stores the value and emits fieldsChanged; that signal
 * makes updateInterface() recolour the labels, show or hide the password warning and enable the
 * accept button. Deliveries of the staff query emit the same signal, because the check for a taken
 * login name depends on them. createStaff() checks the values once more, then writes the login,
 * the person and the staff row in that order within one transaction, and publishes the inserted
 * records only after the commit.
 */
#include "shell/NewStaffPanelController.h"

#include "access/CorvanQueries.h"
#include "database/QDTransactionScope.h"
#include "shell/FieldForm.h"
#include "shell/KRUserDefaultsManager.h"
#include "shell/LoginManager.h"
#include "shell/UserPasswordPanelController.h"
#include "shell/UsernameFormatter.h"
#include "support/PlaceholderFormatter.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "ui/ExecutionErrorAlert.h"
#include "ui/Window.h"
#include "uiimages/CorvanColors.h"
#include "uistrings/CorvanStringAdditions.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

NewStaffPanelController::NewStaffPanelController(QObject *parent)
    : KRWindowController(parent)
{
    // Whether the panel can be accepted depends on the fields and on the staff rows, and both
    // announce their changes through fieldsChanged, so this one connection covers them.
    connect(this, &NewStaffPanelController::fieldsChanged, this, &KRWindowController::canAcceptChanged);
}

NewStaffPanelController::~NewStaffPanelController() = default;

void NewStaffPanelController::loadWindow()
{
    Window *panel = window();
    panel->setObjectName(QStringLiteral("NewStaffPanelController"));
    // The form has one row for each Field value, in the order of the enum, so the enum doubles as
    // the index into the labels and the edits. A new field needs its place before FieldCount and a
    // case in valueOf().
    const FieldForm form = FieldForm::build(panel, FieldCount);
    m_titleLabel = form.titleLabel;
    for (int field = 0; field < FieldCount; ++field) {
        m_labels[field] = form.labels[field];
        m_fields[field] = form.fields[field];
        if (field == Password1 || field == Password2)
            m_fields[field]->setEchoMode(QLineEdit::Password);
        // The login is made as the login sheet will read it.
        if (field == Username)
            m_fields[field]->setValidator(new UsernameFormatter(m_fields[field]));
        // textEdited is emitted for the user's typing but not for setText(), so a value that
        // setValue() writes into the edit does not come back here as a second change.
        connect(m_fields[field], &QLineEdit::textEdited, this,
                [this, field](const QString &text) { setValue(Field(field), text); });
    }
    m_passwordsDifferLabel = plainLabel(panel);
    m_passwordsDifferLabel->setAlignment(Qt::AlignRight);
    QPalette warning = m_passwordsDifferLabel->palette();
    warning.setColor(QPalette::WindowText, CorvanColors::corvanLabelMissingEssentialDataColor());
    m_passwordsDifferLabel->setPalette(warning);
    form.layout->addWidget(m_passwordsDifferLabel);
    addSheetButtons(form.layout, [this] { createStaff(); });
    // Connected only now, when the labels and the button that updateInterface() works on have been
    // made.
    connect(this, &NewStaffPanelController::fieldsChanged, this, &NewStaffPanelController::updateInterface);
}

void NewStaffPanelController::setUp()
{
    // A second call stops here and so does not reach resetPanel(), which would wipe what has been
    // typed.
    if (isSetUp())
        return;
    KRWindowController::setUp();
    retranslate();
    resetPanel();
}

void NewStaffPanelController::refreshInterface()
{
    KRWindowController::refreshInterface();
    CorvanQueries *queries = queriesInstance();
    // Without a queries object the panel gets an empty query. No login names are then known, and
    // createStaff() refuses with an alert.
    m_staffQuery = queries ? queries->typedAllStaffRows() : QDTypedQuery<CorvanStaffResult>();
    // The handler is set before start(), so that the first delivery cannot be missed. Until it
    // arrives existingUsernames() is empty and no name counts as taken; the signal then has the
    // typed name judged again.
    m_staffQuery.onUpdate(this, [this](const auto &, const QDError &) { emit fieldsChanged(); });
    m_staffQuery.start();
    emit fieldsChanged();
}

void NewStaffPanelController::resetPanel()
{
    KRWindowController::resetPanel();
    m_insertedPerson.reset();
    m_insertedStaff.reset();
    // The values are cleared directly and not through setValue(), so listeners hear one
    // fieldsChanged at the end, when everything is empty, and not one for each field with the
    // panel half cleared.
    for (int field = 0; field < FieldCount; ++field)
        valueOf(Field(field)).clear();
    // The edits are null until loadWindow() has run, so a reset before that clears only the
    // values.
    for (QLineEdit *field : m_fields) {
        if (field)
            field->clear();
    }
    if (m_fields[NameFirst])
        m_fields[NameFirst]->setFocus();
    emit fieldsChanged();
}

void NewStaffPanelController::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    retranslate();
}

QString &NewStaffPanelController::valueOf(Field field)
{
    // Casting const away is allowed here because this overload runs only on a non-const object,
    // whose strings are not const either. The choice of the member thus stays in one switch.
    return const_cast<QString &>(std::as_const(*this).valueOf(field));
}

const QString &NewStaffPanelController::valueOf(Field field) const
{
    switch (field) {
    case NameFirst:
        return m_nameFirst;
    case NameLast:
        return m_nameLast;
    case Username:
        return m_username;
    case Password1:
        return m_password1;
    case Password2:
    // FieldCount is a count and not a field. It is listed so that the switch names every
    // enumerator, and callers must not pass it.
    case FieldCount:
        break;
    }
    return m_password2;
}

void NewStaffPanelController::setValue(Field field, const QString &value)
{
    QString &stored = valueOf(field);
    // An unchanged value sends no signal, so setting the same text again causes no new round of
    // updates.
    if (stored == value)
        return;
    stored = value;
    // When the value comes from typing, the edit already holds it. Calling setText() all the same
    // would move the cursor to the end while the user is changing the middle of a word.
    if (m_fields[field] && m_fields[field]->text() != value)
        m_fields[field]->setText(value);
    emit fieldsChanged();
}

void NewStaffPanelController::setNameFirst(const QString &value)
{
    setValue(NameFirst, value);
}

void NewStaffPanelController::setNameLast(const QString &value)
{
    setValue(NameLast, value);
}

void NewStaffPanelController::setUsername(const QString &value)
{
    // A name set from code is converted first, since the edit's validator sees only what is typed.
    setValue(Username, UsernameFormatter::convertString(value));
}

void NewStaffPanelController::setPassword1(const QString &value)
{
    setValue(Password1, value);
}

void NewStaffPanelController::setPassword2(const QString &value)
{
    setValue(Password2, value);
}

QStringList NewStaffPanelController::existingUsernames() const
{
    QStringList names;
    // Before the first delivery there are no rows and the list stays empty. Rows without a staff
    // record or without a login name are passed over.
    if (const auto rows = m_staffQuery.rows()) {
        for (const auto &row : *rows) {
            if (row->staff() && row->staff()->userName)
                names << *row->staff()->userName;
        }
    }
    return names;
}

bool NewStaffPanelController::usernameAlreadyExists() const
{
    // An empty name is reported as missing by its label's colour, so it is not also called taken.
    return !m_username.isEmpty() && existingUsernames().contains(m_username);
}

bool NewStaffPanelController::passwordsAreDifferent() const
{
    // While either password is blank there is nothing to compare, so the warning waits for the
    // second one to be begun. It then shows during typing: "abcd" against "ab" counts as different
    // until the rest is entered.
    return !FieldForm::isBlank(m_password1) && !FieldForm::isBlank(m_password2) && m_password1 != m_password2;
}

QColor NewStaffPanelController::labelColor(Field field) const
{
    // The invalid colour means no colour of its own; updateInterface() tests for it with
    // isValid().
    return FieldForm::isBlank(valueOf(field)) ? CorvanColors::corvanLabelMissingEssentialDataColor()
                                              : QColor();
}

QColor NewStaffPanelController::nameFirstLabelColor() const
{
    return labelColor(NameFirst);
}

QColor NewStaffPanelController::nameLastLabelColor() const
{
    return labelColor(NameLast);
}

QColor NewStaffPanelController::usernameLabelColor() const
{
    return labelColor(Username);
}

QColor NewStaffPanelController::password1LabelColor() const
{
    return labelColor(Password1);
}

QColor NewStaffPanelController::password2LabelColor() const
{
    return labelColor(Password2);
}

bool NewStaffPanelController::canAccept() const
{
    for (int field = 0; field < FieldCount; ++field) {
        if (FieldForm::isBlank(valueOf(Field(field))))
            return false;
    }
    // The passwords can be compared directly, because the loop has already turned away blank ones.
    return !usernameAlreadyExists() && m_password1 == m_password2;
}

bool NewStaffPanelController::firstPasswordMeetsOfficeRule() const
{
    // While the office asks for strong passwords the server refuses a weak
    // first password as it does a weak new one: say what is wanted before
    // the server's general refusal would.
    KRUserDefaultsManager *preferences = KRUserDefaultsManager::sharedInstance();
    if (!preferences->enforceStrongPasswordPreference())
        return true;
    const std::optional<QString> trimmed =
        CorvanStringAdditions::corvanNomalizedStringFromString(m_password1);
    // A password for which the normalisation returns nothing counts as not strong.
    if (trimmed && LoginManager::passwordIsStrong(*trimmed))
        return true;
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!strings)
        return false;
    QStringList criteria;
    // The criteria are numbered from 1 to 5 and appear in the alert one to a line.
    for (int number = 1; number <= 5; ++number)
        criteria.append(
            UserPasswordPanelController::strongPasswordCriterion(*strings, currentLanguageCode(), number));
    AlertPresenter::shared().runModal(
        {strings->strongPasswordRequiredTitle(), criteria.join(QLatin1Char('\n')), {}});
    return false;
}

bool NewStaffPanelController::createStaff()
{
    // Cleared first, so that after a failed attempt nobody reads the records of an earlier one.
    m_insertedPerson.reset();
    m_insertedStaff.reset();
    CorvanQueries *queries = queriesInstance();
    // The accept button is disabled in this state, but the method is public and can be called
    // without it.
    if (!canAccept())
        return false;
    if (!queries) {
        failCreation();
        return false;
    }
    // Asked before the transaction begins, because the alert is modal and would otherwise hold the
    // transaction open until the user closes it.
    if (!firstPasswordMeetsOfficeRule())
        return false;
    // The login, the person and the staff row stand or fall together: a
    // refused login must not leave a person behind, a refused staff row no
    // login that nobody can see in the staff lists. Role creation is
    // transactional in PostgreSQL, so the rollback takes the login back too.
    QDTransactionScope scope(*queries);
    if (!scope.isActive()) {
        failCreation();
        return false;
    }
    if (!KRUserDefaultsManager::sharedInstance()->createUserWithUsername(m_username, m_password1)) {
        scope.rollback();
        failCreation();
        return false;
    }
    CorvanPerson person;
    person.type = 0;
    person.nameLast = m_nameLast;
    person.nameFirst = m_nameFirst;
    const std::optional<CorvanPerson> insertedPerson = queries->insertRowForPerson(person);
    // The row ID is needed as well as the record, because the staff row takes it as its own.
    if (!insertedPerson || !insertedPerson->rowID) {
        scope.rollback();
        failCreation();
        return false;
    }
    CorvanStaff staff;
    staff.rowID = insertedPerson->rowID;
    staff.userName = m_username;
    // The new member can log in from now on: the schema gives the column no
    // default, and an empty one would list him as inactive beside a working
    // login (and leave him out of every list of active staff).
    staff.isActive = true;
    // With "Anna" and "Berg" the label becomes "A Berg". The test for an empty name keeps at(0)
    // within range.
    const QString initial = m_nameFirst.isEmpty() ? QString() : QString(m_nameFirst.at(0));
    staff.label = PlaceholderFormatter::format(QStringLiteral("%@ %@"), {initial, m_nameLast});
    const std::optional<CorvanStaff> insertedStaff = queries->insertRowForStaff(staff);
    // The order matters: commit() is reached only when the staff row came back with its ID, and a
    // commit that fails takes the same way out as a refused row.
    if (!insertedStaff || !insertedStaff->rowID || !scope.commit()) {
        scope.rollback();
        failCreation();
        return false;
    }
    // Set before accept(), since the caller's completion block reads them when the panel closes.
    m_insertedPerson = insertedPerson;
    m_insertedStaff = insertedStaff;
    accept();
    return true;
}

void NewStaffPanelController::failCreation()
{
    // The work is undone before the alert, so that no transaction (and no
    // lock of the new login's name) stays open while it is shown.
    ExecutionErrorAlert::run();
}

void NewStaffPanelController::retranslate()
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    // Without an accept button the window's contents are not there yet, and the label pointers
    // used below may still be null.
    if (!strings || !acceptButton())
        return;
    window()->setWindowTitle(strings->newStaffTitle());
    m_titleLabel->setText(strings->createUserAccountForNewStaffMemberLabel());
    m_labels[NameFirst]->setText(strings->firstNameLabel());
    m_labels[NameLast]->setText(strings->lastNameLabel());
    m_labels[Username]->setText(strings->usernameLabel());
    m_labels[Password1]->setText(strings->passwordLabel());
    m_labels[Password2]->setText(strings->confirmPasswordLabel());
    m_passwordsDifferLabel->setText(strings->passwordValuesNeedToBeIdenticalLabel());
    // The new texts come with a fresh judgement of colours, warning and button.
    updateInterface();
}

void NewStaffPanelController::updateInterface()
{
    if (!acceptButton())
        return;
    for (int field = 0; field < FieldCount; ++field) {
        // Without a colour of its own a label takes its window's palette.
        QPalette palette;
        if (const QColor color = labelColor(Field(field)); color.isValid())
            palette.setColor(QPalette::WindowText, color);
        // The palette is set even when it holds no colour, since that is what removes the warning
        // colour once the field has been filled.
        m_labels[field]->setPalette(palette);
    }
    m_passwordsDifferLabel->setVisible(passwordsAreDifferent());
    acceptButton()->setEnabled(canAccept());
}
