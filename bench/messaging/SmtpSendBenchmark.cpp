// Messages to a local SMTP server with STARTTLS and a login (the tests'
// aiosmtpd stand-in): a run of 100 over one transport, whose connection is
// logged in once, against 100 that each open their own, in the same run.
// The ratio is the run's cost per message over a lone message's.

#include "LocalSmtpServer.h"

#include "platform/SmtpMailTransport.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

constexpr int Messages = 100;

MailMessage message(int i)
{
    MailMessage made;
    made.fromAddress = QStringLiteral("desk@clinic.example");
    made.toAddress = QStringLiteral("patient%1@patients.example").arg(i);
    made.subject = QStringLiteral("Newsletter");
    made.text = QStringLiteral("The office is closed on Monday.\n").repeated(20);
    return made;
}

void runOverOneConnection(benchmark::State &state)
{
    for (auto _ : state) {
        SmtpMailTransport transport(LocalSmtpServer::settings());
        for (int i = 0; i < Messages; ++i)
            if (!transport.send(message(i)).sent())
                state.SkipWithError("a message was refused");
        state.counters["connections"] = double(transport.connectionsOpened());
    }
    state.SetItemsProcessed(state.iterations() * Messages);
}

void runWithAConnectionEach(benchmark::State &state)
{
    for (auto _ : state) {
        for (int i = 0; i < Messages; ++i) {
            SmtpMailTransport transport(LocalSmtpServer::settings());
            if (!transport.send(message(i)).sent())
                state.SkipWithError("a message was refused");
        }
    }
    state.SetItemsProcessed(state.iterations() * Messages);
}

} // namespace

BENCHMARK(runOverOneConnection)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(runWithAConnectionEach)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (!LocalSmtpServer::server().isRunning()) {
        std::fprintf(stderr, "the local SMTP server did not start\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
