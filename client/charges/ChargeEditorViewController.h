#pragma once

#include "support/Decimal.h"
#include "ui/KRViewController.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

class KRPopUpButton;
class QCheckBox;
class QFormLayout;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QVBoxLayout;
class QWidget;

// The fields every charge editor has and the money they give: product name,
// fee type, unit charge, the two taxes (switched on or off, each at its
// percent rate, with the tax of one unit), units, total and comment, and the
// line that says why a typed total was refused. A typed total is turned into
// a unit charge by the editor's own search; a total nothing reaches leaves
// the unit charge as it was and says why. Units are a count: below 0 is
// refused. Editors add their own fields through the hooks of the form.
class ChargeEditorViewController : public KRViewController
{
    Q_OBJECT

public:
    explicit ChargeEditorViewController(QObject *parent = nullptr);
    ~ChargeEditorViewController() override;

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
    const QString &refusalText() const { return m_refusal; }

    bool canAccept() const override { return m_unitCharge.has_value(); }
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

    // The name above the form; empty hides it.
    virtual QString shownProductName() const = 0;
    // The total the fields give; none shows an empty total.
    virtual std::optional<Decimal> shownTotal() const = 0;
    // The unit charge whose total is the typed one; none, with why, when no
    // unit charge reaches it.
    virtual std::optional<Decimal> unitChargeForTypedTotal(const Decimal &total, QString *refusal) const = 0;
    // The name of tax 1 or 2 as the office calls it.
    virtual QString taxName(int tax) const = 0;
    // Whether money fields take a sign (a credit).
    virtual bool moneyTakesSign() const { return false; }
    // Hooks of the form: rows after the unit charge, rows after the units,
    // lines below the form.
    virtual void addRowsAfterUnitCharge(QFormLayout *, QWidget *) { }
    virtual void addRowsAfterUnits(QFormLayout *, QWidget *) { }
    virtual void addLinesBelowForm(QVBoxLayout *, QWidget *) { }
    // Shows the editor's own fields; called with the signals of the form's
    // widgets held back (showingValues() is true).
    virtual void showOwnValues() { }

    // A row of the form whose label follows the language.
    QLabel *addFormRow(QFormLayout *form, std::function<QString()> title, QWidget *field);
    QLabel *addFormRow(QFormLayout *form, std::function<QString()> title, QLayout *fields);
    // The label in the normal colour, or in the colour of missing essential
    // data.
    void markEssential(QLabel *label, bool present) const;
    bool showingValues() const { return m_showing; }

    // Loads the money every charge has; the refusal goes.
    void loadChargeValues(const std::optional<Decimal> &unitCharge, const std::optional<Decimal> &tax1Rate,
                          const std::optional<Decimal> &tax2Rate, qint64 units,
                          const std::optional<QString> &comment,
                          const std::optional<qint32> &transactionType);
    // Clears the money every charge has back to the office's rates.
    void resetChargeValues();
    // Sets the unit charge the typed total gives, or keeps it and says why.
    bool searchUnitChargeForTotal(const Decimal &total);

    // A rate for a tax switched on, none for one switched off.
    std::optional<Decimal> rate1() const;
    std::optional<Decimal> rate2() const;
    void changedValues();
    void showValues();
    QString text(const char *key) const;

private:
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
    QList<std::pair<QLabel *, std::function<QString()>>> m_labels;
    QPushButton *m_acceptButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};
