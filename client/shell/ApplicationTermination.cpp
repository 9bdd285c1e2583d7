#include "shell/ApplicationTermination.h"

#include <QCoreApplication>

namespace {

std::function<void()> &handler()
{
    static std::function<void()> current;
    return current;
}

} // namespace

void ApplicationTermination::terminate()
{
    if (handler()) {
        handler()();
        return;
    }
    // exit() also ends a modal dialog's loop, so the program's own loop
    // returns at once and main() returns its status.
    QCoreApplication::exit(0);
}

void ApplicationTermination::setHandler(std::function<void()> newHandler)
{
    handler() = std::move(newHandler);
}
