#include "insurance/InsuranceCompanyStaffEditorViewController.h"

#include "insurance/InsuranceCompanyStaffForm.h"
#include "insurance/InsurancePolicyEditing.h"

#include "access/CorvanQueries.h"
#include "database/QDQuery.h"
#include "ui/SheetButtons.h"
#include "validation/RecordValidation.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

InsuranceCompanyStaffEditorViewController::InsuranceCompanyStaffEditorViewController(QObject *parent)
    : KRViewController(parent)
{
    setRespondsToDatabaseUpdates(true);
}

InsuranceCompanyStaffEditorViewController::~InsuranceCompanyStaffEditorViewController() = default;

void InsuranceCompanyStaffEditorViewController::loadView()
{
    view()->setObjectName(QStringLiteral("InsuranceCompanyStaffEditorViewController"));
    auto *layout = new QVBoxLayout(view());
    layout->setContentsMargins(14, 12, 14, 12);
    m_form = new InsuranceCompanyStaffForm(view());
    layout->addWidget(m_form);
    const SheetButtons buttons = SheetButtons::add(
        layout, this, [this] { acceptPressed(); }, [this] { cancel(m_cancelButton); });
    m_acceptButton = buttons.accept;
    m_cancelButton = buttons.cancel;
    connect(m_form, &InsuranceCompanyStaffForm::edited, this, [this] {
        if (m_row.edited())
            m_form->applyTo(*m_row.edited());
    });
    view()->resize(view()->sizeHint());
}

void InsuranceCompanyStaffEditorViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRViewController::setCurrentLanguageCode(languageCode);
    if (!m_form)
        return;
    m_form->retranslate(languageCode);
    m_acceptButton->setText(InsurancePolicyEditing::text("ok", languageCode));
    m_cancelButton->setText(InsurancePolicyEditing::text("cancel", languageCode));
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
    if (!m_row.edited() || !m_row.fetched())
        return false;
    if (!RecordValidation::validate(*m_row.edited()))
        return false;
    CorvanQueries *queries = queriesInstance();
    using Staff = CorvanInsuranceCompanyStaff;
    if (queries
        && m_row.save(InsuranceCompanyStaffForm::storable(*m_row.edited()),
                      [&](const Staff &read, const Staff &edits) {
                          return queries->updateExistingInsuranceCompanyStaff(read, edits);
                      }))
        return true;
    InsurancePolicyEditing::showExecutionError();
    return false;
}

void InsuranceCompanyStaffEditorViewController::acceptPressed()
{
    if (saveChangesToDatabase())
        accept(m_acceptButton);
}

void InsuranceCompanyStaffEditorViewController::refreshInterface()
{
    KRViewController::refreshInterface();
    setCurrentInsuranceCompanyStaff(m_row.current());
}

void InsuranceCompanyStaffEditorViewController::resetPanel()
{
    KRViewController::resetPanel();
    setCurrentInsuranceCompanyStaff(std::nullopt);
}
