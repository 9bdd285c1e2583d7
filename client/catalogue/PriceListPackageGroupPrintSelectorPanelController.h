#pragma once

#include "catalogue/PriceListPackageGroupPickerPopoverController.h"
#include "records/CorvanPriceListPackageGroup.h"
#include "ui/KRWindowController.h"

#include <QPointer>

#include <optional>

class QLabel;
class QPushButton;

// The sheet in which the group of a package-list printout is chosen: all
// groups (the start at every opening) or one, through the group picker.
class PriceListPackageGroupPrintSelectorPanelController : public KRWindowController
{
    Q_OBJECT

public:
    explicit PriceListPackageGroupPrintSelectorPanelController(QObject *parent = nullptr);
    ~PriceListPackageGroupPrintSelectorPanelController() override;

    void setUp() override;
    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    const std::optional<CorvanPriceListPackageGroup> &selectedPriceListPackageGroup() const
    {
        return m_group;
    }
    void setSelectedPriceListPackageGroup(const std::optional<CorvanPriceListPackageGroup> &group);
    // The chosen group's name, or "All Groups".
    QString groupPickerButtonTitle() const;
    void showPriceListPackageGroupingPickerPopover(QWidget *sender);

    QPushButton *groupPickerButton() const { return m_groupButton; }
    PriceListPackageGroupPickerPopoverController *priceListPackageGroupPickerPopoverController() const
    {
        return m_picker;
    }

protected:
    void loadWindow() override;

private:
    void retitle();

    std::optional<CorvanPriceListPackageGroup> m_group;
    QLabel *m_groupLabel = nullptr;
    QPushButton *m_groupButton = nullptr;
    QPointer<PriceListPackageGroupPickerPopoverController> m_picker;
};
