#pragma once

#include "interchange/ABAddress.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

// The client's own address-book person: what a vCard holds of one contact,
// read and written by our vCard 3.0 codec (VCardCodec.h). The system address
// book of this platform is a folder of such cards (AddressBookStore.h).
//
// Labels of multi-values are the label identifiers below or, for a label of
// the user's own, its text. A property that is absent differs from one that
// is present and empty only for the multi-values (a card without TEL lines
// has no phone property at all).

// Labels.
inline const QString kABWorkLabel = QStringLiteral("work");
inline const QString kABHomeLabel = QStringLiteral("home");
inline const QString kABOtherLabel = QStringLiteral("other");
inline const QString kABMobileMeLabel = QStringLiteral("mobileme");
inline const QString kABHomePageLabel = QStringLiteral("homepage");
inline const QString kABPhoneWorkLabel = kABWorkLabel;
inline const QString kABPhoneHomeLabel = kABHomeLabel;
inline const QString kABPhoneiPhoneLabel = QStringLiteral("iphone");
inline const QString kABPhoneMobileLabel = QStringLiteral("mobile");
inline const QString kABPhoneMainLabel = QStringLiteral("main");
inline const QString kABPhoneHomeFAXLabel = QStringLiteral("home fax");
inline const QString kABPhoneWorkFAXLabel = QStringLiteral("work fax");
inline const QString kABPhonePagerLabel = QStringLiteral("pager");
inline const QString kABPhoneOtherFAXLabel = QStringLiteral("other fax");
inline const QString kABAddressWorkLabel = kABWorkLabel;
inline const QString kABAddressHomeLabel = kABHomeLabel;
inline const QString kABEmailWorkLabel = kABWorkLabel;
inline const QString kABEmailHomeLabel = kABHomeLabel;

// Instant-message services.
inline const QString kABInstantMessageServiceAIM = QStringLiteral("AIM");
inline const QString kABInstantMessageServiceFacebook = QStringLiteral("Facebook");
inline const QString kABInstantMessageServiceGaduGadu = QStringLiteral("GaduGadu");
inline const QString kABInstantMessageServiceGoogleTalk = QStringLiteral("GoogleTalk");
inline const QString kABInstantMessageServiceICQ = QStringLiteral("ICQ");
inline const QString kABInstantMessageServiceJabber = QStringLiteral("Jabber");
inline const QString kABInstantMessageServiceMSN = QStringLiteral("MSN");
inline const QString kABInstantMessageServiceQQ = QStringLiteral("QQ");
inline const QString kABInstantMessageServiceSkype = QStringLiteral("Skype");
inline const QString kABInstantMessageServiceYahoo = QStringLiteral("Yahoo");

// Person flags: bit 0 shows the person as a company.
inline constexpr qint32 kABShowAsCompany = 1;

template<class T> struct ABLabeledValue
{
    QString label;
    T value;
    friend bool operator==(const ABLabeledValue &, const ABLabeledValue &) = default;
};

// One instant-message account (user name and service name).
struct ABInstantMessage
{
    std::optional<QString> username;
    std::optional<QString> service;
    friend bool operator==(const ABInstantMessage &, const ABInstantMessage &) = default;
};

template<class T> using ABMultiValue = QList<ABLabeledValue<T>>;

class ABPerson
{
public:
    std::optional<QString> uid;
    std::optional<QDateTime> creationDate;
    std::optional<QString> organization;
    std::optional<QString> firstName;
    std::optional<QString> lastName;
    std::optional<QString> maidenName;
    std::optional<QString> middleName;
    std::optional<QString> nickname;
    std::optional<QString> suffix;
    std::optional<QString> title;
    std::optional<QDate> birthday;
    std::optional<QString> note;
    std::optional<qint32> flags;
    // The sex a card gives (its GENDER), as a contact's gender: 0 unknown,
    // 1 male, 2 female.
    std::optional<qint32> gender;
    // The picture as the card carried it (JPEG when we wrote it); empty for none.
    QByteArray imageData;

    std::optional<ABMultiValue<QString>> phones;
    std::optional<ABMultiValue<ABAddress>> addresses;
    std::optional<ABMultiValue<QString>> emails;
    std::optional<ABMultiValue<QString>> urls;
    std::optional<ABMultiValue<ABInstantMessage>> instantMessages;

    // Properties the client registers in the address book, by name (an
    // integer or a map of texts and integers); kept through the card.
    QVariantMap customProperties;

    // The person read from one card; none (with the reason) when the data
    // hold no readable card.
    static std::optional<ABPerson> fromVCard(const QByteArray &card, QString *error = nullptr);
    // The person as one vCard 3.0 card (UTF-8, CRLF line ends, folded).
    QByteArray vCardRepresentation() const;

    friend bool operator==(const ABPerson &, const ABPerson &) = default;
};
