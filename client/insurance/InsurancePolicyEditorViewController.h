#pragma once

#include "records/CorvanInsurancePolicy.h"
#include "records/CorvanPerson.h"
#include "ui/KRPopoverController.h"
#include "ui/KRViewController.h"
#include "ui/KRWindowController.h"

#include <QWidget>

#include <memory>
#include <optional>

class ContactPickerButton;
class DatePickerButton;
class PersonSmallContactViewController;
class QDQuery;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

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

// Whether a policy may be stored: a holder, a company and a name that is not
// blank.
bool insurancePolicyCanBeStored(const CorvanInsurancePolicy &policy);

// The window that builds a new policy for one person (shown in its header,
// the holder of the policy) and inserts it. One shared instance, reset at
// every opening.
class InsurancePolicyEntryPanelController : public KRWindowController
{
    Q_OBJECT

public:
    explicit InsurancePolicyEntryPanelController(QObject *parent = nullptr);
    ~InsurancePolicyEntryPanelController() override;

    void setUp() override;
    void resetPanel() override;
    void refreshInterface() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    const CorvanInsurancePolicy &insurancePolicy() const { return m_insurancePolicy; }
    // The policy's holder is always the person shown.
    void setInsurancePolicy(const CorvanInsurancePolicy &policy);
    std::optional<CorvanPerson> currentPerson() const { return m_currentPerson; }
    void setCurrentPerson(const std::optional<CorvanPerson> &person);

    bool canAccept() const override;
    // Validates and inserts the policy; a refused insert shows "Execution
    // Error" and keeps the window open.
    bool saveToDatabase();
    void acceptPressed();

    InsurancePolicyForm *form() const { return m_form; }

protected:
    void loadWindow() override;

private:
    void showPolicy();

    CorvanInsurancePolicy m_insurancePolicy;
    std::optional<CorvanPerson> m_currentPerson;
    PersonSmallContactViewController *m_header = nullptr;
    InsurancePolicyForm *m_form = nullptr;
};

// The editor of one stored policy. It follows the stored row live; a new
// delivery keeps what the person changed here and takes everything else
// from the row, and a save writes only the changed columns, guarded by the
// values read.
class InsurancePolicyEditorViewController : public KRViewController
{
    Q_OBJECT

public:
    explicit InsurancePolicyEditorViewController(QObject *parent = nullptr);
    ~InsurancePolicyEditorViewController() override;

    void setUp() override;
    void refreshInterface() override;
    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    const std::optional<CorvanInsurancePolicy> &currentInsurancePolicy() const
    {
        return m_currentInsurancePolicy;
    }
    void setCurrentInsurancePolicy(const std::optional<CorvanInsurancePolicy> &policy);
    const std::optional<CorvanInsurancePolicy> &fetchedInsurancePolicy() const
    {
        return m_fetchedInsurancePolicy;
    }
    const std::optional<CorvanInsurancePolicy> &editedInsurancePolicy() const
    {
        return m_editedInsurancePolicy;
    }
    const std::shared_ptr<QDQuery> &viewQuery() const { return m_viewQuery; }

    void queryDidUpdate(const std::shared_ptr<QDQuery> &query);
    bool canAccept() const override;
    bool saveChangesToDatabase();
    // Saves; only a successful save tells the delegate (the popover closes).
    void acceptPressed();

    InsurancePolicyForm *form() const { return m_form; }
    QPushButton *acceptButton() const { return m_acceptButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

protected:
    void loadView() override;

private:
    void showPolicy();

    std::optional<CorvanInsurancePolicy> m_currentInsurancePolicy;
    std::optional<CorvanInsurancePolicy> m_fetchedInsurancePolicy;
    std::optional<CorvanInsurancePolicy> m_editedInsurancePolicy;
    std::shared_ptr<QDQuery> m_viewQuery;
    InsurancePolicyForm *m_form = nullptr;
    QPushButton *m_acceptButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};

// The editor in a popover attached to a policy row.
class InsurancePolicyEditorPopoverController : public KRPopoverController
{
    Q_OBJECT

public:
    explicit InsurancePolicyEditorPopoverController(QObject *parent = nullptr);
    ~InsurancePolicyEditorPopoverController() override;

    void setCurrentInsurancePolicy(const std::optional<CorvanInsurancePolicy> &policy);
    InsurancePolicyEditorViewController *popoverInsurancePolicyEditorViewController() const;
};
