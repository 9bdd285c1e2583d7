#pragma once

#include "insurance/CabMDConnection.h"

#include <QByteArray>
#include <QString>

#include <optional>

// A submission to the Ontario claim service for a care provider, with a
// comment, posted as an XML submission document; on success the service's
// messages reach the completion.
class CabMDSubmission
{
public:
    const std::optional<QString> &careProviderGroupNumber() const { return m_careProviderGroupNumber; }
    void setCareProviderGroupNumber(const std::optional<QString> &value)
    {
        m_careProviderGroupNumber = value;
    }
    const std::optional<QString> &careProviderProviderNumber() const { return m_careProviderProviderNumber; }
    void setCareProviderProviderNumber(const std::optional<QString> &value)
    {
        m_careProviderProviderNumber = value;
    }
    const std::optional<QString> &comment() const { return m_comment; }
    void setComment(const std::optional<QString> &value) { m_comment = value; }

    QByteArray document(std::optional<QString> *invalidField = nullptr) const;

    void sendWithCallback(CabMDCompletion completion) const;
    void send(const CabMDServiceSettings &settings, CabMDCompletion completion) const;

private:
    std::optional<QString> m_careProviderGroupNumber;
    std::optional<QString> m_careProviderProviderNumber;
    std::optional<QString> m_comment;
};
