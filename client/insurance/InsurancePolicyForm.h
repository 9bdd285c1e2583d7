#pragma once

#include "records/CorvanInsurancePolicy.h"

#include <QString>
#include <QWidget>

class ContactPickerButton;
class DatePickerButton;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

// The fields of one insurance policy, shared by the entry window and the
// editor: name, number, the guarantor's number, insurance company, expiry
// date, employer and notes. It shows a policy and writes the person's edits
// into one; the company and the expiry date are chosen with their pickers.
class InsurancePolicyForm : public QWidget
{
    Q_OBJECT

public:
    explicit InsurancePolicyForm(QWidget *parent = nullptr);

    // Shows the policy (none: empty and disabled) without reporting an edit.
    void showPolicy(const CorvanInsurancePolicy *policy);
    // Copies the fields into the policy; a field left as the policy had it
    // keeps its value.
    void applyTo(CorvanInsurancePolicy &policy) const;
    void retranslate(const QString &languageCode);
    // The labels of the essential values, dark red while they are missing.
    void showMissingValues(const CorvanInsurancePolicy *policy);

    QLineEdit *nameField() const { return m_nameField; }
    QLineEdit *numberField() const { return m_numberField; }
    QLineEdit *guarantorNumberField() const { return m_guarantorNumberField; }
    ContactPickerButton *companyButton() const { return m_companyButton; }
    DatePickerButton *expiryDateButton() const { return m_expiryButton; }
    QLineEdit *employerField() const { return m_employerField; }
    QPlainTextEdit *notesField() const { return m_notesField; }
    QLabel *nameLabel() const { return m_nameLabel; }
    QLabel *companyLabel() const { return m_companyLabel; }

signals:
    // The person changed a field.
    void edited();

private:
    QLineEdit *m_nameField = nullptr;
    QLineEdit *m_numberField = nullptr;
    QLineEdit *m_guarantorNumberField = nullptr;
    ContactPickerButton *m_companyButton = nullptr;
    DatePickerButton *m_expiryButton = nullptr;
    QLineEdit *m_employerField = nullptr;
    QPlainTextEdit *m_notesField = nullptr;
    QLabel *m_nameLabel = nullptr;
    QLabel *m_numberLabel = nullptr;
    QLabel *m_guarantorNumberLabel = nullptr;
    QLabel *m_companyLabel = nullptr;
    QLabel *m_expiryLabel = nullptr;
    QLabel *m_employerLabel = nullptr;
    QLabel *m_notesLabel = nullptr;
    bool m_showing = false;
};
