#pragma once

#include "records/CorvanPriceListPackage.h"
#include "records/CorvanPriceListPackageGroup.h"
#include "ui/KRWindowController.h"

#include <QColor>
#include <QPointer>

#include <optional>

class PriceListPackageGroupPickerPopoverController;
class QLabel;
class QLineEdit;
class QPushButton;

// The sheet that makes one new package: a name ("New Package" to begin
// with) and, optionally, a group chosen in the group picker. The package
// starts without items; the package list shows it through its live query.
// Accept writes it and closes only when the write worked.
class PriceListPackageInsertPanelController : public KRWindowController
{
    Q_OBJECT

public:
    explicit PriceListPackageInsertPanelController(QObject *parent = nullptr);
    ~PriceListPackageInsertPanelController() override;

    void setUp() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    const CorvanPriceListPackage &priceListPackage() const { return m_priceListPackage; }
    // The name as typed.
    void setPriceListPackageName(const QString &name);
    const std::optional<CorvanPriceListPackageGroup> &priceListPackageGroup() const
    {
        return m_priceListPackageGroup;
    }
    void setPriceListPackageGroup(const std::optional<CorvanPriceListPackageGroup> &group);

    // A name that is not empty once spaces and tabs are trimmed.
    bool canAccept() const override;
    // Invalid (the label's own colour) with a name, else the colour of
    // missing essential data.
    QColor nameLabelColor() const;
    // The group's name; "Select Grouping" without a group or a name.
    QString groupingButtonTitle() const;

    // A new package named "New Package" in the current language, no group.
    void resetPanel() override;
    // Shows the group picker on the sender (the grouping button); its
    // choice becomes the package's group after an accept.
    void showPriceListPackageGroupingPickerPopover(QWidget *sender);
    PriceListPackageGroupPickerPopoverController *groupPickerPopoverController() const;
    // Validates and inserts the package; false (after the alert) when it
    // could not be written.
    bool saveToDatabase();

    QLineEdit *nameTextField() const { return m_nameTextField; }
    QLabel *nameLabel() const { return m_nameLabel; }
    QPushButton *groupingButton() const { return m_groupingButton; }

protected:
    void loadWindow() override;

private:
    void refreshFields();

    CorvanPriceListPackage m_priceListPackage;
    std::optional<CorvanPriceListPackageGroup> m_priceListPackageGroup;
    QPointer<PriceListPackageGroupPickerPopoverController> m_groupPopover;
    QLineEdit *m_nameTextField = nullptr;
    QLabel *m_nameLabel = nullptr;
    QPushButton *m_groupingButton = nullptr;
};
