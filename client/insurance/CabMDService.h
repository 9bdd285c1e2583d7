#pragma once

#include <QString>

// One billed service of an Ontario claim: its fee code and how many units.
// The claim document names services by code and quantity only; no amount
// travels.
class CabMDService
{
public:
    static CabMDService newServiceWithCode(const QString &serviceCode, quint64 quantity);

    const QString &serviceCode() const { return m_serviceCode; }
    void setServiceCode(const QString &code) { m_serviceCode = code; }
    quint64 quantity() const { return m_quantity; }
    void setQuantity(quint64 quantity) { m_quantity = quantity; }

private:
    QString m_serviceCode;
    quint64 m_quantity = 0;
};
