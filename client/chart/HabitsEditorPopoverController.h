#pragma once

#include "chart/HabitsEditorViewController.h"
#include "contacts/EditorPopoverController.h"

#include <QPointer>

#include <optional>

// The chart summary's habits editor in a popover. It only holds values: the
// summary reads them back on accept and writes the patient's row itself.
// Cancel and Escape close it with nothing taken; a click outside leaves it
// open with the choices made: only OK may lead to a write.
class HabitsEditorPopoverController : public EditorPopoverController
{
    Q_OBJECT

public:
    explicit HabitsEditorPopoverController(QObject *parent = nullptr);
    ~HabitsEditorPopoverController() override;

    HabitsEditorViewController *popoverHabitsEditorViewController() const;
    std::optional<qint32> smokerValue() const;
    std::optional<qint32> alcoholValue() const;
    std::optional<qint32> drugValue() const;
    void setSmokerValue(std::optional<qint32> code);
    void setAlcoholValue(std::optional<qint32> code);
    void setDrugValue(std::optional<qint32> code);

    bool popoverShouldClose(ResizingPopover *popover) override;

private:
    QPointer<HabitsEditorViewController> m_content;
};
