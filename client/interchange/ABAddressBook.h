#pragma once

#include "interchange/ABGroup.h"
#include "interchange/ABPerson.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <optional>

// The system's address book on this platform: a folder of vCard files under
// the user's data folder (XDG_DATA_HOME/Corvan/AddressBook), one file per
// person or group ("<uid>.vcf"), read and written by our vCard codec, and a
// file of the custom properties registered in it ("Properties.json"). The
// folder is 0700 and its files 0600: the cards hold patient data.
//
// Changes are made in memory and written by save(), each file atomically.
// Main thread only.
class ABAddressBook
{
public:
    enum class RecordKind { Person, Group };
    // Property type codes as the address book knows them.
    static constexpr int IntegerProperty = 2;
    static constexpr int DictionaryProperty = 6;

    // The address book of the user's data folder, read on first use (again
    // when that folder has changed); null when the folder cannot be made.
    static ABAddressBook *sharedAddressBook();

    explicit ABAddressBook(const QString &folderPath);
    const QString &folderPath() const { return m_folder; }
    // Whether the folder could be made and read.
    bool isValid() const { return m_valid; }

    // The type code of a custom property registered for the kind; 0 when
    // it is not registered.
    int typeOfProperty(const QString &property, RecordKind kind) const;
    void addPropertiesAndTypes(const QMap<QString, int> &propertiesAndTypes, RecordKind kind);

    QList<ABPerson> people() const;
    QList<ABGroup> groups() const;
    std::optional<ABPerson> personWithUID(const QString &uid) const;
    std::optional<ABGroup> groupWithUID(const QString &uid) const;

    // Adds (or replaces, by UID) a record; one without a UID gets a new one,
    // which is answered.
    QString addRecord(ABPerson person);
    QString addRecord(ABGroup group);
    void removeRecord(const QString &uid);
    // Makes the person a member of the group; false when either is missing.
    bool addMember(const QString &personUID, const QString &groupUID);

    // The UIDs of the records of the kind whose custom property equals the
    // value.
    QStringList recordsMatching(const QString &property, const QVariant &value, RecordKind kind) const;

    // Writes what changed since the last save; false when a file could not
    // be written (the changes stay pending).
    bool save();

private:
    void load();
    QString filePath(const QString &uid) const;

    QString m_folder;
    bool m_valid = false;
    QHash<QString, ABPerson> m_people;
    QHash<QString, ABGroup> m_groups;
    QMap<QString, int> m_personProperties;
    QMap<QString, int> m_groupProperties;
    QSet<QString> m_changed;
    QSet<QString> m_removed;
    bool m_propertiesChanged = false;
};
