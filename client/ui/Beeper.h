#pragma once

#include "ui/SharedHost.h"

class SystemBeeper;

// Every beep of the program sounds through this service, so that a test
// hears them (like AlertPresenter for alerts): a beep nobody expected is a
// refusal the user met.
class Beeper : public SharedHost<Beeper, SystemBeeper>
{
public:
    virtual ~Beeper();

    virtual void beep() = 0;
};

// shared() makes its fallback where it is called, so the fallback is whole
// wherever this header is.
#include "ui/SystemBeeper.h"
