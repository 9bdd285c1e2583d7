#pragma once

#include "records/CorvanPriceList.h"
#include "ui/KRWindowController.h"

class QLabel;
class QLineEdit;

// The sheet that creates a price list, proposed as "New Price List". Accept
// writes it and closes only when the row was stored; a name of only spaces
// cannot be accepted and its label shows the missing-data colour.
class PriceListInsertPanelController : public KRWindowController
{
    Q_OBJECT

public:
    explicit PriceListInsertPanelController(QObject *parent = nullptr);
    ~PriceListInsertPanelController() override;

    void setUp() override;
    void resetPanel() override;
    const CorvanPriceList &priceList() const { return m_priceList; }
    void setName(const QString &name);
    bool canAccept() const override;
    QColor nameLabelColor() const;
    // True when the row was written.
    bool saveToDatabase();

    QLineEdit *nameField() const { return m_nameField; }
    QLabel *nameLabel() const { return m_nameLabel; }

protected:
    void loadWindow() override;

private:
    void showValues();

    CorvanPriceList m_priceList;
    QLineEdit *m_nameField = nullptr;
    QLabel *m_nameLabel = nullptr;
};
