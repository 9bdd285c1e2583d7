#pragma once

#include "records/CorvanInsuranceClaim.h"
#include "ui/KRViewController.h"

#include <optional>

class ContactPickerButton;
class DatePickerButton;
class QComboBox;
class QLabel;
class QLineEdit;

// The details of a claim being entered that do not come from the patient's
// insurance settings: facility and referrer, what the condition relates to
// (answers 1 No, 2 Yes), the illness, work and hospital dates, the outside
// laboratory and the assignment. It edits the claim it holds; the claim
// entry window saves it.
class InsuranceClaimEditorViewController : public KRViewController
{
    Q_OBJECT
    Q_PROPERTY(
        bool canAcceptForInsuranceClaim READ canAcceptForInsuranceClaim NOTIFY currentInsuranceClaimChanged)

public:
    explicit InsuranceClaimEditorViewController(QObject *parent = nullptr);
    ~InsuranceClaimEditorViewController() override;

    const std::optional<CorvanInsuranceClaim> &currentInsuranceClaim() const { return m_claim; }
    void setCurrentInsuranceClaim(const std::optional<CorvanInsuranceClaim> &claim);

    // No or none also clears the accident state (the laboratory charge).
    void setAutoAccidentValue(std::optional<qint32> value);
    void setOutsideLabValue(std::optional<qint32> value);

    // Facility, the three accident answers (a Yes to the auto accident
    // with its state), the illness date, the outside laboratory (a Yes with
    // its charge) and the assignment are all given.
    bool canAcceptForInsuranceClaim() const;

    void resetPanel() override { setCurrentInsuranceClaim(std::nullopt); }
    void setCurrentLanguageCode(const QString &languageCode) override;

    ContactPickerButton *facilityButton() const { return m_facility; }
    ContactPickerButton *referrerButton() const { return m_referrer; }
    QComboBox *autoAccidentButton() const { return m_autoAccident; }
    QLineEdit *autoAccidentStateField() const { return m_state; }
    QComboBox *outsideLabButton() const { return m_outsideLab; }
    QLineEdit *outsideLabChargeField() const { return m_labCharge; }
    DatePickerButton *illnessDateButton() const { return m_illnessDate; }

signals:
    void currentInsuranceClaimChanged();

protected:
    void loadView() override;

private:
    void edit(const std::function<void(CorvanInsuranceClaim &)> &change);
    void showClaim();
    void retranslate();
    QComboBox *answerButton(const QString &name);

    std::optional<CorvanInsuranceClaim> m_claim;
    bool m_showing = false;
    ContactPickerButton *m_facility = nullptr;
    ContactPickerButton *m_referrer = nullptr;
    QComboBox *m_employment = nullptr;
    QComboBox *m_autoAccident = nullptr;
    QLineEdit *m_state = nullptr;
    QComboBox *m_otherAccident = nullptr;
    QComboBox *m_outsideLab = nullptr;
    QLineEdit *m_labCharge = nullptr;
    QComboBox *m_assignment = nullptr;
    DatePickerButton *m_illnessDate = nullptr;
    DatePickerButton *m_similarIllnessDate = nullptr;
    DatePickerButton *m_stoppedWorkDate = nullptr;
    DatePickerButton *m_startedWorkDate = nullptr;
    DatePickerButton *m_admissionDate = nullptr;
    DatePickerButton *m_dischargeDate = nullptr;
    QList<std::pair<QLabel *, const char *>> m_labels;
    QLabel *m_facilityLabel = nullptr;
    QLabel *m_stateLabel = nullptr;
    QLabel *m_labChargeLabel = nullptr;
    QLabel *m_illnessLabel = nullptr;
    // The labels of the five answers, each marked while its answer is none.
    QList<std::pair<QLabel *, QComboBox *>> m_answerLabels;
};
