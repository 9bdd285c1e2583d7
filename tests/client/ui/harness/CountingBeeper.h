#pragma once

#include "InstalledHost.h"
#include "ui/Beeper.h"

// Counts the program's beeps in a test instead of sounding them. Installed
// as the shared beeper while it lives.
class CountingBeeper : public InstalledHost<Beeper>
{
public:
    void beep() override { ++m_beeps; }
    int beeps() const { return m_beeps; }

private:
    int m_beeps = 0;
};
