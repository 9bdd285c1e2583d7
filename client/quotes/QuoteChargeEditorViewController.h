#pragma once

#include "charges/ChargeEditorViewController.h"
#include "records/CorvanQuoteCharge.h"
#include "support/Decimal.h"

#include <QString>

#include <memory>
#include <optional>

class QDQuery;
class QLabel;
class QLineEdit;
class QuoteChargeEntryTableViewController_DataObject;

// Edits the values of one quote charge: fee type, unit charge and rebate,
// whether the office collects it, the two taxes (switched on or off, each
// at its percent rate), units, duration and comment. It shows the product's
// name, the unit taxes (on the unit charge before the rebate), the charge's
// total (taxes on the rebated unit charge) and the quote's total as it will
// be once the edit is accepted. A typed total becomes the unit charge whose
// total is the one typed, or the first past it; a total nothing reaches
// (over 0 units, rates that add up to -100 or less) leaves the unit charge
// as it was and says why.
//
// It never writes to the database: it loads from a charge being entered or
// a stored charge, and writes the edited values back into one for its
// caller to keep or store.
class QuoteChargeEditorViewController : public ChargeEditorViewController
{
    Q_OBJECT

public:
    explicit QuoteChargeEditorViewController(QObject *parent = nullptr);
    ~QuoteChargeEditorViewController() override;

    void loadWithValuesFromChargeEntryDataObject(const QuoteChargeEntryTableViewController_DataObject &row,
                                                 const std::optional<Decimal> &currentQuoteTotalCharge);
    void loadValuesToChargeEntryDataObject(QuoteChargeEntryTableViewController_DataObject &row) const;
    void loadWithValuesFromQuoteCharge(const CorvanQuoteCharge &charge,
                                       const std::optional<Decimal> &currentQuoteTotalCharge);
    void loadValuesToQuoteCharge(CorvanQuoteCharge &charge) const;

    const std::optional<qint32> &productRowID() const { return m_productRowID; }
    // Follows the product's row for its name.
    void setProductRowID(const std::optional<qint32> &rowID);
    std::optional<QString> productName() const;

    const std::optional<Decimal> &unitRebate() const { return m_unitRebate; }
    void setUnitRebate(const std::optional<Decimal> &unitRebate);
    const std::optional<bool> &toCollect() const { return m_toCollect; }
    void setToCollect(const std::optional<bool> &toCollect);
    const std::optional<qint32> &duration() const { return m_duration; }
    void setDuration(const std::optional<qint32> &duration);

    // None without a unit charge.
    std::optional<Decimal> totalAmount() const;
    // Sets the unit charge whose total is the typed one (or the first past
    // it); none clears the unit charge. False, the unit charge kept and
    // refusalText saying why, when no unit charge reaches it.
    bool setTotalAmount(const std::optional<Decimal> &total);
    std::optional<QString> durationString() const;
    // The quote's total handed in, less this charge's total at loading, plus
    // its total now.
    std::optional<Decimal> editedQuoteTotal() const;
    std::optional<QString> editedQuoteTotalString() const;

    bool canAccept() const override;

    void refreshInterface() override;
    void resetPanel() override;

    QLineEdit *unitRebateField() const { return m_unitRebateField; }
    QCheckBox *toCollectSwitch() const { return m_toCollectSwitch; }
    QLineEdit *durationField() const { return m_durationField; }
    QLabel *toCollectLabel() const { return m_toCollectLabel; }
    QLabel *durationLabel() const { return m_durationLabel; }
    QLabel *editedQuoteTotalLabel() const { return m_editedTotalLabel; }

protected:
    void loadView() override;
    QString shownProductName() const override { return productName().value_or(QString()); }
    std::optional<Decimal> shownTotal() const override { return totalAmount(); }
    QString taxName(int tax) const override;
    std::optional<Decimal> unitChargeForTypedTotal(const Decimal &total, QString *refusal) const override;
    bool moneyTakesSign() const override { return true; }
    void addRowsAfterUnitCharge(QFormLayout *form, QWidget *root) override;
    void addRowsAfterUnits(QFormLayout *form, QWidget *root) override;
    void addLinesBelowForm(QVBoxLayout *layout, QWidget *root) override;
    void showOwnValues() override;

private:
    void loadCommon(const CorvanQuoteCharge &source, qint64 units, const std::optional<Decimal> &quoteTotal);

    std::optional<qint32> m_productRowID;
    std::shared_ptr<QDQuery> m_productQuery;
    std::optional<Decimal> m_unitRebate;
    std::optional<bool> m_toCollect;
    std::optional<qint32> m_duration;
    std::optional<Decimal> m_currentQuoteTotal;
    std::optional<Decimal> m_currentQuoteChargeTotal;

    QLineEdit *m_unitRebateField = nullptr;
    QCheckBox *m_toCollectSwitch = nullptr;
    QLineEdit *m_durationField = nullptr;
    QLabel *m_durationText = nullptr;
    QLabel *m_editedTotalLabel = nullptr;
    QLabel *m_toCollectLabel = nullptr;
    QLabel *m_durationLabel = nullptr;
};
