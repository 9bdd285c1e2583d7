/*
 * Keeps the template catalogue stored with the practice data in step with the one on the template
 * server, and answers from the stored copy which templates fit this client version and what
 * replaces the others. The practice data query leads to the stored blob, the server address to a
 * second, downloaded blob; when either arrives, checkDownloadedTemplatesPlist compares the two and
 * uploads the download if it may replace the stored copy. Compatibility questions read the stored
 * copy through a cache guarded by a lock, which has to be dropped whenever the stored blob changes
 * or finishes loading. A second set of queries follows the system folders and, once these are
 * known, the contents of each, and reports changes through signals. Queries start when the data
 * layer arrives and blobs when the blob manager does, so much of the code accepts that the other
 * half is still absent.
 */
#include "officefiles/OfficeFilesTemplatesManager.h"

#include "access/CorvanOfficeFileNodeResult.h"
#include "access/CorvanPracticeDataResult.h"
#include "access/CorvanQueries.h"
#include "blobs/Blob.h"
#include "blobs/BlobManager.h"
#include "blobs/HTTPBlob.h"
#include "database/QDQuery.h"
#include "media/KRBlobManager.h"
#include "media/KRMetablobManager.h"
#include "officefiles/TemplateCatalogueKeys.h"
#include "support/PlaceholderFormatter.h"
#include "support/PropertyList.h"
#include "support/QDError.h"
#include "support/VersionComparison.h"
#include "text/LocalizedStrings.h"
#include "uistrings/CorvanQueryAdditions.h"
#include "uistrings/KRDataToString.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSettings>

namespace {

const QString ServerURLSettingKey = QStringLiteral("ServerURL");

// Absent and empty text count alike, so a catalogue entry with an empty replacement field counts
// as not replaced.
bool hasText(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

} // namespace

// --- Creation -------------------------------------------------------------------

OfficeFilesTemplatesManager &OfficeFilesTemplatesManager::sharedInstance()
{
    static OfficeFilesTemplatesManager *shared = create<OfficeFilesTemplatesManager>();
    return *shared;
}

// A null media manager means the shared one, so m_mediaManager can be used without a check from
// here on.
OfficeFilesTemplatesManager::OfficeFilesTemplatesManager(KRMetablobManager *mediaManager, QObject *parent)
    : MobileObject(parent)
    , m_mediaManager(mediaManager ? mediaManager : &KRMetablobManager::sharedInstance())
{
    // Organization and application are spelled out, so the same settings are read whatever name
    // the running program has.
    const QSettings settings(QStringLiteral("Corvan"), QStringLiteral("Templates"));
    // The default applies when the key is missing. A key stored with empty text wins over it and
    // gives an empty address, with which no catalogue is fetched.
    m_templateServerURL =
        QUrl(settings.value(ServerURLSettingKey, defaultTemplateServerURL().toString()).toString());
}

OfficeFilesTemplatesManager::~OfficeFilesTemplatesManager()
{
    // The blobs are held by shared pointers and may outlive the manager, so it takes itself off as
    // their listener before it goes.
    for (const std::shared_ptr<Blob> &blob :
         {m_practiceDataPListBlob, std::shared_ptr<Blob>(m_templatesServerPListBlob)})
        if (blob)
            blob->setListener(nullptr);
    // Running template downloads are detached in the same way; an operation may have no blob yet.
    for (const std::shared_ptr<TemplateDownloadOperation> &operation :
         std::as_const(m_templateDownloadBlobOperations))
        if (operation->blob)
            operation->blob->setListener(nullptr);
}

QUrl OfficeFilesTemplatesManager::defaultTemplateServerURL()
{
    // Only the program itself reaches the maker's server unless configured:
    // tests and tools name a server of their own, or none.
    if (QCoreApplication::applicationName() != QLatin1String("Corvan"))
        return QUrl();
    return QUrl(QStringLiteral("https://templates.corvan.com/"));
}

QString OfficeFilesTemplatesManager::clientVersion() const
{
    // A version set on the manager goes before the application's own, and every version comparison
    // in this class goes through here.
    return m_clientVersion.value_or(QCoreApplication::applicationVersion());
}

// --- Queries and folders ----------------------------------------------------------

std::optional<CorvanPracticeData> OfficeFilesTemplatesManager::practiceData() const
{
    // There is no query before the first connection and no result until it has answered; both come
    // out as no practice data.
    const std::optional<QDResultList> results =
        m_practiceDataQuery ? m_practiceDataQuery->results() : std::nullopt;
    if (!results || results->isEmpty())
        return std::nullopt;
    // The first row alone is read. A row of another type, or one without a record, counts as no
    // practice data as well.
    const auto *row = dynamic_cast<const CorvanPracticeDataResult *>(results->first().get());
    return row && row->practiceData() ? std::optional(*row->practiceData()) : std::nullopt;
}

QString OfficeFilesTemplatesManager::practiceDataLastUpdateCheck() const
{
    return lastCheckText(LocalizedStrings::sharedInstance()->never());
}

// The caller's word stands in both when the practice data is not there and when it holds no check
// date. The two callers differ in that word: "never" for the plain date line, "unknown" for the
// process line.
QString OfficeFilesTemplatesManager::lastCheckText(const QString &withoutCheck) const
{
    const std::optional<CorvanPracticeData> practice = practiceData();
    const QString date = practice && practice->templatePlistLastCheck
                             ? KRDataToString::mediumStyleDateAndTimeStringForDate(
                                 practice->templatePlistLastCheck->toLocalDateTime(), currentLanguageCode())
                             : withoutCheck;
    return PlaceholderFormatter::format(LocalizedStrings::sharedInstance()->dateLastChecked(), {date});
}

QString OfficeFilesTemplatesManager::labelForTemplateKind(TemplateKind kind)
{
    // The kind's number is the index into the label list; value() gives an empty label for a
    // number outside it instead of failing.
    return templateSubdirectoryOfficeFileNodeLabels().value(kind);
}

const QStringList &OfficeFilesTemplatesManager::templateSubdirectoryOfficeFileNodeLabels()
{
    // The order has to follow the TemplateKind values: the first label belongs to kind 0, the
    // fourth to kind 3. A label put in the middle would shift the folders of all later kinds. The
    // texts are compared with the labels in the database, so they are not for translation.
    static const QStringList labels {
        QStringLiteral("$Person_Templates$"),       QStringLiteral("$Transaction_Templates$"),
        QStringLiteral("$CMS_1500_Templates$"),     QStringLiteral("$Invoice_Templates$"),
        QStringLiteral("$Ledger_Templates$"),       QStringLiteral("$Price_List_Templates$"),
        QStringLiteral("$Package_List_Templates$"), QStringLiteral("$Appointment_Day_Sheet_Templates$"),
        QStringLiteral("$Quote_Templates$"),
    };
    return labels;
}

namespace {

// The system folders as the live list holds them; until it has answered
// (just after the connection came) they are read at once, so that a
// template asked for meanwhile is not refused for want of its folder.
QDResultList systemFolderRows(const std::shared_ptr<QDQuery> &query)
{
    // Without a connection there is no query, and the callers then find no folder.
    if (!query)
        return {};
    if (std::optional<QDResultList> results = query->results())
        return *results;
    // A direct read that fails gives an empty list, so callers see the same as with no system
    // folders; the error goes no further.
    QDError error;
    return query->executeWithAvailableSessionUsingError(&error).value_or(QDResultList());
}

std::optional<CorvanOfficeFileNode> systemFolderWithLabel(const QDResultList &rows, const QString &label)
{
    // The first row with the label wins, and the caller gets a copy of its node that stays valid
    // when the query's rows change.
    for (const std::shared_ptr<QDResult> &result : rows) {
        const auto *row = dynamic_cast<const CorvanOfficeFileNodeResult *>(result.get());
        if (row && row->officeFileNode() && row->officeFileNode()->label == label)
            return *row->officeFileNode();
    }
    return std::nullopt;
}

} // namespace

std::optional<CorvanOfficeFileNode> OfficeFilesTemplatesManager::templatesDirectoryNode() const
{
    return systemFolderWithLabel(systemFolderRows(m_officeFileSystemDirectoryNodesQuery),
                                 TemplatesFolderLabel);
}

std::optional<CorvanOfficeFileNode>
OfficeFilesTemplatesManager::templatesDirectoryNode(TemplateKind kind) const
{
    return systemFolderWithLabel(systemFolderRows(m_officeFileSystemDirectoryNodesQuery),
                                 labelForTemplateKind(kind));
}

QList<CorvanOfficeFileNode> OfficeFilesTemplatesManager::systemDirectoryOfficeFileNodes() const
{
    // The rows are fetched once for all kinds; before the live query has answered, a fetch for
    // each kind would run the query again each time.
    const QDResultList rows = systemFolderRows(m_officeFileSystemDirectoryNodesQuery);
    QList<CorvanOfficeFileNode> nodes;
    // The result follows the order of the kinds, and missing folders leave no gap: without the
    // folder of kind 1, the folder of kind 2 stands at index 1. An index in this list is therefore
    // not a kind.
    for (int kind = 0; kind < TemplateKindCount; ++kind)
        if (const std::optional<CorvanOfficeFileNode> node =
                systemFolderWithLabel(rows, labelForTemplateKind(TemplateKind(kind))))
            nodes.append(*node);
    return nodes;
}

QStringList OfficeFilesTemplatesManager::systemDirectoryOfficeFileNodeLabels() const
{
    QStringList labels;
    for (const CorvanOfficeFileNode &node : systemDirectoryOfficeFileNodes())
        labels.append(node.label.value_or(QString()));
    return labels;
}

std::optional<CorvanOfficeFileNode>
OfficeFilesTemplatesManager::systemDirectoryNodeWithLabel(const QString &label) const
{
    // Searches the folders of the template kinds alone, and those afresh at each call.
    for (const CorvanOfficeFileNode &node : systemDirectoryOfficeFileNodes())
        if (node.label == label)
            return node;
    qWarning("Corvan Developer Alert: Could not find the system directory node with label %s",
             qPrintable(label));
    return std::nullopt;
}

// --- The catalogue ----------------------------------------------------------------

QUrl OfficeFilesTemplatesManager::currentPListURL() const
{
    // Until the stored copy is wholly loaded the address is empty, which the callers read as "no
    // catalogue yet" and not as an error.
    if (!m_practiceDataPListBlob || m_practiceDataPListBlob->status() != BlobStatusLoaded)
        return QUrl();
    return m_practiceDataPListBlob->cachedURL();
}

QUrl OfficeFilesTemplatesManager::downloadedPListURL() const
{
    // No status is asked here: a download without a cached file has an empty address, and the
    // callers test for that.
    return m_templatesServerPListBlob ? m_templatesServerPListBlob->cachedURL() : QUrl();
}

// Reads a property list and returns its root if that is a dictionary. On failure the reason goes
// into error, which must not be null; on success error keeps what it held before.
std::optional<QVariantMap> OfficeFilesTemplatesManager::readPlistRoot(const QUrl &fileURL, QString *error)
{
    QFile file(fileURL.toLocalFile());
    if (!fileURL.isLocalFile() || !file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return std::nullopt;
    }
    QDError parseError;
    const QVariant root = PropertyList::parse(file.readAll(), &parseError);
    // An invalid value means the parser failed and its own description is passed on; a valid value
    // of another type, such as a list, parsed well but cannot be a catalogue.
    if (root.metaType() != QMetaType::fromType<QVariantMap>()) {
        *error = root.isValid() ? QStringLiteral("the root is no dictionary") : parseError.description();
        return std::nullopt;
    }
    return root.toMap();
}

// Returns the parsed catalogue from a cache of one file, recognized by path, size and modification
// time. Reading a different file replaces the entry, so taking turns between two files parses each
// time.
OfficeFilesTemplatesManager::ParsedCatalogue
OfficeFilesTemplatesManager::parsedCatalogue(const QUrl &fileURL) const
{
    const QFileInfo info(fileURL.toLocalFile());
    const QString path = info.absoluteFilePath();
    // A missing file gets size -1, which the test below refuses, so it cannot match a cached
    // entry.
    const qint64 size = info.exists() ? info.size() : -1;
    const QDateTime modified = info.exists() ? info.lastModified() : QDateTime();
    // The lock is held through the parsing as well, so a second thread asking for the same file
    // waits and then finds the result instead of parsing it again.
    const QMutexLocker locker(&m_parsedCatalogueLock);
    ParsedCatalogue &parsed = m_parsedCatalogue;
    if (size >= 0 && parsed.size == size && parsed.path == path && parsed.modified == modified)
        return parsed;
    // The old entry is emptied before the read, so a read that fails leaves nothing of the
    // previous catalogue behind.
    parsed = ParsedCatalogue();
    parsed.root = readPlistRoot(fileURL, &parsed.error);
    if (!parsed.root)
        return parsed; // kept only while the file is readable
    // The identifying values are filled in after a successful read alone; after a failed one the
    // next call tries the file again.
    parsed.path = path;
    parsed.size = size;
    parsed.modified = modified;
    const std::optional<QString> defaultMaximum =
        TemplateCatalogue::text(*parsed.root, TemplateCatalogue::DefaultMaxKey);
    QVariantList templates;
    for (const QVariant &entry : parsed.root->value(TemplateCatalogue::TemplatesKey).toList()) {
        if (entry.metaType() != QMetaType::fromType<QVariantMap>())
            continue;
        QVariantMap metadata = entry.toMap();
        const std::optional<QString> maximum = TemplateCatalogue::text(metadata, TemplateCatalogue::MaxKey);
        // An entry without a maximum version, or with a blank one, takes the catalogue's default:
        // with a default of 9.5, an entry without maximum runs up to 9.5, while one that says 8.0
        // keeps 8.0. If there is no default either, a missing maximum stays missing and the
        // compatibility check refuses the template.
        if ((!maximum || maximum->trimmed().isEmpty()) && defaultMaximum)
            metadata.insert(TemplateCatalogue::MaxKey, *defaultMaximum);
        // The first entry of a UUID goes into the index, in agreement with the first match that
        // metadataForTemplateWithUUID returns from a list. Later entries stay in the list of
        // templates.
        if (const std::optional<QString> uuid = TemplateCatalogue::text(metadata, TemplateCatalogue::UUIDKey))
            if (!parsed.templateByUUID.contains(*uuid))
                parsed.templateByUUID.insert(*uuid, metadata);
        templates.append(metadata);
    }
    parsed.templates = templates;
    return parsed;
}

// Returns the stored catalogue without touching the file again once it is parsed. It has a place
// of its own beside the cache of parsedCatalogue, so parsing another file does not push it out.
OfficeFilesTemplatesManager::ParsedCatalogue OfficeFilesTemplatesManager::currentCatalogue() const
{
    const QUrl url = currentPListURL();
    if (url.isEmpty())
        return {};
    const QString path = QFileInfo(url.toLocalFile()).absoluteFilePath();
    {
        const QMutexLocker locker(&m_parsedCatalogueLock);
        // The path alone is compared, so new content under the same path goes unnoticed until
        // forgetCurrentCatalogue is called.
        if (m_currentCatalogue && m_currentCatalogue->path == path)
            return *m_currentCatalogue;
    }
    // The lock above ended with its block, because parsedCatalogue takes the same one. A catalogue
    // that could not be read is returned with its error but not kept, so the next call tries
    // again.
    const ParsedCatalogue parsed = parsedCatalogue(url);
    if (parsed.root) {
        const QMutexLocker locker(&m_parsedCatalogueLock);
        m_currentCatalogue = parsed;
    }
    return parsed;
}

void OfficeFilesTemplatesManager::forgetCurrentCatalogue()
{
    const QMutexLocker locker(&m_parsedCatalogueLock);
    m_currentCatalogue.reset();
}

std::optional<QString> OfficeFilesTemplatesManager::currentPListMaxApplicationVersion() const
{
    // Asked first so that a catalogue that has not arrived passes silently, while one that is
    // there but unreadable is logged below.
    if (currentPListURL().isEmpty())
        return std::nullopt;
    const ParsedCatalogue parsed = currentCatalogue();
    if (!parsed.root) {
        qWarning("%s could not determine the currentPListMaxApplicationVersion with error '%s'",
                 metaObject()->className(), qPrintable(parsed.error));
        return std::nullopt;
    }
    return TemplateCatalogue::text(*parsed.root, TemplateCatalogue::DefaultMaxKey);
}

bool OfficeFilesTemplatesManager::currentPListNeedsUpdating() const
{
    const std::optional<QString> maximum = currentPListMaxApplicationVersion();
    // A catalogue without a known maximum counts as out of date. With a maximum of 9.5, client 9.5
    // compares as 0 and needs no update, client 9.6 compares above 0 and does.
    return !maximum || CompareVersionStrings(clientVersion(), *maximum) > 0;
}

std::optional<QVariantList>
OfficeFilesTemplatesManager::allTemplatesMetadataFromTemplatesPlist(const QUrl &fileURL) const
{
    if (fileURL.isEmpty())
        return std::nullopt;
    // Works on any catalogue file, not just the stored one. No value means no address or no
    // readable file; a readable catalogue without templates gives an empty list.
    const ParsedCatalogue parsed = parsedCatalogue(fileURL);
    if (!parsed.root) {
        qWarning(
            "%s could not determine the rootDictionary in method allTemplatesMetadataFromTemplatesPlist with "
            "error '%s'",
            metaObject()->className(), qPrintable(parsed.error));
        return std::nullopt;
    }
    return parsed.templates;
}

std::optional<QVariantList> OfficeFilesTemplatesManager::allTemplatesPListMetadata() const
{
    if (currentPListURL().isEmpty())
        return std::nullopt;
    const ParsedCatalogue parsed = currentCatalogue();
    if (!parsed.root)
        qWarning("%s could not read the stored catalogue: '%s'", metaObject()->className(),
                 qPrintable(parsed.error));
    return parsed.templates;
}

QVariantList OfficeFilesTemplatesManager::downloadableTemplatesPListMetadata() const
{
    QVariantList downloadable;
    QSet<QString> seen;
    for (const QVariant &entry : allTemplatesPListMetadata().value_or(QVariantList())) {
        const QVariantMap metadata = entry.toMap();
        const std::optional<QString> uuid = TemplateCatalogue::text(metadata, TemplateCatalogue::UUIDKey);
        // The first entry of a UUID stands for it.
        if (uuid && seen.contains(*uuid))
            continue;
        // The UUID is noted before the tests below, so when its first entry is replaced or does
        // not fit, a later entry with the same UUID cannot slip in instead. Entries without a UUID
        // are each judged on their own.
        if (uuid)
            seen.insert(*uuid);
        // An entry that names a replacement is not offered, whether or not the replacement itself
        // can be used.
        if (hasText(TemplateCatalogue::text(metadata, TemplateCatalogue::ReplacementKey)))
            continue;
        if (isCompatibleTemplateWithMinAppVersion(
                TemplateCatalogue::text(metadata, TemplateCatalogue::MinKey),
                TemplateCatalogue::text(metadata, TemplateCatalogue::MaxKey)))
            downloadable.append(metadata);
    }
    return downloadable;
}

std::optional<QVariantMap>
OfficeFilesTemplatesManager::metadataForTemplateWithUUID(const std::optional<QString> &uuid,
                                                         const QVariantList &templateMetadata)
{
    if (!uuid)
        return std::nullopt;
    for (const QVariant &entry : templateMetadata) {
        const QVariantMap metadata = entry.toMap();
        // An entry without a UUID has no value here and so does not equal the text looked for.
        if (TemplateCatalogue::text(metadata, TemplateCatalogue::UUIDKey) == *uuid)
            return metadata;
    }
    return std::nullopt;
}

// Both bounds have to be present: a missing one refuses the template and does not mean an open
// range.
bool OfficeFilesTemplatesManager::isCompatibleTemplateWithMinAppVersion(
    const std::optional<QString> &minVersion, const std::optional<QString> &maxVersion) const
{
    if (!minVersion) {
        qInfo("No Min App Version");
        return false;
    }
    if (!maxVersion) {
        qInfo("No Max App Version");
        return false;
    }
    const QString version = clientVersion();
    // Both ends belong to the range: from 9.0 to 9.5, client 9.5 passes and client 9.6 does not.
    return CompareVersionStrings(version, *minVersion) >= 0
           && CompareVersionStrings(version, *maxVersion) <= 0;
}

OfficeFilesTemplatesManager::TemplateLookup
OfficeFilesTemplatesManager::lookupIn(const QVariantList &templateMetadata)
{
    // The list is captured by value, so the lookup stays valid after the caller's list is gone.
    // Each call walks the list, which suits a few questions; the overload below uses an index.
    return [templateMetadata](const QString &uuid) {
        return metadataForTemplateWithUUID(uuid, templateMetadata);
    };
}

OfficeFilesTemplatesManager::TemplateLookup
OfficeFilesTemplatesManager::lookupIn(const ParsedCatalogue &parsed)
{
    // The index is captured by value too; Qt's containers share their data, so this does not
    // duplicate the entries, and a later change of the cache leaves this lookup as it was.
    return [index = parsed.templateByUUID](const QString &uuid) -> std::optional<QVariantMap> {
        const auto found = index.constFind(uuid);
        if (found == index.constEnd())
            return std::nullopt;
        return *found;
    };
}

// Takes the lookup and the out-of-date flag from a single parsed catalogue, so that one answer
// does not mix two of them when the stored copy changes in between.
OfficeFilesTemplatesManager::CatalogueView OfficeFilesTemplatesManager::currentView() const
{
    const ParsedCatalogue parsed = currentCatalogue();
    // An empty error here means that no catalogue is there yet, which is normal just after
    // connecting and not worth a warning.
    if (!parsed.root && !parsed.error.isEmpty())
        qWarning("%s could not read the stored catalogue: '%s'", metaObject()->className(),
                 qPrintable(parsed.error));
    const std::optional<QString> maximum =
        parsed.root ? TemplateCatalogue::text(*parsed.root, TemplateCatalogue::DefaultMaxKey) : std::nullopt;
    // The flag follows the same rule as currentPListNeedsUpdating, applied to the catalogue
    // already in hand.
    return {lookupIn(parsed), !maximum || CompareVersionStrings(clientVersion(), *maximum) > 0};
}

bool OfficeFilesTemplatesManager::isCompatibleUUID(const std::optional<QString> &uuid,
                                                   const QVariantList &templateMetadata) const
{
    // The metadata comes from the caller's list, but whether it can be relied on is judged by the
    // stored catalogue.
    return isCompatibleUUID(uuid, lookupIn(templateMetadata), currentPListNeedsUpdating());
}

bool OfficeFilesTemplatesManager::isCompatibleUUID(const std::optional<QString> &uuid,
                                                   const TemplateLookup &lookup,
                                                   bool catalogueNeedsUpdating) const
{
    // This test comes before the one for a missing UUID, so with an outdated or absent catalogue
    // even a file without a template UUID is reported as not compatible.
    if (catalogueNeedsUpdating) {
        qInfo("The templates plist needs updating to get the proper metadata");
        return false;
    }
    // Without a UUID the catalogue sets no version limits, so the file passes.
    if (!uuid)
        return true;
    const std::optional<QVariantMap> metadata = lookup(*uuid);
    // A UUID the catalogue does not list is refused, as its version range is unknown.
    if (!metadata)
        return false;
    return isCompatibleTemplateWithMinAppVersion(
        TemplateCatalogue::text(*metadata, TemplateCatalogue::MinKey),
        TemplateCatalogue::text(*metadata, TemplateCatalogue::MaxKey));
}

std::optional<QString>
OfficeFilesTemplatesManager::replacementUUIDForTemplateWithUUID(const std::optional<QString> &uuid,
                                                                const QVariantList &templateMetadata) const
{
    return replacementUUIDForTemplateWithUUID(uuid, lookupIn(templateMetadata), currentPListNeedsUpdating());
}

// Follows the replacements from template to template and returns the last one this client can use,
// the deprecated marker, or nothing if there is no usable first step. With A replaced by B and B
// by C, A gives C; if C does not fit the client, it gives B.
std::optional<QString> OfficeFilesTemplatesManager::replacementUUIDForTemplateWithUUID(
    const std::optional<QString> &uuid, const TemplateLookup &lookup, bool catalogueNeedsUpdating) const
{
    const auto replacementOf = [&lookup](const QString &of) -> std::optional<QString> {
        const std::optional<QVariantMap> metadata = lookup(of);
        const std::optional<QString> replacement =
            metadata ? TemplateCatalogue::text(*metadata, TemplateCatalogue::ReplacementKey) : std::nullopt;
        return hasText(replacement) ? replacement : std::nullopt;
    };
    // An outdated catalogue makes every candidate fail here, so no replacement is offered until a
    // newer one is stored.
    const auto compatible = [&](const std::optional<QString> &candidate) {
        return isCompatibleUUID(candidate, lookup, catalogueNeedsUpdating);
    };
    if (!uuid)
        return std::nullopt;
    std::optional<QString> replacement = replacementOf(*uuid);
    // The marker passes through this test like a UUID: it comes out only if the catalogue lists an
    // entry under it whose version range includes this client.
    if (!replacement || !compatible(replacement))
        return std::nullopt;
    if (*replacement == DeprecatedMarker)
        return DeprecatedMarker;
    // A chain that comes back to a template already passed would never
    // end: it ends at the last new template reached.
    QSet<QString> passed {*uuid, *replacement};
    for (;;) {
        const std::optional<QString> next = replacementOf(*replacement);
        // The end of the chain and a next step that does not fit are treated alike: the last
        // usable template stands.
        if (!next || !compatible(next))
            return replacement;
        // A marker further down the chain speaks for the whole of it: when A is replaced by B and
        // B is marked, A counts as deprecated too, although B could be used.
        if (*next == DeprecatedMarker)
            return DeprecatedMarker;
        // With A replaced by B and B by A, the set holds both when A comes up again, so B is
        // returned.
        if (passed.contains(*next)) {
            qWarning("The replacement chain of template %s loops back at %s", qPrintable(*uuid),
                     qPrintable(*next));
            return replacement;
        }
        passed.insert(*next);
        replacement = next;
    }
}

bool OfficeFilesTemplatesManager::isCompatibleOfficeFileNode(const CorvanOfficeFileNode &node) const
{
    // One view serves the whole question, so the catalogue is looked up once.
    const CatalogueView view = currentView();
    return isCompatibleUUID(node.templateUUID, view.lookup, view.needsUpdating);
}

std::optional<QString>
OfficeFilesTemplatesManager::replacementUUIDForOfficeFileNode(const CorvanOfficeFileNode &node) const
{
    std::optional<QString> uuid = node.templateUUID;
    if (!uuid) {
        // The record in hand may be one that was read without the column.
        CorvanQueries *queries = queriesInstance();
        // Without a connection or a row ID the record cannot be read again, and the answer is the
        // same as for a file without a replacement.
        if (!queries || !node.rowID)
            return std::nullopt;
        QDError error;
        const std::optional<CorvanOfficeFileNode> fetched =
            CorvanQueryAdditions(*queries).officeFileNodeWithRowID(node.rowID, &error);
        // A failed read also means "no replacement". A record read without error may still lack a
        // UUID, which the call below turns into nothing.
        if (!fetched)
            return std::nullopt;
        uuid = fetched->templateUUID;
    }
    return replacementUUIDForTemplateUUID(uuid);
}

std::optional<QString>
OfficeFilesTemplatesManager::replacementUUIDForTemplateUUID(const std::optional<QString> &uuid) const
{
    const CatalogueView view = currentView();
    return replacementUUIDForTemplateWithUUID(uuid, view.lookup, view.needsUpdating);
}

bool OfficeFilesTemplatesManager::hasReplacementTemplateForOfficeFileNode(
    const CorvanOfficeFileNode &node) const
{
    const std::optional<QString> replacement = replacementUUIDForOfficeFileNode(node);
    // The marker is a result but not a template to change to, so it has to be ruled out here;
    // isFullyDeprecatedOfficeFileNode is the counterpart that looks for it.
    return replacement && *replacement != DeprecatedMarker;
}

bool OfficeFilesTemplatesManager::isFullyDeprecatedOfficeFileNode(const CorvanOfficeFileNode &node) const
{
    return replacementUUIDForOfficeFileNode(node) == DeprecatedMarker;
}

QUrl OfficeFilesTemplatesManager::absoluteFileURLForTemplateMetadata(const QVariantMap &metadata) const
{
    return absoluteURLForTemplateMetadataURLString(
        TemplateCatalogue::text(metadata, TemplateCatalogue::TemplateURLKey));
}

QUrl OfficeFilesTemplatesManager::absoluteSampleFileURLForTemplateMetadata(const QVariantMap &metadata) const
{
    return absoluteURLForTemplateMetadataURLString(
        TemplateCatalogue::text(metadata, TemplateCatalogue::SampleURLKey));
}

namespace {

// The reference with every character that may not stand in a URL path
// percent-encoded ("?" and "#" among them: no query, no fragment), resolved
// against the server's address. Only web addresses come out: a catalogue
// that names a local file or another scheme gets nothing.
QUrl resolvedAgainstServer(const QUrl &server, const QString &reference)
{
    // An empty reference would resolve to the server's own address and look like a valid file.
    if (reference.isEmpty())
        return QUrl();
    // References are expected as plain text: "Form #2.docx" becomes "Form%20%232.docx". A percent
    // sign is encoded as well, so text that is already encoded would be encoded twice.
    const QByteArray encoded = QUrl::toPercentEncoding(reference, "!$&'()*+,;=:@/");
    const QUrl relative(QString::fromLatin1(encoded), QUrl::StrictMode);
    if (!relative.isValid())
        return QUrl();
    // The usual rules for relative addresses apply: a reference that starts with "/" replaces the
    // server's path, others go below the last "/" in it. Colon and slash stay unencoded, so a full
    // web address replaces the server's altogether.
    const QUrl absolute = server.resolved(relative);
    const QString scheme = absolute.scheme().toLower();
    // With no server configured the result has no host and is dropped here, which is how an empty
    // server address stops every download.
    if (!absolute.isValid() || absolute.host().isEmpty()
        || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return QUrl();
    return absolute;
}

} // namespace

QUrl OfficeFilesTemplatesManager::absoluteURLForTemplateMetadataURLString(
    const std::optional<QString> &urlString) const
{
    if (!urlString)
        return QUrl();
    // Surrounding blanks go first, so a field of blanks alone counts as empty and gives no
    // address.
    return resolvedAgainstServer(m_templateServerURL, urlString->trimmed());
}

QUrl OfficeFilesTemplatesManager::resolvedTemplateServerURL(const QString &reference) const
{
    return resolvedAgainstServer(m_templateServerURL, reference);
}

QUrl OfficeFilesTemplatesManager::templatesPlistFileURLOnRemoteServer() const
{
    return resolvedAgainstServer(m_templateServerURL, QStringLiteral("templates.plist"));
}

bool OfficeFilesTemplatesManager::isProcessing() const
{
    // Covers the stored copy and the catalogue download; the downloads of single templates do not
    // count.
    return (m_practiceDataPListBlob && m_practiceDataPListBlob->pending())
           || (m_templatesServerPListBlob && m_templatesServerPListBlob->pending());
}

QString OfficeFilesTemplatesManager::processString() const
{
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    if (isProcessing())
        return strings->filesAreDownloadingTitle();
    return lastCheckText(strings->unknown());
}

// --- Fetch, compare and store -------------------------------------------------------

void OfficeFilesTemplatesManager::setPracticeDataPListBlob(std::shared_ptr<Blob> blob)
{
    // The same blob again changes nothing and sends no signals.
    if (blob == m_practiceDataPListBlob)
        return;
    // The old blob is detached first: if it reported later, blobDidUpdate would match it with
    // neither catalogue blob and treat it as a template download.
    if (m_practiceDataPListBlob)
        m_practiceDataPListBlob->setListener(nullptr);
    m_practiceDataPListBlob = std::move(blob);
    // Has to come before the signals, since an observer that asks for templates on hearing them
    // would otherwise get the previous catalogue.
    forgetCurrentCatalogue();
    emit currentPListChanged();
    emit processingChanged();
}

void OfficeFilesTemplatesManager::setTemplatesServerPListBlob(std::shared_ptr<HTTPBlob> blob)
{
    if (blob == m_templatesServerPListBlob)
        return;
    if (m_templatesServerPListBlob)
        m_templatesServerPListBlob->setListener(nullptr);
    m_templatesServerPListBlob = std::move(blob);
    // The flag belongs to one download, so a new blob may be stored once again.
    m_storedServerDownload = false;
    emit downloadedPListChanged();
    emit processingChanged();
}

void OfficeFilesTemplatesManager::refreshTemplatesServerPlistBlob()
{
    // Dropping the old download is what makes the fetch happen: the call below returns at once
    // while a blob is pending or has a cached file.
    setTemplatesServerPListBlob(nullptr);
    // The stored copy stays in force until a whole new catalogue replaces
    // it: clearing it first would leave every workstation without
    // templates whenever the server answers with an error, a page of its
    // own, a cut file or nothing at all.
    startDownloadingTemplatesPlistIfNeeded();
}

void OfficeFilesTemplatesManager::startDownloadingTemplatesPlistIfNeeded()
{
    BlobManager *blobManager = blobManagerInstance();
    if (!internetIsReachable() || !blobManager)
        return;
    // A blob that is neither pending nor cached has failed and does not stop a new attempt.
    if (m_templatesServerPListBlob
        && (!m_templatesServerPListBlob->cachedURL().isEmpty() || m_templatesServerPListBlob->pending()))
        return;
    // No template server configured (tests, tools): nothing to fetch.
    const QUrl url = templatesPlistFileURLOnRemoteServer();
    if (url.isEmpty())
        return;
    const std::shared_ptr<HTTPBlob> blob = blobManager->blobWithURL(url);
    if (!blob) {
        qWarning("%s - blobManager %p could not make blob object for blob with URL %s",
                 metaObject()->className(), static_cast<void *>(blobManager), qPrintable(url.toString()));
        return;
    }
    // The member is set before fetching starts, because blobDidUpdate recognizes the catalogue by
    // comparing with it, and a cached answer might come during startFetchingData.
    setTemplatesServerPListBlob(blob);
    blob->addListener(this, QVariant());
    blob->startFetchingData();
}

// Decides what happens to a finished download: store it, note the check date alone, or leave
// everything as it is. It is called when either blob arrives and when practice data without a
// stored copy comes in, so whichever piece is last finds the others ready.
void OfficeFilesTemplatesManager::checkDownloadedTemplatesPlist()
{
    const std::optional<CorvanPracticeData> practice = practiceData();
    const QUrl downloaded = downloadedPListURL();
    if (m_isUploadingPlist || !practice || downloaded.isEmpty())
        return;
    // Only a whole catalogue may be stored: a property list whose root
    // holds the list of templates. Anything else leaves the stored copy,
    // and every merge check, as it was.
    QString error;
    // A missing list of templates gives an invalid value whose type differs from a list, so the
    // test below refuses a dictionary that is no catalogue, such as one describing an error.
    const std::optional<QVariantMap> downloadedRoot = readPlistRoot(downloaded, &error);
    if (!downloadedRoot
        || downloadedRoot->value(TemplateCatalogue::TemplatesKey).metaType()
               != QMetaType::fromType<QVariantList>()) {
        qWarning("%s leaves the stored templates plist: the download is no catalogue (%s)",
                 metaObject()->className(),
                 qPrintable(error.isEmpty() ? QStringLiteral("no templates") : error));
        return;
    }
    // Each download goes into the database at most once (stored by this
    // workstation, or found there already). Storing it again over another
    // workstation's copy would be answered with that copy, and so on for
    // ever; an older download would also undo a newer one that another
    // workstation just stored after a refresh. Only the next refresh brings
    // a download this workstation may store again.
    if (!practice->templatesPlistBlobID) {
        if (m_storedServerDownload)
            return;
        startUploadingPracticeDataTemplatesPlist(downloaded);
        return;
    }
    const QUrl current = currentPListURL();
    if (current.isEmpty())
        return; // checked again when the stored copy arrives
    const std::optional<QVariantMap> currentRoot = readPlistRoot(current, &error);
    if (!currentRoot) {
        qWarning("%s could not determine the currentDictionary in method 'checkDownloadedTemplatesPlist' "
                 "with error "
                 "'%s'",
                 metaObject()->className(), qPrintable(error));
        return;
    }
    // Equal content needs no upload. The flag is set all the same, so that this download will not
    // be put back over a different copy that another workstation stores later.
    if (*currentRoot == *downloadedRoot) {
        m_storedServerDownload = true;
        writeLastCheck(*practice, "Corvan Alert: practice data could not be updated");
        return;
    }
    // If this workstation stored catalogue A and another then stores B, the contents differ but
    // the flag is set, and B stays.
    if (m_storedServerDownload) {
        qInfo("%s leaves the templates plist that another workstation stored in place",
              metaObject()->className());
        return;
    }
    // The contents differ and this download has not been in the database yet, so it replaces the
    // stored copy.
    startUploadingPracticeDataTemplatesPlist(downloaded);
}

void OfficeFilesTemplatesManager::writeLastCheck(const CorvanPracticeData &fetched,
                                                 const char *failureMessage)
{
    CorvanQueries *queries = queriesInstance();
    if (!queries)
        return;
    CorvanPracticeData changed = fetched;
    changed.templatePlistLastCheck = Timestamp::currentLocal();
    // The update is given both the record as it was read and the changed copy, so callers have to
    // pass the latest record they have.
    if (!queries->updateExistingPracticeData(fetched, changed))
        qWarning("%s", failureMessage);
}

// Returns whether an upload was started, not whether it succeeded; the completion learns that
// later. One upload runs at a time.
bool OfficeFilesTemplatesManager::startUploadingPracticeDataTemplatesPlist(const QUrl &fileURL)
{
    if (m_isUploadingPlist) {
        qInfo("OfficeFilesTemplatesManager is already uploading a plist file. Will ignore uploading %s",
              qPrintable(fileURL.toString()));
        return false;
    }
    const std::optional<CorvanPracticeData> practice = practiceData();
    // Set before the upload begins: a completion that ran at once would clear the flag first, and
    // setting it afterwards would block all later uploads.
    m_isUploadingPlist = true;
    // The completion may run after the manager is gone; the guarded pointer is then null and
    // nothing is touched.
    QPointer<OfficeFilesTemplatesManager> self(this);
    // Remembers which download is being stored. If a refresh brings another blob during the
    // upload, the comparison in the completion fails and the new blob keeps its right to be
    // stored.
    const std::shared_ptr<HTTPBlob> download = m_templatesServerPListBlob;
    m_mediaManager->transfers().uploadFile(
        fileURL, practice ? MediaRecord(*practice) : MediaRecord(), QStringLiteral("templatesPlistBlobID"),
        [](const BlobTransferProgressReport &) {},
        [self, download](bool success, const MediaRecord &, const MediaRecord &updatedObject) {
            if (!self)
                return;
            const CorvanPracticeData *written = MediaRecords::as<CorvanPracticeData>(updatedObject);
            if (success && written) {
                if (download == self->m_templatesServerPListBlob)
                    self->m_storedServerDownload = true;
                // Uses the record that came back from the upload and not the one read before it,
                // which does not know the new blob ID.
                self->writeLastCheck(
                    *written,
                    "Corvan Developer Alert: could not update the updatedObject.templatePlistLastCheck "
                    "value");
            } else if (!success) {
                qWarning("Could not save the plist file to the database");
            }
            // Cleared last, after success and failure alike. Until then
            // checkDownloadedTemplatesPlist turns back, so a check set off by writing the date
            // cannot start a second upload.
            self->m_isUploadingPlist = false;
        });
    return true;
}

// Removes the link to the stored catalogue and its check date in one update. When the practice
// data query reports this, the stored blob is dropped; a download that was already stored is not
// stored again, so a refresh is needed to bring a catalogue back.
bool OfficeFilesTemplatesManager::flushPracticeDataTemplatesPlist()
{
    const std::optional<CorvanPracticeData> practice = practiceData();
    CorvanQueries *queries = queriesInstance();
    if (!practice || !queries)
        return false;
    CorvanPracticeData changed = *practice;
    changed.templatesPlistBlobID = std::nullopt;
    changed.templatePlistLastCheck = std::nullopt;
    if (!queries->updateExistingPracticeData(*practice, changed)) {
        qWarning("Could not flush the PracticeDataTemplatesPlist");
        return false;
    }
    return true;
}

void OfficeFilesTemplatesManager::renewPracticeDataPListBlob()
{
    const std::optional<CorvanPracticeData> practice = practiceData();
    if (practice && practice->templatesPlistBlobID) {
        // Practice data also changes for other reasons, such as the check date written by this
        // class; the same blob from the same manager is kept then and not fetched again. After a
        // reconnection the blob manager may differ, and the blob is renewed even with an unchanged
        // ID.
        if (m_practiceDataPListBlob && m_practiceDataPListBlob->blobID() == *practice->templatesPlistBlobID
            && m_practiceDataPListBlob->blobManager() == blobManagerInstance())
            return;
        BlobManager *blobManager = blobManagerInstance();
        const std::shared_ptr<Blob> blob =
            blobManager ? blobManager->blobWithBlobID(*practice->templatesPlistBlobID) : nullptr;
        // Without a blob manager this sets null, and the catalogue is absent until
        // resetActiveBlobs calls this method again.
        setPracticeDataPListBlob(blob);
        if (blob) {
            blob->addListener(this, QVariant());
            blob->startFetchingData();
        }
        return;
    }
    setPracticeDataPListBlob(nullptr);
    // Nothing is stored in the database, so a download in hand may become the first copy; without
    // one, it has to be fetched.
    if (m_templatesServerPListBlob)
        checkDownloadedTemplatesPlist();
    else
        startDownloadingTemplatesPlistIfNeeded();
}

// --- Connection -----------------------------------------------------------------------

void OfficeFilesTemplatesManager::resetActiveQueries()
{
    MobileObject::resetActiveQueries();
    setPracticeDataPListBlob(nullptr);
    // A finished download comes from the server and not from the database, so it survives a
    // reconnection and is compared with the new database's copy.
    if (downloadedPListURL().isEmpty())
        refreshTemplatesServerPlistBlob();
    initializeQueries();
}

void OfficeFilesTemplatesManager::abortActiveQueries()
{
    MobileObject::abortActiveQueries();
    resetActiveQueries();
}

void OfficeFilesTemplatesManager::resetActiveBlobs()
{
    MobileObject::resetActiveBlobs();
    // The blob manager arrives after the data layer: the stored copy, the
    // catalogue download and the template downloads need it.
    renewPracticeDataPListBlob();
    startDownloadingTemplatesPlistIfNeeded();
    takeOverTemplateDownloads();
    emit sampleFetchingChanged();
}

void OfficeFilesTemplatesManager::abortActiveBlobs()
{
    MobileObject::abortActiveBlobs();
    resetActiveBlobs();
}

void OfficeFilesTemplatesManager::initializeQueries()
{
    // A published data layer is a connection: the connection flags are
    // copied after it, so they cannot tell yet.
    CorvanQueries *queries = queriesInstance();
    if (!queries)
        return;
    m_practiceDataQuery = queries->allPracticeDataRows();
    m_officeFileSystemDirectoryNodesQuery = queries->officeFileSystemDirectoryNodes();
    for (const std::shared_ptr<QDQuery> &query :
         {m_practiceDataQuery, m_officeFileSystemDirectoryNodesQuery}) {
        // Both members are assigned before either query starts, because queryDidUpdate tells the
        // queries apart by comparing with them.
        query->addListener(this, &OfficeFilesTemplatesManager::queryDidUpdate);
        query->start();
    }
}

void OfficeFilesTemplatesManager::systemDirectoryNodesDidUpdate()
{
    CorvanQueries *queries = queriesInstance();
    // A missing folder or connection gives a null query, which install puts in the slot too, so a
    // folder that disappears takes its old results with it.
    const auto descendants = [queries](const std::optional<CorvanOfficeFileNode> &folder) {
        std::shared_ptr<QDQuery> query;
        if (queries && folder && folder->rowID)
            query = queries->summarizedOfficeFileNodeDescendentsWithParentNodeID(folder->rowID);
        return query;
    };
    // Listening keeps the queries live; observers hear of their results
    // through this manager's signals.
    const auto install = [this](std::shared_ptr<QDQuery> &slot, std::shared_ptr<QDQuery> query) {
        // The replaced query is stopped first, so it does not go on running for a folder that may
        // have changed.
        if (slot)
            slot->stop();
        slot = std::move(query);
        if (slot) {
            slot->addListener(this, &OfficeFilesTemplatesManager::queryDidUpdate);
            slot->start();
        }
    };
    install(m_templateNodeDescendentsQuery, descendants(templatesDirectoryNode()));
    for (int kind = 0; kind < TemplateKindCount; ++kind)
        install(m_menuQueries[kind], descendants(templatesDirectoryNode(TemplateKind(kind))));
    // The signals follow after all queries are in place, so an observer of one menu can already
    // ask for the others.
    emit systemDirectoryNodesChanged();
    emit templateNodeDescendentsChanged();
    for (int kind = 0; kind < TemplateKindCount; ++kind)
        emit templateMenuChanged(TemplateKind(kind));
    emit downloadAnyTemplateMenuChanged();
}

// Tells the queries apart by pointer. A late answer from a query that has since been replaced
// matches none of them and is ignored.
void OfficeFilesTemplatesManager::queryDidUpdate(const std::shared_ptr<QDQuery> &query)
{
    if (!query)
        return;
    if (query == m_practiceDataQuery) {
        emit practiceDataChanged();
        emit processingChanged();
        // The signals above go out before the stored blob is renewed; a change of the catalogue is
        // announced separately by the setter.
        renewPracticeDataPListBlob();
        return;
    }
    if (query == m_officeFileSystemDirectoryNodesQuery) {
        systemDirectoryNodesDidUpdate();
        return;
    }
    if (query == m_templateNodeDescendentsQuery) {
        emit templateNodeDescendentsChanged();
        return;
    }
    for (int kind = 0; kind < TemplateKindCount; ++kind)
        if (query == m_menuQueries[kind])
            emit templateMenuChanged(TemplateKind(kind));
}

void OfficeFilesTemplatesManager::blobDidUpdate(const std::shared_ptr<Blob> &blob, const QVariant &)
{
    if (!blob)
        return;
    // Sent for progress as well as for the end; everything below the next test runs when the blob
    // is done, whether it loaded or failed.
    emit processingChanged();
    if (blob->pending())
        return;
    if (blob == m_practiceDataPListBlob) {
        // The cached catalogue is recognized by path alone, so it is dropped here in case the blob
        // filled the same file anew.
        forgetCurrentCatalogue();
        emit currentPListChanged();
        // A download that arrived before the stored copy had to wait and is compared now.
        checkDownloadedTemplatesPlist();
        return;
    }
    if (blob == m_templatesServerPListBlob) {
        // Noted for failed downloads too, so the daily timer counts from the last finished attempt
        // and not from the last success.
        m_dateLastPlistDownload = QDateTime::currentDateTime();
        emit downloadedPListChanged();
        checkDownloadedTemplatesPlist();
        return;
    }
    finishTemplateDownload(blob);
}

void OfficeFilesTemplatesManager::setInternetIsReachable(bool value)
{
    MobileObject::setInternetIsReachable(value);
    // Fetches a catalogue that could not be loaded while offline; the call returns by itself when
    // the connection has just been lost or a download is there already.
    startDownloadingTemplatesPlistIfNeeded();
    emit sampleFetchingChanged();
}

void OfficeFilesTemplatesManager::setCurrentLanguageCode(const QString &languageCode)
{
    // The base class takes the language first, because observers of the signals below ask for the
    // check date again, which is formatted with the current language.
    MobileObject::setCurrentLanguageCode(languageCode);
    emit practiceDataChanged();
    emit processingChanged();
    // The folder commands of the menus are titled in the language.
    for (int kind = 0; kind < TemplateKindCount; ++kind)
        emit templateMenuChanged(TemplateKind(kind));
    emit downloadAnyTemplateMenuChanged();
}

void OfficeFilesTemplatesManager::setDailyTimerInfo(const QDateTime &timerFireDate)
{
    // The same firing can be passed on more than once; a repeated or invalid date is ignored.
    if (!timerFireDate.isValid() || timerFireDate == m_dailyTimerInfo)
        return;
    m_dailyTimerInfo = timerFireDate;
    // Refreshes when no download has finished in this run, or when the last one ended more than
    // the interval ago. A recent refresh by hand thus makes the timer skip its turn.
    if (!m_dateLastPlistDownload.isValid()
        || m_dateLastPlistDownload.secsTo(QDateTime::currentDateTime()) > DailyRefreshInterval)
        refreshTemplatesServerPlistBlob();
}
