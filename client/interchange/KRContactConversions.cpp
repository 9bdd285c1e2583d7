/*
 * Supplies the contact store's side of the conversions: its label tables, its reader for vCard
 * data and its lookup of label texts. The singleton hands its tables to the base class when it is
 * constructed; the functions after it are static and share no state. A text lookup settles the
 * language first, then the folder, then the table, and ends with the caller's default as soon as
 * one of these fails.
 */
#include "interchange/KRContactConversions.h"

#include "support/LanguageFolders.h"
#include "text/LocalizedStrings.h"

#include <QDir>
#include <QLoggingCategory>

// Every label lookup is logged to the system log (the text found, its key and
// the language folder it came from), so that a wrong label in a card or a
// contact list can be traced to its table; the category can be silenced.
Q_LOGGING_CATEGORY(lcContactStoreLabels, "corvan.interchange.contactstorelabels", QtInfoMsg)

KRContactConversions &KRContactConversions::sharedInstance()
{
    static KRContactConversions shared;
    return shared;
}

// The service keys are taken from the address book's singleton, so the first use of this object
// also constructs that one if it does not exist yet.
KRContactConversions::KRContactConversions()
    : KRAddressBookConversions(
        Store::ContactStore,
        Tables {
            .phone = {{1, kCNLabelWork},
                      {2, kCNLabelHome},
                      {3, kCNLabelPhoneNumberiPhone},
                      {4, kCNLabelPhoneNumberMobile},
                      {5, kCNLabelPhoneNumberMain},
                      {6, kCNLabelPhoneNumberHomeFax},
                      {7, kCNLabelPhoneNumberWorkFax},
                      {8, kCNLabelPhoneNumberPager},
                      {9, kCNLabelOther},
                      {10, kCNLabelPhoneNumberOtherFax}},
            .address = {{1, kCNLabelWork}, {2, kCNLabelHome}, {3, kCNLabelOther}},
            .email = {{1, kCNLabelWork}, {2, kCNLabelHome}, {3, kCNLabelEmailiCloud}, {4, kCNLabelOther}},
            .website =
                {{1, kCNLabelURLAddressHomePage}, {2, kCNLabelHome}, {3, kCNLabelWork}, {4, kCNLabelOther}},
            .messaging = {{1, kCNLabelWork}, {2, kCNLabelHome}, {4, kCNLabelOther}},
            .messagingServices = KRAddressBookConversions::sharedInstance().messagingServiceKeys(),
        })
{ }

QList<CNContact> KRContactConversions::contactsWithData(const QByteArray &data, QString *error)
{
    QList<CNContact> contacts;
    QString firstError;
    // A card that cannot be read is passed over and the reading goes on. The first reason is kept,
    // but dropped at the end if any contact was read: two bad cards and one good one give one
    // contact and an empty error.
    for (const QByteArray &card : vCardsBySplittingData(data)) {
        QString why;
        if (std::optional<ABPerson> person = ABPerson::fromVCard(card, &why))
            contacts.append({std::move(*person), {}});
        else if (firstError.isEmpty())
            firstError = why;
    }
    if (error)
        *error = contacts.isEmpty() ? firstError : QString();
    return contacts;
}

QString KRContactConversions::defaultLanguageCode()
{
    return LanguageFolders::defaultLanguageCode(LanguageFolders::preferredLanguages(),
                                                LocalizedStrings::applicationResourceRoot());
}

QString KRContactConversions::labelTextsRoot()
{
    return QStringLiteral(":/corvan/contactstore");
}

QString KRContactConversions::localizedStringForKey(const QString &key, const QString &root,
                                                    std::optional<QString> languageCode,
                                                    const std::optional<QString> &defaultValue)
{
    const QString fallback = defaultValue.value_or(QString());
    // An empty code counts as none given.
    if (!languageCode || languageCode->isEmpty())
        languageCode = defaultLanguageCode();
    if (languageCode->isEmpty())
        return fallback;
    // The language's own folder, else its first part's; no other language.
    QString code = *languageCode;
    // The code is cut at its first dash, not step by step: "zh-Hant-TW" tries its own folder and
    // then "zh", never "zh-Hant". A code without a dash, or one that starts with it, leaves
    // nothing more to try.
    if (!LanguageFolders::hasFolder(root, code)) {
        const qsizetype dash = code.indexOf(QLatin1Char('-'));
        code = dash > 0 ? code.left(dash) : QString();
        if (code.isEmpty() || !LanguageFolders::hasFolder(root, code))
            return fallback;
    }
    const std::shared_ptr<const LanguageBundle> bundle =
        LanguageBundle::open(QDir(root).filePath(code + LanguageFolders::folderSuffix));
    if (!bundle)
        return fallback;
    const QString text = bundle->localizedString(key, fallback);
    qCInfo(lcContactStoreLabels).noquote()
        << QStringLiteral("LocalizedString %1, forKey: %2 laguageCode: %3").arg(text, key, code);
    return text;
}
