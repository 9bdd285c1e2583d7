/*
 * Runs the registered benchmarks inside a Qt application whose kind is chosen at build time, after
 * making the shared database unless the build needs no server.
 */
#include "BenchDatabase.h"

#ifdef CORVAN_BENCH_WIDGETS
#include <QApplication>
#else
#include <QCoreApplication>
#endif

#include <benchmark/benchmark.h>

#include <cstdio>

CorvanTest::TestDatabase &CorvanBench::database()
{
    static CorvanTest::TestDatabase db;
    return db;
}

bool CorvanBench::loadRows(const char *statements)
{
    QString error;
    // VACUUM cannot run inside a transaction block, so it is sent apart from the fixture
    // statements, and only once they have succeeded.
    if (database().exec(QString::fromUtf8(statements), &error)
        && database().exec(QStringLiteral("VACUUM ANALYZE"), &error))
        return true;
    std::fprintf(stderr, "bench: %s\n", qPrintable(error));
    return false;
}

int main(int argc, char **argv)
{
#ifdef CORVAN_BENCH_WIDGETS
    // Widget benchmarks run on the offscreen platform unless told otherwise.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
#else
    QCoreApplication application(argc, argv);
#endif
#ifndef CORVAN_BENCH_NO_SERVER
    if (!CorvanBench::database().isValid()) {
        fprintf(stderr, "bench: %s\n", qPrintable(CorvanBench::database().errorMessage()));
        return 1;
    }
#endif
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // A benchmark that ended through SkipWithError still exits with 0; its error shows only in the
    // report.
    return 0;
}
