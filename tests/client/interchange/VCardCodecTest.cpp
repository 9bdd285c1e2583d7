// The vCard codec and the address-book conversions without a server: every
// contact kind with every detail family and label round-trips field by field
// through a card (also as LF-only, UTF-16 LE and BE files), the person card
// matches its reviewed golden file, folding never splits a UTF-8 sequence,
// cards of other writers (2.1 quoted-printable, charsets, bare types) read
// right, files split into their cards, and CSV rows survive quotes, commas
// and line feeds.
//
// Set CORVAN_UPDATE_GOLDEN=1 to rewrite golden/ from the code (then review).

#include "interchange/VCardCodec.h"
#include "interchange/ABPerson.h"
#include "interchange/ContactKinds.h"
#include "interchange/KRAddressBookConversions.h"
#include "interchange/KRCSVReader.h"
#include "ui/KRCSVWriter.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <gtest/gtest.h>

using namespace ContactKinds;

namespace {

const QString Note = QStringLiteral("Allergic to latex; prefers mornings,\nline two \\ backslash — Zoë 😀");

template<class Contact> Contact sampleContact(qint32 type)
{
    Contact contact;
    contact.nameCompany = QStringLiteral("Acme; Dental, Ltd.");
    contact.nameFirst = QStringLiteral("Zoë");
    contact.nameLast = QStringLiteral("O'Brien-Łukasz");
    contact.nameMaiden = QStringLiteral("Müller");
    contact.nameMiddle = QStringLiteral("Ann");
    contact.nameNickname = QStringLiteral("\u201CZo\u201D");
    contact.nameSuffix = QStringLiteral("Jr.");
    contact.nameTitle = QStringLiteral("Dr.");
    contact.dateOfBirth = QDate(1961, 2, 28);
    contact.note = Note;
    contact.type = type;
    return contact;
}

// One row per label of the family's table, and one with a label of the
// user's own (read back as the family's "other" number with that name).
template<class Phone> QList<Phone> samplePhones()
{
    QList<Phone> phones;
    for (qint32 type = 1; type <= 10; ++type) {
        Phone phone;
        phone.type = type;
        phone.number = QStringLiteral("+1 (555) 010-%1").arg(type, 4, 10, QLatin1Char('0'));
        phones.append(phone);
    }
    Phone custom;
    custom.type = 9;
    custom.typeCustomName = QStringLiteral("Clinic, front desk ☎");
    custom.number = QStringLiteral("555;123");
    phones.append(custom);
    return phones;
}

template<class Address> QList<Address> sampleAddresses()
{
    QList<Address> addresses;
    for (qint32 type = 1; type <= 3; ++type) {
        Address address;
        address.type = type;
        address.street = QStringLiteral("%1 Rue de l'Église\nSuite 4, Floor 2").arg(type);
        address.city = QStringLiteral("Montréal");
        address.state = QStringLiteral("QC");
        address.postalCode = QStringLiteral("H2X 1Y4");
        address.country = QStringLiteral("Canada");
        addresses.append(address);
    }
    Address partial;
    partial.type = 3;
    partial.typeCustomName = QStringLiteral("Cottage");
    partial.city = QStringLiteral("Tadoussac");
    addresses.append(partial);
    return addresses;
}

template<class Detail>
QList<Detail> sampleTexts(std::optional<QString> Detail::*value, qint32 types, qint32 other,
                          const QString &format)
{
    QList<Detail> rows;
    for (qint32 type = 1; type <= types; ++type) {
        Detail row;
        row.type = type;
        row.*value = format.arg(type);
        rows.append(row);
    }
    Detail custom;
    custom.type = other;
    custom.typeCustomName = QStringLiteral("Billing; office");
    custom.*value = format.arg(99);
    rows.append(custom);
    return rows;
}

template<class Messaging> QList<Messaging> sampleMessagings()
{
    QList<Messaging> rows;
    for (qint32 service = 1; service <= 10; ++service) {
        Messaging row;
        row.type = (service - 1) % 4 + 1;
        row.service = service;
        row.username = QStringLiteral("zoe.%1@example.org").arg(service);
        rows.append(row);
    }
    Messaging noService;
    noService.type = 2;
    noService.username = QStringLiteral("zoe:home,desk");
    rows.append(noService);
    Messaging custom;
    custom.type = 4;
    custom.typeCustomName = QStringLiteral("Night line");
    custom.service = 9;
    custom.username = QStringLiteral("zoe;night");
    rows.append(custom);
    return rows;
}

// One contact with rows of every family, as records and as the card written.
template<class K> struct Sample
{
    typename K::Contact contact;
    QList<typename K::Phone> phones = samplePhones<typename K::Phone>();
    QList<typename K::Address> addresses = sampleAddresses<typename K::Address>();
    QList<typename K::Email> emails =
        sampleTexts(static_cast<std::optional<QString> K::Email::*>(&K::Email::email), 4, 4,
                    QStringLiteral("zoe%1@example.org"));
    QList<typename K::Website> websites =
        sampleTexts(static_cast<std::optional<QString> K::Website::*>(&K::Website::URL), 4, 4,
                    QStringLiteral("https://example.org/%1?a=1,b=2"));
    QList<typename K::Messaging> messagings = sampleMessagings<typename K::Messaging>();

    ABPerson person() const
    {
        const KRAddressBookConversions &c = KRAddressBookConversions::sharedInstance();
        ABPerson person = c.addressBookValueFromCorvanContactData(contact);
        person.phones = c.addressBookValueFromCorvanPhoneData(c.pointers<CorvanPhone>(phones));
        person.addresses = c.addressBookValueFromCorvanAddressData(c.pointers<CorvanAddress>(addresses));
        person.emails = c.addressBookValueFromCorvanEmailData(c.pointers<CorvanEmail>(emails));
        person.urls = c.addressBookValueFromCorvanWebsiteData(c.pointers<CorvanWebsite>(websites));
        person.instantMessages =
            c.addressBookValueFromCorvanMessagingData(c.pointers<CorvanMessaging>(messagings));
        return person;
    }

    // Reads the card back and compares every record field by field.
    void expectReadBackFrom(const QByteArray &card, const char *how) const
    {
        SCOPED_TRACE(how);
        QString error;
        const std::optional<ABPerson> read = ABPerson::fromVCard(card, &error);
        ASSERT_TRUE(read) << error.toStdString();
        const KRAddressBookConversions &c = KRAddressBookConversions::sharedInstance();
        EXPECT_TRUE(c.corvanFromABPerson<typename K::Contact>(*read) == contact);
        EXPECT_EQ(c.corvanDetailsFromABPerson<typename K::Phone>(*read), phones);
        EXPECT_EQ(c.corvanDetailsFromABPerson<typename K::Address>(*read), addresses);
        EXPECT_EQ(c.corvanDetailsFromABPerson<typename K::Email>(*read), emails);
        EXPECT_EQ(c.corvanDetailsFromABPerson<typename K::Website>(*read), websites);
        EXPECT_EQ(c.corvanDetailsFromABPerson<typename K::Messaging>(*read), messagings);
    }
};

QByteArray asUtf16(const QByteArray &utf8, QStringConverter::Encoding encoding)
{
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    return encoder.encode(QString::fromUtf8(utf8));
}

QByteArray lfOnly(QByteArray data)
{
    return data.replace("\r\n", "\n");
}

// Every form a file of the cards may arrive in.
QList<std::pair<const char *, QByteArray>> fileForms(const QByteArray &file)
{
    return {{"UTF-8, CRLF", file},
            {"UTF-8, LF only", lfOnly(file)},
            {"UTF-16 LE", asUtf16(file, QStringConverter::Utf16LE)},
            {"UTF-16 BE", asUtf16(file, QStringConverter::Utf16BE)},
            {"UTF-16 LE, LF only", asUtf16(lfOnly(file), QStringConverter::Utf16LE)}};
}

template<class K> Sample<K> sampleOfKind(qint32 type)
{
    Sample<K> sample;
    sample.contact = sampleContact<typename K::Contact>(type);
    return sample;
}

TEST(VCardRoundTrip, EveryKindAndDetailFamilySurvivesEveryFileForm)
{
    const auto person = sampleOfKind<Kind<CorvanPerson>>(0);
    const auto location = sampleOfKind<Kind<CorvanLocation>>(1);
    const auto company = sampleOfKind<Kind<CorvanInsuranceCompany>>(1);
    const auto supplier = sampleOfKind<Kind<CorvanSupplier>>(0);
    const auto referrer = sampleOfKind<Kind<CorvanReferrer>>(1);
    const QByteArray file = KRAddressBookConversions::vCardByCombiningVCards(
        {person.person().vCardRepresentation(), location.person().vCardRepresentation(),
         company.person().vCardRepresentation(), supplier.person().vCardRepresentation(),
         referrer.person().vCardRepresentation()});

    for (const auto &[how, data] : fileForms(file)) {
        const QList<QByteArray> cards = KRAddressBookConversions::vCardsBySplittingData(data);
        ASSERT_EQ(cards.size(), 5) << how;
        person.expectReadBackFrom(cards[0], how);
        location.expectReadBackFrom(cards[1], how);
        company.expectReadBackFrom(cards[2], how);
        supplier.expectReadBackFrom(cards[3], how);
        referrer.expectReadBackFrom(cards[4], how);
    }
}

TEST(VCardRoundTrip, PersonCardMatchesItsGoldenFile)
{
    ABPerson person = sampleOfKind<Kind<CorvanPerson>>(0).person();
    person.uid = QStringLiteral("6F1C2A3B-0000-4000-8000-000000000001");
    person.creationDate = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC);
    person.imageData = QByteArray("\xFF\xD8\xFF\xE0 not really a picture");
    const QByteArray card = person.vCardRepresentation();
    const QString path = QStringLiteral(CORVAN_GOLDEN_DIR "/person.vcf");
    QFile golden(path);
    if (qEnvironmentVariableIsSet("CORVAN_UPDATE_GOLDEN")) {
        ASSERT_TRUE(golden.open(QIODevice::WriteOnly));
        golden.write(card);
        return;
    }
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << path.toStdString();
    EXPECT_EQ(card, golden.readAll());
    const std::optional<ABPerson> read = ABPerson::fromVCard(card);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->imageData, person.imageData);
    EXPECT_EQ(read->uid, person.uid);
}

TEST(VCardRoundTrip, AddressBookPersonSurvivesItsCardWhole)
{
    ABPerson person = sampleOfKind<Kind<CorvanReferrer>>(1).person();
    person.creationDate = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC);
    person.customProperties.insert(QStringLiteral("com.corvan.isTemporaryRecord"), 1);
    person.customProperties.insert(
        QStringLiteral("com.corvan.contact"),
        QVariantMap {{QStringLiteral("rowID"), 12}, {QStringLiteral("note"), Note}});
    const std::optional<ABPerson> read = ABPerson::fromVCard(person.vCardRepresentation());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->customProperties, person.customProperties);
    EXPECT_TRUE(*read == person);
}

TEST(VCardFolding, LinesStayWithin75OctetsAndNeverSplitACharacter)
{
    // Multi-byte characters of two, three and four octets at every offset
    // against the fold.
    for (int offset = 0; offset < 8; ++offset) {
        for (const QString &character : {QStringLiteral("é"), QStringLiteral("€"), QStringLiteral("😀")}) {
            ABPerson person;
            person.note = QString(offset, u'x') + character.repeated(120);
            const QByteArray card = person.vCardRepresentation();
            for (const QByteArray &line : card.split('\n')) {
                const QByteArray physical = line.endsWith('\r') ? line.chopped(1) : line;
                EXPECT_LE(physical.size(), 75);
                QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
                (void)decoder.decode(physical);
                EXPECT_FALSE(decoder.hasError()) << "offset " << offset << ": " << physical.toStdString();
            }
            const std::optional<ABPerson> read = ABPerson::fromVCard(card);
            ASSERT_TRUE(read);
            EXPECT_EQ(read->note, person.note);
        }
    }
}

TEST(VCardReader, CardsOfOtherWritersReadRight)
{
    struct Case
    {
        const char *name;
        QByteArray card;
        std::optional<QString> ABPerson::*field;
        QString expected;
    };
    const QList<Case> cases {
        {"2.1 quoted-printable, Latin-1, soft line break",
         "BEGIN:VCARD\r\nVERSION:2.1\r\nNOTE;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:Caf=E9 au "
         "=\r\nlait=0D=0Ano "
         "sugar\r\nEND:VCARD\r\n",
         &ABPerson::note, QStringLiteral("Café au lait\r\nno sugar")},
        {"Windows-1252 curly quotes",
         "BEGIN:VCARD\r\nNICKNAME;CHARSET=windows-1252:\x93Zo\x94\r\nEND:VCARD\r\n", &ABPerson::nickname,
         QStringLiteral("\u201CZo\u201D")},
        {"bytes that are not UTF-8 without a charset", "BEGIN:VCARD\r\nN:M\xFCller;Ann;;;\r\nEND:VCARD\r\n",
         &ABPerson::lastName, QStringLiteral("Müller")},
        {"lower-case names, LF only, folded with a tab",
         "begin:vcard\nversion:3.0\nn:Smith;Ann;;;\norg:Acme\n\tDental\nend:vcard\n", &ABPerson::organization,
         QStringLiteral("AcmeDental")},
        {"grouped organisation with an escaped semicolon",
         "BEGIN:VCARD\r\nitem3.ORG:Smith\\; Sons;Dept\r\nEND:VCARD\r\n", &ABPerson::organization,
         QStringLiteral("Smith; Sons")},
        {"UTF-8 byte-order mark",
         "\xEF\xBB\xBF"
         "BEGIN:VCARD\r\nN:Ng;Zoë;;;\r\nEND:VCARD\r\n",
         &ABPerson::firstName, QStringLiteral("Zoë")},
    };
    for (const Case &c : cases) {
        const std::optional<ABPerson> person = ABPerson::fromVCard(c.card);
        ASSERT_TRUE(person) << c.name;
        EXPECT_EQ((*person).*(c.field), c.expected) << c.name;
    }
}

TEST(VCardReader, TypesOfOtherWritersBecomeOurLabels)
{
    const QByteArray card = "BEGIN:VCARD\r\nVERSION:2.1\r\nTEL;WORK;FAX:1\r\nTEL;CELL;PREF:2\r\nTEL:3\r\n"
                            "TEL;TYPE=home,voice:4\r\nTEL;TYPE=FAX:5\r\nEMAIL;INTERNET:a@b.c\r\n"
                            "X-AIM;TYPE=HOME:zoe\r\nIMPP;TYPE=WORK:xmpp:zoe@jabber.org\r\n"
                            "PHOTO;ENCODING=BASE64;TYPE=JPEG:/9j/4A==\r\nKIND:org\r\nEND:VCARD\r\n";
    const std::optional<ABPerson> person = ABPerson::fromVCard(card);
    ASSERT_TRUE(person);
    ASSERT_TRUE(person->phones);
    QStringList labels;
    for (const auto &phone : *person->phones)
        labels.append(phone.label);
    EXPECT_EQ(labels, (QStringList {kABPhoneWorkFAXLabel, kABPhoneMobileLabel, kABOtherLabel,
                                    kABPhoneHomeLabel, kABPhoneOtherFAXLabel}));
    EXPECT_EQ(person->emails->first().label, kABOtherLabel);
    ASSERT_EQ(person->instantMessages->size(), 2);
    EXPECT_EQ(person->instantMessages->at(0).value.service, kABInstantMessageServiceAIM);
    EXPECT_EQ(person->instantMessages->at(0).label, kABHomeLabel);
    EXPECT_EQ(person->instantMessages->at(1).value.service, kABInstantMessageServiceJabber);
    EXPECT_EQ(person->instantMessages->at(1).value.username, QStringLiteral("zoe@jabber.org"));
    EXPECT_EQ(person->imageData, QByteArray("\xFF\xD8\xFF\xE0", 4));
    EXPECT_EQ(person->flags, kABShowAsCompany);
}

TEST(VCardFiles, SplittingKeepsEachCardAsItCame)
{
    const QByteArray first = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:One;Ann;;;\r\nEND:VCARD\r";
    const QByteArray second = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Two;Bo;;;\r\nEND:VCARD\r";
    const QByteArray file =
        "junk before\r\n" + first + "\n" + second + "\ntrailing\r\nBEGIN:VCARD\r\nN:Lost;;;;\r\n";

    // UTF-8: the byte spans, each ending with the CR of its END line; the
    // card without its END line is not given.
    EXPECT_EQ(KRAddressBookConversions::vCardsBySplittingData(file), (QList<QByteArray> {first, second}));

    // UTF-16: each card as UTF-16 of the file's byte order with a mark.
    for (const auto encoding : {QStringConverter::Utf16LE, QStringConverter::Utf16BE}) {
        const QList<QByteArray> cards =
            KRAddressBookConversions::vCardsBySplittingData(asUtf16(file, encoding));
        EXPECT_EQ(cards, (QList<QByteArray> {asUtf16(first, encoding), asUtf16(second, encoding)}));
    }
    EXPECT_TRUE(KRAddressBookConversions::vCardsBySplittingData(QByteArray()).isEmpty());
    EXPECT_TRUE(KRAddressBookConversions::vCardByCombiningVCards({}).isEmpty());
    EXPECT_EQ(KRAddressBookConversions::vCardByCombiningVCards({first, second}), first + second);
}

TEST(AddressBookConversions, LabelsNamesAndTypesFollowTheTables)
{
    const KRAddressBookConversions &c = KRAddressBookConversions::sharedInstance();
    // A phone of the custom type without its name has no label and is left
    // out; a custom name wins over any type.
    CorvanPersonPhone custom, unnamed, work;
    custom.type = 1;
    custom.typeCustomName = QStringLiteral("Lab");
    custom.number = QStringLiteral("1");
    unnamed.type = 20;
    unnamed.number = QStringLiteral("2");
    const auto phones = c.addressBookValueFromCorvanPhoneData({&custom, &unnamed, &work});
    ASSERT_TRUE(phones);
    ASSERT_EQ(phones->size(), 1);
    EXPECT_EQ(phones->first().label, QStringLiteral("Lab"));
    EXPECT_FALSE(c.addressBookValueFromCorvanPhoneData({}));

    // A service number outside the table is written as AIM.
    CorvanPersonMessaging messaging;
    messaging.type = 1;
    messaging.service = 42;
    messaging.username = QStringLiteral("x");
    EXPECT_EQ(c.addressBookValueFromCorvanMessagingData({&messaging})->first().value.service,
              kABInstantMessageServiceAIM);

    // Flags decide the type; other flag values fall to the kind's default.
    ABPerson person;
    person.flags = 33;
    EXPECT_EQ(c.corvanFromABPerson<CorvanLocation>(person).type, 1);
    EXPECT_EQ(c.corvanFromABPerson<CorvanInsuranceCompany>(person).type, 1);
    EXPECT_EQ(c.corvanFromABPerson<CorvanPerson>(person).type, 0);
    EXPECT_EQ(c.corvanFromABPerson<CorvanReferrer>(person).type, 0);
    person.flags = 1;
    EXPECT_EQ(c.corvanFromABPerson<CorvanPerson>(person).type, 1);
    // An address whose fields are all empty is still a row.
    person.addresses = ABMultiValue<ABAddress> {{kABHomeLabel, ABAddress {}}};
    ASSERT_EQ(c.corvanDetailsFromABPerson<CorvanPersonAddress>(person)->size(), 1);
    EXPECT_FALSE(c.corvanDetailsFromABPerson<CorvanPersonPhone>(person));

    struct Names
    {
        std::optional<QString> last, first, company;
        QString expected;
    };
    for (const Names &n : QList<Names> {
             {QStringLiteral("Smith"), QStringLiteral("Ann"), QStringLiteral("Acme"),
              QStringLiteral("Smith, Ann  (Acme)")},
             {std::nullopt, std::nullopt, QStringLiteral(" Acme "), QStringLiteral("Acme")},
             {std::nullopt, QStringLiteral("Ann"), std::nullopt, QStringLiteral("Ann")},
             {QStringLiteral("  "), std::nullopt, std::nullopt, QString()},
         }) {
        ABPerson named;
        named.lastName = n.last;
        named.firstName = n.first;
        named.organization = n.company;
        EXPECT_EQ(c.bestNameLabelForPerson(named), n.expected);
    }
}

TEST(ContactCsv, FieldsWithQuotesCommasAndLineFeedsSurviveWriteAndRead)
{
    const QList<QVariantList> rows {
        {QStringLiteral("12"), QStringLiteral("Acme, Inc."), QStringLiteral("Ann \"Nan\""),
         QStringLiteral("line one\nline two"), QString(), QStringLiteral("plain")},
        {QStringLiteral("13"), QString(), QStringLiteral("\u201CZo\u201D"), QStringLiteral("a\r\nb"),
         QStringLiteral("trailing "), QString()},
    };
    QList<KRCSVWriter::Row> written;
    for (const QVariantList &row : rows)
        written.append(row);
    const QByteArray data = KRCSVWriter::csvData(written);
    EXPECT_TRUE(data.endsWith('\n'));
    EXPECT_FALSE(data.contains("\u201C"));
    const auto read = KRCSVReader::rows(data);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 2);
    EXPECT_EQ(read->at(0),
              (QStringList {QStringLiteral("12"), QStringLiteral("Acme, Inc."), QStringLiteral("Ann \"Nan\""),
                            QStringLiteral("line one\nline two"), QString(), QStringLiteral("plain")}));
    // Curly quotes become straight ones inside a quoted field.
    EXPECT_EQ(read->at(1)[2], QStringLiteral("\"Zo\""));
    EXPECT_EQ(read->at(1)[3], QStringLiteral("a\r\nb"));
    EXPECT_EQ(read->at(1)[4], QStringLiteral("trailing "));

    EXPECT_FALSE(KRCSVReader::rows("a,\"unclosed\n"));
    EXPECT_FALSE(KRCSVReader::rows("a,b\"c\n"));
}

} // namespace
