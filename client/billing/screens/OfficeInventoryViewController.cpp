/*
 * Shows the stock movement list inside the summary screen, whose header takes over the list's date
 * range and totals. loadView hides the list's own controls and moves its add button into the
 * header; from then on a change of balances refreshes the header, which reads its four sums from
 * the list. Before loadView there is no list, and the methods here do nothing or return empty
 * values.
 */
#include "billing/screens/OfficeInventoryViewController.h"

#include "catalogue/InventoryTableViewController.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

OfficeInventoryViewController::OfficeInventoryViewController(QObject *parent)
    : OfficeSummaryViewController(parent)
{ }

OfficeInventoryViewController::~OfficeInventoryViewController() = default;

void OfficeInventoryViewController::loadView()
{
    OfficeSummaryViewController::loadView();
    view()->setObjectName(QStringLiteral("OfficeInventoryViewController"));
    m_list = create<InventoryTableViewController>(this);
    contentLayout()->addWidget(m_list->view(), 1);
    // The header holds the range and the totals: the list's own range
    // controls and totals line give way, its + button moves up beside the
    // header's.
    m_list->presetButton()->hide();
    m_list->totalsLabel()->hide();
    // findChildren searches at every depth, so date fields in nested widgets are hidden too.
    for (QDateEdit *edit : m_list->view()->findChildren<QDateEdit *>())
        edit->hide();
    // Only buttons directly on the list's view are hidden; those inside nested widgets, such as a
    // table's own, stay. The add button is spared because it is still needed.
    for (QPushButton *button : m_list->view()->findChildren<QPushButton *>())
        if (button != m_list->addButton() && button->parentWidget() == m_list->view())
            button->hide();
    // Adding the button to this layout moves it to another parent widget, while the list keeps its
    // pointer to it.
    extraControlsLayout()->addWidget(m_list->addButton());
    connect(m_list, &InventoryTableViewController::balancesChanged, this,
            &OfficeInventoryViewController::refreshHeader);
    setYearStepperValue(yearStepperValue());
}

void OfficeInventoryViewController::showInventoryEntryPanel()
{
    if (m_list)
        m_list->showInventoryEntryPanel();
}

void OfficeInventoryViewController::refreshInterface()
{
    if (m_list)
        m_list->refreshInterface();
}

void OfficeInventoryViewController::resetPanel()
{
    refreshInterface();
}

DateRangeList *OfficeInventoryViewController::dateRangeList() const
{
    return m_list;
}

QList<OfficeSummaryViewController::MoneyLine> OfficeInventoryViewController::moneyLines() const
{
    if (!m_list)
        return {};
    return {{text("openingBalanceTitle"), m_list->openingBalance()},
            {text("closingBalanceTitle"), m_list->closingBalance()},
            {text("totalEnteredTitle"), m_list->totalEnteredAmount()},
            {text("totalRemovedTitle"), m_list->totalRemovedAmount()}};
}
