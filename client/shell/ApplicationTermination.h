#pragma once

#include <functional>

// How the sheets' Quit ends the program: the application's event loops end
// and the program leaves with status 0. Tests put a handler of their own in
// place, so that a Quit can be seen without the test ending.
namespace ApplicationTermination {
void terminate();
// Null puts the default back.
void setHandler(std::function<void()> handler);
} // namespace ApplicationTermination
