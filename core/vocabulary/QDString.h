#pragma once

#include <QString>

// One entry of a tagged vocabulary: the integer code the database stores, the
// identifier that serves as the localization key, and the display name.
class QDString
{
public:
    QDString() = default;
    QDString(qint64 tag, QString identifier, QString name);

    qint64 tag() const { return m_tag; }
    void setTag(qint64 tag) { m_tag = tag; }

    const QString &identifier() const { return m_identifier; }
    void setIdentifier(const QString &identifier) { m_identifier = identifier; }

    const QString &name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }

    friend bool operator==(const QDString &, const QDString &) = default;

private:
    qint64 m_tag = 0;
    QString m_identifier;
    QString m_name;
};
