#pragma once

#include "platform/MailPasswordStore.h"
#include "platform/TextMessageGateway.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QSettings;

// The one object that sends the program's text messages, where the messages
// application stood: its "services" are the named gateways of the
// workstation's settings (group "TextGateways"), each with its token in the
// password store. A number goes out in E.164 form, read in the office's
// region; the message leaves on the gateway the person chose, off the main
// thread, and the answer comes back on it.
class KRSMSSenderManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool messagesApplicationAlreadyLaunched READ messagesApplicationAlreadyLaunched NOTIFY
                   settingsChanged)

public:
    explicit KRSMSSenderManager(
        const QString &settingsFile = QString(),
        MailPasswordStore tokens = MailPasswordStore(MailPasswordStore::defaultFallbackFile(), true,
                                                     QStringLiteral("Corvan Gateways")),
        QObject *parent = nullptr);
    ~KRSMSSenderManager() override;

    static KRSMSSenderManager &sharedInstance();

    QList<TextGatewaySettings> gateways() const { return m_gateways; }
    // The gateways whose settings hold (the "enabled services").
    QStringList enabledMessagesServices() const;
    bool messagesApplicationAlreadyLaunched() const { return !enabledMessagesServices().isEmpty(); }
    // Saves the gateways; a token given for a name is kept in the store (an
    // empty one removes it).
    void setGateways(const QList<TextGatewaySettings> &gateways, const QHash<QString, QString> &tokens = {});

    // The region numbers without a country code are read in: the one set
    // ("Region of local numbers"), else the workstation's (its locale's
    // country), else the office's (its locations' country).
    QString region() const;
    void setRegion(const QString &region) { m_region = region; }
    // The office's country as a two-letter code, from its addresses: a code,
    // or a country's name in English or the workstation's language.
    void setOfficeRegion(const QString &countryCodeOrName);
    const QString &officeRegion() const { return m_officeRegion; }
    // The number in E.164 form ("+15145550101"), none when it is no valid
    // number.
    std::optional<QString> e164Number(const QString &number) const;

    // Sends on the named gateway off the main thread; done hears the result
    // on the main thread.
    void sendSMSMessage(const QString &gateway, const QString &number, const QString &text,
                        const QString &attachment, std::function<void(const TextSendResult &)> done);

signals:
    void settingsChanged();

private:
    QString m_settingsFile;
    MailPasswordStore m_tokens;
    QList<TextGatewaySettings> m_gateways;
    QString m_region;
    QString m_officeRegion;
};
