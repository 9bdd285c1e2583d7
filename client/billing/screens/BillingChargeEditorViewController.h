#pragma once

#include "support/Decimal.h"
#include "ui/KRViewController.h"

#include <QList>
#include <QString>

#include <optional>

class BillingChargeEntryTableViewController_DataObject;
class KRPopUpButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// Edits the money of one unsaved charge row: fee type, unit charge, the two
// taxes (switched on or off, each at its percent rate), units and comment,
// with the unit taxes and the total it gives. A typed total is turned into
// the unit charge whose total, taxed per unit as the row shows it, is the
// one typed whenever some unit charge gives it; the total shown is always
// the one the unit charge gives. A total nothing reaches (over 0 units,
// rates that add up to -100 or less) leaves the unit charge as it was and
// says why. It only loads a row and stores into one; it keeps no query.
class BillingChargeEditorViewController : public KRViewController
{
    Q_OBJECT

public:
    explicit BillingChargeEditorViewController(QObject *parent = nullptr);
    ~BillingChargeEditorViewController() override;

    void loadWithValuesFromDataObject(const BillingChargeEntryTableViewController_DataObject &row);
    void loadValuesToDataObject(BillingChargeEntryTableViewController_DataObject &row) const;

    const QString &productName() const { return m_productName; }
    void setProductName(const QString &name);
    const std::optional<Decimal> &unitCharge() const { return m_unitCharge; }
    void setUnitCharge(const std::optional<Decimal> &unitCharge);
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
    const std::optional<QString> &comment() const { return m_comment; }
    void setComment(const std::optional<QString> &comment);
    // The selected fee type; none for the null item.
    std::optional<qint32> transactionType() const;

    QString tax1AmountString() const;
    QString tax2AmountString() const;
    // 0 without a unit charge.
    Decimal totalAmount() const;
    // Sets the unit charge whose total is the typed one (or the first past
    // it); false, the unit charge kept and refusalText saying why, when no
    // unit charge reaches it.
    bool setTotalAmount(const Decimal &total);
    const QString &refusalText() const { return m_refusal; }

    bool canAccept() const override { return m_unitCharge.has_value(); }

    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    KRPopUpButton *transactionTypeButton() const { return m_typeButton; }
    QLineEdit *unitChargeField() const { return m_unitChargeField; }
    QCheckBox *tax1Switch() const { return m_tax1Switch; }
    QCheckBox *tax2Switch() const { return m_tax2Switch; }
    QLineEdit *tax1RateField() const { return m_tax1RateField; }
    QLineEdit *tax2RateField() const { return m_tax2RateField; }
    QSpinBox *unitsField() const { return m_unitsField; }
    QLineEdit *totalField() const { return m_totalField; }
    QLineEdit *commentField() const { return m_commentField; }
    QLabel *unitChargeLabel() const { return m_unitChargeLabel; }
    QLabel *refusalLabel() const { return m_refusalLabel; }
    QPushButton *acceptButton() const { return m_acceptButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

signals:
    void valuesChanged();

protected:
    void loadView() override;

private:
    void changedValues();
    void showValues();
    std::optional<Decimal> rate1() const;
    std::optional<Decimal> rate2() const;
    QString text(const char *key) const;

    QString m_productName;
    std::optional<Decimal> m_unitCharge;
    bool m_needsTax1 = false;
    bool m_needsTax2 = false;
    Decimal m_tax1Rate;
    Decimal m_tax2Rate;
    qint64 m_units = 0;
    std::optional<QString> m_comment;
    QString m_refusal;
    bool m_showing = false;

    QLabel *m_productLabel = nullptr;
    KRPopUpButton *m_typeButton = nullptr;
    QLineEdit *m_unitChargeField = nullptr;
    QCheckBox *m_tax1Switch = nullptr;
    QCheckBox *m_tax2Switch = nullptr;
    QLineEdit *m_tax1RateField = nullptr;
    QLineEdit *m_tax2RateField = nullptr;
    QLabel *m_tax1Amount = nullptr;
    QLabel *m_tax2Amount = nullptr;
    QSpinBox *m_unitsField = nullptr;
    QLineEdit *m_totalField = nullptr;
    QLineEdit *m_commentField = nullptr;
    QLabel *m_refusalLabel = nullptr;
    QLabel *m_unitChargeLabel = nullptr;
    QList<QLabel *> m_labels;
    QPushButton *m_acceptButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};
