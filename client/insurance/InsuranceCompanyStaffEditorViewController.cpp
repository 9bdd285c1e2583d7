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
    m_row.setCurrent(identifiers);
    CorvanQueries *queries = queriesInstance();
    m_row.follow(identifiers && identifiers->rowID && queries
                     ? queries->insuranceCompanyStaffWithRowID(*identifiers->rowID, false)
                     : nullptr,
                 this, &InsuranceCompanyStaffEditorViewController::queryDidUpdate);
    showIdentifiers();
}

void InsuranceCompanyStaffEditorViewController::queryDidUpdate(const std::shared_ptr<QDQuery> &query)
{
    if (!m_row.isQuery(query))
        return;
    // The field being typed in keeps the focus through the re-read.
    QPointer<QWidget> focus = QApplication::focusWidget();
    using Staff = CorvanInsuranceCompanyStaff;
    if (!m_row.take(query->results(), &Staff::etin, &Staff::referenceIdentifierType,
                    &Staff::referenceIdentifier))
        return; // a failed run keeps what is shown
    showIdentifiers();
    if (focus && view() && view()->isAncestorOf(focus))
        focus->setFocus();
}

void InsuranceCompanyStaffEditorViewController::showIdentifiers()
{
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
    setCurrentInsuranceCompanyStaff(keep ? m_row.current() : std::nullopt);
}
