#pragma once

#include "BenchTiming.h"
#include "TestDatabase.h"

namespace CorvanBench {

// The benchmark process's own practice database on the server that
// scripts/bench starts, made on first use. The shared main() (BenchMain.cpp)
// checks it before any benchmark runs and stops with its error otherwise.
CorvanTest::TestDatabase &database();

// Runs a benchmark's fixture statements on that database, then refreshes the
// planner's statistics so that the first runs are planned like the later
// ones. False, with the error printed, when a statement fails.
bool loadRows(const char *statements);

} // namespace CorvanBench
