#pragma once

#include <QString>
#include <QVariantMap>

// A failure returned to the caller: a domain ("QDSession", "QDQuery",
// "CorvanValidationDomain", ...), an integer code, a description for people
// and optional details. Functions that can fail take a `QDError *error`
// out-parameter, which may be null when the caller does not care.
class QDError
{
public:
    QDError() = default;
    QDError(QString domain, int code, QString description, QVariantMap userInfo = {});

    // No error: the state of a default-constructed QDError.
    bool isNull() const { return m_domain.isEmpty(); }

    const QString &domain() const { return m_domain; }
    int code() const { return m_code; }
    const QString &description() const { return m_description; }
    const QVariantMap &userInfo() const { return m_userInfo; }

    // Fills *error when the caller asked for it. Returns false so that a
    // failing function can end with `return QDError::fail(error, ...);`.
    static bool fail(QDError *error, QString domain, int code, QString description,
                     QVariantMap userInfo = {});
    static bool fail(QDError *error, const QDError &value);

    // "Domain code: description", for logs.
    QString toString() const;

    friend bool operator==(const QDError &, const QDError &) = default;

private:
    QString m_domain;
    int m_code = 0;
    QString m_description;
    QVariantMap m_userInfo;
};
