#pragma once

#include "services/ServicesHttpResponse.h"
#include "support/QDError.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>

#include <optional>

class ServicesClientDelegate;

// What came back for one services request: the request sent, the reply's
// status and headers (none when no reply arrived), its body, and why the
// exchange failed (null after success). An HTTP error status is not a failure
// of the exchange: a caller that cares reads response().
class ServicesClientResponse
{
public:
    explicit ServicesClientResponse(QVariantMap requestPropertyList = {},
                                    ServicesClientDelegate *delegate = nullptr);

    // Held weakly: the sender keeps its delegate alive until it is told.
    ServicesClientDelegate *delegate() const;
    void setDelegate(ServicesClientDelegate *delegate);

    const QVariantMap &requestPropertyList() const { return m_requestPropertyList; }
    void setRequestPropertyList(const QVariantMap &request) { m_requestPropertyList = request; }

    const QByteArray &responseData() const { return m_responseData; }
    void setResponseData(const QByteArray &data) { m_responseData = data; }
    void appendResponseData(const QByteArray &data) { m_responseData.append(data); }

    const std::optional<ServicesHttpResponse> &response() const { return m_response; }
    void setResponse(const std::optional<ServicesHttpResponse> &response) { m_response = response; }

    const QDError &error() const { return m_error; }
    void setError(const QDError &error) { m_error = error; }

private:
    QPointer<QObject> m_delegate;
    QVariantMap m_requestPropertyList;
    QByteArray m_responseData = QByteArray("");
    std::optional<ServicesHttpResponse> m_response;
    QDError m_error;
};
