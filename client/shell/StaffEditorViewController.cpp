#include "shell/StaffEditorViewController.h"

#include "access/CorvanQueries.h"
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
#include <QPushButton>
#include <QVBoxLayout>

StaffEditorViewController::StaffEditorViewController(QObject *parent)
    : KRViewController(parent)
{
    setRespondsToDatabaseUpdates(true);
    connect(this, &StaffEditorViewController::editedStaffChanged, this, &KRViewController::canAcceptChanged);
}

StaffEditorViewController::~StaffEditorViewController() = default;

std::optional<QString> &StaffEditorViewController::column(CorvanStaff &staff, Field field)
{
    return const_cast<std::optional<QString> &>(column(std::as_const(staff), field));
}

const std::optional<QString> &StaffEditorViewController::column(const CorvanStaff &staff, Field field)
{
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
    case FieldCount:
        break;
    }
    return staff.npi;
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
    const bool changed = !staff || staff != m_currentStaff;
    m_currentStaff = staff;
    if (changed) {
        m_fetchedStaff.reset();
        m_editedStaff.reset();
    }
    CorvanQueries *queries = queriesInstance();
    if (staff && staff->rowID && queries) {
        m_viewQuery = queries->typedStaffWithRowID(staff->rowID, false);
        m_viewQuery.onUpdate(this,
                             [this](const auto &rows, const QDError &error) { rowsDelivered(rows, error); });
        m_viewQuery.start();
    } else {
        m_viewQuery = QDTypedQuery<CorvanStaffResult>();
    }
    if (changed)
        emit editedStaffChanged();
}

void StaffEditorViewController::rowsDelivered(const QDTypedQuery<CorvanStaffResult>::Rows &rows,
                                              const QDError &error)
{
    if (!error.isNull())
        return; // a failed run keeps the row as shown; the next good one brings it
    if (rows.size() != 1 || !rows.first()->staff()) {
        m_fetchedStaff.reset();
        m_editedStaff.reset();
        emit editedStaffChanged();
        return;
    }
    QPointer<QWidget> focus = QApplication::focusWidget();
    const CorvanStaff fresh = *rows.first()->staff();
    CorvanStaff edited = fresh;
    if (m_fetchedStaff && m_editedStaff) {
        // A refresh while editing: keep what the user changed, and only
        // that, so that a column he never touched shows (and saves as) the
        // other workstation's value.
        for (int field = 0; field < FieldCount; ++field) {
            const std::optional<QString> &pending = column(*m_editedStaff, Field(field));
            if (pending != column(*m_fetchedStaff, Field(field)))
                column(edited, Field(field)) = pending;
        }
    }
    m_fetchedStaff = fresh;
    m_editedStaff = edited;
    emit editedStaffChanged();
    if (focus && view() && view()->window() && view()->window()->isAncestorOf(focus))
        focus->setFocus();
}

void StaffEditorViewController::setEditedValue(Field field, const QString &value)
{
    if (!m_editedStaff)
        return;
    // Trimmed, blank as none: what the staff row's rules would make of it.
    const std::optional<QString> normalized = CorvanStringAdditions::corvanNomalizedStringFromString(value);
    std::optional<QString> &stored = column(*m_editedStaff, field);
    if (stored == normalized)
        return;
    stored = normalized;
    emit editedStaffChanged();
}

std::optional<QString> StaffEditorViewController::editedValue(Field field) const
{
    return m_editedStaff ? column(*m_editedStaff, field) : std::nullopt;
}

QString StaffEditorViewController::currentStaffString() const
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!m_editedStaff || !strings)
        return {};
    return PlaceholderFormatter::format(QStringLiteral("%@: %@"),
                                        {strings->editLabel(), m_editedStaff->label.value_or(QString())});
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
    if (*m_editedStaff == *m_fetchedStaff)
        return true;
    CorvanQueries *queries = queriesInstance();
    if (queries && queries->updateExistingStaff(*m_fetchedStaff, *m_editedStaff))
        return true;
    ExecutionErrorAlert::run();
    return false;
}

void StaffEditorViewController::acceptChanges()
{
    if (saveChangesToDatabase())
        accept(m_acceptButton);
}

void StaffEditorViewController::retranslate()
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!strings || !m_acceptButton)
        return;
    m_labels[Label]->setText(strings->labelLabel());
    m_labels[SpecialtyCode]->setText(strings->specialtyCodeLabel());
    m_labels[Upin]->setText(strings->upinLabel());
    m_labels[Grp]->setText(strings->groupLabel());
    m_labels[Npi]->setText(strings->npiLabel());
    m_acceptButton->setText(strings->ok());
    m_cancelButton->setText(strings->cancel());
    updateFields();
}

void StaffEditorViewController::updateFields()
{
    if (!m_acceptButton)
        return;
    LocalizedStrings *strings = sharedLocalizedStrings();
    const QString title = currentStaffString();
    m_titleLabel->setText(title.isEmpty() && strings ? strings->noStaffSelectedLabel() : title);
    for (int field = 0; field < FieldCount; ++field) {
        QLineEdit *edit = m_fields[field];
        edit->setEnabled(m_editedStaff.has_value());
        const QString shown = editedValue(Field(field)).value_or(QString());
        // The field the user types in keeps its own text (blanks included)
        // while it means the same value.
        if (CorvanStringAdditions::corvanNomalizedStringFromString(edit->text()).value_or(QString())
            != shown) {
            const int cursor = edit->cursorPosition();
            edit->setText(shown);
            edit->setCursorPosition(std::min(cursor, int(shown.size())));
        }
    }
    m_acceptButton->setEnabled(canAccept());
}
