#pragma once

#include "ui/Beeper.h"

// The beeper of the program: the window system's beep.
class SystemBeeper : public Beeper
{
public:
    void beep() override;
};
