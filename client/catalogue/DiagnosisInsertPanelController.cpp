/*
 * Runs the sheet for a new diagnosis on one CorvanDiagnosis draft. Resetting and typing both end
 * in fieldsEdited, which copies the two fields into the draft, marks the name label and announces
 * that acceptance may have changed. Accepting asks canAccept again, then saveToDatabase checks the
 * right, validates and inserts, and the sheet closes with code 1 only after that returned true.
 */
#include "catalogue/DiagnosisInsertPanelController.h"

#include "access/CorvanQueries.h"
#include "catalogue/CatalogueAlerts.h"
#include "catalogue/CatalogueHost.h"
#include "support/QDError.h"
#include "ui/PlainLabels.h"
#include "ui/Window.h"
#include "uiimages/CorvanColors.h"
#include "uistrings/CorvanStringAdditions.h"
#include "validation/RecordValidation.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

using CorvanStringAdditions::corvanNomalizedStringFromString;

DiagnosisInsertPanelController::DiagnosisInsertPanelController(QObject *parent)
    : KRWindowController(parent)
{ }

DiagnosisInsertPanelController::~DiagnosisInsertPanelController() = default;

void DiagnosisInsertPanelController::loadWindow()
{
    Window *sheet = window();
    auto *layout = new QVBoxLayout(sheet);
    auto *form = new QFormLayout;
    m_nameField = new QLineEdit(sheet);
    m_codeField = new QLineEdit(sheet);
    m_nameLabel = plainLabel(sheet);
    m_codeLabel = plainLabel(sheet);
    form->addRow(m_nameLabel, m_nameField);
    form->addRow(m_codeLabel, m_codeField);
    layout->addLayout(form);
    layout->addStretch(1);
    addSheetButtons(layout, [this] {
        if (canAccept() && saveToDatabase())
            closeWithCode(1);
    });
    connect(m_nameField, &QLineEdit::textEdited, this, [this] { fieldsEdited(); });
    connect(m_codeField, &QLineEdit::textEdited, this, [this] { fieldsEdited(); });
    sheet->setMinimumWidth(380);
    sheet->resize(380, 140);
    // Comes last because it fills the fields and marks the name label, which have to exist by
    // then.
    resetPanel();
}

void DiagnosisInsertPanelController::resetPanel()
{
    KRWindowController::resetPanel();
    window();
    m_diagnosis = CorvanDiagnosis();
    m_diagnosis.name = text("defaultDiagnosisName");
    if (m_nameField) {
        const QSignalBlocker nameBlocker(m_nameField);
        const QSignalBlocker codeBlocker(m_codeField);
        m_nameField->setText(*m_diagnosis.name);
        m_codeField->clear();
        m_nameField->selectAll();
    }
    // QLineEdit emits textEdited for typing only, not for setText or clear, so the draft and the
    // label are brought up to date by a direct call.
    fieldsEdited();
}

void DiagnosisInsertPanelController::fieldsEdited()
{
    if (!m_nameField)
        return;
    // Stored as typed: the code is free text.
    m_diagnosis.name = m_nameField->text();
    // An empty field is stored as no code rather than as an empty string; a code of one space is
    // not empty and is kept.
    m_diagnosis.code =
        m_codeField->text().isEmpty() ? std::nullopt : std::optional<QString>(m_codeField->text());
    // canAccept reads the draft and not the field, so this has to follow the copying above.
    CorvanColors::markMissingEssentialData(m_nameLabel, !canAccept());
    emit canAcceptChanged();
}

bool DiagnosisInsertPanelController::canAccept() const
{
    return corvanNomalizedStringFromString(m_diagnosis.name).has_value();
}

bool DiagnosisInsertPanelController::saveToDatabase()
{
    // The right is tested before validation, so a user without it gets the permission alert alone.
    if (!CatalogueHost::shared().rights().editOfficeDiagnosis) {
        CatalogueAlerts::showInvalidPermissions("invalidPermissionsToAccessThisModule");
        return false;
    }
    if (!RecordValidation::validate(m_diagnosis))
        return false;
    CorvanQueries *queries = queriesInstance();
    QDError error;
    if (!queries || !queries->insertRowForDiagnosis(m_diagnosis, &error)) {
        CatalogueAlerts::showExecutionError(error);
        return false;
    }
    return true;
}

void DiagnosisInsertPanelController::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    window()->setWindowTitle(text("newDiagnosisTitle"));
    // loadWindow makes both labels together, so testing one covers the other.
    if (m_nameLabel) {
        m_nameLabel->setText(text("nameLabel") + QLatin1Char(':'));
        m_codeLabel->setText(text("codeLabel") + QLatin1Char(':'));
    }
}
