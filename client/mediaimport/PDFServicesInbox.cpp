#include "mediaimport/PDFServicesInbox.h"

#include "platform/PrintInboxWatcher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/xattr.h>

PDFServicesInbox::PDFServicesInbox(QObject *parent)
    : QObject(parent)
    , m_folder(defaultFolder())
    , m_watcher(new PrintInboxWatcher(this))
{
    connect(m_watcher, &PrintInboxWatcher::pdfArrived, this, &PDFServicesInbox::pdfArrived);
}

PDFServicesInbox::~PDFServicesInbox() = default;

QString PDFServicesInbox::defaultFolder()
{
    const QString configured = qEnvironmentVariable("CORVAN_PDF_SERVICES_FOLDER");
    return configured.isEmpty() ? QDir::homePath() + QStringLiteral("/PDF Services") : configured;
}

namespace {

bool isEntryName(const QString &name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.startsWith(QLatin1Char('.'));
}

// The mark of a folder the program made for its entries, kept on the folder
// itself: a run that made it and then crashed leaves it to the next run,
// which removes it once empty as the run that made it would have.
constexpr char MadeMarkName[] = "user.corvan.print-inbox";
constexpr char MadeMarkValue[] = "made";

void markMade(const QString &folder)
{
    ::lsetxattr(QFile::encodeName(folder).constData(), MadeMarkName, MadeMarkValue, sizeof MadeMarkValue - 1,
                0);
}

bool isMarkedMade(const QString &folder)
{
    char value[sizeof MadeMarkValue] = {};
    const ssize_t length =
        ::lgetxattr(QFile::encodeName(folder).constData(), MadeMarkName, value, sizeof value);
    return length == ssize_t(sizeof MadeMarkValue - 1) && qstrncmp(value, MadeMarkValue, sizeof value) == 0;
}

} // namespace

QStringList PDFServicesInbox::leftoverEntries(const QStringList &names) const
{
    QStringList found;
    const QDir folder(m_folder);
    if (!folder.exists())
        return found;
    // Only the forms the program makes: the name itself, or the name, a
    // hyphen and a number. A folder of the user's named "… Chart old" is not
    // the program's.
    const QStringList items =
        folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks);
    for (const QString &name : names) {
        if (!isEntryName(name))
            continue;
        for (const QString &item : items) {
            bool numbered = false;
            if (item.size() > name.size() + 1 && item.startsWith(name)
                && item.at(name.size()) == QLatin1Char('-'))
                item.mid(name.size() + 1).toUInt(&numbered);
            const QString path = folder.filePath(item);
            if ((item == name || numbered) && path != m_entryPath && !found.contains(path))
                found.append(path);
        }
    }
    return found;
}

bool PDFServicesInbox::create(const QString &entryName, bool anotherInstanceIsRunning,
                              const QStringList &leftoverNamesInEveryLanguage)
{
    remove({}, true);
    m_waiting.clear();
    if (!isEntryName(entryName))
        return false;
    const QDir folder(m_folder);
    if (!folder.exists()) {
        if (!QDir().mkpath(m_folder))
            return false;
        markMade(m_folder);
        m_madeFolder = true;
    } else if (isMarkedMade(m_folder)) {
        m_madeFolder = true;
    }
    // Alone, what earlier runs left goes, but never a printout: an entry
    // still holding a file stays and is told. The entry of this run's own
    // name and language is taken again below, with whatever it holds.
    if (!anotherInstanceIsRunning)
        for (const QString &leftover : leftoverEntries(leftoverNamesInEveryLanguage))
            if (leftover != folder.filePath(entryName) && !QDir().rmdir(leftover)
                && QFileInfo(leftover).isDir())
                m_waiting.append(leftover);
    // Alone, the program takes its entry again with whatever the last run
    // left in it; beside another client, that entry is the other's.
    QString path = folder.filePath(entryName);
    const auto isOwnFolder = [](const QString &candidate) {
        const QFileInfo info(candidate);
        return info.isDir() && !info.isSymLink();
    };
    const auto exists = [](const QString &candidate) {
        return QFileInfo(candidate).exists() || QFileInfo(candidate).isSymLink();
    };
    if (anotherInstanceIsRunning || (exists(path) && !isOwnFolder(path))) {
        for (int number = 1; exists(path); ++number)
            path = folder.filePath(entryName + QLatin1Char('-') + QString::number(number));
    }
    if (!exists(path) && !QDir().mkdir(path))
        return false;
    // Printouts are patient documents: the user's alone.
    if (!QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)
        || !m_watcher->watch(path))
        return false;
    m_entryPath = path;
    return true;
}

void PDFServicesInbox::remove(const QStringList &entryNamesInEveryLanguage, bool anotherInstanceIsRunning)
{
    m_watcher->stop();
    const QDir folder(m_folder);
    // rmdir removes a folder only when it is empty, and never follows a
    // link: a printout waiting to be filed keeps its entry.
    if (!anotherInstanceIsRunning)
        for (const QString &name : entryNamesInEveryLanguage)
            if (isEntryName(name))
                folder.rmdir(name);
    if (!m_entryPath.isEmpty()) {
        QDir().rmdir(m_entryPath);
        m_entryPath.clear();
    }
    // A folder made for the entry leaves nothing behind in the home folder;
    // one the user had, or one still holding anything, stays.
    if (m_madeFolder && QDir().rmdir(m_folder))
        m_madeFolder = false;
}
