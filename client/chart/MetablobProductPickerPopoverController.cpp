/*
 * Puts a product picker inside a popover: the constructor creates the picker and installs it as
 * the popover's content, and the selection calls are passed on to whichever picker is installed at
 * that moment.
 */
#include "chart/MetablobProductPickerPopoverController.h"

#include "chart/MetablobProductPickerViewController.h"

MetablobProductPickerPopoverController::MetablobProductPickerPopoverController(QObject *parent)
    : KRPopoverController(parent)
    , m_content(create<MetablobProductPickerViewController>())
{
    setCanResizeHeight(true);
    setCanResizeWidth(true);
    setPopoverViewController(m_content);
}

MetablobProductPickerPopoverController::~MetablobProductPickerPopoverController()
{
    // The popover is closed and lets go of its content before the picker is deleted, so that it
    // holds no pointer to a dead view controller. If the picker has already gone, m_content is
    // null and the delete does nothing.
    closeWithReturnCode(Cancel);
    setPopoverViewController(nullptr);
    delete m_content.data();
}

MetablobProductPickerViewController *
MetablobProductPickerPopoverController::metablobProductPickerViewController() const
{
    return qobject_cast<MetablobProductPickerViewController *>(popoverViewController());
}

QList<CorvanProduct> MetablobProductPickerPopoverController::selectedCorvanProductArray() const
{
    MetablobProductPickerViewController *picker = metablobProductPickerViewController();
    return picker ? picker->selectedCorvanProductArray() : QList<CorvanProduct>();
}

void MetablobProductPickerPopoverController::setSelectedCorvanProductArray(
    const QList<CorvanProduct> &products)
{
    // Without a picker of the expected type the selection is dropped, just as reading it then
    // gives an empty list.
    if (MetablobProductPickerViewController *picker = metablobProductPickerViewController())
        picker->setSelectedCorvanProductArray(products);
}
