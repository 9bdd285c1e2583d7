#pragma once

#include "catalogue/CatalogueEditorViewController.h"
#include "records/CorvanDiagnosis.h"
#include "ui/FollowedRecordOf.h"

#include <optional>

class CorvanDiagnosisResult;
class QLabel;
class QLineEdit;
class QPushButton;

// Edits one diagnosis's name and code against its live row: a field typed
// here stays over a change made elsewhere, the other field follows it, and
// Accept writes only a change, guarded by the row as last read.
class DiagnosisEditorViewController : public CatalogueEditorViewController
{
    Q_OBJECT

public:
    explicit DiagnosisEditorViewController(QObject *parent = nullptr);
    ~DiagnosisEditorViewController() override;

    const std::optional<CorvanDiagnosis> &currentDiagnosis() const { return m_record.current(); }
    void setCurrentDiagnosis(const std::optional<CorvanDiagnosis> &diagnosis);
    const std::optional<CorvanDiagnosis> &fetchedDiagnosis() const { return m_record.fetched(); }
    const std::optional<CorvanDiagnosis> &editedDiagnosis() const { return m_record.edited(); }
    void setEditedName(const QString &name);
    void setEditedCode(const QString &code);

    bool canAccept() const override;
    QColor nameLabelColor() const;
    bool saveChangesToDatabase() override;

    void refreshInterface() override;
    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    QLineEdit *nameField() const { return m_nameField; }
    QLineEdit *codeField() const { return m_codeField; }

protected:
    void loadView() override;

private:
    void showValues();

    FollowedRecordOf<CorvanDiagnosis, CorvanDiagnosisResult> m_record;
    QLabel *m_nameLabel = nullptr;
    QLabel *m_codeLabel = nullptr;
    QLineEdit *m_nameField = nullptr;
    QLineEdit *m_codeField = nullptr;
};
