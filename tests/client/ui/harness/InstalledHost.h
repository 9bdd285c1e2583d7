#pragma once

// A host of a folder (a class with static shared() and setShared(), see the
// README's "Hosts") that a test answers itself: derive from
// InstalledHost<Host>, override what the test needs, and the object is the
// process's host for its lifetime; its end puts the default back.
template<class Host> class InstalledHost : public Host
{
public:
    InstalledHost() { Host::setShared(this); }
    ~InstalledHost() override
    {
        if (&Host::shared() == this)
            Host::setShared(nullptr);
    }
    InstalledHost(const InstalledHost &) = delete;
    InstalledHost &operator=(const InstalledHost &) = delete;
};
