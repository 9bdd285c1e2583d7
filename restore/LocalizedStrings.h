#pragma once

#include "RestoreTexts.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

// The restore application's own text catalogue. The texts live in language
// folders "<code>.lproj", each with the table "Localizable.strings" (UTF-16
// with a byte-order mark, or UTF-8), inside the program's resources; one
// accessor per key gives the text of the current language, the English text
// when that language's table lacks the key.
class LocalizedStrings : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString currentLanguageCode READ currentLanguageCode WRITE setCurrentLanguageCode NOTIFY
                   currentLanguageCodeChanged)
    Q_PROPERTY(QString currentLanguageBundle READ currentLanguageBundle NOTIFY currentLanguageBundleChanged)

public:
    // The folder holding the program's language folders.
    static QString applicationResourceFolder();

    // The shared catalogue in the default language, made on first use.
    static LocalizedStrings &sharedInstance();

    // A catalogue over the language folders in resourceFolder, in the
    // default language of those folders.
    explicit LocalizedStrings(const QString &resourceFolder = applicationResourceFolder(),
                              QObject *parent = nullptr);

    // The first of the preferred languages (the user's when none are given)
    // that has a folder, or the first part of a code such as "pt-BR" whose
    // folder exists; "en" when none matches.
    static QString defaultLanguageCode(const QString &resourceFolder = applicationResourceFolder());
    static QString defaultLanguageCode(const QStringList &preferredLanguages,
                                       const QString &resourceFolder = applicationResourceFolder());

    // The language folder of the code (the default language for an empty
    // code), of the code's first part, or of the default language; none
    // when none of them exists.
    static std::optional<QString>
    languageBundleForLanguageCode(const QString &code,
                                  const QString &resourceFolder = applicationResourceFolder());

    // The text of the key in that language, the key itself when the language
    // has no folder or its table lacks the key; none for an empty key.
    std::optional<QString> localizedStringForProperty(const QString &propertyName,
                                                      const QString &languageCode) const;
    // One text per language folder, in the folders' order.
    QStringList allLocalizedStringsForProperty(const QString &propertyName) const;

    QString currentLanguageCode() const { return m_currentLanguageCode; }
    void setCurrentLanguageCode(const QString &code);
    // The folder of the current language; empty when there is none.
    QString currentLanguageBundle() const { return m_currentLanguageBundle; }

    // The text of a key in the current language; the English text when the
    // table lacks it, an empty string when there is no language folder.
    QString text(const char *key, const char *english) const;
    // The same for a key given by name.
    QString textForKey(const QString &key) const;

    // The keys of the catalogue with their English texts.
    static const QList<QPair<QString, QString>> &englishTexts();

#define CORVAN_RESTORE_TEXT_ACCESSOR(key, english)                                                           \
    QString key() const                                                                                      \
    {                                                                                                        \
        return text(#key, english);                                                                          \
    }
    CORVAN_RESTORE_TEXTS(CORVAN_RESTORE_TEXT_ACCESSOR)
#undef CORVAN_RESTORE_TEXT_ACCESSOR

signals:
    void currentLanguageCodeChanged();
    void currentLanguageBundleChanged();

private:
    QHash<QString, QString> tableOf(const QString &bundle) const;

    QString m_resourceFolder;
    QString m_currentLanguageCode;
    QString m_currentLanguageBundle;
    QHash<QString, QString> m_table;
    mutable QHash<QString, QHash<QString, QString>> m_tables;
};
