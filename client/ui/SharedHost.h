#pragma once

// The installed instance of a host or service that a higher folder (or a
// test) provides: class MediaHost : public SharedHost<MediaHost> { ... }.
// shared() answers the installed one, or a Fallback made on first use (the
// host itself, whose defaults answer as if the higher folder were absent, or
// the program's own implementation, such as message boxes for alerts).
// setShared installs one (not owned); null puts the fallback back. Main
// thread only.
template<class Host, class Fallback = Host> class SharedHost
{
public:
    static Host &shared()
    {
        if (Host *host = installed())
            return *host;
        static Fallback fallback;
        return fallback;
    }
    static void setShared(Host *host) { installed() = host; }

protected:
    SharedHost() = default;
    ~SharedHost() = default;
    // For a destructor: the host that goes is answered no more.
    static void forget(const Host *host)
    {
        if (installed() == host)
            installed() = nullptr;
    }

private:
    static Host *&installed()
    {
        static Host *host = nullptr;
        return host;
    }
};
