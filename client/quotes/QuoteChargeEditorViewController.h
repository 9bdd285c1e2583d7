#pragma once

#include "records/CorvanQuoteCharge.h"
#include "support/Decimal.h"
#include "ui/KRViewController.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class KRPopUpButton;
class QCheckBox;
class QDQuery;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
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
class QuoteChargeEditorViewController : public KRViewController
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

    const std::optional<Decimal> &unitCharge() const { return m_unitCharge; }
    void setUnitCharge(const std::optional<Decimal> &unitCharge);
    const std::optional<Decimal> &unitRebate() const { return m_unitRebate; }
    void setUnitRebate(const std::optional<Decimal> &unitRebate);
    const std::optional<bool> &toCollect() const { return m_toCollect; }
    void setToCollect(const std::optional<bool> &toCollect);
    bool needsTax1() const { return m_needsTax1; }
    void setNeedsTax1(bool needs);
    bool needsTax2() const { return m_needsTax2; }
    void setNeedsTax2(bool needs);
    const Decimal &tax1Rate() const { return m_tax1Rate; }
    void setTax1Rate(const Decimal &rate);
    const Decimal &tax2Rate() const { return m_tax2Rate; }
    void setTax2Rate(const Decimal &rate);
    qint64 units() const { return m_units; }
    // False, and the units stay, below 0.
    bool setUnits(qint64 units);
    const std::optional<qint32> &duration() const { return m_duration; }
    void setDuration(const std::optional<qint32> &duration);
    const std::optional<QString> &comment() const { return m_comment; }
    void setComment(const std::optional<QString> &comment);
    // The selected fee type; none for the null item.
    std::optional<qint32> transactionType() const;

    QString tax1AmountString() const;
    QString tax2AmountString() const;
    // None without a unit charge.
    std::optional<Decimal> totalAmount() const;
    // Sets the unit charge whose total is the typed one (or the first past
    // it); none clears the unit charge. False, the unit charge kept and
    // refusalText saying why, when no unit charge reaches it.
    bool setTotalAmount(const std::optional<Decimal> &total);
    const QString &refusalText() const { return m_refusal; }
    std::optional<QString> durationString() const;
    // The quote's total handed in, less this charge's total at loading, plus
    // its total now.
    std::optional<Decimal> editedQuoteTotal() const;
    std::optional<QString> editedQuoteTotalString() const;

    bool canAccept() const override;

    void refreshInterface() override;
    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    KRPopUpButton *transactionTypeButton() const { return m_typeButton; }
    QLineEdit *unitChargeField() const { return m_unitChargeField; }
    QLineEdit *unitRebateField() const { return m_unitRebateField; }
    QCheckBox *toCollectSwitch() const { return m_toCollectSwitch; }
    QCheckBox *tax1Switch() const { return m_tax1Switch; }
    QCheckBox *tax2Switch() const { return m_tax2Switch; }
    QSpinBox *unitsField() const { return m_unitsField; }
    QLineEdit *durationField() const { return m_durationField; }
    QLineEdit *totalField() const { return m_totalField; }
    QLineEdit *commentField() const { return m_commentField; }
    QLabel *unitChargeLabel() const { return m_unitChargeLabel; }
    QLabel *toCollectLabel() const { return m_toCollectLabel; }
    QLabel *durationLabel() const { return m_durationLabel; }
    QLabel *editedQuoteTotalLabel() const { return m_editedTotalLabel; }
    QLabel *refusalLabel() const { return m_refusalLabel; }
    QPushButton *acceptButton() const { return m_acceptButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

signals:
    void valuesChanged();

protected:
    void loadView() override;

private:
    void loadCommon(const CorvanQuoteCharge &source, qint64 units, const std::optional<Decimal> &quoteTotal);
    void changedValues();
    void showValues();
    std::optional<Decimal> rate1() const;
    std::optional<Decimal> rate2() const;
    QString text(const char *key) const;

    std::optional<qint32> m_productRowID;
    std::shared_ptr<QDQuery> m_productQuery;
    std::optional<Decimal> m_unitCharge;
    std::optional<Decimal> m_unitRebate;
    std::optional<bool> m_toCollect;
    bool m_needsTax1 = false;
    bool m_needsTax2 = false;
    Decimal m_tax1Rate;
    Decimal m_tax2Rate;
    qint64 m_units = 0;
    std::optional<qint32> m_duration;
    std::optional<QString> m_comment;
    std::optional<Decimal> m_currentQuoteTotal;
    std::optional<Decimal> m_currentQuoteChargeTotal;
    QString m_refusal;
    bool m_showing = false;

    QLabel *m_productLabel = nullptr;
    KRPopUpButton *m_typeButton = nullptr;
    QLineEdit *m_unitChargeField = nullptr;
    QLineEdit *m_unitRebateField = nullptr;
    QCheckBox *m_toCollectSwitch = nullptr;
    QCheckBox *m_tax1Switch = nullptr;
    QCheckBox *m_tax2Switch = nullptr;
    QLineEdit *m_tax1RateField = nullptr;
    QLineEdit *m_tax2RateField = nullptr;
    QLabel *m_tax1Amount = nullptr;
    QLabel *m_tax2Amount = nullptr;
    QSpinBox *m_unitsField = nullptr;
    QLineEdit *m_durationField = nullptr;
    QLabel *m_durationText = nullptr;
    QLineEdit *m_totalField = nullptr;
    QLineEdit *m_commentField = nullptr;
    QLabel *m_editedTotalLabel = nullptr;
    QLabel *m_refusalLabel = nullptr;
    QLabel *m_unitChargeLabel = nullptr;
    QLabel *m_toCollectLabel = nullptr;
    QLabel *m_durationLabel = nullptr;
    QList<QLabel *> m_labels;
    QPushButton *m_acceptButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};
