/*
 * Holds the media preferences in plain members, so they last as long as the object and each
 * instance has its own. A setter's value is what the matching getter returns next; nothing is
 * written to disk.
 */
#pragma once

#include "media/MediaPreferences.h"

#include <QtGlobal>

// The preferences kept in memory, starting from their defaults.
class InMemoryMediaPreferences : public MediaPreferences
{
public:
    bool downloadAlertSuppressPreference() const override { return m_downloadAlertSuppress; }
    void setDownloadAlertSuppressPreference(bool value) override { m_downloadAlertSuppress = value; }
    bool pdfToMediaCheckSuppressPreference() const override { return m_pdfToMediaCheckSuppress; }
    void setPdfToMediaCheckSuppressPreference(bool value) override { m_pdfToMediaCheckSuppress = value; }
    bool moveInsurancePrintoutToAttachmentForNewPrintoutAlertSuppressPreference() const override
    {
        return m_movePrintoutAlertSuppress;
    }
    void setMoveInsurancePrintoutToAttachmentForNewPrintoutAlertSuppressPreference(bool value) override
    {
        m_movePrintoutAlertSuppress = value;
    }
    bool missingDataForHistoryEntryAlertSuppressPreference() const override
    {
        return m_missingDataAlertSuppress;
    }
    void setMissingDataForHistoryEntryAlertSuppressPreference(bool value) override
    {
        m_missingDataAlertSuppress = value;
    }
    qint64 fileSizeImportTolerancePreference() const override { return m_fileSizeTolerance; }
    // Unlike the other setters this one is not marked as an override; the number of bytes is kept
    // as given.
    void setFileSizeImportTolerancePreference(qint64 bytes) { m_fileSizeTolerance = bytes; }

private:
    // False lets an alert appear: KRBlobManager asks before a download as long as the download
    // flag is false.
    bool m_downloadAlertSuppress = false;
    bool m_pdfToMediaCheckSuppress = false;
    bool m_movePrintoutAlertSuppress = false;
    bool m_missingDataAlertSuppress = false;
    qint64 m_fileSizeTolerance = DefaultFileSizeTolerance;
};
