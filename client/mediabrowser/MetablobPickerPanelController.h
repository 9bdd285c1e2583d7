#pragma once

#include "mediabrowser/MetablobPickerViewController.h"
#include "records/CorvanMetablob.h"
#include "records/CorvanPerson.h"
#include "ui/KRWindowController.h"

#include <QList>
#include <QPointer>

#include <optional>

class QPushButton;
class QWidget;

// The sheet in which the user picks media of one chart for another screen:
//
//     panel->metablobPickerViewController()->setAllowsMultipleSelection(false);
//     panel->setCurrentPerson(person);        // the row ID is enough
//     panel->runSheetForWindow(window, [panel](int code) {
//         if (code == 1) use(panel->selectedEditableImageMetablobDataObjects());
//     });
//
// Accepting with nothing selected completes with 1 and an empty selection.
class MetablobPickerPanelController : public KRWindowController
{
    Q_OBJECT

public:
    explicit MetablobPickerPanelController(QObject *parent = nullptr);
    ~MetablobPickerPanelController() override;

    static QString windowNibIdentifier() { return QStringLiteral("MetablobPickerPanelController"); }

    MetablobPickerViewController *metablobPickerViewController() const { return m_picker; }

    // The picker's: the person's record as stored.
    std::optional<CorvanPerson> currentPerson() const;
    void setCurrentPerson(const std::optional<CorvanPerson> &person);

    QList<CorvanMetablob> selectedCorvanMetablobs() const;
    QList<MetablobDataObject *> selectedEditableImageMetablobDataObjects() const;

    void refreshInterface() override;

protected:
    void loadWindow() override;

private:
    QPointer<MetablobPickerViewController> m_picker;
    QPointer<QWidget> m_pickerSpace;
};
