#pragma once

#include "text/LocalizedText.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <shared_mutex>

class CorvanContact;
class LanguageBundle;

// The client's one catalogue of the texts a person reads. Every text is
// looked up by its key in the table "Localizable.strings" of the current
// language's folder ("<code>.lproj" under the resource root), with the
// English text the catalogue carries as the default; documents and printouts
// ask in a language of their own. Texts are read on the main thread and on
// the threads that build printouts: every reader sees the previous language
// or the new one, whole.
//
// Each text has a generated accessor named by its key (greeting(),
// deleteString(); a key that QObject already uses as a name gets "Text"
// appended: eventText()), and an entry in LocalizedText for tables of keys.
// Every text follows currentLanguageCodeChanged. Texts with placeholders are
// filled with PlaceholderFormatter::format, never QString::arg.
//
// A change of language is announced at once (currentLanguageCodeChanged, on
// the setter's thread) and then, on a later turn of the main thread's event
// loop, to every open window (QEvent::LanguageChange, which a screen answers
// by retranslating itself) and to the main menu
// (mainMenuTitlesNeedLocalizing).
class LocalizedStrings : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString currentLanguageCode READ currentLanguageCode WRITE setCurrentLanguageCode NOTIFY
                   currentLanguageCodeChanged)

public:
    // The shared catalogue, made on the first call from any thread, over the
    // program's resource root.
    static LocalizedStrings *sharedInstance();

    // The program's language folders: those built into it, or the folder
    // that CORVAN_TEXT_RESOURCES names.
    static QString applicationResourceRoot();

    // A catalogue of its own over the language folders in resourceRoot, in
    // the default language (tests; the program uses the shared one).
    explicit LocalizedStrings(const QString &resourceRoot, QObject *parent = nullptr);
    ~LocalizedStrings() override;

    QString resourceRoot() const;
    // Points the catalogue at other language folders (tests) and announces
    // it like a change of language.
    void setResourceRoot(const QString &resourceRoot);

    // The codes of the language folders, "Base" left out, for accepting a
    // chosen language.
    QStringList availableLanguageCodes() const;
    // The first of the user's preferred languages that the program speaks
    // (see LanguageFolders); computed anew on every call.
    QString defaultLanguageCode() const;

    // The language of the interface; empty stands for the default language.
    QString currentLanguageCode() const;
    void setCurrentLanguageCode(const QString &languageCode);

    // The folder of the current language; none when not even the default
    // language has one. Resolved at the first read after each change of
    // language, so a folder added or a preference of the system changed
    // later counts from the next change.
    std::shared_ptr<const LanguageBundle> currentLanguageBundle() const;
    std::shared_ptr<const LanguageBundle> languageBundleForLanguageCode(const QString &languageCode) const;

    // The key's text in that language (empty: the default language), the
    // key itself when the language's table lacks it or there is no folder;
    // a null string for an empty key.
    QString localizedStringForProperty(const QString &key, const QString &languageCode) const;
    // The texts of one language by key name, for a screen that titles many
    // controls at once: const auto text = strings->textsIn(code); text("noneFound").
    auto textsIn(const QString &languageCode) const
    {
        return [this, languageCode](const char *key) {
            return localizedStringForProperty(QString::fromLatin1(key), languageCode);
        };
    }
    // The key's text in every localization, "Base" included, in the order of
    // the folders.
    QStringList allLocalizedStringsForProperty(const QString &key) const;

    // The text in the current language: the table's entry, else the English
    // text; a null string when not even the default language has a folder.
    QString text(LocalizedText text) const;
    // The same for a catalogue key given by name; a null string for a name
    // that is no key of the catalogue.
    QString textForKey(const QString &key) const;
    // The catalogue's own English text of a key (the fallback of text()); a
    // null string for a derived text, which has none.
    static QString englishText(LocalizedText text);
    static QString keyOfText(LocalizedText text);
    static std::optional<LocalizedText> textOfKey(const QString &key);

    // The name of a vocabulary entry (a vocabulary key such as
    // "CorvanStrings_PhoneType" and the entry's tag) in that language: the
    // table's entry for the entry's identifier, else the identifier; the
    // tag in decimal when the vocabulary has no such entry; null for an
    // empty vocabulary key or when the language has no folder.
    QString stringForCorvanStringKey(const QString &vocabularyKey, qint64 tag,
                                     const QString &languageCode) const;
    // The kind of a contact record ("Patient", "Supplier", ...) in that
    // language; null for no record or one of no contact kind.
    QString labelForCorvanContact(const CorvanContact *contact, const QString &languageCode) const;

#include "text/LocalizedStringsAccessors.h"

    // The catalogue's key table, in the order of LocalizedText.
    struct TextRow
    {
        const char16_t *key;
        qsizetype keyLength;
        const char16_t *english; // null for a derived text
        qsizetype englishLength;
        int lowercaseOf; // the text a derived text lower-cases, else -1
    };
    static const TextRow textRows[];

signals:
    void currentLanguageCodeChanged();
    // Menu titles are set by code: the main menu retitles itself on this,
    // queued on the main thread after every change of language.
    void mainMenuTitlesNeedLocalizing();

private:
    mutable std::shared_mutex m_mutex;
    QString m_resourceRoot;
    QString m_currentLanguageCode;
    // Counts the changes of language and root; the current folder is kept
    // for the change it was resolved after.
    quint64 m_generation = 0;
    mutable std::shared_ptr<const LanguageBundle> m_currentBundle;
    mutable quint64 m_bundleGeneration = ~quint64(0);
    // The folder each code reached since the last change of language or
    // root: a ledger asks for its labels on every row.
    mutable QHash<QString, std::shared_ptr<const LanguageBundle>> m_bundlesByCode;
    mutable quint64 m_bundlesGeneration = ~quint64(0);
};
