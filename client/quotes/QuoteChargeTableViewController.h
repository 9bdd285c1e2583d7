#pragma once

#include "quotes/QuoteChargeListController.h"
#include "records/CorvanQuote.h"
#include "records/CorvanQuoteCharge.h"

class QuoteChargeTableViewController_DataObject;

// The charges of a stored quote, following the database: every addition,
// edit and deletion is written at once (additions of a package's items in
// one transaction), and the live query then shows it, also the changes of
// other workstations. A stored charge is edited in the editor's popover on
// a copy and stored with a guarded update, so a charge changed elsewhere
// meanwhile is refused, not overwritten.
class QuoteChargeTableViewController : public QuoteChargeListController
{
    Q_OBJECT

public:
    using StoredRow = QuoteChargeTableViewController_DataObject;

    explicit QuoteChargeTableViewController(QObject *parent = nullptr);
    ~QuoteChargeTableViewController() override;

    std::shared_ptr<KRDataObject> dataObjectInstance() const override;

    const std::optional<CorvanQuote> &currentQuote() const { return m_currentQuote; }
    // Follows the quote's charges; a quote without row ID empties the list.
    void setCurrentQuote(const std::optional<CorvanQuote> &quote);

    QList<CorvanQuoteCharge> selectedQuoteCharges() const;
    std::optional<CorvanQuoteCharge> onlySelectedQuote() const;

    void showQuoteChargeEditorPopover(QWidget *sender);
    // Deletes the charge of the row holding the sender, after confirmation.
    void deleteMyRow(QWidget *sender);
    void tableViewDeleteKeyPressed();
    bool confirmAndPermanentlyDeleteCorvanQuoteCharges(const QList<CorvanQuoteCharge> &charges);
    bool permanentlyDeleteCorvanQuoteCharges(const QList<CorvanQuoteCharge> &charges);

    void resetActiveQueries() override;
    void abortActiveQueries() override;

protected:
    void loadView() override;
    std::optional<std::optional<qint64>> rowIDForResult(const QDResult &result) const override;
    bool canAddCharges() const override;
    bool takeNewCharges(const QList<std::shared_ptr<EntryRow>> &rows) override;
    const char *grandTotalPrefixKey() const override { return "totalLabel"; }

private:
    // The editor of the row's stored charge, over the sender.
    void editCharge(const std::shared_ptr<StoredRow> &row, QWidget *sender);

    std::optional<CorvanQuote> m_currentQuote;
};
