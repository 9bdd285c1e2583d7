// What reading a text costs. The catalogue keeps no text: a read looks the
// key up in the current language's folder, which is resolved again at the
// first read after every change of language; a lookup in a language of the
// caller's resolves that language's folder on every call.
//
//   Baseline           the table lookup alone: QHash::value(key, English)
//                      on the English table
//   Accessor           strings->ok() in "en" (`vs_baseline` = its time /
//                      the baseline's)
//   DefaultLanguage    the same with no language chosen (the default
//                      language stands for it)
//   ChosenLanguage     localizedStringForProperty("ok", "en-GB"), as a
//                      printout asks
//   Accessor/threads:8 eight threads reading at once, as printouts do
// No server needed.

#include "support/LanguageFolders.h"
#include "text/LocalizedStrings.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <chrono>

namespace {

double baselineNanoseconds = 0;

LocalizedStrings *english()
{
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    if (strings->currentLanguageCode() != QLatin1String("en"))
        strings->setCurrentLanguageCode(QStringLiteral("en"));
    return strings;
}

void Baseline(benchmark::State &state)
{
    const QHash<QString, QString> table =
        english()->languageBundleForLanguageCode(QStringLiteral("en"))->table();
    const QString key = QStringLiteral("ok");
    const QString fallback = QStringLiteral("OK");
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        benchmark::DoNotOptimize(table.value(key, fallback));
    baselineNanoseconds =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count()
        / double(state.iterations());
}

void reportAgainstBaseline(benchmark::State &state, std::chrono::steady_clock::time_point start)
{
    const double nanoseconds =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count()
        / double(state.iterations());
    if (baselineNanoseconds > 0 && state.thread_index() == 0)
        state.counters["vs_baseline"] = nanoseconds / baselineNanoseconds;
}

void Accessor(benchmark::State &state)
{
    LocalizedStrings *strings = english();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        benchmark::DoNotOptimize(strings->ok());
    reportAgainstBaseline(state, start);
}

void DefaultLanguage(benchmark::State &state)
{
    LocalizedStrings strings(LocalizedStrings::applicationResourceRoot());
    strings.setCurrentLanguageCode(QString());
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        benchmark::DoNotOptimize(strings.ok());
    reportAgainstBaseline(state, start);
}

void ChosenLanguage(benchmark::State &state)
{
    LocalizedStrings *strings = english();
    const QString key = QStringLiteral("ok");
    const QString code = QStringLiteral("en-GB");
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        benchmark::DoNotOptimize(strings->localizedStringForProperty(key, code));
    reportAgainstBaseline(state, start);
}

BENCHMARK(Baseline);
BENCHMARK(Accessor);
BENCHMARK(DefaultLanguage);
BENCHMARK(ChosenLanguage);
BENCHMARK(Accessor)->Threads(8)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    english();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
