/*
 * Edits one stored row of staff identifiers through a form. The row held in m_row is the shared
 * state: the live query refreshes it, the form's edits are written into its edited copy, and
 * saving compares that copy with the values read. The form exists only once loadView has run.
 */
#include "insurance/InsuranceCompanyStaffEditorViewController.h"

#include "insurance/InsuranceCompanyStaffForm.h"
#include "insurance/InsurancePolicyEditing.h"

#include "access/CorvanQueries.h"
#include "database/QDQuery.h"
#include "ui/SheetButtons.h"

#include <QApplication>
#include <QPointer>

InsuranceCompanyStaffEditorViewController::InsuranceCompanyStaffEditorViewController(QObject *parent)
    : InsuranceRowEditorViewController(parent)
{ }

InsuranceCompanyStaffEditorViewController::~InsuranceCompanyStaffEditorViewController() = default;

void InsuranceCompanyStaffEditorViewController::loadView()
{
    m_form = new InsuranceCompanyStaffForm(view());
    loadEditor(m_form, QStringLiteral("InsuranceCompanyStaffEditorViewController"));
    // Typing goes into the edited copy at once, so a re-read or a save finds it there. With no
    // current row there is no copy, and the edit is ignored.
    connect(m_form, &InsuranceCompanyStaffForm::edited, this, [this] {
        if (m_row.edited())
            m_form->applyTo(*m_row.edited());
    });
    view()->resize(view()->sizeHint());
}

void InsuranceCompanyStaffEditorViewController::retranslateForm(const QString &languageCode)
{
    m_form->retranslate(languageCode);
}

void InsuranceCompanyStaffEditorViewController::setCurrentInsuranceCompanyStaff(
    const std::optional<CorvanInsuranceCompanyStaff> &identifiers)
{
    using Staff = CorvanInsuranceCompanyStaff;
    CorvanQueries *queries = queriesInstance();
    // Only a row that has a row ID, with a queries instance at hand, is followed live. Otherwise
    // an empty query is passed and the row is shown as given.
    m_row.follow(identifiers,
                 identifiers && identifiers->rowID && queries
                     ? queries->typedInsuranceCompanyStaffWithRowID(*identifiers->rowID, false)
                     : QDTypedQuery<CorvanInsuranceCompanyStaffResult>(),
                 this, &CorvanInsuranceCompanyStaffResult::insuranceCompanyStaff,
                 [this](const std::optional<Staff> &row) {
                     // The field being typed in keeps the focus through the re-read.
                     QPointer<QWidget> focus = QApplication::focusWidget();
                     // These are the columns whose typed values survive a re-read. A further
                     // editable column has to be listed here too, or a re-read would replace what
                     // was typed in it.
                     m_row.take(row, &Staff::etin, &Staff::referenceIdentifierType,
                                &Staff::referenceIdentifier);
                     showIdentifiers();
                     if (focus && view() && view()->isAncestorOf(focus))
                         focus->setFocus();
                 });
    // Shows the row as passed in, without waiting for the query's first result.
    showIdentifiers();
}

void InsuranceCompanyStaffEditorViewController::showIdentifiers()
{
    // A row may be set before the view is loaded, when there is no form yet. A null pointer tells
    // the form that there is no row.
    if (m_form)
        m_form->showIdentifiers(m_row.edited() ? &*m_row.edited() : nullptr);
}

bool InsuranceCompanyStaffEditorViewController::saveChangesToDatabase()
{
    using Staff = CorvanInsuranceCompanyStaff;
    return InsurancePolicyEditing::saveEditedRow(
        m_row, queriesInstance(),
        [](CorvanQueries &queries, const Staff &read, const Staff &edits) {
            return queries.updateExistingInsuranceCompanyStaff(read, edits);
        },
        &InsuranceCompanyStaffForm::storable);
}

void InsuranceCompanyStaffEditorViewController::followCurrentRow(bool keep)
{
    // Keeping the row means following it again from its current values, with a new query. The
    // argument is a copy, so m_row is not handed a reference to the value it is about to replace.
    setCurrentInsuranceCompanyStaff(keep ? std::optional<CorvanInsuranceCompanyStaff>(m_row.current())
                                         : std::nullopt);
}
