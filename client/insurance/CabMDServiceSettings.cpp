/*
 * Loads and stores the claim client's addresses and API key in the user's settings, and the
 * password in a separate store under that key. Loading and saving both trim the key, so they reach
 * the same password entry. Saving settles the password before it changes any setting. Neither
 * applies the https check, which callers make through the two address functions.
 */
#include "insurance/CabMDServiceSettings.h"

#include "platform/MailPasswordStore.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace {

const QString SignInURLKey = QStringLiteral("SignInURL");
const QString ServiceURLKey = QStringLiteral("ServiceURL");
const QString APIKeyKey = QStringLiteral("APIKey");

MailPasswordStore passwordStore()
{
    return MailPasswordStore(QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
                                 .filePath(QStringLiteral("Corvan/private/ontario-claims-passwords")),
                             true, QStringLiteral("Corvan Ontario Claims"));
}

QSettings workstationSettings()
{
    return QSettings(QStringLiteral("Corvan"), QStringLiteral("OntarioClaims"));
}

} // namespace

bool CabMDServiceSettings::isHttpsAddress(const QUrl &address)
{
    // Health-card numbers and the credential only ever travel over TLS.
    return address.isValid() && address.scheme() == QLatin1String("https") && !address.host().isEmpty();
}

QUrl CabMDServiceSettings::httpsAddress(const QString &text)
{
    const QUrl address(text.trimmed(), QUrl::StrictMode);
    return isHttpsAddress(address) ? address : QUrl();
}

CabMDServiceSettings CabMDServiceSettings::fromWorkstation(bool readPassword)
{
    const QSettings stored = workstationSettings();
    CabMDServiceSettings settings;
    settings.signInPage = QUrl(stored.value(SignInURLKey).toString().trimmed(), QUrl::StrictMode);
    settings.baseURL = QUrl(stored.value(ServiceURLKey).toString().trimmed(), QUrl::StrictMode);
    settings.apiKey = stored.value(APIKeyKey).toString().trimmed();
    // Passwords are filed by key, so an empty key has none to read.
    if (readPassword && !settings.apiKey.isEmpty())
        settings.password = passwordStore().read(settings.apiKey).value_or(QString());
    return settings;
}

bool CabMDServiceSettings::saveToWorkstation(const CabMDServiceSettings &settings,
                                             const std::optional<QString> &password)
{
    QSettings stored = workstationSettings();
    const QString formerKey = stored.value(APIKeyKey).toString().trimmed();
    const QString key = settings.apiKey.trimmed();
    const MailPasswordStore store = passwordStore();
    // The password first: when it cannot be kept, the settings stay as they
    // were and still match the password that is kept.
    std::optional<QString> moving = password;
    // With no password given and the key changed from "A" to "B", A's password is read here,
    // written under B, then removed from A.
    if (!moving && key != formerKey && !formerKey.isEmpty())
        moving = store.read(formerKey);
    if (moving && !key.isEmpty()) {
        // Given but empty means remove; unset means keep.
        if (moving->isEmpty())
            store.remove(key);
        else if (!store.write(key, *moving))
            return false;
    }
    // Must follow the write: a failed one has returned by now, with the former entry intact.
    if (key != formerKey && !formerKey.isEmpty())
        store.remove(formerKey);
    const auto keep = [&stored](const QString &name, const QString &value) {
        if (value.isEmpty())
            stored.remove(name);
        else
            stored.setValue(name, value);
    };
    keep(SignInURLKey, settings.signInPage.toString());
    keep(ServiceURLKey, settings.baseURL.toString());
    keep(APIKeyKey, key);
    // Writes the changes out now, so that status() can tell the caller of a failure.
    stored.sync();
    return stored.status() == QSettings::NoError;
}
