/*
 * Edits one staff member, whose columns are spread over a staff row and a person row with the same
 * row ID. Each row is kept twice, as fetched and as edited: queries deliver the fetched copy,
 * typing changes the edited one, and saving writes the rows in which the two differ. Changes to
 * the edited state are announced by one signal, which refreshes the fields and the accept button.
 * Rows can arrive again while the user types, so a delivery is merged with his changes rather than
 * replacing them.
 */
#include "shell/StaffEditorViewController.h"

#include "access/CorvanQueries.h"
#include "database/QDTransactionScope.h"
#include "shell/FieldForm.h"
#include "support/PlaceholderFormatter.h"
#include "text/LocalizedStrings.h"
#include "ui/ExecutionErrorAlert.h"
#include "ui/SheetButtons.h"
#include "uistrings/CorvanStringAdditions.h"
#include "validation/RecordValidation.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <type_traits>
#include <utility>

StaffEditorViewController::StaffEditorViewController(QObject *parent)
    : KRViewController(parent)
{
    setRespondsToDatabaseUpdates(true);
    connect(this, &StaffEditorViewController::editedStaffChanged, this, &KRViewController::canAcceptChanged);
}

StaffEditorViewController::~StaffEditorViewController() = default;

std::optional<QString> &StaffEditorViewController::column(CorvanStaff &staff, Field field)
{
    // The const overload holds the column mapping; the cast takes back only the const added here,
    // as the staff passed in is not const.
    return const_cast<std::optional<QString> &>(column(std::as_const(staff), field));
}

const std::optional<QString> &StaffEditorViewController::column(const CorvanStaff &staff, Field field)
{
    // Fields of the person row, and FieldCount, end up at the NPI column, so a caller has to check
    // isPersonField first. Having no default lets the compiler warn when a new field is not
    // listed.
    switch (field) {
    case Label:
        return staff.label;
    case SpecialtyCode:
        return staff.specialtyCode;
    case Upin:
        return staff.upin;
    case Grp:
        return staff.grp;
    case Npi:
    case SocialSecurityNumber:
    case EINumber:
    case FieldCount:
        break;
    }
    return staff.npi;
}

std::optional<QString> &StaffEditorViewController::column(CorvanPerson &person, Field field)
{
    return const_cast<std::optional<QString> &>(column(std::as_const(person), field));
}

const std::optional<QString> &StaffEditorViewController::column(const CorvanPerson &person, Field field)
{
    // Whatever is not EINumber maps to the social insurance number, so only person fields belong
    // here.
    return field == EINumber ? person.eiNumber : person.socialInsuranceNumber;
}

void StaffEditorViewController::loadView()
{
    QWidget *root = view();
    root->setObjectName(QStringLiteral("StaffEditorViewController"));
    FieldForm form = FieldForm::build(root, FieldCount);
    m_titleLabel = form.titleLabel;
    for (int field = 0; field < FieldCount; ++field) {
        m_labels[field] = form.labels[field];
        m_fields[field] = form.fields[field];
        // textEdited is sent for the user's typing but not for setText, so updateFields can write
        // to a field without coming back here.
        connect(m_fields[field], &QLineEdit::textEdited, this,
                [this, field](const QString &text) { setEditedValue(Field(field), text); });
    }
    const SheetButtons buttons = SheetButtons::add(
        form.layout, this, [this] { acceptChanges(); }, [this] { cancel(m_cancelButton); });
    m_acceptButton = buttons.accept;
    m_cancelButton = buttons.cancel;
    connect(this, &StaffEditorViewController::editedStaffChanged, this,
            &StaffEditorViewController::updateFields);
}

void StaffEditorViewController::setUp()
{
    if (isSetUp())
        return;
    KRViewController::setUp();
    retranslate();
    updateFields();
}

void StaffEditorViewController::refreshInterface()
{
    KRViewController::refreshInterface();
    // Setting the same staff member again restarts the queries but keeps the edits, which
    // takeDelivered then merges.
    setCurrentStaff(m_currentStaff);
}

void StaffEditorViewController::resetPanel()
{
    KRViewController::resetPanel();
    setCurrentStaff(std::nullopt);
}

void StaffEditorViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRViewController::setCurrentLanguageCode(languageCode);
    retranslate();
}

void StaffEditorViewController::setCurrentStaff(const std::optional<CorvanStaff> &staff)
{
    // Compared before the assignment. The same record again counts as unchanged and keeps the
    // edits; no staff member always counts as changed, so a reset clears the copies and is
    // announced. The argument may be m_currentStaff itself, as in refreshInterface.
    const bool changed = !staff || staff != m_currentStaff;
    m_currentStaff = staff;
    if (changed) {
        m_fetchedStaff.reset();
        m_editedStaff.reset();
        m_fetchedPerson.reset();
        m_editedPerson.reset();
        // A caret request for the previous staff member is dropped, so focusField has to be called
        // after the new one is set.
        m_pendingFocus = FieldCount;
    }
    CorvanQueries *queries = queriesInstance();
    if (staff && staff->rowID && queries) {
        m_viewQuery = queries->typedStaffWithRowID(staff->rowID, false);
        m_viewQuery.onUpdate(this,
                             [this](const auto &rows, const QDError &error) { rowsDelivered(rows, error); });
        m_viewQuery.start();
        // A staff member and his person row share the row ID.
        m_personQuery = queries->typedPersonWithRowID(staff->rowID, false);
        m_personQuery.onUpdate(
            this, [this](const auto &rows, const QDError &error) { personDelivered(rows, error); });
        m_personQuery.start();
    } else {
        m_viewQuery = QDTypedQuery<CorvanStaffResult>();
        m_personQuery = QDTypedQuery<CorvanPersonResult>();
    }
    if (changed)
        emit editedStaffChanged();
}

template<class Record, class Rows>
void StaffEditorViewController::takeDelivered(const Rows &rows, const QDError &error,
                                              std::optional<Record> &fetched, std::optional<Record> &edited)
{
    if (!error.isNull())
        return; // a failed run keeps the row as shown; the next good one brings it
    // Anything but one row with a record leaves nothing to edit, for instance after the row was
    // deleted elsewhere, so both copies go and their fields are disabled.
    if (rows.size() != 1 || !rows.first()->record()) {
        fetched.reset();
        edited.reset();
        emit editedStaffChanged();
        return;
    }
    // Taken before the signal, whose slots may disable the focused field or move the focus; the
    // QPointer turns null if the widget is destroyed meanwhile.
    QPointer<QWidget> focus = QApplication::focusWidget();
    const Record fresh = *rows.first()->record();
    Record kept = fresh;
    if (fetched && edited) {
        // A refresh while editing: keep what the user changed, and only
        // that, so that a column he never touched shows (and saves as) the
        // other workstation's value.
        constexpr bool personRow = std::is_same_v<Record, CorvanPerson>;
        for (int field = 0; field < FieldCount; ++field) {
            // For a field of the other row column() would answer an unrelated column.
            if (isPersonField(Field(field)) != personRow)
                continue;
            const std::optional<QString> &pending = column(*edited, Field(field));
            // With A fetched, B typed and C now delivered, B stays; had the user not typed,
            // pending would still be A and C would show.
            if (pending != column(*fetched, Field(field)))
                column(kept, Field(field)) = pending;
        }
    }
    // The fresh row becomes the base of the next comparison and of the save.
    fetched = fresh;
    edited = kept;
    // updateFields clears the pending field once it has placed the caret, so the value is read
    // before the signal and again after it.
    const bool focusWaited = m_pendingFocus != FieldCount;
    emit editedStaffChanged();
    // The field the caret waited for keeps it.
    const bool focusPlaced = focusWaited && m_pendingFocus == FieldCount;
    if (!focusPlaced && focus && view() && view()->window() && view()->window()->isAncestorOf(focus))
        focus->setFocus();
}

void StaffEditorViewController::rowsDelivered(const QDTypedQuery<CorvanStaffResult>::Rows &rows,
                                              const QDError &error)
{
    takeDelivered(rows, error, m_fetchedStaff, m_editedStaff);
}

void StaffEditorViewController::personDelivered(const QDTypedQuery<CorvanPersonResult>::Rows &rows,
                                                const QDError &error)
{
    takeDelivered(rows, error, m_fetchedPerson, m_editedPerson);
}

void StaffEditorViewController::setEditedValue(Field field, const QString &value)
{
    if (isPersonField(field) ? !m_editedPerson : !m_editedStaff)
        return;
    // Trimmed, blank as none: what the staff row's rules would make of it.
    const std::optional<QString> normalized = CorvanStringAdditions::corvanNomalizedStringFromString(value);
    std::optional<QString> &stored =
        isPersonField(field) ? column(*m_editedPerson, field) : column(*m_editedStaff, field);
    // A blank typed after 12 still gives 12, and then nothing is announced.
    if (stored == normalized)
        return;
    stored = normalized;
    emit editedStaffChanged();
}

std::optional<QString> StaffEditorViewController::editedValue(Field field) const
{
    if (isPersonField(field))
        return m_editedPerson ? column(*m_editedPerson, field) : std::nullopt;
    return m_editedStaff ? column(*m_editedStaff, field) : std::nullopt;
}

void StaffEditorViewController::focusField(Field field)
{
    if (field < 0 || field >= FieldCount)
        return;
    // A field is enabled once its row has arrived: the caret waits for it.
    m_pendingFocus = field;
    // Places the caret at once if the field is already enabled; otherwise, or before the view is
    // loaded, the request stays pending.
    updateFields();
}

QString StaffEditorViewController::currentStaffString() const
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!m_editedStaff || !strings)
        return {};
    return PlaceholderFormatter::format(QStringLiteral("%@: %@"),
                                        {strings->editLabel(), m_editedStaff->label.value_or(QString())});
}

QString StaffEditorViewController::heading() const
{
    const QString title = currentStaffString();
    LocalizedStrings *strings = sharedLocalizedStrings();
    return title.isEmpty() && strings ? strings->noStaffSelectedLabel() : title;
}

bool StaffEditorViewController::canAccept() const
{
    return m_editedStaff && m_editedStaff->label && !m_editedStaff->label->isEmpty();
}

bool StaffEditorViewController::saveChangesToDatabase()
{
    if (!m_editedStaff || !m_fetchedStaff)
        return false;
    if (!RecordValidation::validate(*m_editedStaff))
        return false;
    const bool staffChanged = *m_editedStaff != *m_fetchedStaff;
    // A person row that has not arrived counts as unchanged, so the staff row can be saved without
    // it.
    const bool personChanged = m_editedPerson && m_fetchedPerson && *m_editedPerson != *m_fetchedPerson;
    // Nothing to write counts as success, so the sheet closes without a transaction.
    if (!staffChanged && !personChanged)
        return true;
    CorvanQueries *queries = queriesInstance();
    if (queries) {
        // Both rows or neither: the scope undoes the staff row when the
        // person row is refused.
        QDTransactionScope scope(*queries);
        // An unchanged row is skipped, and the commit is reached only after the needed updates
        // have succeeded.
        if ((!staffChanged || queries->updateExistingStaff(*m_fetchedStaff, *m_editedStaff))
            && (!personChanged || queries->updateExistingPerson(*m_fetchedPerson, *m_editedPerson))
            && scope.commit())
            return true;
    }
    // Reached without queries or after a refused update or commit; the scope has ended by now, so
    // its changes are undone before the alert shows.
    ExecutionErrorAlert::run();
    return false;
}

void StaffEditorViewController::acceptChanges()
{
    // After a failed save the sheet stays open with the edits.
    if (saveChangesToDatabase())
        accept(m_acceptButton);
}

void StaffEditorViewController::retranslate()
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    // The accept button is set in loadView after the labels, so it tells whether they exist.
    if (!strings || !m_acceptButton)
        return;
    m_labels[Label]->setText(strings->labelLabel());
    m_labels[SpecialtyCode]->setText(strings->specialtyCodeLabel());
    m_labels[Upin]->setText(strings->upinLabel());
    m_labels[Grp]->setText(strings->groupLabel());
    m_labels[Npi]->setText(strings->npiLabel());
    m_labels[SocialSecurityNumber]->setText(strings->SSNumberLabel());
    m_labels[EINumber]->setText(strings->eiNumberLabel());
    m_acceptButton->setText(strings->ok());
    m_cancelButton->setText(strings->cancel());
    updateFields();
}

void StaffEditorViewController::updateFields()
{
    if (!m_acceptButton)
        return;
    m_titleLabel->setText(heading());
    for (int field = 0; field < FieldCount; ++field) {
        QLineEdit *edit = m_fields[field];
        edit->setEnabled(isPersonField(Field(field)) ? m_editedPerson.has_value()
                                                     : m_editedStaff.has_value());
        const QString shown = editedValue(Field(field)).value_or(QString());
        // The field the user types in keeps its own text (blanks included)
        // while it means the same value.
        if (CorvanStringAdditions::corvanNomalizedStringFromString(edit->text()).value_or(QString())
            != shown) {
            // setText moves the cursor to the end, so it is put back, limited to the new length: 8
            // becomes 5 in a text of five characters.
            const int cursor = edit->cursorPosition();
            edit->setText(shown);
            edit->setCursorPosition(std::min(cursor, int(shown.size())));
        }
    }
    m_acceptButton->setEnabled(canAccept());
    // The caret is placed once its field is enabled, and the request is then cleared so that later
    // updates leave the focus alone.
    if (m_pendingFocus != FieldCount && m_fields[m_pendingFocus]->isEnabled()) {
        m_fields[m_pendingFocus]->setFocus(Qt::OtherFocusReason);
        m_pendingFocus = FieldCount;
    }
}
