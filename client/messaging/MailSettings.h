#pragma once

#include "platform/SmtpMailTransport.h"

#include <QList>
#include <QString>

#include <memory>

class QSettings;

// A sender the office writes as: a name and an address. These stand for the
// mail application's accounts.
struct MailIdentity
{
    QString name;
    QString address;

    bool operator==(const MailIdentity &) const = default;
};

// How this workstation sends mail, kept in its settings (group "Mail"). The
// password is not among them: MailPasswordStore keeps it.
struct MailSettings
{
    enum class Transport { Smtp, Desktop };

    Transport transport = Transport::Smtp;
    SmtpSettings smtp; // password left empty here
    QList<MailIdentity> identities;

    // The key the password is kept under: user at server and port.
    QString passwordAccount() const;
    // Whether a transport is set at all (the stand-in for "the mail
    // application runs").
    bool isConfigured() const;

    // The settings file both senders keep their settings in: the user's
    // "Mail" settings, or the file named (the tests' own).
    static std::unique_ptr<QSettings> openStore(const QString &file);
    static MailSettings load(QSettings &settings);
    void save(QSettings &settings) const;
};
