#pragma once

#include "TestDatabase.h"

namespace CorvanBench {

// The benchmark process's own practice database on the server that
// scripts/bench starts, made on first use. The shared main() (BenchMain.cpp)
// checks it before any benchmark runs and stops with its error otherwise.
CorvanTest::TestDatabase &database();

} // namespace CorvanBench
