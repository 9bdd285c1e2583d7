#pragma once

#include "records/CorvanPriceListPackageGroup.h"
#include "ui/KRWindowController.h"

class QLabel;
class QLineEdit;

// The sheet that creates a package group, proposed as "New Group". Accept
// writes it and closes only when the row was stored; a name of only spaces
// cannot be accepted and its label shows the missing-data colour.
class PriceListPackageGroupInsertPanelController : public KRWindowController
{
    Q_OBJECT

public:
    explicit PriceListPackageGroupInsertPanelController(QObject *parent = nullptr);
    ~PriceListPackageGroupInsertPanelController() override;

    void setUp() override;
    void resetPanel() override;
    const CorvanPriceListPackageGroup &priceListPackageGroup() const { return m_group; }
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

    CorvanPriceListPackageGroup m_group;
    QLineEdit *m_nameField = nullptr;
    QLabel *m_nameLabel = nullptr;
};
