// The print-to-chart sheet (PDFServicesImportPanelController) given a printed
// 100-page PDF: from handing it the file until it is ready to accept (the
// document open, every page written as a one-page file of its own with its
// text as the proposed transcription, the first page drawn), against
// `qpdf --split-pages` and `pdftotext` on the same file, one after the other
// (the baseline), in the same run.
//
// Counters: ratio (ours / baseline, goal <= 3), baseline_ms, ours_ms.

#include "MediaBench.h"
#include "mediaimport/PDFServicesImportPanelController.h"
#include "mediaimport/PDFServicesView.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>

#include <benchmark/benchmark.h>

namespace {

using CorvanBench::median;

const int Pages = 100;

double splitAndTextMs(const QString &pdf)
{
    QTemporaryDir out;
    QElapsedTimer clock;
    clock.start();
    const bool ok =
        CorvanBench::runTool(QStringLiteral("qpdf"),
                             {QStringLiteral("--split-pages"), pdf, out.filePath(QStringLiteral("page.pdf"))})
        && CorvanBench::runTool(QStringLiteral("pdftotext"), {pdf, out.filePath(QStringLiteral("text.txt"))});
    return ok ? double(clock.nsecsElapsed()) / 1e6 : -1;
}

void SheetReadyToAccept(benchmark::State &state)
{
    const QString pdf = CorvanBench::typedReportPDF(
        QStringLiteral("printout.pdf"), Pages, QStringLiteral("Referral letter, page %1"),
        QStringLiteral("Line %1 of page %2: the patient is referred for an assessment of the lower left "
                       "molar; the radiographs are attached."));
    auto *sheet = create<PDFServicesImportPanelController>();
    sheet->setUp();
    std::vector<double> baseline, ours;
    int iteration = 0;
    for (auto _ : state) {
        const bool baselineFirst = iteration++ % 2 == 0;
        const auto measureBaseline = [&] {
            const double ms = splitAndTextMs(pdf);
            if (ms < 0)
                state.SkipWithError("a PDF tool failed");
            baseline.push_back(ms);
        };
        if (baselineFirst)
            measureBaseline();
        QElapsedTimer clock;
        clock.start();
        sheet->setFileURL(QUrl::fromLocalFile(pdf));
        // The first page drawn, as the sheet shows it.
        sheet->pdfView()->grab();
        const double elapsed = clock.nsecsElapsed() / 1e6;
        if (sheet->pageDataArray().size() != size_t(Pages)
            || sheet->pageDataArray().back()->pageURL().isEmpty())
            state.SkipWithError("the sheet did not make every page");
        ours.push_back(elapsed);
        state.SetIterationTime(elapsed / 1000);
        sheet->resetPanel();
        if (!baselineFirst)
            measureBaseline();
    }
    delete sheet;
    state.counters["baseline_ms"] = median(baseline);
    state.counters["ours_ms"] = median(ours);
    state.counters["ratio"] = median(ours) / median(baseline);
}

BENCHMARK(SheetReadyToAccept)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
