#pragma once

#include "vocabulary/QDString.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// A container of tagged vocabularies (categories): each category key names an
// ordered list of entries, kept in the order they were added. A subclass fills
// its table in loadStrings(), which its constructor calls (a base-class
// constructor cannot reach an override), so the table is complete once the
// object exists. Lookups only read, so a filled table may be shared between
// threads.
class QDStringManager
{
public:
    QDStringManager() = default;
    virtual ~QDStringManager() = default;
    QDStringManager(const QDStringManager &) = delete;
    QDStringManager &operator=(const QDStringManager &) = delete;

    const QHash<QString, QList<QDString>> &stringsByKey() const { return m_stringsByKey; }

    // Appends an entry to the key's category, creating the category on first
    // use. Repeated tags or identifiers are not checked.
    void addStringWithTag(qint64 tag, const QString &identifier, const QString &name, const QString &key);

    // The category's entries in registration order, or null for an unknown key.
    const QList<QDString> *stringsForKey(const QString &key) const;

    // The name (or identifier) of the category's first entry with that tag;
    // the tag in decimal when there is none or the key is unknown, so a code
    // the table does not know still shows as its number.
    QString stringForKey(const QString &key, qint64 tag) const;
    QString identifierForKey(const QString &key, qint64 tag) const;

    // The identifiers of every entry of every category; entries without one
    // are left out.
    QStringList allIdentifiers() const;

protected:
    // Registers the subclass's entries; an override calls the base first.
    virtual void loadStrings() { }

private:
    const QDString *find(const QString &key, qint64 tag) const;

    QHash<QString, QList<QDString>> m_stringsByKey;
};
