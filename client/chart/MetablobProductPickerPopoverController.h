/*
 * Declares a popover that owns a product picker and offers that picker's selection as its own, so
 * that callers need not reach into the content.
 */
#pragma once

#include "chart/MetablobProductPickerViewController.h"
#include "ui/KRPopoverController.h"

#include <QList>
#include <QPointer>

// The popover that shows a product picker.
class MetablobProductPickerPopoverController : public KRPopoverController
{
    Q_OBJECT

public:
    explicit MetablobProductPickerPopoverController(QObject *parent = nullptr);
    ~MetablobProductPickerPopoverController() override;

    MetablobProductPickerViewController *metablobProductPickerViewController() const;
    QList<CorvanProduct> selectedCorvanProductArray() const;
    void setSelectedCorvanProductArray(const QList<CorvanProduct> &products);

private:
    // Turns null if the picker is destroyed elsewhere, which keeps the delete in the destructor
    // from running twice on it.
    QPointer<MetablobProductPickerViewController> m_content;
};
