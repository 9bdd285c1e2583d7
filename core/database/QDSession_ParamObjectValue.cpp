/*
 * Builds statement parameters through factories that differ only in their flags: text by default,
 * binary on request, or an explicit NULL that still carries its type OID.
 */
#include "database/QDSession_ParamObjectValue.h"

QDSession_ParamObjectValue::QDSession_ParamObjectValue(QVariant objectValue, quint32 typeOid, bool binary)
    : m_objectValue(std::move(objectValue))
    , m_typeOid(typeOid)
    , m_binary(binary)
{ }

QDSession_ParamObjectValue
QDSession_ParamObjectValue::paramObjectValueWithObjectValue(const QVariant &objectValue, quint32 typeOid)
{
    return QDSession_ParamObjectValue(objectValue, typeOid);
}

QDSession_ParamObjectValue
QDSession_ParamObjectValue::binaryParamObjectValueWithObjectValue(const QVariant &objectValue,
                                                                  quint32 typeOid)
{
    return QDSession_ParamObjectValue(objectValue, typeOid, true);
}

QDSession_ParamObjectValue QDSession_ParamObjectValue::nullParamObjectValue(quint32 typeOid)
{
    // The invalid QVariant alone makes isNull() true; the flag set next also marks the NULL as
    // deliberate, which a merely unset value is not.
    QDSession_ParamObjectValue value(QVariant(), typeOid);
    value.m_explicitNull = true;
    return value;
}
