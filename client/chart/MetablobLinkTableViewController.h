#pragma once

#include "records/CorvanMetablob.h"
#include "uilists/KRTableViewControllerOf.h"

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
