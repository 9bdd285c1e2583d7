#include "shell/KRPermissionsManager.h"

#include "access/CorvanPermissionResult.h"
#include "access/CorvanQueries.h"
#include "access/CorvanStaffResult.h"
#include "database/QDQuery.h"
#include "results/CorvanStaffInformationForCurrentUserResult.h"
#include "uiimages/ImageBadge.h"
#include "uiimages/ImageResources.h"

#include <QHash>
#include <QWidget>

namespace {

struct TagIcon
{
    const char *name;
    bool badged;
};

// The image of each tag; the office-wide modules are badged with a folder.
const QHash<quint32, TagIcon> &tagIcons()
{
    static const QHash<quint32, TagIcon> icons {
        {1, {"king_template", false}},
        {2, {"billing_tb_image", true}},
        {4, {"dictation_tb_image", false}},
        {8, {"media_tb_image", false}},
        {9, {"insurance_tb_image", true}},
        {10, {"inventory_tb_image", false}},
        {13, {"clipboard_paper_image", false}},
        {14, {"clipboard_paper_image", false}},
        {16, {"quotes_tb_image", false}},
        {17, {"billing_tb_image", false}},
        {18, {"calendar_tb_image", false}},
        {19, {"corkboard_tb_image", false}},
        {20, {"office_file_tb_image", false}},
        {21, {"vCard_image", false}},
        {22, {"billing_tb_image", false}},
        {23, {"billing_tb_image", false}},
        {24, {"insurance_tb_image", false}},
        {25, {"quotes_tb_image", true}},
        {26, {"media_tb_image", true}},
        {27, {"statistics_tb_image", false}},
        {28, {"email_bulk_tb_image", false}},
        {31, {"medical_history_template", false}},
        {32, {"product_service_template", false}},
        {33, {"generic_price_list_image", false}},
        {34, {"billing_tb_image", false}},
        {35, {"media_tb_image", false}},
        {36, {"media_tb_image", true}},
        {50, {"mobile_device_template", false}},
    };
    return icons;
}

} // namespace

const QList<quint32> &KRPermissionsManager::allTags()
{
    static const QList<quint32> tags = [] {
        QList<quint32> all = tagIcons().keys();
        std::sort(all.begin(), all.end());
        return all;
    }();
    return tags;
}

KRPermissionsManager *KRPermissionsManager::sharedInstance()
{
    // Lives until the process ends, like every shared service object.
    static KRPermissionsManager *const instance = create<KRPermissionsManager>();
    return instance;
}

KRPermissionsManager::KRPermissionsManager(QObject *parent)
    : MobileObject(parent)
{ }

KRPermissionsManager::~KRPermissionsManager() = default;

void KRPermissionsManager::setUp()
{
    MobileObject::setUp();
    setPermissionsUpdateCount(1);
}

void KRPermissionsManager::resetActiveQueries()
{
    MobileObject::resetActiveQueries();
    initializeQuery();
}

void KRPermissionsManager::abortActiveQueries()
{
    MobileObject::abortActiveQueries();
    // Another server's data layer: the same rebuild, the user query decides
    // who is logged in there.
    initializeQuery();
}

void KRPermissionsManager::replaceQuery(std::shared_ptr<QDQuery> &slot, std::shared_ptr<QDQuery> query)
{
    if (slot == query)
        return;
    // A replaced query goes with its last reference (the engine holds it
    // weakly); a delivery of it still under way is ignored below.
    if (slot)
        QObject::disconnect(slot.get(), nullptr, this, nullptr);
    slot = std::move(query);
    if (slot) {
        // A delivery of any of the three queries may change a check:
        // queryDidUpdate announces each delivery once.
        slot->addListener(this, &KRPermissionsManager::queryDidUpdate);
        slot->start();
    }
    emit permissionsChanged();
}

void KRPermissionsManager::initializeQuery()
{
    CorvanQueries *queries = queriesInstance();
    // The administrators' list is registered (so that it runs again when a
    // grant changes) but does not count as an update of the user's grants.
    replaceQuery(m_superusersQuery, queries ? queries->staffRowsWithSuperuserPermission() : nullptr);
    replaceQuery(m_permissionsQuery, nullptr);
    replaceQuery(m_userQuery, queries ? queries->staffInformationForCurrentUser() : nullptr);
}

void KRPermissionsManager::queryDidUpdate(const std::shared_ptr<QDQuery> &query)
{
    if (!query)
        return;
    if (query == m_userQuery) {
        std::optional<CorvanStaff> staff;
        if (const auto results = query->results(); results && !results->isEmpty()) {
            if (const auto *row = dynamic_cast<const CorvanStaffInformationForCurrentUserResult *>(
                    results->constLast().get()))
                staff = row->staff;
        }
        setCurrentUserStaff(staff);
    } else if (query != m_permissionsQuery) {
        // The administrators' list (or a query already replaced).
        emit permissionsChanged();
        return;
    }
    setPermissionsUpdateCount(m_permissionsUpdateCount + 1);
    emit permissionsChanged();
}

void KRPermissionsManager::setCurrentUserStaff(const std::optional<CorvanStaff> &staff)
{
    // Row IDs are positive; -1 stands for none.
    const qint32 oldRowID = m_currentUserStaff ? m_currentUserStaff->rowID.value_or(-1) : -1;
    const qint32 newRowID = staff ? staff->rowID.value_or(-1) : -1;
    const bool userChanged = oldRowID < 0 || newRowID < 0 || oldRowID != newRowID;
    m_currentUserStaff = staff;
    if (newRowID < 0) {
        replaceQuery(m_permissionsQuery, nullptr);
        return;
    }
    if (userChanged || !m_permissionsQuery) {
        CorvanQueries *queries = queriesInstance();
        replaceQuery(m_permissionsQuery, queries ? queries->permissionRowsWithStaffID(newRowID) : nullptr);
    } else {
        // The same user keeps his query: harmless repeats. The delivery that
        // brought the user announces the change.
        m_permissionsQuery->addListener(this, &KRPermissionsManager::queryDidUpdate);
        m_permissionsQuery->start();
    }
}

void KRPermissionsManager::setPermissionsUpdateCount(qint64 count)
{
    m_permissionsUpdateCount = count;
    emit permissionsUpdateCountChanged(count);
}

bool KRPermissionsManager::didFetchPermissions() const
{
    return m_permissionsQuery && m_permissionsQuery->results().has_value();
}

std::optional<QList<CorvanPermission>> KRPermissionsManager::currentPermissions() const
{
    if (!m_permissionsQuery)
        return std::nullopt;
    const auto results = m_permissionsQuery->results();
    if (!results)
        return std::nullopt;
    QList<CorvanPermission> permissions;
    permissions.reserve(results->size());
    for (const auto &result : *results) {
        if (const auto *row = dynamic_cast<const CorvanPermissionResult *>(result.get());
            row && row->permission())
            permissions.append(*row->permission());
    }
    return permissions;
}

std::optional<QList<qint32>> KRPermissionsManager::currentPermissionRowIDs() const
{
    const auto permissions = currentPermissions();
    if (!permissions)
        return std::nullopt;
    QList<qint32> rowIDs;
    for (const CorvanPermission &permission : *permissions) {
        if (permission.rowID)
            rowIDs.append(*permission.rowID);
    }
    return rowIDs;
}

std::optional<QList<qint32>> KRPermissionsManager::currentPermissionTags() const
{
    const auto permissions = currentPermissions();
    if (!permissions)
        return std::nullopt;
    QList<qint32> tags;
    for (const CorvanPermission &permission : *permissions) {
        if (permission.tag)
            tags.append(*permission.tag);
    }
    return tags;
}

bool KRPermissionsManager::isInGroup(quint32 tag) const
{
    const auto tags = currentPermissionTags();
    if (!tags)
        return false;
    return std::any_of(tags->cbegin(), tags->cend(),
                       [tag](qint32 held) { return held >= 0 && quint32(held) == tag; });
}

bool KRPermissionsManager::hasSuperuserPermissions() const
{
    if (!m_currentUserStaff || !m_currentUserStaff->rowID)
        return false;
    if (*m_currentUserStaff->rowID == 1)
        return true;
    // An office without any administrator treats every staff member as one,
    // but only once the list has said so: before it arrives, or after it
    // failed, nobody gains rights from it.
    if (m_superusersQuery) {
        if (const auto administrators = m_superusersQuery->results();
            administrators && administrators->isEmpty())
            return true;
    }
    return isInGroup(AdministratorTag);
}

bool KRPermissionsManager::hasPermissionForTag(quint32 tag) const
{
    if (!tagIcons().contains(tag))
        return false;
    return hasSuperuserPermissions() || isInGroup(tag);
}

QString KRPermissionsManager::iconNameForType(quint32 tag, bool *badged)
{
    const auto found = tagIcons().constFind(tag);
    if (badged)
        *badged = found != tagIcons().cend() && found->badged;
    return found == tagIcons().cend() ? QString() : QString::fromLatin1(found->name);
}

QImage KRPermissionsManager::iconForType(quint32 tag)
{
    bool badged = false;
    const QString name = iconNameForType(tag, &badged);
    QImage image = name.isEmpty() ? QImage() : ImageResources::imageNamed(name);
    if (!image.isNull() && badged)
        image = ImageBadge::corvanBadgedFolderToolbarImage(image);
    if (image.isNull())
        image = ImageResources::imageNamed(QStringLiteral("question_document_image"));
    return image;
}
