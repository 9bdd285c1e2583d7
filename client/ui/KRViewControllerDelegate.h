#pragma once

class KRViewController;

// Told when a view controller's content is accepted or cancelled (the popover
// and window controller bases answer both).
class KRViewControllerDelegate
{
public:
    virtual void acceptPressed(KRViewController *controller) = 0;
    virtual void cancelPressed(KRViewController *controller) = 0;

protected:
    ~KRViewControllerDelegate() = default;
};
