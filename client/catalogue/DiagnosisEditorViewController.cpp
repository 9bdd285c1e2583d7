/*
 * Edits the name and code of one diagnosis and writes them back on saving. m_record keeps the
 * fetched row beside an edited copy: typing changes the copy, showValues brings it into the
 * fields, and the followed query merges in changes made elsewhere. The widgets exist only after
 * loadView, so the methods that may run earlier check for them. Saving compares the two states,
 * asks for the right, stores the row and then follows it afresh.
 */
#include "catalogue/DiagnosisEditorViewController.h"

#include "access/CorvanDiagnosisResult.h"
#include "access/CorvanQueries.h"
#include "catalogue/CatalogueAlerts.h"
#include "catalogue/CatalogueHost.h"
#include "catalogue/CataloguePanelLayout.h"
#include "catalogue/PriceListText.h"
#include "support/QDError.h"
#include "uiimages/CorvanColors.h"
#include "uistrings/CorvanStringAdditions.h"
#include "validation/RecordValidation.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

DiagnosisEditorViewController::DiagnosisEditorViewController(QObject *parent)
    : CatalogueEditorViewController(parent)
{ }

DiagnosisEditorViewController::~DiagnosisEditorViewController() = default;

void DiagnosisEditorViewController::loadView()
{
    QWidget *root = view();
    QVBoxLayout *layout =
        CataloguePanelLayout::beginEditor(root, QStringLiteral("DiagnosisEditorViewController"));
    auto *form = new QFormLayout;
    m_nameLabel = new QLabel(root);
    m_nameLabel->setTextFormat(Qt::PlainText);
    m_codeLabel = new QLabel(root);
    m_codeLabel->setTextFormat(Qt::PlainText);
    m_nameField = new QLineEdit(root);
    m_nameField->setObjectName(QStringLiteral("diagnosisName"));
    m_nameField->setMinimumWidth(260);
    m_codeField = new QLineEdit(root);
    m_codeField->setObjectName(QStringLiteral("diagnosisCode"));
    form->addRow(m_nameLabel, m_nameField);
    form->addRow(m_codeLabel, m_codeField);
    layout->addLayout(form);
    addEditorButtons(layout);
    // textEdited fires for typing but not for setText, so showValues can fill the fields without
    // calling these setters again.
    connect(m_nameField, &QLineEdit::textEdited, this, &DiagnosisEditorViewController::setEditedName);
    connect(m_codeField, &QLineEdit::textEdited, this, &DiagnosisEditorViewController::setEditedCode);
    setCurrentLanguageCode(currentLanguageCode());
    // A diagnosis may have been set before the view was loaded; its values reach the fields here.
    showValues();
}

void DiagnosisEditorViewController::setCurrentLanguageCode(const QString &languageCode)
{
    CatalogueEditorViewController::setCurrentLanguageCode(languageCode);
    // loadView adds the buttons after the labels, so an accept button means both labels exist. A
    // language set earlier is applied when loadView calls this again.
    if (!acceptButton())
        return;
    m_nameLabel->setText(PriceListText::text("nameLabel") + QLatin1Char(':'));
    m_codeLabel->setText(PriceListText::text("codeLabel") + QLatin1Char(':'));
}

void DiagnosisEditorViewController::setCurrentDiagnosis(const std::optional<CorvanDiagnosis> &diagnosis)
{
    CorvanQueries *queries = queriesInstance();
    // Without a connection, a diagnosis or its row ID there is no row to follow, and an empty
    // query is passed instead.
    m_record.follow(
        diagnosis,
        queries && diagnosis && diagnosis->rowID ? queries->typedDiagnosisWithRowID(diagnosis->rowID, false)
                                                 : QDTypedQuery<CorvanDiagnosisResult>(),
        this, &CorvanDiagnosisResult::diagnosis, [this](const std::optional<CorvanDiagnosis> &row) {
            // The fields typed here stay over a change made elsewhere.
            m_record.take(row, &CorvanDiagnosis::name, &CorvanDiagnosis::code);
            // A merged name can change whether OK is allowed.
            emit canAcceptChanged();
            showValues();
        });
    // Shows the new record, or the emptied fields, at once instead of waiting for the query to
    // answer.
    showValues();
}

void DiagnosisEditorViewController::setEditedName(const QString &name)
{
    std::optional<CorvanDiagnosis> &edited = m_record.edited();
    if (!edited)
        return;
    edited->name = name;
    emit canAcceptChanged();
    showValues();
}

void DiagnosisEditorViewController::setEditedCode(const QString &code)
{
    std::optional<CorvanDiagnosis> &edited = m_record.edited();
    if (!edited)
        return;
    // An emptied field means no code, not an empty code. If the fetched code is none and the user
    // types "A" and deletes it, the copy equals the fetched row again and saving writes nothing.
    edited->code = code.isEmpty() ? std::nullopt : std::optional<QString>(code);
    // canAcceptChanged is not emitted, because canAccept looks at the name alone.
    showValues();
}

bool DiagnosisEditorViewController::canAccept() const
{
    const std::optional<CorvanDiagnosis> &edited = m_record.edited();
    // The name must still have a value after normalisation; a missing code does not prevent OK.
    return edited && CorvanStringAdditions::corvanNomalizedStringFromString(edited->name).has_value();
}

QColor DiagnosisEditorViewController::nameLabelColor() const
{
    return canAccept() ? QColor() : CorvanColors::corvanLabelMissingEssentialDataColor();
}

void DiagnosisEditorViewController::showValues()
{
    if (!m_nameField)
        return;
    const std::optional<CorvanDiagnosis> &edited = m_record.edited();
    const QString name = edited ? edited->name.value_or(QString()) : QString();
    const QString code = edited ? edited->code.value_or(QString()) : QString();
    // setText moves the cursor to the end, so the field is written only when its text differs;
    // otherwise typing in the middle of a name would lose its place after each letter.
    if (m_nameField->text() != name)
        m_nameField->setText(name);
    if (m_codeField->text() != code)
        m_codeField->setText(code);
    // With no diagnosis both fields are empty and locked.
    m_nameField->setEnabled(edited.has_value());
    m_codeField->setEnabled(edited.has_value());
    CorvanColors::markMissingEssentialData(m_nameLabel, !canAccept());
    acceptButton()->setEnabled(canAccept());
}

bool DiagnosisEditorViewController::saveChangesToDatabase()
{
    const std::optional<CorvanDiagnosis> &fetched = m_record.fetched();
    const std::optional<CorvanDiagnosis> &edited = m_record.edited();
    if (!edited || !fetched)
        return false;
    if (!RecordValidation::validate(*edited))
        return false;
    // An unchanged record counts as saved. The test comes before the right is asked, so a user
    // without it can still leave with OK.
    if (*edited == *fetched)
        return true;
    if (!CatalogueHost::shared().rights().editOfficeDiagnosis) {
        CatalogueAlerts::showInvalidPermissions("invalidPermissionsToAccessThisModule");
        return false;
    }
    CorvanQueries *queries = queriesInstance();
    QDError error;
    // With no connection the result is also none, so that case ends in the same alert as a refused
    // update, with an error that carries no details.
    const std::optional<CorvanDiagnosis> stored =
        queries ? queries->updateExistingDiagnosis(*fetched, *edited, &error) : std::nullopt;
    if (!stored) {
        CatalogueAlerts::showExecutionError(error);
        return false;
    }
    // Starts again from the row as stored, so later edits are compared with it and not with the
    // state before saving.
    setCurrentDiagnosis(stored);
    return true;
}

void DiagnosisEditorViewController::refreshInterface()
{
    KRViewController::refreshInterface();
    // Follows the same record again with a query from the present connection. The explicit copy
    // keeps the argument independent of m_record, which the call changes.
    setCurrentDiagnosis(std::optional<CorvanDiagnosis>(m_record.current()));
}

void DiagnosisEditorViewController::resetPanel()
{
    KRViewController::resetPanel();
    setCurrentDiagnosis(std::nullopt);
}
