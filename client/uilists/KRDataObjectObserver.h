#pragma once

class KRDataObject;

// Told when a row object's observable values change; the list that holds the
// row is its observer, and redraws or re-sorts the row.
class KRDataObjectObserver
{
public:
    // Which value was set; DataResult and Language stand for every value
    // derived from them as well.
    enum class Change {
        DataResult,
        Language,
        // Shown values that no list sorts its rows by (a running balance
        // shown or hidden): the row is drawn and filtered again, and keeps
        // its place in the order.
        UnsortedValues,
        IsFirstObject,
        IsLastObject,
        IsOnlyObject,
        HasMouseOver,
        IsSelected,
        IsHighlighted,
    };
    virtual void dataObjectDidChange(KRDataObject *object, Change change) = 0;

protected:
    ~KRDataObjectObserver() = default;
};
