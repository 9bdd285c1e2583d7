#pragma once

#include <QUrl>

#include <optional>

class VCardConversionPanelController;

// What an export tells its caller, always after the sheet has closed. The
// vCard messages must be answered; the CSV ones are optional.
class VCardConversionPanelControllerDelegate
{
public:
    virtual ~VCardConversionPanelControllerDelegate() = default;
    // The vCard export ended without cancel: the destination when the file
    // was written, none when it was not (no card built, or the write failed;
    // the panel has told the user which file and why).
    virtual void
    vCardConversionPanelControllerDidSaveVCardConversionAtURL(VCardConversionPanelController *panel,
                                                              const std::optional<QUrl> &url) = 0;
    // The vCard export was cancelled (the destination, untouched), or the
    // CSV export could not start (none).
    virtual void vCardConversionPanelControllerDidCancelConversionAtURL(VCardConversionPanelController *panel,
                                                                        const std::optional<QUrl> &url) = 0;
    // The CSV file was written: the file actually written.
    virtual void
    vCardConversionPanelControllerDidSaveEmailCSVFileExportAtURL(VCardConversionPanelController *,
                                                                 const QUrl &)
    { }
    // The CSV export was cancelled, stopped or could not be written (the
    // panel has told the user which file and why): the destination passed
    // in.
    virtual void
    vCardConversionPanelControllerDidCancelEmailCSVFileExportAtURL(VCardConversionPanelController *,
                                                                   const QUrl &)
    { }
};
