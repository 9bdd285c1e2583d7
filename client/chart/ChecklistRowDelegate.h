#pragma once

class KRDataObject;

// Told when a check-list row is checked or unchecked (also when the value
// did not change).
class ChecklistRowDelegate
{
public:
    virtual void dataObjectDidUpdate(KRDataObject *row) = 0;

protected:
    ~ChecklistRowDelegate() = default;
};
