#pragma once

#include <QVariant>

// One statement parameter: a value, its PostgreSQL type OID and how it
// travels. An invalid QVariant, or the explicit-NULL flag, sends SQL NULL; the
// flag lets an insert name a column and send NULL for it rather than leave
// the column out and let its default apply. A binary parameter whose value is
// a QByteArray travels as raw bytes; every other parameter travels as the text
// QDSession::stringForObjectValue makes of it. A sensitive parameter (a
// password, patient data) is never written to a log.
class QDSession_ParamObjectValue
{
public:
    QDSession_ParamObjectValue() = default;
    QDSession_ParamObjectValue(QVariant objectValue, quint32 typeOid, bool binary = false);

    static QDSession_ParamObjectValue paramObjectValueWithObjectValue(const QVariant &objectValue,
                                                                      quint32 typeOid);
    static QDSession_ParamObjectValue binaryParamObjectValueWithObjectValue(const QVariant &objectValue,
                                                                            quint32 typeOid);
    // An explicit NULL of the given type.
    static QDSession_ParamObjectValue nullParamObjectValue(quint32 typeOid);

    const QVariant &objectValue() const { return m_objectValue; }
    void setObjectValue(const QVariant &objectValue) { m_objectValue = objectValue; }
    quint32 typeOid() const { return m_typeOid; }
    void setTypeOid(quint32 typeOid) { m_typeOid = typeOid; }
    bool binary() const { return m_binary; }
    void setBinary(bool binary) { m_binary = binary; }
    bool isExplicitNull() const { return m_explicitNull; }
    void setExplicitNull(bool explicitNull) { m_explicitNull = explicitNull; }
    bool sensitive() const { return m_sensitive; }
    void setSensitive(bool sensitive) { m_sensitive = sensitive; }

    // Sends SQL NULL: no value, or the explicit-NULL flag.
    bool isNull() const { return m_explicitNull || !m_objectValue.isValid(); }

private:
    QVariant m_objectValue;
    quint32 m_typeOid = 0;
    bool m_binary = false;
    bool m_explicitNull = false;
    bool m_sensitive = false;
};
