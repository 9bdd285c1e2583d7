#pragma once

#include "catalogue/CatalogueListOf.h"
#include "catalogue/DiagnosisEditorPopoverController.h"
#include "catalogue/DiagnosisTableViewController_DataObject.h"
#include "records/CorvanDiagnosis.h"

#include <QPointer>

#include <optional>

class QDError;

// The list of every diagnosis of the office, following the database: name,
// code and, when asked, the names per language. Its add button runs the new
// diagnosis sheet on the list's window; edit, delete and the ICD-10 lookup
// page are offered while the list is not a picker's.
class DiagnosisTableViewController : public CatalogueListOf<DiagnosisTableViewController_DataObject>
{
    Q_OBJECT

public:
    explicit DiagnosisTableViewController(QObject *parent = nullptr);
    ~DiagnosisTableViewController() override;

    void refreshInterface() override;
    void loadSortButton() override;
    // The buttons' titles follow the language too.
    void setCurrentLanguageCode(const QString &languageCode) override;
    QList<Predicate> predicateTemplates() const override;

    // The diagnosis of the selected row; none without a selection.
    std::optional<CorvanDiagnosis> selectedDiagnosis() const;

    // Runs the window of the names per language of the row that holds the
    // sender (the selected row for the button below the list) as a sheet on
    // the sender's window, for a user who may edit them.
    void showLocalizationPanel(QWidget *sender) override;

    // The name and code editor of the row holding the sender (else the
    // selected row) in its popover.
    void showDiagnosisEditorPopover(QWidget *sender);
    bool deleteDiagnosis(const CorvanDiagnosis &diagnosis, QDError *error = nullptr);
    // Asks, then deletes the selected diagnosis; a refusal is shown.
    void deleteSelectedDiagnosis();
    // Opens the ICD-10 lookup page of the settings in the web browser; an
    // address that is not https is refused.
    bool showICD10SearchInDefaultBrowser();

    QPushButton *editButton() const { return m_editButton; }
    QPushButton *icd10Button() const { return m_icd10Button; }
    DiagnosisEditorPopoverController *diagnosisEditorPopoverController() const { return m_editor; }
    void updateButtons();

signals:
    void selectedDiagnosisChanged();

protected:
    void loadView() override;
    QList<KRTableColumn> columnsForFlags() const override;
    QStringList multiLineKeys() const override;
    void addButtonPressed(QWidget *sender) override;
    void announceSelection() override
    {
        updateButtons();
        emit selectedDiagnosisChanged();
    }

private:
    QPushButton *m_editButton = nullptr;
    QPushButton *m_icd10Button = nullptr;
    QPointer<DiagnosisEditorPopoverController> m_editor;
};
