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

// The beeper of the program: the window system's beep.
class SystemBeeper : public Beeper
{
public:
    void beep() override;
};
