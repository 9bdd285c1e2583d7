#pragma once

#include "access/CorvanProductResult.h"
#include "access/CorvanStaffResult.h"
#include "billing/screens/OfficeBillingTableViewController_DataObject.h"
#include "database/QDTypedQuery.h"
#include "records/CorvanPatientTransaction.h"
#include "records/CorvanProduct.h"
#include "records/CorvanStaff.h"
#include "support/Decimal.h"
#include "uicontrols/DateRangeBoundsOf.h"
#include "uicontrols/DateRangeListOf.h"
#include "uilists/KRTableViewControllerOf.h"

#include <QDateTime>
#include <QList>

#include <functional>
#include <optional>

class CorvanEarliestPatientTransactionDateResult;
class CorvanLatestPatientTransactionDateResult;
class KRPopUpButton;
class PatientTransactionEditorPopoverController;
class ProductPickerPopoverController;
class QAction;
class QPushButton;
class QTimer;
class QToolButton;
class QUrl;
class TemplatePrintout;

// The office ledger: every patient transaction dated within a range of days
// (both included), live, in the order its running balance adds them up. The
// doctor filter is the server's (the balance then adds up that doctor's
// rows alone); the product, type, creator and search filters hide rows, and
// while any row is hidden no running balance shows. Totals are those of the
// shown rows: billed (debits and both taxes), received (credits), the taxes
// and the receivables, which are billed less received.
//
// The print button merges a ledger template with the shown rows in their
// order, the dates and the shown rows' totals; its export item writes the
// shown rows as CSV. Files dropped on a row are attached to its
// transaction.
//
// A double click hands the row's transaction to patientTransactionOpened,
// which the program answers by opening the patient's own ledger on it.
class OfficeBillingTableViewController
    : public DateRangeListOf<KRTableViewControllerOf<OfficeBillingTableViewController_DataObject>>
{
    Q_OBJECT

public:
    explicit OfficeBillingTableViewController(QObject *parent = nullptr);
    ~OfficeBillingTableViewController() override;

    const std::optional<CorvanStaff> &currentStaff() const { return m_currentStaff; }
    void setCurrentStaff(const std::optional<CorvanStaff> &staff);
    const std::optional<CorvanProduct> &currentProduct() const { return m_currentProduct; }
    void setCurrentProduct(const std::optional<CorvanProduct> &product);
    const std::optional<CorvanStaff> &createdByStaff() const { return m_createdByStaff; }
    void setCreatedByStaff(const std::optional<CorvanStaff> &staff);
    // The type filter's tag; 0 for all types.
    qint64 transactionType() const;
    void setTransactionType(qint64 type);

    void updateQueries();
    void updateAuxiliaryPredicate();
    // Clears the type, search, product and doctor filters; the creator
    // filter stays.
    void resetPredicate();

    std::optional<QDateTime> earliestPatientTransactionDate() const;
    std::optional<QDateTime> latestPatientTransactionDate() const;

    // Over the shown rows.
    Decimal totalBilled() const;
    Decimal totalReceived() const;
    Decimal totalTax1() const;
    Decimal totalTax2() const;
    Decimal totalReceivables() const;
    bool hasCulledDataSet() const;

    QList<CorvanPatientTransaction> selectedPatientTransactions() const;
    std::optional<CorvanPatientTransaction> onlySelectedPatientTransaction() const;

    // The filters' names as stored: a staff member or product renamed
    // anywhere is retitled at once.
    QString staffButtonTitle() const;
    QString productButtonTitle() const;
    QString createdByStaffButtonTitle() const;

    // The pickers of the filters and the transaction editor, at the sender.
    void showStaffPickerPopover(QWidget *sender);
    void showProductPickerPopover(QWidget *sender);
    void showCreatedByStaffPickerPopover(QWidget *sender);
    void showPatientTransactionEditorPopover(QWidget *sender);
    ProductPickerPopoverController *productPickerPopover() const { return m_productPicker; }
    PatientTransactionEditorPopoverController *editorPopover() const { return m_editorPopover; }

    // Whether the rows' cached texts are being computed.
    bool isProcessingData() const { return m_pendingTextBatches > 0; }
    bool isProcessingPrintout() const;
    // The merge of a ledger printout over the rows shown now.
    std::function<QString(const QString &, const QString &)> printoutMerge() const;
    // The printout with a template file at hand (what choosing a template
    // in the print menu runs once its file is here); nothing without a file.
    void generatePrintoutWithFile(const QUrl &file, const QString &languageCode);

    void refreshInterface() override;
    void resetPanel() override;
    void loadSortButton() override { }
    void setCurrentLanguageCode(const QString &languageCode) override;
    // The column titles, the tax columns named as the office names its
    // taxes now.
    void retitleColumns();
    QList<Predicate> predicateTemplates() const override;

    QPushButton *staffButton() const { return m_staffButton; }
    QPushButton *productButton() const { return m_productButton; }
    QPushButton *createdByButton() const { return m_createdByButton; }
    QPushButton *editButton() const { return m_editButton; }
    KRPopUpButton *transactionTypeButton() const { return m_typeButton; }
    QToolButton *printoutButton() const { return m_printoutButton; }
    QAction *exportAction() const { return m_exportAction; }
    TemplatePrintout *printout() const { return m_printout; }

signals:
    void datesChanged();
    // The shown rows or their figures changed.
    void totalsChanged();
    void onlySelectedPatientTransactionChanged();
    void isProcessingDataChanged();
    void isProcessingPrintoutChanged();
    // A printout's merged file, once it is made (empty: none was).
    void printoutFinished(const QString &mergedPath);
    // A double click on a row of a patient.
    void patientTransactionOpened(const CorvanPatientTransaction &transaction);

protected:
    void loadView() override;
    KRDataSourceArrayController *createDataSource() override;
    std::shared_ptr<KRDataObject> dataObjectInstance() const override;
    void dateRangeDidChange() override;
    // All years start at the first transaction; a range holding today ends
    // today.
    std::optional<QDateTime> earliestRangeDate() const override { return earliestPatientTransactionDate(); }
    DateRangePresets::Ending rangeEnding() const override { return DateRangePresets::UpToToday; }

private:
    void arrangedRowsChanged();
    void scheduleCachedTexts();
    void computeCachedTexts();
    void updateButtonTitles();
    // The stored row of a chosen staff member, followed live (none without
    // one).
    QDTypedQuery<CorvanStaffResult> followedStaff(const std::optional<CorvanStaff> &staff);
    QString text(const char *key) const;

    std::optional<CorvanStaff> m_currentStaff;
    std::optional<CorvanProduct> m_currentProduct;
    std::optional<CorvanStaff> m_createdByStaff;
    QDTypedQuery<CorvanStaffResult> m_staffQuery;
    QDTypedQuery<CorvanProductResult> m_productQuery;
    QDTypedQuery<CorvanStaffResult> m_createdByStaffQuery;
    qint64 m_transactionType = 0;
    DateRangeBoundsOf<CorvanEarliestPatientTransactionDateResult, CorvanLatestPatientTransactionDateResult>
        m_dateBounds;
    int m_pendingTextBatches = 0;
    QTimer *m_cachedTextsTimer = nullptr;
    // Whether the rows hide their running balances; read by every row.
    std::shared_ptr<bool> m_hidesRunningBalance = std::make_shared<bool>(false);

    ProductPickerPopoverController *m_productPicker = nullptr;
    PatientTransactionEditorPopoverController *m_editorPopover = nullptr;
    QPushButton *m_staffButton = nullptr;
    QPushButton *m_productButton = nullptr;
    QPushButton *m_createdByButton = nullptr;
    QPushButton *m_resetButton = nullptr;
    QPushButton *m_editButton = nullptr;
    QToolButton *m_printoutButton = nullptr;
    QAction *m_exportAction = nullptr;
    TemplatePrintout *m_printout = nullptr;
    KRPopUpButton *m_typeButton = nullptr;
};
