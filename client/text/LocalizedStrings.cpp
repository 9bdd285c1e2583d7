/*
 * Finds interface texts in the language bundle of either the current language or a given code. A
 * reader-writer lock guards the resource root, the current code and two bundle caches, and a
 * generation counter tells whether a cache still matches them. Changing the language or root
 * raises the counter, so the next read resolves its bundle again. Static text rows link each
 * LocalizedText value to its key and English wording.
 */
#include "text/LocalizedStrings.h"

#include "records/CorvanContact.h"
#include "records/CorvanInsuranceCompany.h"
#include "records/CorvanLocation.h"
#include "records/CorvanPerson.h"
#include "records/CorvanReferrer.h"
#include "records/CorvanSupplier.h"
#include "support/ClassNames.h"
#include "support/LanguageFolders.h"
#include "vocabulary/CorvanStrings.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QHash>

#include <mutex>
#include <typeinfo>

LocalizedStrings *LocalizedStrings::sharedInstance()
{
    // Made once even when several threads ask first; it lives as long as the
    // process, on the main thread, where its queued announcements run.
    static LocalizedStrings *const shared = [] {
        // Created without a parent, because an object with a parent cannot be moved to another
        // thread. If no application object exists yet, it stays on the thread of the first caller.
        auto *strings = new LocalizedStrings(applicationResourceRoot());
        if (QCoreApplication *application = QCoreApplication::instance())
            strings->moveToThread(application->thread());
        return strings;
    }();
    return shared;
}

QString LocalizedStrings::applicationResourceRoot()
{
    const QString configured = qEnvironmentVariable("CORVAN_TEXT_RESOURCES");
    return configured.isEmpty() ? QStringLiteral(":/corvan/text") : configured;
}

LocalizedStrings::LocalizedStrings(const QString &resourceRoot, QObject *parent)
    : QObject(parent)
    , m_resourceRoot(resourceRoot)
{
    // Set in the body because defaultLanguageCode() reads m_resourceRoot, which must be
    // initialized first. Nothing is announced at this point.
    m_currentLanguageCode = defaultLanguageCode();
}

LocalizedStrings::~LocalizedStrings() = default;

QString LocalizedStrings::resourceRoot() const
{
    std::shared_lock lock(m_mutex);
    return m_resourceRoot;
}

void LocalizedStrings::setResourceRoot(const QString &resourceRoot)
{
    QString code;
    {
        // The lock must end before setCurrentLanguageCode(), which takes the same non-recursive
        // mutex and would deadlock. The counter rises here and again there, from 4 to 6 for
        // example, so a reader coming in between already sees the caches as outdated.
        std::unique_lock lock(m_mutex);
        m_resourceRoot = resourceRoot;
        code = m_currentLanguageCode;
        ++m_generation;
    }
    setCurrentLanguageCode(code);
}

QStringList LocalizedStrings::availableLanguageCodes() const
{
    return LanguageFolders::availableLanguageCodes(resourceRoot());
}

QString LocalizedStrings::defaultLanguageCode() const
{
    return LanguageFolders::defaultLanguageCode(LanguageFolders::preferredLanguages(), resourceRoot());
}

QString LocalizedStrings::currentLanguageCode() const
{
    std::shared_lock lock(m_mutex);
    return m_currentLanguageCode;
}

void LocalizedStrings::setCurrentLanguageCode(const QString &languageCode)
{
    // The folders are looked at afresh: a language may have been installed.
    LanguageFolders::forgetFolders();
    {
        // Code and counter change under one lock, so no reader can pair the new code with the old
        // generation. The signal waits until the lock is released, since a directly connected slot
        // may call currentLanguageCode(), which locks again.
        std::unique_lock lock(m_mutex);
        m_currentLanguageCode = languageCode;
        ++m_generation;
    }
    // Storing the same code again announces it again, and queues another
    // retitling: the preference binding relies on every write being heard.
    emit currentLanguageCodeChanged();
    // currentLanguageCodeChanged is emitted at once on the calling thread; this part waits for the
    // event loop of the thread this object lives on.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (QCoreApplication *application = QCoreApplication::instance()) {
                QEvent change(QEvent::LanguageChange);
                QCoreApplication::sendEvent(application, &change);
            }
            emit mainMenuTitlesNeedLocalizing();
        },
        Qt::QueuedConnection);
}

std::shared_ptr<const LanguageBundle> LocalizedStrings::currentLanguageBundle() const
{
    // The folder is resolved once per change of language (or of the root),
    // at the first read after it; every read until the next change finds it.
    QString root;
    QString code;
    quint64 generation;
    {
        // Root, code and generation are copied under one lock, so they belong together. The cache
        // is judged by its generation and not by its pointer, so a null bundle is remembered too.
        std::shared_lock lock(m_mutex);
        if (m_bundleGeneration == m_generation)
            return m_currentBundle;
        root = m_resourceRoot;
        code = m_currentLanguageCode;
        generation = m_generation;
    }
    // Resolved without the lock, so other readers are not held up by folder access. Two threads
    // may both do this work for the same generation.
    std::shared_ptr<const LanguageBundle> bundle = LanguageFolders::bundleForLanguageCode(code, root);
    std::unique_lock lock(m_mutex);
    // If the language changed meanwhile, say from generation 4 to 5, the bundle still goes to this
    // caller but is not cached; storing it would serve the old language to later reads.
    if (m_generation == generation) {
        m_currentBundle = bundle;
        m_bundleGeneration = generation;
    }
    return bundle;
}

std::shared_ptr<const LanguageBundle>
LocalizedStrings::languageBundleForLanguageCode(const QString &languageCode) const
{
    QString root;
    quint64 generation;
    {
        std::shared_lock lock(m_mutex);
        // One generation covers the whole map. A code not yet in it falls through to the copies
        // below, still under the same lock.
        if (m_bundlesGeneration == m_generation) {
            const auto found = m_bundlesByCode.constFind(languageCode);
            if (found != m_bundlesByCode.cend())
                return *found;
        }
        root = m_resourceRoot;
        generation = m_generation;
    }
    std::shared_ptr<const LanguageBundle> bundle = LanguageFolders::bundleForLanguageCode(languageCode, root);
    std::unique_lock lock(m_mutex);
    if (m_generation == generation) {
        // The first store after a change empties the map, because its entries may come from
        // another root or from folders that have since changed. Later stores of that generation
        // add to it.
        if (m_bundlesGeneration != generation) {
            m_bundlesByCode.clear();
            m_bundlesGeneration = generation;
        }
        m_bundlesByCode.insert(languageCode, bundle);
    }
    return bundle;
}

QString LocalizedStrings::localizedStringForProperty(const QString &key, const QString &languageCode) const
{
    if (key.isEmpty())
        return QString();
    const std::shared_ptr<const LanguageBundle> bundle = languageBundleForLanguageCode(languageCode);
    // Without a bundle the key itself is returned, unlike text(), which returns a null string.
    return bundle ? bundle->localizedString(key, key) : key;
}

QStringList LocalizedStrings::allLocalizedStringsForProperty(const QString &key) const
{
    QStringList texts;
    for (const QString &code : LanguageFolders::localizations(resourceRoot()))
        texts.append(localizedStringForProperty(key, code));
    return texts;
}

namespace {

// fromRawData shares the characters until a string is modified, so the text passed in must outlive
// every such string, including the keys kept by textOfKey().
QString rawText(const char16_t *text, qsizetype length)
{
    // The rows are static: the strings point at them instead of copying.
    return length == 0 ? QString(QLatin1String(""))
                       : QString::fromRawData(reinterpret_cast<const QChar *>(text), length);
}

} // namespace

QString LocalizedStrings::keyOfText(LocalizedText text)
{
    // The enum value is the row index and is not range-checked, so the enum and textRows must keep
    // the same order.
    const TextRow &row = textRows[static_cast<int>(text)];
    return rawText(row.key, row.keyLength);
}

QString LocalizedStrings::englishText(LocalizedText text)
{
    const TextRow &row = textRows[static_cast<int>(text)];
    return row.english ? rawText(row.english, row.englishLength) : QString();
}

std::optional<LocalizedText> LocalizedStrings::textOfKey(const QString &key)
{
    // Built on the first call, and only once even with several threads. Should two rows share a
    // key, insert() keeps the later one.
    static const QHash<QString, int> byKey = [] {
        QHash<QString, int> keys;
        keys.reserve(localizedTextCount);
        for (int i = 0; i < localizedTextCount; ++i)
            keys.insert(keyOfText(static_cast<LocalizedText>(i)), i);
        return keys;
    }();
    const auto found = byKey.constFind(key);
    if (found == byKey.constEnd())
        return std::nullopt;
    return static_cast<LocalizedText>(*found);
}

QString LocalizedStrings::text(LocalizedText text) const
{
    // A row may borrow its text: with lowercaseOf 12 it returns the current text of row 12 in
    // small letters, and its own key is not looked up. Index 0 is a valid target, hence the test
    // for >= 0. The call recurses, so such references must not form a circle.
    const TextRow &row = textRows[static_cast<int>(text)];
    if (row.lowercaseOf >= 0)
        return this->text(static_cast<LocalizedText>(row.lowercaseOf)).toLower();
    const std::shared_ptr<const LanguageBundle> bundle = currentLanguageBundle();
    if (!bundle)
        return QString();
    return bundle->localizedString(rawText(row.key, row.keyLength), rawText(row.english, row.englishLength));
}

QString LocalizedStrings::textForKey(const QString &key) const
{
    // An unknown key gives a null string here, not the key as in localizedStringForProperty().
    const std::optional<LocalizedText> known = textOfKey(key);
    return known ? text(*known) : QString();
}

QString LocalizedStrings::stringForCorvanStringKey(const QString &vocabularyKey, qint64 tag,
                                                   const QString &languageCode) const
{
    if (vocabularyKey.isEmpty())
        return QString();
    // Two lookups: key and tag give an identifier, and the identifier is then read in the bundle.
    // An empty key returns quietly, while a pair without identifier is logged.
    const QString identifier = CorvanStrings::sharedInstance().identifierForKey(vocabularyKey, tag);
    if (identifier.isEmpty()) {
        qWarning().noquote() << QStringLiteral(
                                    "Cannot find the CorvanStrings identifier for key %1 and tag %2. "
                                    "Will return nil")
                                    .arg(vocabularyKey)
                                    .arg(tag);
        return QString();
    }
    const std::shared_ptr<const LanguageBundle> bundle = languageBundleForLanguageCode(languageCode);
    return bundle ? bundle->localizedString(identifier, identifier) : QString();
}

QString LocalizedStrings::labelForCorvanContact(const CorvanContact *contact,
                                                const QString &languageCode) const
{
    if (!contact)
        return QString();
    LocalizedText label;
    // The first cast that succeeds decides, so a class derived from another one in this chain has
    // to be tested before it.
    if (dynamic_cast<const CorvanLocation *>(contact))
        label = LocalizedText::locationLabel;
    else if (dynamic_cast<const CorvanInsuranceCompany *>(contact))
        label = LocalizedText::insuranceCompanyLabel;
    else if (dynamic_cast<const CorvanSupplier *>(contact))
        label = LocalizedText::supplierLabel;
    else if (dynamic_cast<const CorvanPerson *>(contact))
        label = LocalizedText::patientLabel;
    else if (dynamic_cast<const CorvanReferrer *>(contact))
        label = LocalizedText::referrerLabel;
    else {
        qWarning().noquote() << QStringLiteral("Error: can't find the contact label for %1")
                                    .arg(readableClassName(typeid(*contact)));
        return QString();
    }
    // Goes through the key because text() knows only the current language, while the label is
    // wanted in languageCode.
    return localizedStringForProperty(keyOfText(label), languageCode);
}
