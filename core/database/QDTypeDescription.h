#pragma once

#include <QList>
#include <QString>

// One known column type: the type name as the server's catalogue reports it,
// a display name, the OID, the C++ type that holds its values when read, and
// a short hint of the scalar kind. The table catalogue looks column types up
// here by name.
class QDTypeDescription
{
public:
    QDTypeDescription() = default;
    static QDTypeDescription typeDescriptionWithType(const QString &type, const QString &name, quint32 oid,
                                                     const QString &objectClassName,
                                                     const QString &objectTypeHint);

    const QString &type() const { return m_type; }
    const QString &name() const { return m_name; }
    quint32 oid() const { return m_oid; }
    const QString &objectClassName() const { return m_objectClassName; }
    const QString &objectTypeHint() const { return m_objectTypeHint; }

    // The 13 known types, in a fixed order; built once, read-only after.
    static const QList<QDTypeDescription> &typeDescriptions();
    // The first entry whose type name is exactly the given one (case
    // included); null for an empty name or no match.
    static const QDTypeDescription *typeDescriptionForType(const QString &type);
    // The first entry with that OID (20 gives int8, 25 text); timestamptz
    // (1184) is looked up as timestamp; null for 0 or no match.
    static const QDTypeDescription *typeDescriptionForOid(quint32 oid);

    friend bool operator==(const QDTypeDescription &, const QDTypeDescription &) = default;

private:
    QString m_type;
    QString m_name;
    quint32 m_oid = 0;
    QString m_objectClassName;
    QString m_objectTypeHint;
};
