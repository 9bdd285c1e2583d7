#pragma once

#include "officefiles/OfficeFileMenuItems.h"
#include "officefiles/TemplateDownloadOperation.h"
#include "records/CorvanOfficeFileNode.h"
#include "records/CorvanPracticeData.h"
#include "ui/MobileObject.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMenu>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class Blob;
class FilesNavigationRepresentedObject;
class HTTPBlob;
class KRMetablobManager;
class QDQuery;

// The one template manager of the client. The maker publishes ready-made
// merge templates for nine kinds of document on a template web server,
// described by one property list, "templates.plist". The manager
//
// - fetches that catalogue and keeps one shared copy of it per practice
//   database: a blob in the database's blob store that the practice record
//   points to (templatesPlistBlobID). Every workstation reads the catalogue
//   from that stored copy, never from its own download, and reads the file
//   again on every question, so a newly stored copy counts at once. A
//   download equal to the stored copy only dates the check; a different one
//   is uploaded and replaces it. Only a whole catalogue is stored (a
//   property list whose root holds the list of templates): an error status,
//   a page of the server's own, a cut file or a time-out leave the stored
//   copy as it was. Writes of the practice record are guarded
//   by the row as read, so two workstations that store at once leave one
//   copy (the last written) and never a mixture;
// - decides which catalogue entries this version of the client may download
//   and merge, follows replacement chains and deprecation, and downloads a
//   template into its kind folder of the office file tree (an update
//   replaces the old node only once the new one is imported);
// - finds the "$Templates$" folder and its nine kind folders, and builds the
//   nine template menus of the print buttons and the merge check that every
//   merge of a template runs first.
//
// Catalogue files are documents: they are parsed as property lists and
// merged, never run. Every address in the catalogue is resolved against the
// template server's address and must come out as an http or https address;
// anything else (a local file, another scheme) is refused.
//
// The server's address is the setting "ServerURL" of the organisation
// "Corvan", application "Templates" (defaultTemplateServerURL() otherwise).
//
// The catalogue is fetched at every new connection while this workstation
// has no download of it, when the internet becomes reachable, once a day
// when the last download is a week old or there was none, and on demand
// (refreshTemplatesServerPlistBlob).
//
// Main thread only.
class OfficeFilesTemplatesManager : public MobileObject
{
    Q_OBJECT
    Q_PROPERTY(
        QString practiceDataLastUpdateCheck READ practiceDataLastUpdateCheck NOTIFY practiceDataChanged)
    Q_PROPERTY(bool currentPListNeedsUpdating READ currentPListNeedsUpdating NOTIFY currentPListChanged)
    Q_PROPERTY(bool isProcessing READ isProcessing NOTIFY processingChanged)
    Q_PROPERTY(QString processString READ processString NOTIFY processingChanged)

public:
    // The nine kinds of template, in the order of their folders.
    enum TemplateKind {
        PersonTemplates,
        TransactionTemplates,
        CMS1500Templates,
        InvoiceTemplates,
        LedgerTemplates,
        PriceListTemplates,
        PackageListTemplates,
        AppointmentDaySheetTemplates,
        QuoteTemplates,
    };
    Q_ENUM(TemplateKind)
    static constexpr int TemplateKindCount = 9;

    static inline const QString DeprecatedMarker = QStringLiteral("$deprecated$");
    static inline const QString TemplatesFolderLabel = QStringLiteral("$Templates$");
    static constexpr qint64 DailyRefreshInterval = 604800; // seconds: a week

    // The instance of the program, set up on first use (the application
    // delegate asks for it at the first valid connection) and kept.
    static OfficeFilesTemplatesManager &sharedInstance();
    // The media store that imports downloads and uploads the catalogue;
    // tests pass one of their own (not owned), else the shared one.
    explicit OfficeFilesTemplatesManager(KRMetablobManager *mediaManager = nullptr,
                                         QObject *parent = nullptr);
    ~OfficeFilesTemplatesManager() override;

    // --- Settings ---------------------------------------------------------------

    static QUrl defaultTemplateServerURL();
    QUrl templateServerURL() const { return m_templateServerURL; }
    // Tests point the manager at a server of their own.
    void setTemplateServerURL(const QUrl &url) { m_templateServerURL = url; }
    // The client's short version, against which every version range is
    // checked; the application's version unless set.
    QString clientVersion() const;
    void setClientVersion(const QString &version) { m_clientVersion = version; }

    // --- Queries and folders ---------------------------------------------------

    std::shared_ptr<QDQuery> practiceDataQuery() const { return m_practiceDataQuery; }
    std::shared_ptr<QDQuery> officeFileSystemDirectoryNodesQuery() const
    {
        return m_officeFileSystemDirectoryNodesQuery;
    }
    std::shared_ptr<QDQuery> templateNodeDescendentsQuery() const { return m_templateNodeDescendentsQuery; }
    // Every descendant of the kind folder; null while the folder is missing.
    std::shared_ptr<QDQuery> templateMenuQuery(TemplateKind kind) const { return m_menuQueries[kind]; }

    // The first practice row, or none.
    std::optional<CorvanPracticeData> practiceData() const;
    // "Last Checked: <date>" of the practice record ("Never" without one).
    QString practiceDataLastUpdateCheck() const;

    // The label of the kind folder ("$Person_Templates$", ...).
    static QString labelForTemplateKind(TemplateKind kind);
    // The nine labels in kind order, whether the folders exist or not.
    static const QStringList &templateSubdirectoryOfficeFileNodeLabels();
    std::optional<CorvanOfficeFileNode> templatesDirectoryNode() const;
    std::optional<CorvanOfficeFileNode> templatesDirectoryNode(TemplateKind kind) const;
    std::optional<CorvanOfficeFileNode> personTemplatesDirectoryNode() const
    {
        return templatesDirectoryNode(PersonTemplates);
    }
    std::optional<CorvanOfficeFileNode> transactionTemplatesDirectoryNode() const
    {
        return templatesDirectoryNode(TransactionTemplates);
    }
    std::optional<CorvanOfficeFileNode> cms1500TemplatesDirectoryNode() const
    {
        return templatesDirectoryNode(CMS1500Templates);
    }
    std::optional<CorvanOfficeFileNode> invoiceTemplatesDirectoryNode() const
    {
        return templatesDirectoryNode(InvoiceTemplates);
    }
    std::optional<CorvanOfficeFileNode> ledgerTemplatesDirectoryNode() const
    {
        return templatesDirectoryNode(LedgerTemplates);
    }
    std::optional<CorvanOfficeFileNode> priceListTemplatesDirectoryNode() const
    {
        return templatesDirectoryNode(PriceListTemplates);
    }
    std::optional<CorvanOfficeFileNode> packageListTemplatesDirectoryNode() const
    {
        return templatesDirectoryNode(PackageListTemplates);
    }
    std::optional<CorvanOfficeFileNode> appointmentDaySheetTemplatesDirectoryNode() const
    {
        return templatesDirectoryNode(AppointmentDaySheetTemplates);
    }
    std::optional<CorvanOfficeFileNode> quoteTemplatesDirectoryNode() const
    {
        return templatesDirectoryNode(QuoteTemplates);
    }
    // The kind folders that exist, in kind order, and their labels.
    QList<CorvanOfficeFileNode> systemDirectoryOfficeFileNodes() const;
    QStringList systemDirectoryOfficeFileNodeLabels() const;
    // The kind folder with the label ("$Templates$" is none of them).
    std::optional<CorvanOfficeFileNode> systemDirectoryNodeWithLabel(const QString &label) const;

    // --- The catalogue -----------------------------------------------------------

    // The stored copy's and the download's files while they are cached.
    QUrl currentPListURL() const;
    QUrl downloadedPListURL() const;
    std::shared_ptr<Blob> practiceDataPListBlob() const { return m_practiceDataPListBlob; }
    std::shared_ptr<HTTPBlob> templatesServerPListBlob() const { return m_templatesServerPListBlob; }
    QDateTime dateLastPlistDownload() const { return m_dateLastPlistDownload; }
    bool isUploadingPlist() const { return m_isUploadingPlist; }

    // Read from the stored copy's file, parsed again whenever it changes.
    std::optional<QString> currentPListMaxApplicationVersion() const;
    bool currentPListNeedsUpdating() const;
    // The template dictionaries of the stored copy, in file order, each
    // with its maximum filled in; none without a readable stored copy.
    std::optional<QVariantList> allTemplatesPListMetadata() const;
    // Those without a replacement whose version range admits this client.
    QVariantList downloadableTemplatesPListMetadata() const;
    QUrl templatesPlistFileURLOnRemoteServer() const;
    // Either catalogue blob is transferring.
    bool isProcessing() const;
    // "Files Are Downloading" while processing, else "Last Checked: <date>".
    QString processString() const;

    // The template dictionaries of that file, each with a maximum filled in
    // (the root's default where the template names none or only blanks);
    // none when the URL is empty or the file cannot be read or parsed.
    std::optional<QVariantList> allTemplatesMetadataFromTemplatesPlist(const QUrl &fileURL) const;
    static std::optional<QVariantMap> metadataForTemplateWithUUID(const std::optional<QString> &uuid,
                                                                  const QVariantList &templateMetadata);
    bool isCompatibleTemplateWithMinAppVersion(const std::optional<QString> &minVersion,
                                               const std::optional<QString> &maxVersion) const;
    bool isCompatibleUUID(const std::optional<QString> &uuid, const QVariantList &templateMetadata) const;
    // The end of the template's replacement chain, the deprecation marker,
    // or none.
    std::optional<QString> replacementUUIDForTemplateWithUUID(const std::optional<QString> &uuid,
                                                              const QVariantList &templateMetadata) const;
    bool isCompatibleOfficeFileNode(const CorvanOfficeFileNode &node) const;
    std::optional<QString> replacementUUIDForOfficeFileNode(const CorvanOfficeFileNode &node) const;
    bool hasReplacementTemplateForOfficeFileNode(const CorvanOfficeFileNode &node) const;
    bool isFullyDeprecatedOfficeFileNode(const CorvanOfficeFileNode &node) const;

    // Addresses of a catalogue entry's file and sample, resolved against the
    // template server; empty when missing or when it is no http(s) address.
    QUrl absoluteFileURLForTemplateMetadata(const QVariantMap &metadata) const;
    QUrl absoluteSampleFileURLForTemplateMetadata(const QVariantMap &metadata) const;
    QUrl absoluteURLForTemplateMetadataURLString(const std::optional<QString> &urlString) const;

    // --- Fetch, compare and store ----------------------------------------------

    // Forgets the download and fetches the catalogue again; the stored copy
    // stays until a whole new catalogue replaces it.
    void refreshTemplatesServerPlistBlob();
    void startDownloadingTemplatesPlistIfNeeded();
    void checkDownloadedTemplatesPlist();
    bool flushPracticeDataTemplatesPlist();
    bool startUploadingPracticeDataTemplatesPlist(const QUrl &fileURL);

    // --- Template downloads ------------------------------------------------------

    bool startDownloadingTemplate(const QString &templateUUID);
    bool startDownloadingTemplate(const QString &templateUUID,
                                  const std::optional<CorvanOfficeFileNode> &replaceTemplateAtNode);
    bool startUpdatingTemplateForOfficeFileNode(const CorvanOfficeFileNode &node);
    const QList<std::shared_ptr<TemplateDownloadOperation>> &templateDownloadBlobOperations() const
    {
        return m_templateDownloadBlobOperations;
    }
    void addDownloadOperation(const std::shared_ptr<TemplateDownloadOperation> &operation);
    void removeDownloadOperation(const std::shared_ptr<TemplateDownloadOperation> &operation);
    void removeDownloadOperationWithBlob(const Blob *blob);
    std::shared_ptr<TemplateDownloadOperation> templateDownloadOperationWithBlob(const Blob *blob) const;
    std::shared_ptr<Blob> activeBlobOperationWithUUID(const QString &templateUUID) const;
    QList<QUrl> activeTemplateDownloadURLs() const;
    QStringList activeTemplateDownloadUUIDs() const;
    // The template UUIDs of every node below "$Templates$", in query order.
    QStringList currentOfficeFileNodeUUIDs() const;

    // --- Menus and the merge check -----------------------------------------------

    // The commands of the template menus open the office files screens,
    // which the program installs once they exist: "Edit Template File"
    // shows the folder in the office files navigation, "Download Template
    // File" the template download picker for the folder. Without an
    // installed screen its command (and its separator) is left out.
    using EditTemplateFilesCommand =
        std::function<void(const std::shared_ptr<FilesNavigationRepresentedObject> &)>;
    using DownloadTemplateFilesCommand = std::function<void(const CorvanOfficeFileNode &folder)>;
    // target: the screen (its command runs only while it lives); null
    // removes the command.
    static void setEditTemplateFilesCommand(QObject *target, EditTemplateFilesCommand command);
    static void setDownloadTemplateFilesCommand(QObject *target, DownloadTemplateFilesCommand command);

    // A new menu of the root folder's files and subfolders (at any depth)
    // from the rows, sorted by title as a file browser sorts, files with the
    // target and action, then the folder's commands.
    static std::unique_ptr<QMenu>
    officeFilesMenuForRootNode(const std::optional<CorvanOfficeFileNode> &rootNode,
                               const QList<OfficeFileMenuRow> &templateQueryResults, QObject *target,
                               const OfficeFileMenuAction &action, bool addDownloadTemplateMenuItem);
    // Gives every item of the menu, at any depth, that stands for a node
    // with a media item the target and action.
    static void forItemsWithOfficeFileNodeNodeMetablobFileObjectsSetTarget(QObject *target,
                                                                           const OfficeFileMenuAction &action,
                                                                           QMenu *inMenu);
    // A newly built menu of the kind's folder on every call.
    std::unique_ptr<QMenu> templateMenu(TemplateKind kind) const;
    std::unique_ptr<QMenu> personTemplateMenu() const { return templateMenu(PersonTemplates); }
    std::unique_ptr<QMenu> transactionTemplateMenu() const { return templateMenu(TransactionTemplates); }
    std::unique_ptr<QMenu> invoiceTemplateMenu() const { return templateMenu(InvoiceTemplates); }
    std::unique_ptr<QMenu> cms1500TemplateMenu() const { return templateMenu(CMS1500Templates); }
    std::unique_ptr<QMenu> ledgerTemplateMenu() const { return templateMenu(LedgerTemplates); }
    std::unique_ptr<QMenu> priceListTemplateMenu() const { return templateMenu(PriceListTemplates); }
    std::unique_ptr<QMenu> packageListTemplateMenu() const { return templateMenu(PackageListTemplates); }
    std::unique_ptr<QMenu> appointmentDaySheetTemplateMenu() const
    {
        return templateMenu(AppointmentDaySheetTemplates);
    }
    std::unique_ptr<QMenu> quoteTemplateMenu() const { return templateMenu(QuoteTemplates); }
    // One download command per kind folder (empty while no download screen
    // is installed).
    std::unique_ptr<QMenu> downloadAnyTemplateMenu() const;

    // Whether the node's template may be merged now; with alerts it says
    // why not, and offers a catalogue refresh or a template update.
    bool canMergeOfficeFileNode(const std::optional<CorvanOfficeFileNode> &node, bool showAlerts);

    // --- Connection ---------------------------------------------------------------

    void resetActiveQueries() override;
    void abortActiveQueries() override;
    void resetActiveBlobs() override;
    void abortActiveBlobs() override;
    void initializeQueries();
    void setInternetIsReachable(bool value) override;
    void setCurrentLanguageCode(const QString &languageCode) override;
    void queryDidUpdate(const std::shared_ptr<QDQuery> &query);
    void blobDidUpdate(const std::shared_ptr<Blob> &blob, const QVariant &userInfo) override;
    // The login manager's midnight timer saw a new day (fired at that time).
    void setDailyTimerInfo(const QDateTime &timerFireDate);

signals:
    void practiceDataChanged();
    void currentPListChanged();
    void downloadedPListChanged();
    void processingChanged();
    void systemDirectoryNodesChanged();
    void templateDownloadBlobOperationsChanged();
    void templateNodeDescendentsChanged();
    // The kind's menu would be built differently now.
    void templateMenuChanged(OfficeFilesTemplatesManager::TemplateKind kind);
    void downloadAnyTemplateMenuChanged();
    // What the download picker's rows fetch their samples with changed: the
    // internet became reachable or not, or a new blob manager arrived.
    void sampleFetchingChanged();

private:
    static std::unique_ptr<QMenu> officeFilesMenu(const std::optional<CorvanOfficeFileNode> &rootNode,
                                                  const QList<OfficeFileMenuRow> &templateQueryResults,
                                                  QObject *target, const OfficeFileMenuAction &action,
                                                  bool addEditTemplateMenuItem,
                                                  bool addDownloadTemplateMenuItem);
    void setPracticeDataPListBlob(std::shared_ptr<Blob> blob);
    void setTemplatesServerPListBlob(std::shared_ptr<HTTPBlob> blob);
    void practiceDataQueryDidUpdate();
    void systemDirectoryNodesDidUpdate();
    void renewPracticeDataPListBlob();
    void takeOverTemplateDownloads();
    void finishTemplateDownload(const std::shared_ptr<Blob> &blob);
    void
    setTemplateDownloadBlobOperations(const QList<std::shared_ptr<TemplateDownloadOperation>> &operations);
    void writeLastCheck(const CorvanPracticeData &fetched, const char *failureMessage);
    // "Last Checked: <date>" of the practice record, with the text given
    // standing for the date while there was no check.
    QString lastCheckText(const QString &withoutCheck) const;
    // The reference, percent-encoded as written, against the server; empty
    // unless it comes out as a web address.
    QUrl resolvedTemplateServerURL(const QString &reference) const;
    static std::optional<QVariantMap> readPlistRoot(const QUrl &fileURL, QString *error);
    // The file's root and its templates (each with its maximum filled in),
    // parsed once while the file stays the same (path, size and time of
    // change): the menus and every row's badge ask several times per
    // template, and a parse per question made them wait on the disk.
    struct ParsedCatalogue
    {
        QString path;
        qint64 size = -1;
        QDateTime modified;
        std::optional<QVariantMap> root;
        std::optional<QVariantList> templates;
        // Each UUID's first entry, as a scan of the templates finds it: the
        // badges and menus look templates up by their ID many times over.
        QHash<QString, QVariantMap> templateByUUID;
        QString error;
    };
    // A template's entry by its UUID, and whether the catalogue it comes
    // from is too old for this version (asked once per question, not once
    // per step of a replacement chain).
    using TemplateLookup = std::function<std::optional<QVariantMap>(const QString &)>;
    bool isCompatibleUUID(const std::optional<QString> &uuid, const TemplateLookup &lookup,
                          bool catalogueNeedsUpdating) const;
    std::optional<QString> replacementUUIDForTemplateWithUUID(const std::optional<QString> &uuid,
                                                              const TemplateLookup &lookup,
                                                              bool catalogueNeedsUpdating) const;
    static TemplateLookup lookupIn(const QVariantList &templateMetadata);
    static TemplateLookup lookupIn(const ParsedCatalogue &parsed);
    // The stored copy's lookup and whether it is too old, from one look at
    // the stored copy: each such look asks the disk whether the file is there.
    struct CatalogueView
    {
        TemplateLookup lookup;
        bool needsUpdating = true;
    };
    CatalogueView currentView() const;
    ParsedCatalogue parsedCatalogue(const QUrl &fileURL) const;
    // The stored copy's, kept until the stored copy changes (a new blob, or
    // the blob loaded again), so that its many readers do not even look at
    // the file.
    ParsedCatalogue currentCatalogue() const;
    void forgetCurrentCatalogue();
    std::optional<QString> replacementUUIDForTemplateUUID(const std::optional<QString> &uuid) const;

    KRMetablobManager *m_mediaManager = nullptr;
    // Badges may be drawn off the main thread.
    mutable QMutex m_parsedCatalogueLock;
    mutable ParsedCatalogue m_parsedCatalogue;
    mutable std::optional<ParsedCatalogue> m_currentCatalogue;
    QUrl m_templateServerURL;
    std::optional<QString> m_clientVersion;
    std::shared_ptr<QDQuery> m_practiceDataQuery;
    std::shared_ptr<QDQuery> m_officeFileSystemDirectoryNodesQuery;
    std::shared_ptr<QDQuery> m_templateNodeDescendentsQuery;
    std::array<std::shared_ptr<QDQuery>, TemplateKindCount> m_menuQueries;
    std::shared_ptr<Blob> m_practiceDataPListBlob;
    std::shared_ptr<HTTPBlob> m_templatesServerPListBlob;
    QDateTime m_dateLastPlistDownload;
    QDateTime m_dailyTimerInfo;
    QList<std::shared_ptr<TemplateDownloadOperation>> m_templateDownloadBlobOperations;
    bool m_isUploadingPlist = false;
    // This workstation has stored the current download in the database.
    bool m_storedServerDownload = false;
};
