// An Ontario claim posted to a local HTTPS server (a throwaway authority,
// the server on a thread of its own) until its completion is called, against
// a bare QNetworkAccessManager POST of the same body and headers from the
// main thread until its reply has finished. The two alternate, 300 of each
// after a warm-up, both over kept-alive connections. Figures: claim_p50_ms,
// claim_p99_ms, bare_p50_ms, bare_p99_ms and p99_ratio (target at most
// 1.2). No server of the database is needed.

#include "BenchTiming.h"
#include "LocalHttpsServer.h"

#include "insurance/CabMDClaim.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QThread>

#include <benchmark/benchmark.h>

#include <future>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int Posts = 300;
constexpr int WarmUp = 20;

CabMDClaim sampleClaim()
{
    CabMDClaim claim;
    claim.setCareProviderProviderNumber(QStringLiteral("012345"));
    claim.setPatientFirstName(QStringLiteral("Zoë"));
    claim.setPatientLastName(QStringLiteral("Tremblay"));
    claim.setPatientGender(QStringLiteral("female"));
    claim.setPatientDateOfBirth(QDate(1971, 5, 6));
    claim.setPatientHealthCard(QStringLiteral("1234567890"));
    claim.setPatientProvinceCode(QStringLiteral("ON"));
    claim.setServiceDate(QDate(2026, 12, 1));
    claim.addService(CabMDService::newServiceWithCode(QStringLiteral("F004A"), 1));
    claim.addService(CabMDService::newServiceWithCode(QStringLiteral("Z135A"), 2));
    return claim;
}

void OntarioClaimPost(benchmark::State &state)
{
    QThread serverThread;
    serverThread.start();
    std::unique_ptr<LocalHttpsServer> server;
    QObject anchor;
    anchor.moveToThread(&serverThread);
    QMetaObject::invokeMethod(
        &anchor,
        [&server] {
            server = std::make_unique<LocalHttpsServer>();
            server->setReply({201, "{}"});
        },
        Qt::BlockingQueuedConnection);
    const auto stop = [&] {
        QMetaObject::invokeMethod(
            &anchor, [&server] { server.reset(); }, Qt::BlockingQueuedConnection);
        serverThread.quit();
        serverThread.wait();
    };
    if (!server->isReady()) {
        state.SkipWithError("no local HTTPS server (openssl?)");
        stop();
        return;
    }

    CabMDServiceSettings settings;
    settings.baseURL = QUrl(server->baseURL());
    settings.apiKey = QStringLiteral("0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0");
    settings.password = QStringLiteral("Q");
    settings.caCertificates = server->authority();
    const CabMDClaim claim = sampleClaim();
    const QByteArray body = claim.document();

    QNetworkAccessManager bare;
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.addCaCertificates(settings.caCertificates);
    QNetworkRequest request(QUrl(server->baseURL() + QStringLiteral("/test/claims")));
    request.setSslConfiguration(tls);
    request.setRawHeader("Content-Type", "application/xml; charset=utf-8");
    request.setRawHeader("Content-Length", QByteArray::number(body.size()));
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("Authorization",
                         CabMDConnection::authorizationFor(settings.apiKey, settings.password));

    const auto postClaim = [&]() -> std::pair<bool, double> {
        std::promise<bool> done;
        std::future<bool> answered = done.get_future();
        const Clock::time_point began = Clock::now();
        claim.send(settings,
                   [&done](bool success, const std::optional<QStringList> &) { done.set_value(success); });
        const bool success = answered.get();
        return {success, CorvanBench::millisecondsSince(began)};
    };
    const auto postBare = [&]() -> std::pair<bool, double> {
        const Clock::time_point began = Clock::now();
        QNetworkReply *reply = bare.post(request, body);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        if (!reply->isFinished())
            loop.exec();
        const double elapsed = CorvanBench::millisecondsSince(began);
        const bool success = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 201;
        reply->deleteLater();
        return {success, elapsed};
    };

    std::vector<double> claims, bares;
    for (auto _ : state) {
        claims.clear();
        bares.clear();
        for (int i = 0; i < WarmUp + Posts; ++i) {
            const auto [claimDone, claimMs] = postClaim();
            const auto [bareDone, bareMs] = postBare();
            if (!claimDone || !bareDone) {
                state.SkipWithError("a post failed");
                break;
            }
            if (i >= WarmUp) {
                claims.push_back(claimMs);
                bares.push_back(bareMs);
            }
        }
        QCoreApplication::processEvents();
    }
    stop();
    if (claims.empty())
        return;
    state.counters["claim_p50_ms"] = CorvanBench::percentile(claims, 0.5);
    state.counters["claim_p99_ms"] = CorvanBench::percentile(claims, 0.99);
    state.counters["bare_p50_ms"] = CorvanBench::percentile(bares, 0.5);
    state.counters["bare_p99_ms"] = CorvanBench::percentile(bares, 0.99);
    state.counters["p99_ratio"] =
        CorvanBench::percentile(claims, 0.99) / CorvanBench::percentile(bares, 0.99);
}

BENCHMARK(OntarioClaimPost)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
