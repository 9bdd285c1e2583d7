/*
 * Enters a staff member's identifiers for one insurance company and stores them. The entry is
 * gathered in m_insuranceCompanyStaff: the company comes from the caller, the staff member from
 * the picker and the identifiers from the form. Setters for the company and the staff member end
 * in showEntry, which redraws the sheet and announces that canAccept may have changed. Accepting
 * validates the entry, writes it in one statement and closes the sheet only if that succeeded.
 */
#include "insurance/InsuranceCompanyStaffEntryPanelController.h"

#include "insurance/InsuranceCompanyStaffForm.h"
#include "insurance/InsurancePolicyEditing.h"

#include "access/CorvanPersonResult.h"
#include "access/CorvanQueries.h"
#include "database/QDQuery.h"
#include "database/QDSession_ParamObjectValue.h"
#include "ui/ExecutionErrorAlert.h"
#include "ui/PlainLabels.h"
#include "ui/StaffPicking.h"
#include "ui/Window.h"
#include "uicontrols/Globals.h"
#include "uiimages/CorvanColors.h"
#include "uistrings/KRDataToString.h"
#include "validation/RecordValidation.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int Int4 = 23;
constexpr int Text = 25;

// An empty optional becomes an invalid QVariant, but the type is still passed with it, so each
// parameter is typed whether or not it has a value.
QDSession_ParamObjectValue param(const auto &value, int type)
{
    return QDSession_ParamObjectValue::paramObjectValueWithObjectValue(
        value ? QVariant::fromValue(*value) : QVariant(), type);
}

} // namespace

InsuranceCompanyStaffEntryPanelController::InsuranceCompanyStaffEntryPanelController(QObject *parent)
    : InsuranceSheetController(parent, "addNewStaffInfoTitle")
{ }

InsuranceCompanyStaffEntryPanelController::~InsuranceCompanyStaffEntryPanelController() = default;

void InsuranceCompanyStaffEntryPanelController::loadWindow()
{
    QVBoxLayout *layout = sheetColumn();
    Window *panel = window();
    m_form = new InsuranceCompanyStaffForm(panel);
    m_companyLabel = new QLabel(m_form);
    m_companyName = plainLabel(m_form);
    m_companyName->setObjectName(QStringLiteral("insuranceCompanyName"));
    m_staffLabel = new QLabel(m_form);
    m_staffButton = new QPushButton(m_form);
    m_staffButton->setObjectName(QStringLiteral("staffButton"));
    // Inserted at rows 0 and 1, so the company and the staff member stand above the form's own
    // identifier fields.
    m_form->formLayout()->insertRow(0, m_companyLabel, m_companyName);
    m_form->formLayout()->insertRow(1, m_staffLabel, m_staffButton);
    layout->addWidget(m_form);
    addSheetButtons(layout, [this] { acceptPressed(); });
    connect(m_staffButton, &QPushButton::clicked, this, [this] { showStaffPickerPopover(); });
    // No showEntry is needed here: canAccept looks only at the staff member and the company, which
    // the form's fields do not change.
    connect(m_form, &InsuranceCompanyStaffForm::edited, this,
            [this] { m_form->applyTo(m_insuranceCompanyStaff); });
    // A label given to the staff member elsewhere retitles the button.
    connect(&Globals::sharedInstance(), &Globals::allStaffRowsChanged, this,
            &InsuranceCompanyStaffEntryPanelController::showEntry);
}

void InsuranceCompanyStaffEntryPanelController::setCurrentLanguageCode(const QString &languageCode)
{
    InsuranceSheetController::setCurrentLanguageCode(languageCode);
    if (!m_form)
        return;
    // The two labels get their text here, not in loadWindow. The button's title depends on the
    // language as well, so showEntry runs last.
    m_form->retranslate(languageCode);
    m_companyLabel->setText(InsurancePolicyEditing::text("insuranceCompanyLabel", languageCode)
                            + QStringLiteral(":"));
    m_staffLabel->setText(InsurancePolicyEditing::text("staffLabel", languageCode) + QStringLiteral(":"));
    showEntry();
}

void InsuranceCompanyStaffEntryPanelController::resetPanel()
{
    KRWindowController::resetPanel();
    setCurrentInsuranceCompany(std::nullopt);
    setInsuranceCompanyStaff(CorvanInsuranceCompanyStaff());
}

void InsuranceCompanyStaffEntryPanelController::refreshInterface()
{
    KRWindowController::refreshInterface();
    // Setting the same staff ID again replaces the person query, so the name on the button is read
    // afresh.
    setStaffRowID(m_insuranceCompanyStaff.staffID);
}

void InsuranceCompanyStaffEntryPanelController::setInsuranceCompanyStaff(
    const CorvanInsuranceCompanyStaff &identifiers)
{
    m_insuranceCompanyStaff = identifiers;
    // The panel's company wins over the one in the row passed in: identifiers for company 7, set
    // while the panel shows company 4, are held for company 4. Without a company the ID is
    // cleared.
    m_insuranceCompanyStaff.insuranceCompanyID =
        m_currentInsuranceCompany ? m_currentInsuranceCompany->rowID : std::nullopt;
    if (m_form)
        m_form->showIdentifiers(&m_insuranceCompanyStaff);
    setStaffRowID(m_insuranceCompanyStaff.staffID);
}

void InsuranceCompanyStaffEntryPanelController::setCurrentInsuranceCompany(
    const std::optional<CorvanInsuranceCompany> &company)
{
    m_currentInsuranceCompany = company;
    m_insuranceCompanyStaff.insuranceCompanyID = company ? company->rowID : std::nullopt;
    showEntry();
}

// Every change of staff member comes through here, so the ID, the query for the name and the
// button stay in step. An empty rowID leaves no query behind.
void InsuranceCompanyStaffEntryPanelController::setStaffRowID(std::optional<qint32> rowID)
{
    m_insuranceCompanyStaff.staffID = rowID;
    // A staff member's person row shares its row ID.
    m_staffPersonButtonQuery.reset();
    CorvanQueries *queries = queriesInstance();
    if (rowID && queries) {
        m_staffPersonButtonQuery = queries->personWithRowID(*rowID, false);
        // The listener is added before the start, so the first result cannot arrive unheard.
        m_staffPersonButtonQuery->addListener(
            this, &InsuranceCompanyStaffEntryPanelController::staffQueryDidUpdate);
        m_staffPersonButtonQuery->start();
    }
    showEntry();
}

void InsuranceCompanyStaffEntryPanelController::staffQueryDidUpdate(const std::shared_ptr<QDQuery> &query)
{
    // A late update from a query that has since been replaced does not match the member and is
    // ignored, so it causes no redraw for the new choice.
    if (query && query == m_staffPersonButtonQuery)
        showEntry();
}

// Tries the sources in order: the prompt when nobody is chosen, then a non-empty staff label, then
// the name from the person query. Until that query has a result the title says that the name is
// not set; staffQueryDidUpdate then replaces it.
QString InsuranceCompanyStaffEntryPanelController::staffButtonTitle() const
{
    const QString language = currentLanguageCode();
    const std::optional<qint32> rowID = m_insuranceCompanyStaff.staffID;
    if (!rowID)
        return InsurancePolicyEditing::text("selectStaffTitle", language);
    if (const std::optional<QString> label = Globals::sharedInstance().labelForStaffWithRowID(*rowID);
        label && !label->isEmpty())
        return *label;
    const std::optional<QDResultList> rows =
        m_staffPersonButtonQuery ? m_staffPersonButtonQuery->results() : std::nullopt;
    const auto *person =
        rows && !rows->isEmpty() ? dynamic_cast<const CorvanPersonResult *>(rows->first().get()) : nullptr;
    const QString name = person && person->person()
                             ? KRDataToString::fullNameStringOrCompanyNameForCorvanContact(*person->person())
                             : QString();
    return name.isEmpty() ? InsurancePolicyEditing::text("nameNotSet", language) : name;
}

void InsuranceCompanyStaffEntryPanelController::showEntry()
{
    // The setters may run before the window is loaded, when there are no widgets to update.
    if (!m_form)
        return;
    m_staffButton->setText(staffButtonTitle());
    m_companyName->setText(
        m_currentInsuranceCompany
            ? KRDataToString::companyNameOrFullNameStringForCorvanContact(*m_currentInsuranceCompany)
            : QString());
    CorvanColors::markMissingEssentialData(m_staffLabel, !m_insuranceCompanyStaff.staffID);
    CorvanColors::markMissingEssentialData(m_companyLabel, !m_insuranceCompanyStaff.insuranceCompanyID);
    // Sent on every redraw, even if the answer is the same, because canAccept is worked out from
    // the two IDs marked above.
    emit canAcceptChanged();
}

void InsuranceCompanyStaffEntryPanelController::showStaffPickerPopover()
{
    // The company has to be known first; until then a click on the staff button does nothing.
    if (!m_insuranceCompanyStaff.insuranceCompanyID)
        return;
    const std::optional<qint32> staff = m_insuranceCompanyStaff.staffID;
    // The choice arrives through a callback that may outlive this panel; the guarded pointer is
    // then null and the choice is dropped. A choice of nobody clears the staff member.
    QPointer<InsuranceCompanyStaffEntryPanelController> self(this);
    StaffPicking::pickActive(m_staffButton, staff ? std::optional<qint64>(*staff) : std::nullopt,
                             [self](const std::optional<CorvanStaff> &chosen) {
                                 if (self)
                                     self->setStaffRowID(chosen ? chosen->rowID : std::nullopt);
                             });
}

bool InsuranceCompanyStaffEntryPanelController::canAccept() const
{
    return m_insuranceCompanyStaff.staffID && m_insuranceCompanyStaff.insuranceCompanyID;
}

bool InsuranceCompanyStaffEntryPanelController::saveToDatabase()
{
    // An entry that fails validation is never sent, and the execution error alert below is not
    // used for it.
    if (!RecordValidation::validate(m_insuranceCompanyStaff))
        return false;
    // The storable form is a separate copy, so the entry shown in the sheet is left as typed if
    // the write fails.
    const CorvanInsuranceCompanyStaff entry = InsuranceCompanyStaffForm::storable(m_insuranceCompanyStaff);
    // The conflict clause relies on a unique constraint over the company and staff pair. When the
    // pair exists, all three identifier columns are overwritten: if only etin is filled in, the
    // stored reference type and identifier are replaced by the unset values. The parameter list
    // must keep the order of $1 to $5.
    CorvanQueries *queries = queriesInstance();
    // One statement: another workstation storing the same pair meanwhile
    // has its row changed, not a second row or a refused insert.
    const bool stored =
        queries
        && queries->executeCommandSQL(
            QStringLiteral("INSERT INTO insurance_company_staff (insurance_company_id, staff_id, etin, "
                           "reference_identifier_type, reference_identifier) VALUES ($1, $2, $3, $4, $5) "
                           "ON CONFLICT (insurance_company_id, staff_id) DO UPDATE SET etin = EXCLUDED.etin, "
                           "reference_identifier_type = EXCLUDED.reference_identifier_type, "
                           "reference_identifier = EXCLUDED.reference_identifier"),
            {param(entry.insuranceCompanyID, Int4), param(entry.staffID, Int4), param(entry.etin, Text),
             param(entry.referenceIdentifierType, Int4), param(entry.referenceIdentifier, Text)});
    // Also reached when there is no queries instance, since the condition then stops before the
    // statement.
    if (!stored) {
        ExecutionErrorAlert::run();
        return false;
    }
    return true;
}

void InsuranceCompanyStaffEntryPanelController::acceptPressed()
{
    // Code 1 reports a stored entry; after a failure the sheet stays open with its values for
    // another try.
    if (saveToDatabase())
        closeWithCode(1);
}
