#include "BenchDatabase.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstdio>

CorvanTest::TestDatabase &CorvanBench::database()
{
    static CorvanTest::TestDatabase db;
    return db;
}

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (!CorvanBench::database().isValid()) {
        fprintf(stderr, "bench: %s\n", qPrintable(CorvanBench::database().errorMessage()));
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
