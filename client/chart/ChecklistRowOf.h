#pragma once

#include "chart/ChecklistRowDelegate.h"
#include "uilists/KRDataObject.h"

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
