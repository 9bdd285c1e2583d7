#pragma once

#include "chart/MetablobDiagnosisTableView_DataObject.h"
#include "chart/MetablobProductTableView_DataObject.h"
#include "records/CorvanMetablob.h"
#include "ui/KRViewController.h"
#include "uilists/KRTableViewControllerOf.h"

#include <QPointer>

#include <optional>

// What is attached to one media item (its diagnoses or its products), by
// name; the list follows the office. Nothing here writes.
template<class DataObject> class MetablobLinkTableViewController : public KRTableViewControllerOf<DataObject>
{
public:
    using KRTableViewControllerOf<DataObject>::KRTableViewControllerOf;

    const std::optional<CorvanMetablob> &currentMetablob() const { return m_currentMetablob; }
    // The item's links become the list's query; without a row ID the list
    // empties.
    void setCurrentMetablob(const std::optional<CorvanMetablob> &metablob);
    void refreshInterface() override;
    void resetPanel() override;
    QList<Predicate> predicateTemplates() const override;

protected:
    void loadView() override;

private:
    std::optional<CorvanMetablob> m_currentMetablob;
};

// Both kinds are made once, with the lists' code.
extern template class MetablobLinkTableViewController<MetablobDiagnosisTableView_DataObject>;
extern template class MetablobLinkTableViewController<MetablobProductTableView_DataObject>;

// The diagnoses attached to one media item.
class MetablobDiagnosisTableViewController
    : public MetablobLinkTableViewController<MetablobDiagnosisTableView_DataObject>
{
    Q_OBJECT

public:
    using MetablobLinkTableViewController::MetablobLinkTableViewController;
};

// The products attached to one media item.
class MetablobProductTableViewController
    : public MetablobLinkTableViewController<MetablobProductTableView_DataObject>
{
    Q_OBJECT

public:
    using MetablobLinkTableViewController::MetablobLinkTableViewController;
};

// The two lists side by side; as tall as the taller list needs, never
// lower than its designed height.
class MetablobDiagnosisProductViewController : public KRViewController
{
    Q_OBJECT

public:
    explicit MetablobDiagnosisProductViewController(QObject *parent = nullptr);
    ~MetablobDiagnosisProductViewController() override;

    MetablobDiagnosisTableViewController *metablobDiagnosisTableViewController() const { return m_diagnoses; }
    MetablobProductTableViewController *metablobProductTableViewController() const { return m_products; }
    // Both lists show the media item's links.
    void setCurrentMetablob(const std::optional<CorvanMetablob> &metablob);
    QWidget *diagnosisViewSpace() const { return m_diagnosisViewSpace; }
    QWidget *productViewSpace() const { return m_productViewSpace; }
    double minHeight() const { return m_minHeight; }
    double bestHeight() const;

protected:
    void loadView() override;

private:
    QWidget *m_diagnosisViewSpace = nullptr;
    QWidget *m_productViewSpace = nullptr;
    QPointer<MetablobDiagnosisTableViewController> m_diagnoses;
    QPointer<MetablobProductTableViewController> m_products;
    double m_minHeight = 40.0;
};
