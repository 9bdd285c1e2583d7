#pragma once

#include "records/CorvanPriceListItem.h"

#include <QVariant>
#include <QWidget>

class KRPopUpButton;
class QCheckBox;
class QFormLayout;
class QLabel;
class QLineEdit;

// The fields of one price-list item, shared by the item editor and the
// insert view: the product, the unit charge (and, when shown, the total of
// one unit with its taxes, which sets the unit charge back), the two tax
// switches with the tax of one unit, the duration, the transaction type,
// the collection switch and the comment. The fields edit a copy of the
// item; every change by a person is announced with the edited copy. Tax
// switches write 0 or 1.
class PriceListItemFields : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QVariant productTag READ productTag WRITE setProductTag NOTIFY productTagChanged)
    Q_PROPERTY(QVariant transactionTypeTag READ transactionTypeTag WRITE setTransactionTypeTag NOTIFY
                   transactionTypeTagChanged)

public:
    explicit PriceListItemFields(bool showTotal, QWidget *parent = nullptr);
    ~PriceListItemFields() override;

    const CorvanPriceListItem &item() const { return m_item; }
    // Shows the item; announces nothing.
    void setItem(const CorvanPriceListItem &item);

    QVariant productTag() const;
    void setProductTag(const QVariant &tag);
    QVariant transactionTypeTag() const;
    void setTransactionTypeTag(const QVariant &tag);

    void retranslate();

    // Hides the product pop-up's row, for a view that picks its product in
    // the product picker.
    void setShowsProductButton(bool show);
    // A row of the view's own above the fields, its label and field lined
    // up with theirs (the product picker's, where the pop-up is hidden).
    void insertLeadingRow(QWidget *label, QWidget *field);
    // The label of a field by its text key ("unitChargeLabel", …).
    QLabel *labelFor(const char *key) const;

    KRPopUpButton *productButton() const { return m_productButton; }
    QLineEdit *unitChargeField() const { return m_unitChargeField; }
    QLineEdit *totalField() const { return m_totalField; }
    QCheckBox *tax1Switch() const { return m_tax1Switch; }
    QCheckBox *tax2Switch() const { return m_tax2Switch; }
    QLabel *tax1AmountLabel() const { return m_tax1Amount; }
    QLabel *tax2AmountLabel() const { return m_tax2Amount; }
    QLineEdit *durationField() const { return m_durationField; }
    QLabel *durationStringLabel() const { return m_durationString; }
    QCheckBox *toCollectSwitch() const { return m_toCollectSwitch; }
    QLineEdit *commentField() const { return m_commentField; }

signals:
    void itemEdited(const CorvanPriceListItem &item);
    void productTagChanged();
    void transactionTypeTagChanged();

private:
    void showValues();
    void edited();
    QString text(const char *key) const;
    static QString taxTitle(int tax);

    CorvanPriceListItem m_item;
    bool m_showing = false;
    KRPopUpButton *m_productButton = nullptr;
    KRPopUpButton *m_transactionTypeButton = nullptr;
    QLineEdit *m_unitChargeField = nullptr;
    QLineEdit *m_totalField = nullptr;
    QCheckBox *m_tax1Switch = nullptr;
    QCheckBox *m_tax2Switch = nullptr;
    QLabel *m_tax1Amount = nullptr;
    QLabel *m_tax2Amount = nullptr;
    QLineEdit *m_durationField = nullptr;
    QLabel *m_durationString = nullptr;
    QCheckBox *m_toCollectSwitch = nullptr;
    QLineEdit *m_commentField = nullptr;
    QList<QLabel *> m_labels;
    QFormLayout *m_form = nullptr;
};
