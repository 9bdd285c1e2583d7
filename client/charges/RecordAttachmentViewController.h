#pragma once

#include "records/CorvanMetablob.h"
#include "ui/KRViewController.h"

#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class MetablobBrowserViewController;
class QDQuery;
class QPushButton;

// The documents attached to one stored record that carries charges (a
// ledger transaction, a quote), in a media browser that follows them live,
// and the ways to add more: files chosen in an open panel, files dropped on
// the browser (plain file lists; a folder stands for the files directly
// inside it), and copies of media items already in the record's patient's
// chart. Every write goes through the media store, which names each file
// that failed to upload in an alert of its own. Without a stored record it
// shows nothing and takes nothing. Each kind of record says how its
// attachments are read and written.
class RecordAttachmentViewController : public KRViewController
{
    Q_OBJECT
    Q_PROPERTY(double zoomValue READ zoomValue WRITE setZoomValue)

public:
    explicit RecordAttachmentViewController(QObject *parent = nullptr);
    ~RecordAttachmentViewController() override;

    const std::shared_ptr<QDQuery> &viewQuery() const { return m_viewQuery; }
    MetablobBrowserViewController *browserViewController() const { return m_browser; }

    double zoomValue() const;
    void setZoomValue(double value);

    bool canImportFilesFromFileSystem() const { return hasStoredRecord(); }
    bool hasFiles() const;
    bool hasSelectedFiles() const;
    bool canImportFilesAtPaths(const QStringList &paths) const;
    // Starts the import and answers at once; false when refused.
    bool importFilesAtPaths(const QStringList &paths, bool deleteSourceFilesAfterCompletion);
    // The media store's open panel on the record.
    bool importFilesFromFileSystem();
    void addAttachmentFromFileSystem() { importFilesFromFileSystem(); }
    void addAttachmentFromMediaView();

    void refreshInterface() override;
    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    QPushButton *addFilesButton() const { return m_addFilesButton; }
    QPushButton *addFromChartButton() const { return m_addFromChartButton; }

protected:
    void loadView() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // The record's ways: stored or not, its patient, the live query of its
    // attachments, and the media store's imports, open panel and copies
    // for it. Called only while the record is stored.
    virtual bool hasStoredRecord() const = 0;
    // A record is shown, stored or not: files dropped on one not yet stored
    // are taken and each reported as failed, since nothing can hold them.
    virtual bool hasRecord() const { return hasStoredRecord(); }
    virtual std::optional<qint32> recordPatientID() const = 0;
    virtual std::shared_ptr<QDQuery> makeAttachmentQuery() const = 0;
    virtual void importFiles(const QStringList &paths, std::function<void(bool, const QString &)> done) = 0;
    virtual void showFilePicker() = 0;
    virtual void copyMetablobs(const QList<CorvanMetablob> &metablobs) = 0;
    // A data layer for another server: the record is dropped.
    virtual void forgetRecord() = 0;
    // Follows the current record's attachments (after it changed).
    void recordChanged();

private:
    void updateButtons();

    std::shared_ptr<QDQuery> m_viewQuery;
    QMetaObject::Connection m_queryConnection;
    MetablobBrowserViewController *m_browser = nullptr;
    QPointer<QWidget> m_browserViewSpace;
    QPushButton *m_addFilesButton = nullptr;
    QPushButton *m_addFromChartButton = nullptr;
};
