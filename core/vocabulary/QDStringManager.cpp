#include "vocabulary/QDStringManager.h"

void QDStringManager::addStringWithTag(qint64 tag, const QString &identifier, const QString &name,
                                       const QString &key)
{
    m_stringsByKey[key].append(QDString(tag, identifier, name));
}

const QList<QDString> *QDStringManager::stringsForKey(const QString &key) const
{
    const auto it = m_stringsByKey.constFind(key);
    return it == m_stringsByKey.constEnd() ? nullptr : &it.value();
}

const QDString *QDStringManager::find(const QString &key, qint64 tag) const
{
    const QList<QDString> *strings = stringsForKey(key);
    if (!strings)
        return nullptr;
    for (const QDString &string : *strings) {
        if (string.tag() == tag)
            return &string;
    }
    return nullptr;
}

QString QDStringManager::stringForKey(const QString &key, qint64 tag) const
{
    const QDString *string = find(key, tag);
    return string ? string->name() : QString::number(tag);
}

QString QDStringManager::identifierForKey(const QString &key, qint64 tag) const
{
    const QDString *string = find(key, tag);
    return string ? string->identifier() : QString::number(tag);
}

QStringList QDStringManager::allIdentifiers() const
{
    QStringList identifiers;
    for (const QList<QDString> &strings : m_stringsByKey) {
        for (const QDString &string : strings) {
            if (!string.identifier().isEmpty())
                identifiers.append(string.identifier());
        }
    }
    return identifiers;
}
