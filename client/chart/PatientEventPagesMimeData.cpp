/*
 * Adds a file list to the formats of a drag and calls the file maker on the first request for it,
 * keeping the outcome for later requests.
 */
#include "chart/PatientEventPagesMimeData.h"

#include <QUrl>

namespace {

QString uriListType()
{
    return QStringLiteral("text/uri-list");
}

} // namespace

PatientEventPagesMimeData::PatientEventPagesMimeData(FileMaker makeFile)
    : m_makeFile(std::move(makeFile))
{ }

QStringList PatientEventPagesMimeData::formats() const
{
    QStringList types = QMimeData::formats();
    // Once made and failed, nothing is offered any more.
    if (m_makeFile && !(m_requested && !m_file) && !types.contains(uriListType()))
        types.append(uriListType());
    return types;
}

bool PatientEventPagesMimeData::hasFormat(const QString &mimeType) const
{
    return formats().contains(mimeType);
}

QVariant PatientEventPagesMimeData::retrieveData(const QString &mimeType, QMetaType type) const
{
    if (mimeType != uriListType() || !m_makeFile)
        return QMimeData::retrieveData(mimeType, type);
    if (!m_requested) {
        // Set before the call and kept after a failure, so the maker runs at most once.
        m_requested = true;
        m_file = m_makeFile();
    }
    if (!m_file)
        return QVariant();
    // The list format takes percent-encoded URLs, each ended by CR LF.
    return QVariant(QUrl::fromLocalFile(*m_file).toEncoded() + "\r\n");
}
