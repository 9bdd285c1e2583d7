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
    // A replaced query's later deliveries are ignored (queryDidUpdate).
    m_viewQuery.reset();
    CorvanQueries *queries = queriesInstance();
    if (identifiers && identifiers->rowID && queries) {
        m_viewQuery = queries->insuranceCompanyStaffWithRowID(*identifiers->rowID, false);
        m_viewQuery->addListener(this, &InsuranceCompanyStaffEditorViewController::queryDidUpdate);
        m_viewQuery->start();
    }
    showIdentifiers();
}

void InsuranceCompanyStaffEditorViewController::queryDidUpdate(const std::shared_ptr<QDQuery> &query)
{
    if (!query || query != m_viewQuery)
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
    const CorvanInsuranceCompanyStaff edited = InsuranceCompanyStaffForm::storable(*m_row.edited());
    if (edited == *m_row.fetched())
        return true;
    CorvanQueries *queries = queriesInstance();
    const std::optional<CorvanInsuranceCompanyStaff> stored =
        queries ? queries->updateExistingInsuranceCompanyStaff(*m_row.fetched(), edited) : std::nullopt;
    if (!stored) {
        InsurancePolicyEditing::showExecutionError();
        return false;
    }
    m_row.stored(*stored);
    return true;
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
