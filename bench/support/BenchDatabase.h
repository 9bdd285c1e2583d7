#pragma once

#include "TestDatabase.h"

#include <chrono>

namespace CorvanBench {

// The benchmark process's own practice database on the server that
// scripts/bench starts, made on first use. The shared main() (BenchMain.cpp)
// checks it before any benchmark runs and stops with its error otherwise.
CorvanTest::TestDatabase &database();

// Runs a benchmark's fixture statements on that database, then refreshes the
// planner's statistics so that the first runs are planned like the later
// ones. False, with the error printed, when a statement fails.
bool loadRows(const char *statements);

// Milliseconds of the steady clock since a point taken from it.
inline double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace CorvanBench
