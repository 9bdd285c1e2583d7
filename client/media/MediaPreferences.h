#pragma once

#include "ui/SharedHost.h"

#include <QtGlobal>

class QWidget;

class InMemoryMediaPreferences;

// The user's preferences that the media store reads and writes: whether the
// download and PDF questions are still asked, and the size up to which a
// file is imported without asking. They belong to the preferences store of
// the shell, above this folder; the program installs an object that reaches
// it. Until it does (and in tests) an object of this folder keeps them in
// memory with their defaults. Main thread.
class MediaPreferences : public SharedHost<MediaPreferences, InMemoryMediaPreferences>
{
public:
    // The size tolerance when the user has set none: 1.5 MB.
    static constexpr qint64 DefaultFileSizeTolerance = 1572864;

    virtual ~MediaPreferences();

    // "DownloadAlertSuppress": false when unset.
    virtual bool downloadAlertSuppressPreference() const = 0;
    virtual void setDownloadAlertSuppressPreference(bool value) = 0;
    // "PDFtoMediaCheckSuppress": false when unset.
    virtual bool pdfToMediaCheckSuppressPreference() const = 0;
    virtual void setPdfToMediaCheckSuppressPreference(bool value) = 0;
    // "MoveInsurancePrintoutToAttachmentForNewPrintoutAlertSuppress": false
    // when unset.
    virtual bool moveInsurancePrintoutToAttachmentForNewPrintoutAlertSuppressPreference() const = 0;
    virtual void setMoveInsurancePrintoutToAttachmentForNewPrintoutAlertSuppressPreference(bool value) = 0;
    // "MissingDataForHistoryEntryAlertSuppress": false when unset.
    virtual bool missingDataForHistoryEntryAlertSuppressPreference() const = 0;
    virtual void setMissingDataForHistoryEntryAlertSuppressPreference(bool value) = 0;
    // "patientFileSizeTolerance" in bytes; 0 accepts every size.
    virtual qint64 fileSizeImportTolerancePreference() const = 0;
    // The preferences' tolerance slider, shown in the large-file question so
    // that the limit can be changed on the spot; null when there is none.
    // The caller shows it and hands it back by deleting it or not (owned by
    // the preferences side).
    virtual QWidget *fileSizeToleranceView() { return nullptr; }
};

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
    void setFileSizeImportTolerancePreference(qint64 bytes) { m_fileSizeTolerance = bytes; }

private:
    bool m_downloadAlertSuppress = false;
    bool m_pdfToMediaCheckSuppress = false;
    bool m_movePrintoutAlertSuppress = false;
    bool m_missingDataAlertSuppress = false;
    qint64 m_fileSizeTolerance = DefaultFileSizeTolerance;
};
