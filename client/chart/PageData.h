#pragma once

#include "media/MediaPDFDocument.h"
#include "records/CorvanDiagnosis.h"
#include "records/CorvanLocation.h"
#include "records/CorvanProduct.h"
#include "records/CorvanStaff.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// One page of a PDF received from the print dialog, with the values proposed
// for the history event it will become. Setting the page writes it as a
// one-page PDF file of its own (HistoryPageFiles: a private folder, removed
// with the record or when a new page replaces it) and proposes its text as
// the transcription.
class PageData
{
public:
    PageData() = default;
    ~PageData();
    PageData(const PageData &) = delete;
    PageData &operator=(const PageData &) = delete;

    const std::optional<MediaPDFPage> &page() const { return m_page; }
    // Stores the page, writes its file (pageURL empty when that fails; the
    // previous page's file is removed) and takes its text as transcription
    // (none for a page without text), replacing what was proposed.
    void setPage(const std::optional<MediaPDFPage> &page);
    const QDateTime &date() const { return m_date; }
    void setDate(const QDateTime &date) { m_date = date; }
    const std::optional<CorvanStaff> &staff() const { return m_staff; }
    void setStaff(const std::optional<CorvanStaff> &staff) { m_staff = staff; }
    const std::optional<CorvanLocation> &location() const { return m_location; }
    void setLocation(const std::optional<CorvanLocation> &location) { m_location = location; }
    const std::optional<QString> &transcription() const { return m_transcription; }
    void setTranscription(const std::optional<QString> &text) { m_transcription = text; }
    // None rather than an empty list.
    const std::optional<QList<CorvanDiagnosis>> &corvanDiagnoses() const { return m_diagnoses; }
    void setCorvanDiagnoses(const QList<CorvanDiagnosis> &diagnoses);
    const std::optional<QList<CorvanProduct>> &corvanProducts() const { return m_products; }
    void setCorvanProducts(const QList<CorvanProduct> &products);
    const QUrl &pageURL() const { return m_pageURL; }
    void setPageURL(const QUrl &url) { m_pageURL = url; }

private:
    void removePageFile();

    std::optional<MediaPDFPage> m_page;
    QDateTime m_date;
    std::optional<CorvanStaff> m_staff;
    std::optional<CorvanLocation> m_location;
    std::optional<QString> m_transcription;
    std::optional<QList<CorvanDiagnosis>> m_diagnoses;
    std::optional<QList<CorvanProduct>> m_products;
    QUrl m_pageURL;
};
