#pragma once

#include "database/QDTypedQuery.h"
#include "insurance/USInsuranceClaimTableViewController.h"
#include "results/CorvanUsInsuranceClaimChargeRowsResult.h"
#include "ui/RowHeightCache.h"

class USInsuranceTableCellView;

// The patient's claims as tall cards (USInsuranceTableCellView): each card
// shows its claim's charges, read for the whole list by one query and handed
// to the rows. A card is as tall as its content at the list's width,
// measured once per row and width with a measuring cell that never shows;
// a row whose claim changed is measured again, the others keep their
// heights. Everything else (deleting, printouts, drags, the claim windows)
// is the patient claim list's; it adds the patient's insurance settings and
// policies.
class USInsuranceFatClaimTableViewController : public USInsuranceClaimTableViewController
{
    Q_OBJECT

public:
    explicit USInsuranceFatClaimTableViewController(QObject *parent = nullptr);
    ~USInsuranceFatClaimTableViewController() override;

    // A list of one patient's claims.
    void setUp() override;

    void setCurrentPerson(const std::optional<CorvanPerson> &person) override;

    USInsuranceTableCellView *rowHeightCalculatingCell() const { return m_measuringCell; }
    // Gives every row its measured height (measuring what is not yet
    // measured at the list's width).
    void updateRowHeights();
    // Measures every row anew (its texts or fonts changed).
    void remeasureRowHeights();
    const RowHeightCache &rowHeightCache() const { return m_heights; }

    // The patient's insurance settings, and the patient's own policies, each
    // in its shared window, reset, as a sheet on the list's window; nothing
    // without a stored patient.
    void showInsuranceSettingsPanel();
    void showInsurancePolicyPanel();

    void refreshInterface() override;
    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;
    // The texts a card shows, the patient's name not among them.
    QList<Predicate> predicateTemplates() const override;

protected:
    void loadView() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void startChargeQuery();
    void handChargesToRows();
    int cardWidth() const;

    QDTypedQuery<CorvanUsInsuranceClaimChargeRowsResult> m_chargeQuery;
    USInsuranceTableCellView *m_cell = nullptr;
    USInsuranceTableCellView *m_measuringCell = nullptr;
    RowHeightCache m_heights;
    int m_measuredWidth = -1;
};
