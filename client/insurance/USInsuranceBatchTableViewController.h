#pragma once

#include "insurance/USInsuranceBatchTableViewController_DataObject.h"
#include "records/CorvanBatch.h"
#include "uilists/KRTableViewControllerOf.h"

#include <optional>

class KRSortTypeAndOrderPopUpButton;
class QMimeData;
class QPushButton;

// Every claim batch, live, with its export state and sums. Batches are made
// empty and deleted after a question; claims dragged from a claim list are dropped onto a batch row.
class USInsuranceBatchTableViewController
    : public KRTableViewControllerOf<USInsuranceBatchTableViewController_DataObject>
{
    Q_OBJECT

public:
    explicit USInsuranceBatchTableViewController(QObject *parent = nullptr);
    ~USInsuranceBatchTableViewController() override;

    std::optional<CorvanBatch> selectedBatch() const;

    // Adds an empty batch (every column its default).
    void createBatch();
    // Asks, then deletes the selected batch with its claim links in one
    // transaction, so its claims can be batched again; says so when the
    // delete fails.
    void deleteSelectedBatch();
    // The export window on the selected batch, as a sheet on the list's
    // window.
    void showExportPanel();
    // The same for the batch of the model row, from the row's own Export
    // button; an exported batch can be exported again.
    void exportMyRow(int row);
    // Where the row's Export button is drawn within the cell's rectangle.
    QRect exportButtonRect(const QRect &cell, int row) const;

    // Drops of claims onto the batch row at the model row.
    bool canDropData(const QMimeData *data, int row) const;
    bool dropData(const QMimeData *data, int row);

    void refreshInterface() override;
    void resetPanel() override;
    void loadSortButton() override;
    void setCurrentLanguageCode(const QString &languageCode) override;
    QList<Predicate> predicateTemplates() const override;

    QPushButton *createButton() const { return m_createButton; }
    QPushButton *deleteButton() const { return m_deleteButton; }
    QPushButton *exportButton() const { return m_exportButton; }

signals:
    void selectedBatchChanged();

protected:
    void loadView() override;
    KRDataSourceArrayController *createDataSource() override;

private:
    void updateButtons();
    void exportBatch(const std::optional<CorvanBatch> &batch);

    KRSortTypeAndOrderPopUpButton *m_sortButton = nullptr;
    QPushButton *m_createButton = nullptr;
    QPushButton *m_deleteButton = nullptr;
    QPushButton *m_exportButton = nullptr;
};
