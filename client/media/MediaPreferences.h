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

// shared() makes its fallback where it is called, so the fallback is whole
// wherever this header is.
#include "media/InMemoryMediaPreferences.h"
