/*
 * Runs a small sheet with one button that shows the chosen package group and opens the group
 * picker. The choice lives in m_group, where none stands for all groups; each change to it goes
 * through setSelectedPriceListPackageGroup, which also renews the button's title. The picker
 * popover is made at the first click and reused, and its completion writes the choice back.
 */
#include "catalogue/PriceListPackageGroupPrintSelectorPanelController.h"

#include "catalogue/PriceListPackageGroupPickerPopoverController.h"
#include "catalogue/PriceListPackageGroupPickerViewController.h"
#include "ui/PlainLabels.h"
#include "ui/Window.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PriceListPackageGroupPrintSelectorPanelController::PriceListPackageGroupPrintSelectorPanelController(
    QObject *parent)
    : KRWindowController(parent)
{ }

PriceListPackageGroupPrintSelectorPanelController::~PriceListPackageGroupPrintSelectorPanelController() =
    default;

void PriceListPackageGroupPrintSelectorPanelController::loadWindow()
{
    Window *panel = window();
    panel->setObjectName(QStringLiteral("PriceListPackageGroupPrintSelectorPanelController"));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(20, 20, 20, 16);
    auto *form = new QFormLayout;
    m_groupButton = new QPushButton(panel);
    m_groupButton->setObjectName(QStringLiteral("printGroupButton"));
    m_groupButton->setMinimumWidth(220);
    m_groupLabel = plainLabel(panel);
    form->addRow(m_groupLabel, m_groupButton);
    layout->addLayout(form);
    // Accepting closes the sheet with code 1; the caller then reads the group from
    // selectedPriceListPackageGroup.
    addSheetButtons(layout, [this] { closeWithCode(1); });
    connect(m_groupButton, &QPushButton::clicked, this,
            [this] { showPriceListPackageGroupingPickerPopover(m_groupButton); });
}

void PriceListPackageGroupPrintSelectorPanelController::setUp()
{
    // Resets only when setUpOnce returns true, so a repeated setUp does not discard a group chosen
    // meanwhile.
    if (setUpOnce())
        resetPanel();
}

void PriceListPackageGroupPrintSelectorPanelController::resetPanel()
{
    KRWindowController::resetPanel();
    // Goes through the setter and not straight to m_group, so the button returns to the all groups
    // title as well.
    setSelectedPriceListPackageGroup(std::nullopt);
}

void PriceListPackageGroupPrintSelectorPanelController::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    // Both texts depend on the language, so they are renewed after the base has taken the new
    // code.
    retitle();
}

void PriceListPackageGroupPrintSelectorPanelController::setSelectedPriceListPackageGroup(
    const std::optional<CorvanPriceListPackageGroup> &group)
{
    m_group = group;
    retitle();
}

void PriceListPackageGroupPrintSelectorPanelController::retitle()
{
    // Titled whenever shown: the window is built before it knows its
    // language.
    if (!m_groupButton)
        return;
    // The label was created together with the button, so the null check on the button covers both.
    m_groupLabel->setText(text("groupLabel") + QLatin1Char(':'));
    m_groupButton->setText(groupPickerButtonTitle());
}

QString PriceListPackageGroupPrintSelectorPanelController::groupPickerButtonTitle() const
{
    // Three conditions must hold for a name to be shown: a group is chosen, its name is set, and
    // the name is not empty. A group named "Doors" gives "Doors"; no group gives the all groups
    // title.
    if (m_group && m_group->name && !m_group->name->isEmpty())
        return *m_group->name;
    return text("allGroupsTitle");
}

void PriceListPackageGroupPrintSelectorPanelController::showPriceListPackageGroupingPickerPopover(
    QWidget *sender)
{
    if (!sender)
        return;
    // The two settings are made once, with the popover, and stay for later showings. The none row
    // they allow is the way back to all groups.
    if (!m_picker) {
        m_picker = new PriceListPackageGroupPickerPopoverController(this);
        m_picker->priceListPackageGroupPickerViewController()->setCanCancelValue(true);
        m_picker->priceListPackageGroupPickerViewController()->setCanSelectNilValue(true);
    }
    // Selects the current choice before showing. With row ID 12 in m_group the picker gets 12,
    // widened to 64 bits; with no group, or a group without a row ID, it gets none and no row is
    // selected.
    m_picker->selectItemWithRowID(m_group && m_group->rowID ? std::optional<qint64>(*m_group->rowID)
                                                            : std::nullopt);
    m_picker->popInAttachedToCenterOfView(sender, [this](int code) {
        // An accept on the none row arrives here with an empty selection and so sets all groups.
        // The code is tested before m_picker because the popover also closes with Cancel in its
        // destructor, when the pointer should no longer be consulted.
        if (code != KRPopoverController::Cancel && m_picker)
            setSelectedPriceListPackageGroup(m_picker->selectedPriceListPackageGroup());
    });
}
