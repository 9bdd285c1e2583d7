/*
 * Keeps an address book in a folder, one vCard file per person or group, with the registered
 * custom properties in a JSON file beside them. The constructor reads the folder into two maps
 * keyed by UID, and a UID belongs to a person or to a group, not both. Edits touch just the maps
 * and note the UID as changed or removed; nothing reaches the disk until save(), which works
 * through those notes.
 */
#include "interchange/ABAddressBook.h"

#include "interchange/PrivateFiles.h"
#include "uistrings/CorvanStringAdditions.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <memory>

namespace {

// A group is kept as a card of its own: its name as the organisation and its
// members under this property.
const QString GroupProperty = QStringLiteral("com.corvan.addressBookGroup");
const QString MembersKey = QStringLiteral("members");
const QString PropertiesFile = QStringLiteral("Properties.json");

bool writePrivately(const QString &path, const QByteArray &data)
{
    return PrivateFiles::write(path, data);
}

// The group marker goes in after the group's own properties, so it wins over an entry of the same
// name. groupOfCard undoes this step by step, so the two have to change together.
ABPerson cardOfGroup(const ABGroup &group)
{
    ABPerson card;
    card.uid = group.uid;
    card.organization = group.name;
    card.flags = kABShowAsCompany;
    card.customProperties = group.customProperties;
    card.customProperties.insert(GroupProperty, QVariantMap {{MembersKey, group.memberUIDs}});
    return card;
}

// The marker alone tells a group from a person. It is taken out of the properties again, so a
// group in memory does not show it and recordsMatching cannot find it there.
std::optional<ABGroup> groupOfCard(const ABPerson &card)
{
    if (!card.customProperties.contains(GroupProperty) || !card.uid)
        return std::nullopt;
    ABGroup group;
    group.uid = *card.uid;
    group.name = card.organization.value_or(QString());
    group.memberUIDs = card.customProperties.value(GroupProperty).toMap().value(MembersKey).toStringList();
    group.customProperties = card.customProperties;
    group.customProperties.remove(GroupProperty);
    return group;
}

QVariantMap toVariantMap(const QMap<QString, int> &map)
{
    QVariantMap variants;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        variants.insert(it.key(), it.value());
    return variants;
}

// A value that is no number becomes 0, which is also what typeOfProperty answers for an
// unregistered property.
QMap<QString, int> toIntMap(const QVariantMap &variants)
{
    QMap<QString, int> map;
    for (auto it = variants.cbegin(); it != variants.cend(); ++it)
        map.insert(it.key(), it.value().toInt());
    return map;
}

} // namespace

// Answers null when there is no data location or the folder could not be loaded. If the location
// changes, a new book replaces the old one and destroys it, so callers should ask again rather
// than keep the pointer.
ABAddressBook *ABAddressBook::sharedAddressBook()
{
    static std::unique_ptr<ABAddressBook> shared;
    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dataFolder.isEmpty())
        return nullptr;
    const QString folder = dataFolder + QStringLiteral("/Corvan/AddressBook");
    if (!shared || shared->folderPath() != folder)
        shared = std::make_unique<ABAddressBook>(folder);
    return shared->isValid() ? shared.get() : nullptr;
}

ABAddressBook::ABAddressBook(const QString &folderPath)
    : m_folder(folderPath)
{
    load();
}

void ABAddressBook::load()
{
    QDir dir;
    // Leaving here skips the line that marks the book valid, so a folder that cannot be made or
    // restricted to its owner gives a book that save() refuses to write.
    if (!dir.mkpath(m_folder)
        || !QFile::setPermissions(m_folder,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        return;
    dir.setPath(m_folder);
    for (const QString &name : dir.entryList({QStringLiteral("*.vcf")}, QDir::Files)) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const std::optional<ABPerson> card = ABPerson::fromVCard(file.readAll());
        // The UID is the key of both maps, so a card without one cannot be kept. Such a card, or a
        // file that cannot be read or parsed, is passed over and the rest still load.
        if (!card || !card->uid)
            continue;
        if (const std::optional<ABGroup> group = groupOfCard(*card))
            m_groups.insert(group->uid, *group);
        else
            m_people.insert(*card->uid, *card);
    }
    // A missing properties file leaves the registrations empty; the book is valid all the same.
    QFile properties(dir.filePath(PropertiesFile));
    if (properties.open(QIODevice::ReadOnly)) {
        const QVariantMap registered = QJsonDocument::fromJson(properties.readAll()).object().toVariantMap();
        m_personProperties = toIntMap(registered.value(QStringLiteral("person")).toMap());
        m_groupProperties = toIntMap(registered.value(QStringLiteral("group")).toMap());
    }
    m_valid = true;
}

QString ABAddressBook::filePath(const QString &uid) const
{
    // The UID names the file; nothing in it may lead out of the folder.
    return m_folder + u'/'
           + CorvanStringAdditions::sanitizedFileNameReplacingCharactersWith(uid, QStringLiteral("_"), true)
           + QStringLiteral(".vcf");
}

int ABAddressBook::typeOfProperty(const QString &property, RecordKind kind) const
{
    return (kind == RecordKind::Person ? m_personProperties : m_groupProperties).value(property, 0);
}

// Merges into what is registered: a known name takes the new type, names not mentioned keep
// theirs. The file is due for writing even if nothing differs.
void ABAddressBook::addPropertiesAndTypes(const QMap<QString, int> &propertiesAndTypes, RecordKind kind)
{
    QMap<QString, int> &registered = kind == RecordKind::Person ? m_personProperties : m_groupProperties;
    for (auto it = propertiesAndTypes.cbegin(); it != propertiesAndTypes.cend(); ++it)
        registered.insert(it.key(), it.value());
    m_propertiesChanged = true;
}

QList<ABPerson> ABAddressBook::people() const
{
    return m_people.values();
}

QList<ABGroup> ABAddressBook::groups() const
{
    return m_groups.values();
}

std::optional<ABPerson> ABAddressBook::personWithUID(const QString &uid) const
{
    // QMap::value answers a default record for an unknown key, which would pass for an empty
    // person, so the key is looked up first.
    return m_people.contains(uid) ? std::optional<ABPerson>(m_people.value(uid)) : std::nullopt;
}

std::optional<ABGroup> ABAddressBook::groupWithUID(const QString &uid) const
{
    return m_groups.contains(uid) ? std::optional<ABGroup>(m_groups.value(uid)) : std::nullopt;
}

// Adds or replaces: a record with a known UID takes the old one's place, even if that was a group,
// and one without a UID gets a new one, which is answered.
QString ABAddressBook::addRecord(ABPerson person)
{
    if (!person.uid || person.uid->isEmpty())
        person.uid = CorvanStringAdditions::uuidString();
    // Copied before the move below, which may leave the person's own UID empty.
    const QString uid = *person.uid;
    m_groups.remove(uid);
    m_people.insert(uid, std::move(person));
    m_changed.insert(uid);
    // save() deletes after it writes, so a UID still noted as removed would lose the file just
    // written for it.
    m_removed.remove(uid);
    return uid;
}

QString ABAddressBook::addRecord(ABGroup group)
{
    if (group.uid.isEmpty())
        group.uid = CorvanStringAdditions::uuidString();
    const QString uid = group.uid;
    m_people.remove(uid);
    m_groups.insert(uid, std::move(group));
    m_changed.insert(uid);
    m_removed.remove(uid);
    return uid;
}

void ABAddressBook::removeRecord(const QString &uid)
{
    // Both maps are tried, as + evaluates both sides. An unknown UID ends here and leaves no note
    // for save().
    if (m_people.remove(uid) + m_groups.remove(uid) == 0)
        return;
    // Groups that listed the record lose it and are noted as changed, so their cards are rewritten
    // without it.
    for (ABGroup &group : m_groups) {
        if (group.memberUIDs.removeAll(uid) > 0)
            m_changed.insert(group.uid);
    }
    // Without this, save() would find the UID in neither map and write an empty group card under
    // it.
    m_changed.remove(uid);
    m_removed.insert(uid);
}

// Takes people as members, not groups, and both records must already be in the book. Adding
// someone who is already a member answers true and does not list them twice.
bool ABAddressBook::addMember(const QString &personUID, const QString &groupUID)
{
    if (!m_people.contains(personUID) || !m_groups.contains(groupUID))
        return false;
    ABGroup &group = m_groups[groupUID];
    if (!group.memberUIDs.contains(personUID))
        group.memberUIDs.append(personUID);
    m_changed.insert(groupUID);
    return true;
}

QStringList ABAddressBook::recordsMatching(const QString &property, const QVariant &value,
                                           RecordKind kind) const
{
    QStringList uids;
    auto matches = [&](const QVariantMap &properties) {
        // Values are compared as text, so the number 5 matches "5". Asking for the property first
        // keeps records without it from matching an empty value.
        return properties.contains(property) && properties.value(property).toString() == value.toString();
    };
    if (kind == RecordKind::Person) {
        for (auto it = m_people.cbegin(); it != m_people.cend(); ++it) {
            if (matches(it.value().customProperties))
                uids.append(it.key());
        }
    } else {
        for (auto it = m_groups.cbegin(); it != m_groups.cend(); ++it) {
            if (matches(it.value().customProperties))
                uids.append(it.key());
        }
    }
    return uids;
}

bool ABAddressBook::save()
{
    if (!m_valid)
        return false;
    bool saved = true;
    // Walks a copy because the loop takes entries out of the set. A UID is dropped only once its
    // card is written: if one of three fails, the other two are done, the answer is false, and the
    // next save() tries the one that is left.
    for (const QString &uid : QSet<QString>(m_changed)) {
        // A changed UID that is not a person is taken for a group, which holds because adding and
        // removing keep the notes in step with the maps.
        const QByteArray card = m_people.contains(uid)
                                    ? m_people.value(uid).vCardRepresentation()
                                    : cardOfGroup(m_groups.value(uid)).vCardRepresentation();
        if (writePrivately(filePath(uid), card))
            m_changed.remove(uid);
        else
            saved = false;
    }
    for (const QString &uid : QSet<QString>(m_removed)) {
        // A file that is not there counts as removed, as for a record added and removed again
        // between two saves.
        if (!QFile::exists(filePath(uid)) || QFile::remove(filePath(uid)))
            m_removed.remove(uid);
        else
            saved = false;
    }
    if (m_propertiesChanged) {
        const QJsonObject registered =
            QJsonObject::fromVariantMap({{QStringLiteral("person"), toVariantMap(m_personProperties)},
                                         {QStringLiteral("group"), toVariantMap(m_groupProperties)}});
        if (writePrivately(m_folder + u'/' + PropertiesFile, QJsonDocument(registered).toJson()))
            m_propertiesChanged = false;
        else
            saved = false;
    }
    return saved;
}
