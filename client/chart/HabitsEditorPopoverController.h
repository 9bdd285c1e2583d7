#pragma once

#include "chart/HabitsEditorViewController.h"
#include "contacts/EditorPopoverController.h"

#include <QPointer>

#include <optional>

// The chart summary's habits editor in a popover. It only holds values: the
// summary reads them back on accept and writes the patient's row itself.
// Like the contact pane's text editor, it closes as a cancel on Escape and
// on a click outside: only OK may lead to a write.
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

private:
    QPointer<HabitsEditorViewController> m_content;
};
