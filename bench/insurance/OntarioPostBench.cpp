// An Ontario claim posted to a local HTTPS server (a throwaway authority,
// the server on a thread of its own) until its completion is called, against
// a bare QNetworkAccessManager POST of the same body and headers from the
// main thread until its reply's finished signal is handled. Both go to the
// one server over kept-alive connections of their own manager. The two are
// interleaved in one run, in pairs whose order alternates, so load falls on
// both alike; 3,000 of each are timed after a warm-up of 100 pairs (a p99
// is then the 30th slowest). Figures: claim_p50_ms, claim_p99_ms,
// bare_p50_ms, bare_p99_ms, p99_ratio (target at most 1.2) and p50_ratio,
// and the processor time of the whole process per post (claim_cpu_us,
// bare_cpu_us: the server's share is the same in both), which load does not
// inflate. No server of the database is needed.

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

#include <memory>
#include <semaphore>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int Posts = 3000;
constexpr int WarmUp = 100;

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

// One timed post: whether it got its 201, its wall time and the process's
// processor time meanwhile.
struct Post
{
    bool success = false;
    double milliseconds = 0;
    double processMilliseconds = 0;
};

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

    // Each clock stops where the outcome reaches the caller's code: in the
    // completion (on the client's thread), in the finished slot.
    const auto postClaim = [&]() -> Post {
        std::binary_semaphore answered(0);
        Post post;
        const double cpuBefore = CorvanBench::processMilliseconds();
        const Clock::time_point began = Clock::now();
        claim.send(settings, [&](bool success, const std::optional<QStringList> &) {
            post.milliseconds = CorvanBench::millisecondsSince(began);
            post.processMilliseconds = CorvanBench::processMilliseconds() - cpuBefore;
            post.success = success;
            answered.release();
        });
        answered.acquire();
        return post;
    };
    const auto postBare = [&]() -> Post {
        Post post;
        QEventLoop loop;
        const double cpuBefore = CorvanBench::processMilliseconds();
        const Clock::time_point began = Clock::now();
        QNetworkReply *reply = bare.post(request, body);
        QObject::connect(reply, &QNetworkReply::finished, &loop, [&] {
            post.milliseconds = CorvanBench::millisecondsSince(began);
            post.processMilliseconds = CorvanBench::processMilliseconds() - cpuBefore;
            post.success = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 201;
            loop.quit();
        });
        loop.exec();
        reply->deleteLater();
        return post;
    };

    std::vector<double> claims, bares;
    double claimCpu = 0, bareCpu = 0;
    for (auto _ : state) {
        claims.clear();
        bares.clear();
        claimCpu = bareCpu = 0;
        for (int i = 0; i < WarmUp + Posts; ++i) {
            Post claimPost, barePost;
            if (i % 2 == 0) {
                claimPost = postClaim();
                barePost = postBare();
            } else {
                barePost = postBare();
                claimPost = postClaim();
            }
            if (!claimPost.success || !barePost.success) {
                state.SkipWithError("a post failed");
                break;
            }
            if (i >= WarmUp) {
                claims.push_back(claimPost.milliseconds);
                bares.push_back(barePost.milliseconds);
                claimCpu += claimPost.processMilliseconds;
                bareCpu += barePost.processMilliseconds;
            }
            // The replies handed back for deletion go now, not all at the end.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    stop();
    if (claims.size() != size_t(Posts))
        return;
    const double claimP99 = CorvanBench::percentile(claims, 0.99);
    const double bareP99 = CorvanBench::percentile(bares, 0.99);
    state.counters["claim_p50_ms"] = CorvanBench::percentile(claims, 0.5);
    state.counters["claim_p99_ms"] = claimP99;
    state.counters["bare_p50_ms"] = CorvanBench::percentile(bares, 0.5);
    state.counters["bare_p99_ms"] = bareP99;
    state.counters["p99_ratio"] = claimP99 / bareP99;
    state.counters["p50_ratio"] = CorvanBench::percentile(claims, 0.5) / CorvanBench::percentile(bares, 0.5);
    state.counters["claim_cpu_us"] = claimCpu * 1000 / Posts;
    state.counters["bare_cpu_us"] = bareCpu * 1000 / Posts;
}

BENCHMARK(OntarioClaimPost)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
