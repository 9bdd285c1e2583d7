#pragma once

#include "database/QDTypedQuery.h"
#include "insurance/InsuranceSheetController.h"
#include "records/CorvanBatch.h"
#include "records/CorvanInsuranceCompany.h"
#include "records/CorvanInsuranceCompanyStaff.h"
#include "records/CorvanPerson.h"
#include "records/CorvanStaff.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QStringList>

#include <optional>

class ContactPickerPopoverController;
class CorvanBatchResult;
class CorvanInsuranceCompanyResult;
class CorvanInsuranceCompanyStaffResult;
class CorvanPersonResult;
class CorvanStaffResult;
class QLabel;
class QProgressBar;
class QPushButton;

// The window that makes one claim batch into one claim file for the
// insurance company chosen, sent by the staff member chosen. Every question
// (export again, go on without the claims left out, where to save) is
// answered first; then the batch's rows are changed and the file written in
// one short transaction, and the file takes its place only once the rows
// are committed: a file is never missing for a batch marked as sent, and a
// batch is never marked for a file that was not written. A processing
// report is offered at the end.
class USInsuranceBatchExportPanelController : public InsuranceSheetController
{
    Q_OBJECT

public:
    explicit USInsuranceBatchExportPanelController(QObject *parent = nullptr);
    ~USInsuranceBatchExportPanelController() override;

    void setUp() override;
    void resetPanel() override;
    void refreshInterface() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    const std::optional<CorvanBatch> &currentBatch() const { return m_currentBatch; }
    void setCurrentBatch(const std::optional<CorvanBatch> &batch);
    const std::optional<CorvanStaff> &currentSender() const { return m_currentSender; }
    void setCurrentSender(const std::optional<CorvanStaff> &sender);
    const std::optional<CorvanInsuranceCompany> &currentReceiver() const { return m_currentReceiver; }
    void setCurrentReceiver(const std::optional<CorvanInsuranceCompany> &receiver);

    std::optional<CorvanBatch> fetchedBatch() const;
    std::optional<CorvanStaff> fetchedSenderStaff() const;
    std::optional<CorvanPerson> fetchedSenderPerson() const;
    std::optional<CorvanInsuranceCompany> fetchedReceiver() const;
    std::optional<CorvanInsuranceCompanyStaff> fetchedInsuranceCompanyStaff() const;

    bool isProcessing() const { return m_isProcessing; }
    QString processBatchString() const;
    QString staffButtonTitle() const;
    QString insuranceCompanyButtonTitle() const;
    // What the claim file's envelope lacks: the sender's ETIN at the
    // receiver and the receiver's NPI, each named; empty when nothing is.
    QStringList missingIdentifiers() const;
    bool canAccept() const override;

    void showBatchSenderPickerPopover();
    void showBatchReceiverPickerPopover();

    // Makes, stores and writes the batch; then offers the report. Answers
    // whether the batch was made (or written again) in full.
    bool processCurrentBatch();
    bool exportHIPAAStringForBatch(const CorvanBatch &batch, const CorvanStaff &sender,
                                   const CorvanInsuranceCompany &receiver);
    // Writes the stored interchange of the batch again, unchanged.
    bool exportStringForBatch(const CorvanBatch &batch);

    // The collector's lines as the report file holds them: social security
    // and employer identification numbers masked.
    QString reportText() const;
    // The window that shows the report when no desktop program opens it.
    QDialog *reportWindow() const { return m_reportWindow; }

    QPushButton *staffButton() const { return m_staffButton; }
    QPushButton *insuranceCompanyButton() const { return m_companyButton; }
    QLabel *missingLabel() const { return m_missingLabel; }
    QProgressBar *progressBar() const { return m_progressBar; }
    ContactPickerPopoverController *contactPickerPopoverController() const { return m_contactPicker; }

protected:
    void loadWindow() override;

private:
    void acceptPressed();
    void updateInsuranceCompanyStaffQuery();
    // Drops the query's former rows; when wanted, starts the one made, whose
    // every answer shows the state again.
    template<class Result, class Make> void followRows(QDTypedQuery<Result> &query, bool wanted, Make make);
    void showState();
    void setProcessing(bool processing);
    // Keeps the window painted while the main thread works.
    void keepPainting();
    // The bar at the rows written so far, painted without running events.
    void paintWritten(qsizetype written, qsizetype total);
    // Whether 50 ms have passed since the last paint (and then, a new one
    // counts from now).
    bool paintIsDue();
    // The file's path from the save panel; empty when cancelled.
    QString chooseFileForBatch(qint32 batchID) const;
    void offerReport();
    void showReportWindow();
    // The text with the secrets read for the export masked.
    QString maskedText(QString text) const;

    std::optional<CorvanBatch> m_currentBatch;
    std::optional<CorvanStaff> m_currentSender;
    std::optional<CorvanInsuranceCompany> m_currentReceiver;
    QDTypedQuery<CorvanBatchResult> m_batchQuery;
    QDTypedQuery<CorvanStaffResult> m_batchSenderStaffQuery;
    QDTypedQuery<CorvanPersonResult> m_batchSenderPersonQuery;
    QDTypedQuery<CorvanInsuranceCompanyResult> m_batchReceiverQuery;
    QDTypedQuery<CorvanInsuranceCompanyStaffResult> m_insuranceCompanyStaffQuery;
    bool m_isProcessing = false;
    // Since the window was last painted while it works.
    QElapsedTimer m_paintClock;
    // Numbers read while processing that the report must not show.
    QStringList m_secrets;
    QPointer<QDialog> m_reportWindow;

    QLabel *m_titleLabel = nullptr;
    QLabel *m_staffLabel = nullptr;
    QLabel *m_companyLabel = nullptr;
    QPushButton *m_staffButton = nullptr;
    QPushButton *m_companyButton = nullptr;
    QLabel *m_missingLabel = nullptr;
    QProgressBar *m_progressBar = nullptr;
    ContactPickerPopoverController *m_contactPicker = nullptr;
};
