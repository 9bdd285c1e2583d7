/*
 * Ties the general attachment panel to a quote: the overrides fetch, import and copy attachments
 * for the quote held in m_quote. They dereference it without a check, so they may run only while a
 * quote is set, which hasStoredRecord tells.
 */
#include "quotes/QuoteAttachmentViewController.h"

#include "access/CorvanQueries.h"
#include "media/KRMetablobManager.h"

QuoteAttachmentViewController::QuoteAttachmentViewController(QObject *parent)
    : RecordAttachmentViewController(parent)
{ }

QuoteAttachmentViewController::~QuoteAttachmentViewController() = default;

void QuoteAttachmentViewController::setCurrentQuote(const std::optional<CorvanQuote> &quote)
{
    // Stored before recordChanged, since the overrides read the quote from this member.
    m_quote = quote;
    recordChanged();
}

std::optional<qint32> QuoteAttachmentViewController::recordPatientID() const
{
    return m_quote ? m_quote->patientID : std::nullopt;
}

std::shared_ptr<QDQuery> QuoteAttachmentViewController::makeAttachmentQuery() const
{
    return queriesInstance()->quoteAttachmentWithQuoteID(m_quote->rowID);
}

void QuoteAttachmentViewController::importFiles(const QStringList &paths,
                                                std::function<void(bool, const QString &)> done)
{
    // The callback is captured by value, so it outlives this call if the import finishes later.
    KRMetablobManager::sharedInstance().importAttachmentFiles(
        paths, *m_quote, [done](const MediaImportResult &result) {
            done(result.success, result.sourceFileURL.toLocalFile());
        });
}

void QuoteAttachmentViewController::showFilePicker()
{
    KRMetablobManager::sharedInstance().showFilePickerForImportingAttachmentFiles(*m_quote, {});
}

void QuoteAttachmentViewController::copyMetablobs(const QList<CorvanMetablob> &metablobs)
{
    KRMetablobManager::sharedInstance().copyCorvanMetablobs(metablobs, *m_quote);
}
