// What reading one card costs as it grows: a card of N NOTE and N NICKNAME
// lines, up to the most lines a card may hold. The time per line stays the
// same (`BigO` reports the fit: linear).
// No server needed.

#include "interchange/ABPerson.h"
#include "interchange/VCardCodec.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

namespace {

QByteArray cardOfLines(qsizetype pairs)
{
    QByteArray card = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Ng;Zoe;;;\r\n";
    for (qsizetype i = 0; i < pairs; ++i)
        card += "NOTE:Allergic to latex, line " + QByteArray::number(i) + "\r\nNICKNAME:Zo\r\n";
    return card + "END:VCARD\r\n";
}

void ReadCard(benchmark::State &state)
{
    const QByteArray card = cardOfLines(state.range(0));
    for (auto _ : state) {
        const std::optional<ABPerson> person = VCardCodec::readCard(card);
        benchmark::DoNotOptimize(person);
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(state.iterations() * card.size());
}

BENCHMARK(ReadCard)
    ->RangeMultiplier(4)
    ->Range(64, VCardCodec::MaximumCardLines / 2 - 4)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
