#pragma once

#include "insurance/USInsuranceModuleViewController.h"

#include <QList>
#include <QString>

class DatePickerButton;
class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;
class QSplitter;
class USInsuranceBatchTableViewController;

// The office's US insurance screen: while the module is off, only an offer
// to switch it on; while on, the claims created within a range of days,
// filtered by state, with their totals, and below them the batches beside
// the claims of the selected batch. It queries nothing itself.
class OfficeUSInsuranceViewController : public USInsuranceModuleViewController
{
    Q_OBJECT

public:
    explicit OfficeUSInsuranceViewController(QObject *parent = nullptr);
    ~OfficeUSInsuranceViewController() override;

    quint32 targetedClaimType() const { return m_targetedClaimType; }
    void setTargetedClaimType(quint32 type);
    // Only the direction of a change counts: down a year back, up ahead.
    int yearStepperValue() const { return m_yearStepperValue; }
    void setYearStepperValue(int value);

    // What the area below the claims shows: 3 the batches beside the
    // selected batch's claims; any other type leaves it empty.
    static constexpr quint32 BatchProcessedView = 3;
    quint32 processedViewType() const { return m_processedViewType; }
    void setProcessedViewType(quint32 type);

    QString startDateString() const;
    QString endDateString() const;
    QString totalClaimsString() const;
    QString totalPrintedClaimsString() const;
    QString totalElectronicClaimsString() const;
    QString totalUnsentClaimsString() const;

    void refreshInterface() override;
    void resetPanel() override;

    USInsuranceBatchTableViewController *insuranceBatchTableViewController() const { return m_batches; }
    USInsuranceClaimTableViewController *batchClaimTableViewController() const { return m_batchClaims; }
    QWidget *processedViewSpace() const { return m_processedViewSpace; }
    QWidget *batchSplitView() const;
    const QList<QPushButton *> &claimStatusTypeButtons() const { return m_typeButtons; }
    QPushButton *staffIdentifiersButton() const { return m_staffIdentifiersButton; }
    QComboBox *presetButton() const { return m_presets; }
    QToolButton *yearBackButton() const { return m_yearBack; }
    QToolButton *yearAheadButton() const { return m_yearAhead; }
    DatePickerButton *startDateButton() const { return m_startButton; }
    DatePickerButton *endDateButton() const { return m_endButton; }

protected:
    void loadView() override;

private:
    void retranslate() override;
    void showDates();
    void showTotals();

    quint32 m_targetedClaimType = 1;
    int m_yearStepperValue = 100;
    quint32 m_processedViewType = BatchProcessedView;
    USInsuranceBatchTableViewController *m_batches = nullptr;
    USInsuranceClaimTableViewController *m_batchClaims = nullptr;
    QWidget *m_processedViewSpace = nullptr;
    QList<QPushButton *> m_typeButtons;
    QPushButton *m_staffIdentifiersButton = nullptr;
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
