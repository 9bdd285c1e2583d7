#pragma once

#include "contacts/ContactPickerPopoverController.h"
#include "records/CorvanDiagnosis.h"
#include "records/CorvanLocation.h"
#include "records/CorvanMetablobDiagnosis.h"
#include "records/CorvanMetablobProduct.h"
#include "records/CorvanProduct.h"
#include "records/CorvanStaff.h"
#include "results/CorvanAllMetablobDiagnosisCountResult.h"
#include "results/CorvanAllMetablobProductCountResult.h"
#include "results/CorvanMetablobDiagnosisTableViewDataResult.h"
#include "results/CorvanMetablobProductTableViewDataResult.h"
#include "ui/KRPopoverController.h"
#include "ui/KRWindowController.h"
#include "uilists/KRDataObject.h"
#include "uilists/KRTableViewControllerOf.h"

#include <QList>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;

// --- Rows -----------------------------------------------------------------

// Told when a check-list row is checked or unchecked (also when the value
// did not change).
class ChecklistRowDelegate
{
public:
    virtual void dataObjectDidUpdate(KRDataObject *row) = 0;

protected:
    ~ChecklistRowDelegate() = default;
};

// A row of a check list: one catalogue entry with the number of media items
// tagged with it, and its check.
template<class Derived, class R> class ChecklistRowOf : public KRDataObjectOf<Derived, R>
{
public:
    bool checkboxSelected() const { return m_checkboxSelected; }
    // Stores the check and tells the delegate.
    void setCheckboxSelected(bool selected)
    {
        const bool changed = m_checkboxSelected != selected;
        m_checkboxSelected = selected;
        // The list sorts and filters by the check: it must see the row anew.
        if (changed)
            this->announce(KRDataObjectObserver::Change::DataResult);
        if (m_delegate)
            m_delegate->dataObjectDidUpdate(this);
    }
    ChecklistRowDelegate *delegate() const { return m_delegate; }
    void setDelegate(ChecklistRowDelegate *delegate) { m_delegate = delegate; }

private:
    bool m_checkboxSelected = false;
    ChecklistRowDelegate *m_delegate = nullptr;
};

class DiagnosisChecklistTableView_DataObject
    : public ChecklistRowOf<DiagnosisChecklistTableView_DataObject, CorvanAllMetablobDiagnosisCountResult>
{
public:
    static std::optional<qint64> rowIDForResult(const CorvanAllMetablobDiagnosisCountResult &result);
    const CorvanAllMetablobDiagnosisCountResult *allMetablobDiagnosisCountResult() const { return result(); }
    std::optional<CorvanDiagnosis> diagnosis() const;
    std::optional<QString> diagnosisNameString() const;
    std::optional<QString> unaccentedDiagnosisNameString() const;
    std::optional<qint64> count() const;
    // diagnosisNameString, unaccentedDiagnosisNameString, count,
    // checkboxSelected.
    QVariant valueForKey(const QString &key) const override;
    std::optional<QStringList> csvFriendlyStringData() const override;
};

class ProductChecklistTableView_DataObject
    : public ChecklistRowOf<ProductChecklistTableView_DataObject, CorvanAllMetablobProductCountResult>
{
public:
    static std::optional<qint64> rowIDForResult(const CorvanAllMetablobProductCountResult &result);
    const CorvanAllMetablobProductCountResult *allMetablobProductCountResult() const { return result(); }
    std::optional<CorvanProduct> product() const;
    std::optional<QString> productNameString() const;
    std::optional<QString> unaccentedProductNameString() const;
    std::optional<qint64> count() const;
    QVariant valueForKey(const QString &key) const override;
    std::optional<QStringList> csvFriendlyStringData() const override;
};

// A diagnosis of one media item (the link row and its diagnosis).
class MetablobDiagnosisTableView_DataObject
    : public KRDataObjectOf<MetablobDiagnosisTableView_DataObject, CorvanMetablobDiagnosisTableViewDataResult>
{
public:
    static std::optional<qint64> rowIDForResult(const CorvanMetablobDiagnosisTableViewDataResult &result);
    std::optional<CorvanMetablobDiagnosis> metablobDiagnosis() const;
    std::optional<QString> diagnosisNameString() const;
    QVariant valueForKey(const QString &key) const override;
    std::optional<QStringList> csvFriendlyStringData() const override;
};

// A product of one media item (the link row and its product).
class MetablobProductTableView_DataObject
    : public KRDataObjectOf<MetablobProductTableView_DataObject, CorvanMetablobProductTableViewDataResult>
{
public:
    static std::optional<qint64> rowIDForResult(const CorvanMetablobProductTableViewDataResult &result);
    std::optional<CorvanMetablobProduct> metablobProduct() const;
    std::optional<QString> productNameString() const;
    QVariant valueForKey(const QString &key) const override;
    std::optional<QStringList> csvFriendlyStringData() const override;
};

// --- Check lists --------------------------------------------------------

// A check list of the catalogue's diagnoses or products with the number of
// media items of the chart (of the whole office without a chart) tagged with
// each; the checked array is the records of the checked rows in list order.
template<class Row, class Record>
class ChecklistOf : public KRTableViewControllerOf<Row>, public ChecklistRowDelegate
{
public:
    using KRTableViewControllerOf<Row>::KRTableViewControllerOf;

    void refreshInterface() override;
    void resetPanel() override;
    QList<Predicate> predicateTemplates() const override;

    // The chart whose counts are shown; none counts over every media item.
    std::optional<qint32> personRowID() const { return m_personRowID; }
    void setPersonRowID(std::optional<qint32> rowID);

    // The records of the checked rows, in the order the query delivered
    // them (not the order shown).
    QList<Record> selectedRecords() const;
    // Checks exactly the rows whose record's row ID is among the records'
    // (records holding only a row ID will do), as one change.
    void setSelectedRecords(const QList<Record> &records);
    // Whether any row is checked; unchecks every row as one change.
    bool canDeselectAll() const { return !m_wantedRowIDs.isEmpty(); }
    void deselectAll() { setSelectedRecords({}); }
    // Counts the changes of the checked set (one per click, one per applied
    // selection, one when checked rows vanish from the office).
    quint64 didUpdateCount() const { return m_didUpdateCount; }

    void dataObjectDidUpdate(KRDataObject *row) override;

protected:
    void loadView() override;
    KRDataSourceArrayController *createDataSource() override;
    // Checked rows stay in view whatever the search text.
    bool rowPassesFilter(const KRDataObject &row) const override;
    virtual void announceCheckedArray() = 0;
    virtual std::shared_ptr<QDQuery> countQuery() = 0;

private:
    void adoptRows();
    void checkedSetDidChange();

    std::optional<qint32> m_personRowID;
    QList<qint64> m_wantedRowIDs;
    bool m_isSettingChecks = false;
    quint64 m_didUpdateCount = 0;
};

class DiagnosisChecklistTableViewController
    : public ChecklistOf<DiagnosisChecklistTableView_DataObject, CorvanDiagnosis>
{
    Q_OBJECT

public:
    explicit DiagnosisChecklistTableViewController(QObject *parent = nullptr);
    ~DiagnosisChecklistTableViewController() override;

    QList<CorvanDiagnosis> selectedCorvanDiagnosisArray() const { return selectedRecords(); }
    void setSelectedCorvanDiagnosisArray(const QList<CorvanDiagnosis> &diagnoses)
    {
        setSelectedRecords(diagnoses);
    }

signals:
    void selectedCorvanDiagnosisArrayChanged();

protected:
    void announceCheckedArray() override { emit selectedCorvanDiagnosisArrayChanged(); }
    std::shared_ptr<QDQuery> countQuery() override;
};

class ProductChecklistTableViewController
    : public ChecklistOf<ProductChecklistTableView_DataObject, CorvanProduct>
{
    Q_OBJECT

public:
    explicit ProductChecklistTableViewController(QObject *parent = nullptr);
    ~ProductChecklistTableViewController() override;

    QList<CorvanProduct> selectedCorvanProductArray() const { return selectedRecords(); }
    void setSelectedCorvanProductArray(const QList<CorvanProduct> &products) { setSelectedRecords(products); }

signals:
    void selectedCorvanProductArrayChanged();

protected:
    void announceCheckedArray() override { emit selectedCorvanProductArrayChanged(); }
    std::shared_ptr<QDQuery> countQuery() override;
};

// --- The sheet --------------------------------------------------------------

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
