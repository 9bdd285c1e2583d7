/*
 * Puts two table controllers side by side in a splitter and passes the price list selected on the
 * left to the item table on the right. Both are created in loadWindow, so their pointers stay null
 * until it has run.
 */
#include "shell/PriceListWindowController.h"

#include "catalogue/PriceListItemTableViewController.h"
#include "catalogue/PriceListTableViewController.h"
#include "ui/Window.h"

#include <QHBoxLayout>
#include <QSplitter>

PriceListWindowController::PriceListWindowController(QObject *parent)
    : KRWindowController(parent)
{ }

PriceListWindowController::~PriceListWindowController()
{
    // Either pointer is null if the window was never loaded.
    for (KRTableViewController *list :
         {static_cast<KRTableViewController *>(m_lists), static_cast<KRTableViewController *>(m_items)}) {
        // Detached first, the view is no longer a child of the splitter, whose destruction would
        // otherwise delete it too.
        if (list && list->view())
            list->view()->setParent(nullptr);
        delete list;
    }
}

void PriceListWindowController::loadWindow()
{
    Window *panel = window();
    panel->setObjectName(QStringLiteral("PriceListWindowController"));
    panel->resize(980, 560);
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *splitter = new QSplitter(Qt::Horizontal, panel);
    layout->addWidget(splitter);
    m_lists = create<PriceListTableViewController>();
    m_items = create<PriceListItemTableViewController>();
    m_lists->setItemTableViewController(m_items);
    splitter->addWidget(m_lists->view());
    splitter->addWidget(m_items->view());
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 3);
    // The widths add up to the panel's initial 980.
    splitter->setSizes({240, 740});
    m_items->setShowSummarizedPriceListPackageItemData(true);
    // With the item table as context object, the connection ends when either controller is
    // deleted.
    connect(m_lists, &PriceListTableViewController::selectedPriceListChanged, m_items,
            [this] { m_items->setCurrentPriceList(m_lists->selectedPriceList()); });
    setTitle(text("priceListMenuItemTitle"));
}
