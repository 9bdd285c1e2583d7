/*
 * Keeps the list of text gateways and sends text messages through them. Gateways and region are
 * loaded from the settings file at construction, while tokens stay in the password store under a
 * key built from the gateway name. A send looks up the gateway, brings the number into E.164 form,
 * trims the text, and then either refuses or hands the work to another thread. How a number
 * without a country code is read depends on region, which falls back from the saved region to the
 * locale and then to the office's region.
 */
#include "messaging/KRSMSSenderManager.h"

#include "messaging/MailSettings.h"
#include "messaging/OffMainThread.h"
#include "uistrings/CorvanStringAdditions.h"

#include <QLocale>
#include <QSettings>

#include <phonenumbers/phonenumberutil.h>

#include <memory>

namespace {

// Builds the key of a gateway's token in the password store: a gateway named office gives
// gateway:office. Writing and reading both go through here, so the token belongs to the name and
// not to the position in the list.
QString tokenAccount(const QString &gateway)
{
    return QStringLiteral("gateway:") + gateway;
}

} // namespace

KRSMSSenderManager::KRSMSSenderManager(const QString &settingsFile, MailPasswordStore tokens, QObject *parent)
    : QObject(parent)
    , m_settingsFile(settingsFile)
    , m_tokens(std::move(tokens))
{
    const std::unique_ptr<QSettings> settings = MailSettings::openStore(m_settingsFile);
    const int count = settings->beginReadArray(QStringLiteral("TextGateways"));
    for (int i = 0; i < count; ++i) {
        settings->setArrayIndex(i);
        TextGatewaySettings gateway;
        gateway.name = settings->value(QStringLiteral("name")).toString();
        // Any stored kind other than http, a missing one included, is read as a command gateway.
        gateway.kind = settings->value(QStringLiteral("kind")).toString() == QLatin1String("http")
                           ? TextGatewaySettings::Kind::Http
                           : TextGatewaySettings::Kind::Command;
        gateway.command = settings->value(QStringLiteral("command")).toStringList();
        gateway.url = settings->value(QStringLiteral("url")).toString();
        gateway.maxLength = settings->value(QStringLiteral("maxLength"), 0).toInt();
        // A gateway saved without a timeout gets 30000 milliseconds, which is 30 seconds.
        gateway.timeoutMs = settings->value(QStringLiteral("timeoutMs"), 30000).toInt();
        m_gateways.append(gateway);
    }
    // The array must be closed first, or TextRegion would be looked up inside it and not be found.
    settings->endArray();
    m_region = settings->value(QStringLiteral("TextRegion")).toString();
}

KRSMSSenderManager::~KRSMSSenderManager() = default;

KRSMSSenderManager &KRSMSSenderManager::sharedInstance()
{
    static auto *instance = new KRSMSSenderManager();
    return *instance;
}

QStringList KRSMSSenderManager::enabledMessagesServices() const
{
    QStringList names;
    // A gateway without a name, or one whose settings report a fault, stays in m_gateways but is
    // not offered for choice.
    for (const TextGatewaySettings &gateway : m_gateways)
        if (!gateway.name.isEmpty() && gateway.fault().isEmpty())
            names.append(gateway.name);
    return names;
}

void KRSMSSenderManager::setGateways(const QList<TextGatewaySettings> &gateways,
                                     const QHash<QString, QString> &tokens)
{
    // Tokens of gateways that are not in this hash stay as they are; an empty value removes the
    // stored token.
    for (auto it = tokens.cbegin(); it != tokens.cend(); ++it) {
        if (it.value().isEmpty())
            m_tokens.remove(tokenAccount(it.key()));
        else
            m_tokens.write(tokenAccount(it.key()), it.value());
    }
    const std::unique_ptr<QSettings> settings = MailSettings::openStore(m_settingsFile);
    // Giving the size up front also records zero for an empty list, so the constructor then reads
    // no gateways back.
    settings->beginWriteArray(QStringLiteral("TextGateways"), int(gateways.size()));
    for (int i = 0; i < gateways.size(); ++i) {
        const TextGatewaySettings &gateway = gateways.at(i);
        settings->setArrayIndex(i);
        settings->setValue(QStringLiteral("name"), gateway.name);
        settings->setValue(QStringLiteral("kind"), gateway.kind == TextGatewaySettings::Kind::Http
                                                       ? QStringLiteral("http")
                                                       : QStringLiteral("command"));
        settings->setValue(QStringLiteral("command"), gateway.command);
        settings->setValue(QStringLiteral("url"), gateway.url);
        settings->setValue(QStringLiteral("maxLength"), gateway.maxLength);
        settings->setValue(QStringLiteral("timeoutMs"), gateway.timeoutMs);
    }
    settings->endArray();
    if (!m_region.isEmpty())
        settings->setValue(QStringLiteral("TextRegion"), m_region);
    // The file is written before the member changes and the signal goes out, so a listener finds
    // both up to date.
    settings->sync();
    m_gateways = gateways;
    emit settingsChanged();
}

QString KRSMSSenderManager::region() const
{
    if (!m_region.isEmpty())
        return m_region;
    // A locale named en_US has its separator at 2 and gives US. The C locale has none, so the
    // office's region is used, which may itself be empty.
    const QString name = QLocale().name();
    const qsizetype separator = name.indexOf(u'_');
    return separator < 0 ? m_officeRegion : name.mid(separator + 1);
}

void KRSMSSenderManager::setOfficeRegion(const QString &countryCodeOrName)
{
    const QString given = countryCodeOrName.trimmed();
    // Cleared first, so an empty or unrecognised name leaves no region rather than the previous
    // one.
    m_officeRegion.clear();
    if (given.isEmpty())
        return;
    // Two letters are taken as a country code without looking them up, so us becomes US.
    if (given.size() == 2 && given.at(0).isLetter() && given.at(1).isLetter()) {
        m_officeRegion = given.toUpper();
        return;
    }
    // A name: the territory whose English name or name in the workstation's
    // language it is.
    for (int t = 1; t <= int(QLocale::LastTerritory); ++t) {
        // Counting starts at 1 because 0 is QLocale's AnyTerritory. Germany matches by its English
        // name and gives DE; on a workstation set to German, Deutschland gives the same. The first
        // match ends the search.
        const auto territory = QLocale::Territory(t);
        if (given.compare(QLocale::territoryToString(territory), Qt::CaseInsensitive) == 0
            || given.compare(QLocale(QLocale().language(), territory).nativeTerritoryName(),
                             Qt::CaseInsensitive)
                   == 0) {
            m_officeRegion = QLocale::territoryToCode(territory);
            return;
        }
    }
}

std::optional<QString> KRSMSSenderManager::e164Number(const QString &number) const
{
    using i18n::phonenumbers::PhoneNumber;
    using i18n::phonenumbers::PhoneNumberUtil;
    // With region US, (201) 555-0123 becomes +12015550123. A number typed with a plus sign and
    // country code does not need the region, but a national number cannot be parsed when the
    // region is empty.
    const QString typed = number.trimmed();
    if (typed.isEmpty())
        return std::nullopt;
    const PhoneNumberUtil *util = PhoneNumberUtil::GetInstance();
    PhoneNumber parsed;
    if (util->Parse(typed.toStdString(), region().toStdString(), &parsed)
        != PhoneNumberUtil::NO_PARSING_ERROR)
        return std::nullopt;
    // A number that is no number of its region would text a stranger.
    if (!util->IsValidNumber(parsed))
        return std::nullopt;
    std::string formatted;
    util->Format(parsed, PhoneNumberUtil::E164, &formatted);
    return QString::fromStdString(formatted);
}

void KRSMSSenderManager::sendSMSMessage(const QString &gatewayName, const QString &number,
                                        const QString &text, const QString &attachment,
                                        std::function<void(const TextSendResult &)> done)
{
    TextSendResult refused;
    std::shared_ptr<TextMessageGateway> gateway;
    // The search runs to the end of the list, so of two gateways with the same name the later one
    // decides.
    for (const TextGatewaySettings &settings : std::as_const(m_gateways))
        if (settings.name == gatewayName)
            gateway = TextMessageGateway::make(settings);
    const std::optional<QString> e164 = e164Number(number);
    // Spaces and tabs around the text do not go out; a text of nothing else
    // is no message.
    const std::optional<QString> trimmed = CorvanStringAdditions::corvanNomalizedStringFromString(text);
    // One reason is reported, in this order: a missing gateway hides an empty text, and an empty
    // text hides a bad number.
    if (!gateway) {
        refused.status = TextSendResult::Status::NotConfigured;
        refused.description = QStringLiteral("the chosen gateway is not set up");
    } else if (!trimmed) {
        refused.status = TextSendResult::Status::Invalid;
        refused.description = QStringLiteral("the message is empty");
    } else if (!e164) {
        refused.status = TextSendResult::Status::Invalid;
        refused.description = QStringLiteral("the number is not a valid phone number");
    }
    // Past this test the gateway and both optionals hold values, which the dereferences below rely
    // on. The refusal is queued, so done does not run before this method returns.
    if (!gateway || !trimmed || !e164) {
        QMetaObject::invokeMethod(
            this, [done, refused] { done(refused); }, Qt::QueuedConnection);
        return;
    }
    // The token is read here, on the main thread, where the secret store
    // answers.
    const QString token = m_tokens.read(tokenAccount(gatewayName)).value_or(QString());
    const TextMessage message {*e164, *trimmed, attachment};
    // The lambda holds its own share of the gateway and copies of message and token, so a call to
    // setGateways during the send does not affect it.
    runOffMainThread(
        this, [gateway, message, token] { return gateway->send(message, token); }, done);
}
