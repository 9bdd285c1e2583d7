#pragma once

#include "ui/KRViewController.h"

#include <QList>
#include <QString>

class DatePickerButton;
class QComboBox;
class InsuranceModuleSwitch;
class QLabel;
class QPushButton;
class QToolButton;
class QSplitter;
class USInsuranceBatchTableViewController;
class USInsuranceClaimTableViewController;

// The office's US insurance screen: while the module is off, only an offer
// to switch it on; while on, the claims created within a range of days,
// filtered by state, with their totals, and below them the batches beside
// the claims of the selected batch. It queries nothing itself.
class OfficeUSInsuranceViewController : public KRViewController
{
    Q_OBJECT

public:
    explicit OfficeUSInsuranceViewController(QObject *parent = nullptr);
    ~OfficeUSInsuranceViewController() override;

    bool insuranceModuleEnabled() const { return m_insuranceModuleEnabled; }
    // Follows the office's preference; the content switches at once.
    void setInsuranceModuleEnabled(bool enabled);

    quint32 targetedClaimType() const { return m_targetedClaimType; }
    void setTargetedClaimType(quint32 type);
    // Only the direction of a change counts: down a year back, up ahead.
    int yearStepperValue() const { return m_yearStepperValue; }
    void setYearStepperValue(int value);

    QString startDateString() const;
    QString endDateString() const;
    QString totalClaimsString() const;
    QString totalPrintedClaimsString() const;
    QString totalElectronicClaimsString() const;
    QString totalUnsentClaimsString() const;

    void refreshInterface() override;
    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    USInsuranceClaimTableViewController *insuranceClaimTableViewController() const { return m_claims; }
    USInsuranceBatchTableViewController *insuranceBatchTableViewController() const { return m_batches; }
    USInsuranceClaimTableViewController *batchClaimTableViewController() const { return m_batchClaims; }
    const QList<QPushButton *> &claimStatusTypeButtons() const { return m_typeButtons; }
    QPushButton *enableModuleButton() const { return m_enableButton; }
    QPushButton *newClaimButton() const { return m_newClaimButton; }
    QPushButton *duplicateClaimButton() const { return m_duplicateClaimButton; }
    QWidget *moduleEnabledView() const { return m_enabledView; }
    QWidget *moduleDisabledView() const { return m_disabledView; }
    QComboBox *presetButton() const { return m_presets; }
    QToolButton *yearBackButton() const { return m_yearBack; }
    QToolButton *yearAheadButton() const { return m_yearAhead; }
    DatePickerButton *startDateButton() const { return m_startButton; }
    DatePickerButton *endDateButton() const { return m_endButton; }

signals:
    // The disabled panel's button: the office's preference is to be set on.
    void enableModuleRequested();

protected:
    void loadView() override;

private:
    void updateView();
    void retranslate();
    void showDates();
    void showTotals();

    bool m_insuranceModuleEnabled = false;
    quint32 m_targetedClaimType = 1;
    int m_yearStepperValue = 100;
    USInsuranceClaimTableViewController *m_claims = nullptr;
    USInsuranceBatchTableViewController *m_batches = nullptr;
    USInsuranceClaimTableViewController *m_batchClaims = nullptr;
    InsuranceModuleSwitch *m_stack = nullptr;
    QWidget *m_enabledView = nullptr;
    QWidget *m_disabledView = nullptr;
    QPushButton *m_enableButton = nullptr;
    QPushButton *m_newClaimButton = nullptr;
    QPushButton *m_duplicateClaimButton = nullptr;
    QLabel *m_disabledTitle = nullptr;
    QList<QPushButton *> m_typeButtons;
    QComboBox *m_presets = nullptr;
    DatePickerButton *m_startButton = nullptr;
    DatePickerButton *m_endButton = nullptr;
    QLabel *m_startLabel = nullptr;
    QLabel *m_endLabel = nullptr;
    QToolButton *m_yearBack = nullptr;
    QToolButton *m_yearAhead = nullptr;
    bool m_showingDates = false;
    QList<QLabel *> m_totals;
    QSplitter *m_batchSplitView = nullptr;
};
