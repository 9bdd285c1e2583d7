#pragma once

#include "records/CorvanDiagnosis.h"
#include "ui/KRWindowController.h"

class QLabel;
class QLineEdit;

// The sheet in which a new diagnosis is entered: a name (required) and a
// free code. Accept validates it (a name and a code no other diagnosis
// carries), inserts it and closes only when the row was stored; the new row
// reaches every list through their live queries.
class DiagnosisInsertPanelController : public KRWindowController
{
    Q_OBJECT

public:
    explicit DiagnosisInsertPanelController(QObject *parent = nullptr);
    ~DiagnosisInsertPanelController() override;

    // A new diagnosis named "New Diagnosis", without code or row ID.
    void resetPanel() override;
    const CorvanDiagnosis &diagnosis() const { return m_diagnosis; }
    // The name, trimmed, is not empty.
    bool canAccept() const override;
    // Validates and inserts the diagnosis; false (after an alert) when it
    // was refused.
    bool saveToDatabase();
    void setCurrentLanguageCode(const QString &languageCode) override;

    QLineEdit *nameField() const { return m_nameField; }
    QLineEdit *codeField() const { return m_codeField; }
    QLabel *nameLabel() const { return m_nameLabel; }

protected:
    void loadWindow() override;

private:
    void fieldsEdited();

    CorvanDiagnosis m_diagnosis;
    QLineEdit *m_nameField = nullptr;
    QLineEdit *m_codeField = nullptr;
    QLabel *m_nameLabel = nullptr;
    QLabel *m_codeLabel = nullptr;
};
