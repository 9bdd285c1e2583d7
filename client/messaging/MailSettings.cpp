#include "messaging/MailSettings.h"

#include <QSettings>

QString MailSettings::passwordAccount() const
{
    return QStringLiteral("%1@%2:%3").arg(smtp.userName, smtp.host).arg(smtp.port);
}

bool MailSettings::isConfigured() const
{
    return transport == Transport::Desktop || smtp.isComplete();
}

std::unique_ptr<QSettings> MailSettings::openStore(const QString &file)
{
    if (file.isEmpty())
        return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                           QStringLiteral("Corvan"), QStringLiteral("Mail"));
    return std::make_unique<QSettings>(file, QSettings::IniFormat);
}

MailSettings MailSettings::load(QSettings &settings)
{
    MailSettings loaded;
    settings.beginGroup(QStringLiteral("Mail"));
    loaded.transport = settings.value(QStringLiteral("transport")).toString() == QLatin1String("desktop")
                           ? Transport::Desktop
                           : Transport::Smtp;
    loaded.smtp.host = settings.value(QStringLiteral("host")).toString();
    loaded.smtp.port = quint16(settings.value(QStringLiteral("port"), 587).toUInt());
    loaded.smtp.security = settings.value(QStringLiteral("security")).toString() == QLatin1String("tls")
                               ? SmtpSettings::Security::Tls
                               : SmtpSettings::Security::StartTls;
    loaded.smtp.userName = settings.value(QStringLiteral("userName")).toString();
    loaded.smtp.caFile = settings.value(QStringLiteral("caFile")).toString();
    const int count = settings.beginReadArray(QStringLiteral("senders"));
    for (int i = 0; i < count; ++i) {
        settings.setArrayIndex(i);
        loaded.identities.append({settings.value(QStringLiteral("name")).toString(),
                                  settings.value(QStringLiteral("address")).toString()});
    }
    settings.endArray();
    settings.endGroup();
    return loaded;
}

void MailSettings::save(QSettings &settings) const
{
    settings.beginGroup(QStringLiteral("Mail"));
    settings.remove(QString());
    settings.setValue(QStringLiteral("transport"),
                      transport == Transport::Desktop ? QStringLiteral("desktop") : QStringLiteral("smtp"));
    settings.setValue(QStringLiteral("host"), smtp.host);
    settings.setValue(QStringLiteral("port"), smtp.port);
    settings.setValue(QStringLiteral("security"), smtp.security == SmtpSettings::Security::Tls
                                                      ? QStringLiteral("tls")
                                                      : QStringLiteral("starttls"));
    settings.setValue(QStringLiteral("userName"), smtp.userName);
    settings.setValue(QStringLiteral("caFile"), smtp.caFile);
    settings.beginWriteArray(QStringLiteral("senders"), int(identities.size()));
    for (int i = 0; i < identities.size(); ++i) {
        settings.setArrayIndex(i);
        settings.setValue(QStringLiteral("name"), identities.at(i).name);
        settings.setValue(QStringLiteral("address"), identities.at(i).address);
    }
    settings.endArray();
    settings.endGroup();
}
