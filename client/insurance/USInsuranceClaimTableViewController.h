#pragma once

#include "database/QDTypedQuery.h"
#include "insurance/USInsuranceClaimTableViewController_DataObject.h"
#include "records/CorvanBatch.h"
#include "records/CorvanInsuranceClaim.h"
#include "records/CorvanPerson.h"
#include "support/Decimal.h"
#include "uicontrols/DateRangeBoundsOf.h"
#include "uicontrols/DateRangeListOf.h"
#include "uilists/KRTableViewControllerOf.h"

#include <QDateTime>
#include <QList>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class ClaimPrintoutPreviewItems;
class CorvanEarliestUSInsuranceClaimDateResult;
class CorvanLatestUSInsuranceClaimDateResult;
class KRSortTypeAndOrderPopUpButton;
class QAction;
class QMimeData;
class QToolButton;
class TemplatePrintout;

// A list of US insurance claims: one patient's (mode 1), one batch's (mode
// 2) or those created within a range of days (mode 3, both days included),
// live, filtered by claim state and search text, with the totals of the
// rows shown. Claims in no batch are dragged onto batches; in mode 2 the
// list takes such claims dropped between its rows into its batch.
class USInsuranceClaimTableViewController
    : public DateRangeListOf<KRTableViewControllerOf<USInsuranceClaimTableViewController_DataObject>>
{
    Q_OBJECT

public:
    enum ControllerMode : quint32 { NoClaims = 0, PatientClaims = 1, BatchClaims = 2, DateRangeClaims = 3 };
    // The claim states the office view's buttons filter by.
    enum ClaimType : quint32 {
        AllClaims = 0,
        Unprocessed = 1,
        Printed = 2,
        Electronic = 3,
        Unpaid = 4,
        Paid = 5
    };

    explicit USInsuranceClaimTableViewController(QObject *parent = nullptr);
    ~USInsuranceClaimTableViewController() override;

    // The printouts of the selected claims with one, for the preview panel.
    QList<std::shared_ptr<PreviewItem>> selectedQuicklookItems() const override;

    quint32 controllerMode() const { return m_controllerMode; }
    // Shows every state again and clears the search text.
    void setControllerMode(quint32 mode);
    const std::optional<CorvanPerson> &currentPerson() const { return m_currentPerson; }
    virtual void setCurrentPerson(const std::optional<CorvanPerson> &person);
    const std::optional<CorvanBatch> &currentBatch() const { return m_currentBatch; }
    void setCurrentBatch(const std::optional<CorvanBatch> &batch);
    quint32 targetedClaimType() const { return m_targetedClaimType; }
    void setTargetedClaimType(quint32 type);

    std::optional<QDateTime> earliestClaimDate() const;
    std::optional<QDateTime> latestClaimDate() const;

    // Sums of the total charges of the rows shown: all, printed, sent
    // electronically and neither. A claim printed and batched counts in both.
    Decimal totalClaims() const;
    Decimal totalPrintedClaims() const;
    Decimal totalElectronicClaims() const;
    Decimal totalUnsentClaims() const;
    bool hasCulledDataSet() const;

    QList<CorvanInsuranceClaim> selectedInsuranceClaims() const;
    std::optional<CorvanInsuranceClaim> onlySelectedInsuranceClaim() const;
    bool onlySelectedClaimHasPrintout() const;
    // The selected claims no batch holds, in selection order, printed ones
    // included.
    QList<CorvanInsuranceClaim> selectedUnbatchedInsuranceClaims() const;
    std::optional<CorvanInsuranceClaim> onlySelectedUnbatchedInsuranceClaim() const;

    // Drag data of the selected claims no batch holds; none when there are
    // none.
    QMimeData *unbatchedClaimsMimeData() const;
    // Drops: in mode 2 with a batch, between rows (row -1), from another
    // list.
    bool canDropData(const QMimeData *data, int row) const;
    bool dropData(const QMimeData *data, int row);

    // The printout actions on the only selected claim.
    void exportPrintoutFromSelectedClaim();
    void copyPrintoutFromSelectedClaimToAttachments();
    void deletePrintoutFromSelectedClaim();
    // Asks for a file and makes it the printout of the only selected claim
    // (the current one goes to the attachments first, after asking).
    void importPrintoutToSelectedClaim();
    // The merged form becomes the claim's printout, then opens; a failed or
    // declined import opens nothing.
    void importMergedPrintout(const CorvanInsuranceClaim &claim, const QString &mergedPath);
    // The claim form templates are offered while a claim is selected; a
    // printout is made only for exactly one.
    bool canMergeClaimFile() const { return !selectedInsuranceClaims().isEmpty(); }
    // The printouts from the claim form templates of the print menu.
    TemplatePrintout *printout() const { return m_printout; }

    // Asks, then deletes the selected claims with their charges and
    // attachment links, all in one transaction; a claim a batch still holds
    // stays (the database refuses it) and the user is told.
    bool deleteSelectedClaims();
    bool permanentlyDeleteCorvanInsuranceClaims(const QList<CorvanInsuranceClaim> &claims);

    // The claim entry window for a new claim: of the list's patient, or, in
    // the office's modes, of the first selected claim's patient (none
    // without a selection); and for a copy of the only selected claim.
    void newInsuranceClaim();
    void duplicateSelectedInsuranceClaim();
    // The window of the staff identifiers each insurance company gave, as a
    // sheet on the list's window.
    void showInsuranceCompanyStaffPanel();

    // Makes the claim's patient the current person and says which claim to
    // show there.
    void openSelectedClaimsPatient();

    void refreshInterface() override;
    void resetPanel() override;
    void loadSortButton() override;
    void setCurrentLanguageCode(const QString &languageCode) override;
    QList<Predicate> predicateTemplates() const override;

    QToolButton *printoutButton() const { return m_printoutButton; }

signals:
    void datesChanged();
    void totalsChanged();
    void targetedClaimTypeChanged(quint32 type);
    void claimDatesChanged();
    // A double click asked for the claim's patient.
    void patientClaimRequested(const CorvanPerson &person, qint32 claimRowID);

protected:
    void loadView() override;
    KRDataSourceArrayController *createDataSource() override;
    void dateRangeDidChange() override;
    // All years start at the first claim.
    std::optional<QDateTime> earliestRangeDate() const override { return earliestClaimDate(); }

private:
    void updateQueries();
    void updatePrintoutButton();
    // The merge of the claim chosen now (none unless exactly one).
    std::function<QString(const QString &, const QString &)> claimPrintoutMerge() const;
    std::unique_ptr<ClaimPrintoutPreviewItems> m_printouts;
    quint32 m_controllerMode = NoClaims;
    quint32 m_targetedClaimType = AllClaims;
    std::optional<CorvanPerson> m_currentPerson;
    std::optional<CorvanBatch> m_currentBatch;
    DateRangeBoundsOf<CorvanEarliestUSInsuranceClaimDateResult, CorvanLatestUSInsuranceClaimDateResult>
        m_dateBounds;
    KRSortTypeAndOrderPopUpButton *m_sortButton = nullptr;
    QToolButton *m_printoutButton = nullptr;
    TemplatePrintout *m_printout = nullptr;
    // The menu's own items after the templates, made again with them.
    QList<QPointer<QAction>> m_printoutItems;
    mutable bool m_isDraggingOut = false;
};
