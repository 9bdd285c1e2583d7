#pragma once

#include "chart/DiagnosisChecklistTableViewController.h"
#include "chart/ProductChecklistTableViewController.h"
#include "contacts/ContactPickerPopoverController.h"
#include "records/CorvanLocation.h"
#include "records/CorvanStaff.h"
#include "ui/KRWindowController.h"

#include <QList>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;

// The sheet in which the user chooses, once for every page, recording or
// typed note about to become a history event, the staff member, the
// location, the diagnoses and the products. The import panels own one each:
// they call resetPanel, preset the staff, location and checks, run it, and
// on acceptance copy its choice into every item they import.
class EventMetadataSelectorPanelController : public KRWindowController
{
    Q_OBJECT

public:
    explicit EventMetadataSelectorPanelController(QObject *parent = nullptr);
    ~EventMetadataSelectorPanelController() override;

    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    const std::optional<CorvanStaff> &currentStaff() const { return m_currentStaff; }
    void setCurrentStaff(const std::optional<CorvanStaff> &staff);
    const std::optional<CorvanLocation> &currentLocation() const { return m_currentLocation; }
    void setCurrentLocation(const std::optional<CorvanLocation> &location);
    // The chart whose counts the check lists show.
    void setPersonRowID(std::optional<qint32> rowID);

    QList<CorvanDiagnosis> selectedCorvanDiagnosisArray() const;
    QList<CorvanProduct> selectedCorvanProductArray() const;
    // The staff member's label; "Select Staff" without one.
    QString staffButtonTitle() const;
    // The location's name when it has a row ID; else "Select Location".
    QString locationButtonTitle() const;

    // Open the pickers below the sender (a view); an accepted choice is
    // taken, a cancelled one keeps the previous.
    void showStaffPickerPopover(QWidget *sender);
    void showLocationPickerPopover(QWidget *sender);

    DiagnosisChecklistTableViewController *diagnosisChecklistTableViewController() const
    {
        return m_diagnoses;
    }
    ProductChecklistTableViewController *productChecklistTableViewController() const { return m_products; }
    QWidget *diagnosisTableSpace() const { return m_diagnosisTableSpace; }
    QWidget *productTableSpace() const { return m_productTableSpace; }
    QPushButton *staffButton() const { return m_staffButton; }
    QPushButton *locationButton() const { return m_locationButton; }
    ContactPickerPopoverController *locationPicker() const { return m_locationPicker; }

signals:
    void currentStaffChanged();
    void currentLocationChanged();
    void selectedCorvanDiagnosisArrayChanged();
    void selectedCorvanProductArrayChanged();

protected:
    void loadWindow() override;

private:
    void retitle();

    std::optional<CorvanStaff> m_currentStaff;
    std::optional<CorvanLocation> m_currentLocation;
    QPointer<DiagnosisChecklistTableViewController> m_diagnoses;
    QPointer<ProductChecklistTableViewController> m_products;
    QWidget *m_diagnosisTableSpace = nullptr;
    QWidget *m_productTableSpace = nullptr;
    QPushButton *m_staffButton = nullptr;
    QPushButton *m_locationButton = nullptr;
    // Staff, location, diagnoses, products.
    QList<QLabel *> m_labels;
    QPointer<ContactPickerPopoverController> m_locationPicker;
};
