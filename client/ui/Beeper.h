#pragma once

// Every beep of the program sounds through this service, so that a test
// hears them (like AlertPresenter for alerts): a beep nobody expected is a
// refusal the user met.
class Beeper
{
public:
    virtual ~Beeper();

    virtual void beep() = 0;

    // The beeper of the process: the system's beep unless a test installed
    // its own (not owned; null puts the system's back).
    static Beeper &shared();
    static void setShared(Beeper *beeper);
};

// The beeper of the program: the window system's beep.
class SystemBeeper : public Beeper
{
public:
    void beep() override;
};
