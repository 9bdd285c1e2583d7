#include "catalogue/PriceListEditorPopoverController.h"

#include "catalogue/PriceListEditorViewController.h"

PriceListEditorPopoverController::PriceListEditorPopoverController(QObject *parent)
    : KRPopoverController(parent)
{
    m_editor = create<PriceListEditorViewController>();
    m_editor->setParent(this);
    setPopoverViewController(m_editor);
}

PriceListEditorPopoverController::~PriceListEditorPopoverController()
{
    closeWithReturnCode(Cancel);
    setPopoverViewController(nullptr);
}

std::optional<CorvanPriceList> PriceListEditorPopoverController::currentPriceList() const
{
    return m_editor->currentPriceList();
}

void PriceListEditorPopoverController::setCurrentPriceList(const std::optional<CorvanPriceList> &priceList)
{
    m_editor->setCurrentPriceList(priceList);
}
