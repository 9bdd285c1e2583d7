/*
 * Keeps passwords by account in the desktop's secret store through QtKeychain, with a JSON file as
 * the second place. Reading and writing try the store first and turn to the file when the job
 * fails; removing clears both. Keychain jobs are asynchronous, so each is run in a local event
 * loop that makes the call look synchronous.
 */
#include "platform/MailPasswordStore.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>

#include <qt6keychain/keychain.h>

namespace {

// A keychain job run to its end; the store's answer, or none when no store
// answered within a few seconds (no session bus, no store running).
template<typename Job> bool runJob(Job &job)
{
    QEventLoop loop;
    bool finished = false;
    // The flag covers a job that finishes inside start(): a quit before exec() would have no
    // effect, and the loop would wait out its 5 seconds. While it runs, the loop also delivers
    // other events of the thread.
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    // The jobs live on the callers' stacks, so they must not delete themselves.
    job.setAutoDelete(false);
    job.start();
    if (!finished) {
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return finished && job.error() == QKeychain::NoError;
}

// A missing, unreadable or malformed file gives an empty object, the same as no passwords kept.
QJsonObject readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

bool writeFile(const QString &path, const QJsonObject &passwords)
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    // Narrows the whole parent folder to its owner, so the file needs a folder that nothing else
    // shares.
    QFile::setPermissions(info.absolutePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // With the last password gone the file goes too; one that never existed counts as success.
    if (passwords.isEmpty())
        return !QFile::exists(path) || QFile::remove(path);
    // The new content replaces the old file only on commit, so a failed write leaves the earlier
    // passwords in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Owner only before a byte is written.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    file.write(QJsonDocument(passwords).toJson(QJsonDocument::Compact));
    return file.commit() && QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace

MailPasswordStore::MailPasswordStore(QString fallbackFile, bool trySecretStore, QString service)
    : m_fallbackFile(std::move(fallbackFile))
    , m_trySecretStore(trySecretStore)
    , m_service(std::move(service))
{ }

QString MailPasswordStore::defaultFallbackFile()
{
    // Typically ~/.config/Corvan/private/mail-passwords on Linux.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("Corvan/private/mail-passwords"));
}

std::optional<QString> MailPasswordStore::read(const QString &account) const
{
    if (m_trySecretStore) {
        QKeychain::ReadPasswordJob job(m_service);
        job.setKey(account);
        // A failed job may mean no store or no such entry; both lead on to the file.
        if (runJob(job))
            return job.textData();
    }
    const QJsonValue value = readFile(m_fallbackFile).value(account);
    if (value.isString())
        return value.toString();
    return std::nullopt;
}

std::optional<MailPasswordStore::Place> MailPasswordStore::write(const QString &account,
                                                                 const QString &password) const
{
    // The whole object is read first because writing replaces the file, and the other accounts'
    // entries must survive.
    QJsonObject passwords = readFile(m_fallbackFile);
    if (m_trySecretStore) {
        QKeychain::WritePasswordJob job(m_service);
        job.setKey(account);
        job.setTextData(password);
        if (runJob(job)) {
            // A copy left in the file from a time without a store goes.
            if (passwords.contains(account)) {
                passwords.remove(account);
                writeFile(m_fallbackFile, passwords);
            }
            return Place::SecretStore;
        }
    }
    passwords.insert(account, password);
    if (!writeFile(m_fallbackFile, passwords))
        return std::nullopt;
    return Place::File;
}

void MailPasswordStore::remove(const QString &account) const
{
    if (m_trySecretStore) {
        QKeychain::DeletePasswordJob job(m_service);
        job.setKey(account);
        runJob(job);
    }
    // The file is cleared whatever the store answered, since a copy left here would be found by
    // the next read.
    QJsonObject passwords = readFile(m_fallbackFile);
    if (passwords.contains(account)) {
        passwords.remove(account);
        writeFile(m_fallbackFile, passwords);
    }
}
