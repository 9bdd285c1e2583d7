/*
 * Keeps a page and the file written from it in step, and stores empty lists of diagnoses or
 * products as no value.
 */
#include "chart/PageData.h"

#include "chart/HistoryPageFiles.h"

PageData::~PageData()
{
    removePageFile();
}

void PageData::removePageFile()
{
    // An empty URL is not a local file, so nothing is removed when no file was written.
    if (m_pageURL.isLocalFile())
        HistoryPageFiles::remove(m_pageURL.toLocalFile());
}

void PageData::setPage(const std::optional<MediaPDFPage> &page)
{
    m_page = page;
    // Must come before m_pageURL is overwritten, since the old path is known from that URL alone.
    removePageFile();
    const QString path = page ? HistoryPageFiles::write(page->data) : QString();
    m_pageURL = path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path);
    m_transcription = page && !page->text.isEmpty() ? std::optional<QString>(page->text) : std::nullopt;
}

void PageData::setCorvanDiagnoses(const QList<CorvanDiagnosis> &diagnoses)
{
    m_diagnoses = diagnoses.isEmpty() ? std::nullopt : std::optional<QList<CorvanDiagnosis>>(diagnoses);
}

void PageData::setCorvanProducts(const QList<CorvanProduct> &products)
{
    m_products = products.isEmpty() ? std::nullopt : std::optional<QList<CorvanProduct>>(products);
}
