#pragma once

#include "records/CorvanPatientTransaction.h"
#include "ui/KRViewController.h"

#include <QPointer>
#include <QStringList>

#include <memory>
#include <optional>

class MetablobBrowserViewController;
class QDQuery;
class QPushButton;

// The documents attached to one stored ledger transaction, in a media
// browser that follows them live, and the ways to add more: files chosen in
// an open panel, files dropped on the browser (plain file lists; a folder
// stands for the files directly inside it), and copies of media items
// already in the transaction's patient's chart (new media items sharing
// their blobs, all in one transaction). Every write goes through the media
// store, which names each file that failed to upload in an alert of its
// own. Without a stored transaction it shows nothing and takes nothing.
class TransactionAttachmentViewController : public KRViewController
{
    Q_OBJECT
    Q_PROPERTY(double zoomValue READ zoomValue WRITE setZoomValue)

public:
    explicit TransactionAttachmentViewController(QObject *parent = nullptr);
    ~TransactionAttachmentViewController() override;

    const std::optional<CorvanPatientTransaction> &currentPatientTransaction() const { return m_current; }
    void setCurrentPatientTransaction(const std::optional<CorvanPatientTransaction> &transaction);
    const std::shared_ptr<QDQuery> &viewQuery() const { return m_viewQuery; }
    MetablobBrowserViewController *browserViewController() const { return m_browser; }

    double zoomValue() const;
    void setZoomValue(double value);

    bool canImportFilesFromFileSystem() const;
    bool hasFiles() const;
    bool hasSelectedFiles() const;
    bool canImportFilesAtPaths(const QStringList &paths) const;
    // Starts the import and answers at once; false when refused.
    bool importFilesAtPaths(const QStringList &paths, bool deleteSourceFilesAfterCompletion);
    // The media store's open panel on the transaction.
    bool importFilesFromFileSystem();
    void addAttachmentFromFileSystem();
    void addAttachmentFromMediaView();

    void refreshInterface() override;
    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    QPushButton *addFilesButton() const { return m_addFilesButton; }
    QPushButton *addFromChartButton() const { return m_addFromChartButton; }

protected:
    void loadView() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateButtons();

    std::optional<CorvanPatientTransaction> m_current;
    std::shared_ptr<QDQuery> m_viewQuery;
    QMetaObject::Connection m_queryConnection;
    MetablobBrowserViewController *m_browser = nullptr;
    QPointer<QWidget> m_browserViewSpace;
    QPushButton *m_addFilesButton = nullptr;
    QPushButton *m_addFromChartButton = nullptr;
};
