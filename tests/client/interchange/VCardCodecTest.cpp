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
#include "interchange/KRContactConversions.h"
#include "text/LocalizedStrings.h"
#include "uilists/KRCSVWriter.h"
#include "uistrings/KRDataToString.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

using namespace ContactKinds;

namespace {

// The text mixes what a card has to escape (semicolon, comma, line feed, backslash) with
// characters of two, three and four UTF-8 octets (ë, the dash, the emoji). A fault in escaping,
// folding or charset handling therefore shows as a changed note.
const QString Note = QStringLiteral("Allergic to latex; prefers mornings,\nline two \\ backslash — Zoë 😀");

// The record kinds share these field names, so one template fills them all. The result is compared
// as a whole record after the round trip, so a field set here must be one that the conversions
// carry both ways. The married name, which they do not carry, is left unset.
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
    // The type travels as the person's flags rather than as a field of its own, so a caller passes
    // 0 for a person or 1 for a company and expects the same number back.
    contact.type = type;
    return contact;
}

// One row per label of the family's table, and one with a label of the
// user's own (read back as the family's "other" number with that name).
template<class Phone> QList<Phone> samplePhones()
{
    // Ten numbered rows and one custom row, in an order that must survive. The number is padded to
    // four digits, so type 1 gives "+1 (555) 010-0001" and type 10 gives "+1 (555) 010-0010".
    QList<Phone> phones;
    for (qint32 type = 1; type <= 10; ++type) {
        Phone phone;
        phone.type = type;
        phone.number = QStringLiteral("+1 (555) 010-%1").arg(type, 4, 10, QLatin1Char('0'));
        phones.append(phone);
    }
    Phone custom;
    // A label that no table knows reads back as type 9 with the label as custom name. Any other
    // type here would make the comparison fail although the name survived. The semicolon in the
    // number below is a separator in cards and must come back as plain text.
    custom.type = 9;
    custom.typeCustomName = QStringLiteral("Clinic, front desk ☎");
    custom.number = QStringLiteral("555;123");
    phones.append(custom);
    return phones;
}

// Three full addresses, one per type, and one with little more than a city. The street holds a
// line feed and a comma, so it tests the escaping inside a value that is itself split at
// semicolons.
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
    // Street, state, postal code and country stay unset. They must still be unset after reading,
    // not turned into empty text, for the lists to compare equal.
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
    // As with the phones, the custom row must carry the type that the reader gives to an unknown
    // label. The caller passes it because it differs by family: 4 for e-mail and websites here, 9
    // for phones.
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
        // Walks the four types while the service runs from 1 to 10: service 4 gives type 4,
        // service 5 starts again at type 1, and service 10 gives type 2. Type 3 falls on services
        // 3 and 7, the two rows that the contact store's sample takes out again.
        row.type = (service - 1) % 4 + 1;
        row.service = service;
        row.username = QStringLiteral("zoe.%1@example.org").arg(service);
        rows.append(row);
    }
    // A row without a service must come back without one, not with a default. Its user name holds
    // a colon and a comma, which also have a meaning in a card's line.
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
    // The address book, or the contact store.
    const KRAddressBookConversions *conversions = &KRAddressBookConversions::sharedInstance();
    // Blank until sampleOfKind() fills it. The detail lists below are filled by their
    // initialisers, so a Sample made directly has all its details but an empty contact.
    typename K::Contact contact;
    QList<typename K::Phone> phones = samplePhones<typename K::Phone>();
    QList<typename K::Address> addresses = sampleAddresses<typename K::Address>();
    // A pointer to an inherited member has the type of the base class that declares it. The cast
    // turns it into a pointer for the kind's own row type, so that the template makes a list of
    // those rows and not of the base.
    QList<typename K::Email> emails =
        sampleTexts(static_cast<std::optional<QString> K::Email::*>(&K::Email::email), 4, 4,
                    QStringLiteral("zoe%1@example.org"));
    QList<typename K::Website> websites =
        sampleTexts(static_cast<std::optional<QString> K::Website::*>(&K::Website::URL), 4, 4,
                    QStringLiteral("https://example.org/%1?a=1,b=2"));
    QList<typename K::Messaging> messagings = sampleMessagings<typename K::Messaging>();

    // Builds the person with whichever conversions the sample points to. expectRecordsOf() uses
    // the same pointer for the way back, so the two directions always come from the same label
    // tables. The contact is converted first because it yields the person that the detail lists
    // are then added to.
    ABPerson person() const
    {
        const KRAddressBookConversions &c = *conversions;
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
        // The trace puts the name of the file form on each failure below. A failed ASSERT leaves
        // just this function, so the caller still goes on to the other cards and forms.
        SCOPED_TRACE(how);
        QString error;
        const std::optional<ABPerson> read = ABPerson::fromVCard(card, &error);
        ASSERT_TRUE(read) << error.toStdString();
        expectRecordsOf(*read);
    }

    // Compares with the original records and not with a second conversion, so an error made alike
    // in both directions does not cancel out. The detail readers return an optional list: a family
    // that got lost is no value and is unequal to the expected rows. The order of rows counts too.
    void expectRecordsOf(const ABPerson &read) const
    {
        const KRAddressBookConversions &c = *conversions;
        EXPECT_TRUE(c.corvanFromABPerson<typename K::Contact>(read) == contact);
        EXPECT_EQ(c.corvanDetailsFromABPerson<typename K::Phone>(read), phones);
        EXPECT_EQ(c.corvanDetailsFromABPerson<typename K::Address>(read), addresses);
        EXPECT_EQ(c.corvanDetailsFromABPerson<typename K::Email>(read), emails);
        EXPECT_EQ(c.corvanDetailsFromABPerson<typename K::Website>(read), websites);
        EXPECT_EQ(c.corvanDetailsFromABPerson<typename K::Messaging>(read), messagings);
    }
};

QByteArray asUtf16(const QByteArray &utf8, QStringConverter::Encoding encoding)
{
    // The mark tells the reader the byte order: "B" becomes FF FE 42 00 in little endian and FE FF
    // 00 42 in big endian. The input has to be valid UTF-8, since other bytes would be replaced
    // while decoding and the comparison would then fail for the wrong reason.
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    return encoder.encode(QString::fromUtf8(utf8));
}

QByteArray lfOnly(QByteArray data)
{
    // The parameter is a copy, so the in-place replacement leaves the caller's data alone. It also
    // changes the line ends inside folded lines, so unfolding is tested with a bare line feed as
    // well.
    return data.replace("\r\n", "\n");
}

// Every form a file of the cards may arrive in.
QList<std::pair<const char *, QByteArray>> fileForms(const QByteArray &file)
{
    // Line ends are replaced before the encoding to UTF-16. Afterwards a zero byte stands between
    // CR and LF, and the byte search for the pair would find nothing.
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
    // The types are mixed on purpose, three companies and two people, so that both values pass
    // through the flags of a card in the same file.
    const auto person = sampleOfKind<Kind<CorvanPerson>>(0);
    const auto location = sampleOfKind<Kind<CorvanLocation>>(1);
    const auto company = sampleOfKind<Kind<CorvanInsuranceCompany>>(1);
    const auto supplier = sampleOfKind<Kind<CorvanSupplier>>(0);
    const auto referrer = sampleOfKind<Kind<CorvanReferrer>>(1);
    // The order given here is the order in which the cards are expected after splitting: cards[0]
    // is the person and cards[4] the referrer.
    const QByteArray file = KRAddressBookConversions::vCardByCombiningVCards(
        {person.person().vCardRepresentation(), location.person().vCardRepresentation(),
         company.person().vCardRepresentation(), supplier.person().vCardRepresentation(),
         referrer.person().vCardRepresentation()});

    for (const auto &[how, data] : fileForms(file)) {
        const QList<QByteArray> cards = KRAddressBookConversions::vCardsBySplittingData(data);
        // Has to be an ASSERT, as the lines below index up to cards[4]. It ends the whole test, so
        // forms listed after the failing one are not tried.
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
    // The card is compared byte by byte, so the ID and the creation date are fixed values.
    // Anything that changes from run to run would make the golden file useless.
    person.uid = QStringLiteral("6F1C2A3B-0000-4000-8000-000000000001");
    person.creationDate = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC);
    person.imageData = QByteArray("\xFF\xD8\xFF\xE0 not really a picture");
    const QByteArray card = person.vCardRepresentation();
    const QString path = QStringLiteral(CORVAN_GOLDEN_DIR "/person.vcf");
    QFile golden(path);
    // It is the presence of the variable that counts, not its value. In this mode the test writes
    // and returns before any comparison, so a pass says nothing about the card until the new file
    // has been read by a person.
    if (qEnvironmentVariableIsSet("CORVAN_UPDATE_GOLDEN")) {
        ASSERT_TRUE(golden.open(QIODevice::WriteOnly));
        golden.write(card);
        return;
    }
    // Opened without the text flag, so CR LF pairs reach the comparison unchanged. A golden file
    // whose line ends were converted on checkout fails here although the text looks the same.
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << path.toStdString();
    EXPECT_EQ(card, golden.readAll());
    const std::optional<ABPerson> read = ABPerson::fromVCard(card);
    ASSERT_TRUE(read);
    // The picture and the ID are not part of the records that expectRecordsOf() compares, so this
    // is where their way back is checked.
    EXPECT_EQ(read->imageData, person.imageData);
    EXPECT_EQ(read->uid, person.uid);
}

TEST(VCardRoundTrip, AddressBookPersonSurvivesItsCardWhole)
{
    ABPerson person = sampleOfKind<Kind<CorvanReferrer>>(1).person();
    person.creationDate = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC);
    // Custom properties belong to no standard field. One is a plain number and one a nested map
    // whose note holds the separators, the line feed and the emoji, so the structure and the text
    // both have to survive.
    person.customProperties.insert(QStringLiteral("com.corvan.isTemporaryRecord"), 1);
    person.customProperties.insert(
        QStringLiteral("com.corvan.contact"),
        QVariantMap {{QStringLiteral("rowID"), 12}, {QStringLiteral("note"), Note}});
    const std::optional<ABPerson> read = ABPerson::fromVCard(person.vCardRepresentation());
    ASSERT_TRUE(read);
    // Compared ahead of the whole person, because the equality below just says yes or no. A
    // failure in the custom properties can be told from one in any other field.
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
            // The plain letters in front shift the first wide character by 0 to 7 octets. Eight
            // offsets in a row meet each remainder of a division by 2, 3 or 4 at least twice. With
            // 120 repeats the text takes 240, 360 or 480 octets, so each note needs several folds.
            person.note = QString(offset, u'x') + character.repeated(120);
            const QByteArray card = person.vCardRepresentation();
            for (const QByteArray &line : card.split('\n')) {
                // Splitting at the line feed leaves the CR on the piece. It is removed first
                // because the limit of 75 octets does not count the line break.
                const QByteArray physical = line.endsWith('\r') ? line.chopped(1) : line;
                EXPECT_LE(physical.size(), 75);
                QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
                (void)decoder.decode(physical);
                EXPECT_FALSE(decoder.hasError()) << "offset " << offset << ": " << physical.toStdString();
            }
            const std::optional<ABPerson> read = ABPerson::fromVCard(card);
            ASSERT_TRUE(read);
            // Reading back shows that unfolding joins the pieces without losing or adding a
            // character. It would catch a writer that keeps to the line length by dropping text.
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
        // A pointer to the field under test, so that one loop can look at a different field for
        // each card.
        std::optional<QString> ABPerson::*field;
        QString expected;
    };
    // In the first card =E9 is é in Latin-1, "=" at the line's end joins the next line, and =0D=0A
    // becomes one line feed. In the folded card the line feed and the tab both vanish, so "Acme"
    // and "Dental" join without a space. The byte-order mark is a literal of its own because the B
    // of BEGIN is a hexadecimal digit and would otherwise extend the escape before it.
    const QList<Case> cases {
        {"2.1 quoted-printable, Latin-1, soft line break",
         "BEGIN:VCARD\r\nVERSION:2.1\r\nNOTE;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:Caf=E9 au "
         "=\r\nlait=0D=0Ano "
         "sugar\r\nEND:VCARD\r\n",
         &ABPerson::note, QStringLiteral("Café au lait\nno sugar")},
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
        // The field is optional: one that was not read has no value and differs from the expected
        // text, so a skipped property fails here too.
        EXPECT_EQ((*person).*(c.field), c.expected) << c.name;
    }
}

TEST(VCardReader, TypesOfOtherWritersBecomeOurLabels)
{
    // Mixes the bare types of version 2.1 with the TYPE= form in one card, since the reader has to
    // accept either whatever the version line says. The phone values 1 to 5 follow the order of
    // the expected labels below.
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
    // WORK with FAX is the work fax, while FAX alone is the other fax. CELL wins with PREF beside
    // it, which is a preference and not a place. A number without any type gets the "other" label,
    // and "voice" adds nothing to "home".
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

// Cards as the vCard standards print them and as common address books
// write them: the names from FN where N gives none, the company card, the
// post-office box and extended address, labels of X-ABLabel, "tel:" URIs,
// and the values no field holds listed with the reason-to-be of each.
TEST(VCardReader, CardsOfTheStandardsAndOtherAddressBooksKeepWhatAPersonHolds)
{
    using Kind = VCardCodec::UnkeptValue::Kind;
    struct Case
    {
        const char *name;
        QByteArray card;
        // A function and not a member pointer as in the table above, because these cards are
        // checked in several fields at once, some of them inside lists.
        std::function<void(const ABPerson &)> check;
        // Compared as a list, so the order and the number of entries matter. An empty list is a
        // check as well: it demands that the reader reports nothing for that card.
        QList<VCardCodec::UnkeptValue> unkept;
    };
    const QList<Case> cases {
        {"3.0 example without N",
         "BEGIN:vCard\r\nVERSION:3.0\r\nFN:Frank Dawson\r\nORG:Lotus Development Corporation\r\n"
         "ADR;TYPE=WORK,POSTAL,PARCEL:;;6544 Battleford Drive\r\n ;Raleigh;NC;27613-3502;U.S.A.\r\n"
         "TEL;TYPE=VOICE,MSG,WORK:+1-919-676-9515\r\nTEL;TYPE=FAX,WORK:+1-919-676-9564\r\n"
         "EMAIL;TYPE=INTERNET,PREF:Frank_Dawson@Lotus.com\r\nURL:http://home.earthlink.net/~fdawson\r\n"
         "END:vCard\r\n",
         [](const ABPerson &p) {
             // The card has no N at all, so the first and last name are taken from the two words
             // of FN.
             EXPECT_EQ(p.firstName, QStringLiteral("Frank"));
             EXPECT_EQ(p.lastName, QStringLiteral("Dawson"));
             EXPECT_EQ(p.organization, QStringLiteral("Lotus Development Corporation"));
             ASSERT_TRUE(p.addresses);
             // The address is folded just before the semicolon that ends the street. If unfolding
             // left the space in, it would end up on the street.
             EXPECT_EQ(p.addresses->first().value.street, QStringLiteral("6544 Battleford Drive"));
             EXPECT_EQ(p.addresses->first().value.zip, QStringLiteral("27613-3502"));
             EXPECT_EQ(p.phones->at(1).label, kABPhoneWorkFAXLabel);
         },
         {}},
        {"4.0 example with its extended address, tel URIs and values without a field",
         "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Simon Perreault\r\nN:Perreault;Simon;;;ing. jr,M.Sc.\r\n"
         "BDAY:--0203\r\nANNIVERSARY:20090808T1430-0500\r\nGENDER:M\r\nLANG;PREF=1:fr\r\n"
         "ORG;TYPE=work:Viagenie\r\nADR;TYPE=work:;Suite D2-630;2875 Laurier;\r\n Quebec;QC;G1V "
         "2M2;Canada\r\n"
         "TEL;VALUE=uri;TYPE=\"work,voice\";PREF=1:tel:+1-418-656-9254;ext=102\r\n"
         "TEL;VALUE=uri;TYPE=\"work,cell,voice,video,text\":tel:+1-418-262-6501\r\n"
         "EMAIL;TYPE=work:simon.perreault@viagenie.ca\r\nTZ:-0500\r\nURL;TYPE=home:http://nomis80.org\r\n"
         "END:VCARD\r\n",
         [](const ABPerson &p) {
             EXPECT_EQ(p.firstName, QStringLiteral("Simon"));
             EXPECT_EQ(p.suffix, QStringLiteral("ing. jr,M.Sc."));
             // "--0203" is a day and month without a year, which a full date cannot hold. The
             // field stays empty and the text appears in the list of unkept values instead of
             // getting an invented year.
             EXPECT_FALSE(p.birthday);
             ASSERT_TRUE(p.addresses);
             // The card gives the extended address before the street. The person holds it as a
             // second line after the street, so "Suite D2-630" and "2875 Laurier" change places.
             EXPECT_EQ(p.addresses->first().value.street, QStringLiteral("2875 Laurier\nSuite D2-630"));
             EXPECT_EQ(p.addresses->first().value.city, QStringLiteral("Quebec"));
             ASSERT_TRUE(p.phones);
             // The tel: scheme is removed and the parameter ";ext=102" is turned into readable
             // text behind the number, so the extension is not lost.
             EXPECT_EQ(p.phones->at(0).value, QStringLiteral("+1-418-656-9254 ext. 102"));
             EXPECT_EQ(p.phones->at(1).value, QStringLiteral("+1-418-262-6501"));
             EXPECT_EQ(p.gender, 1);
         },
         {{Kind::Birthday, "--0203"},
          {Kind::Anniversary, "20090808T1430-0500"},
          {Kind::Language, "fr"},
          {Kind::TimeZone, "-0500"}}},
        {"company card: empty N, FN the company, units and a job title",
         "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;;;;\r\nFN:ABC\\, Inc.\r\nX-ABShowAs:COMPANY\r\n"
         "ORG:ABC\\, Inc.;North American Division;Marketing\r\nTITLE:Director\\, Research and Development\r\n"
         "ROLE:Programmer\r\nEND:VCARD\r\n",
         [](const ABPerson &p) {
             // FN repeats the company here, so it must not be split into a person's first and last
             // name. The units behind the first part of ORG have no field and come back joined by
             // a comma as one department value.
             EXPECT_FALSE(p.firstName);
             EXPECT_FALSE(p.lastName);
             EXPECT_EQ(p.organization, QStringLiteral("ABC, Inc."));
             EXPECT_EQ(p.flags, kABShowAsCompany);
         },
         {{Kind::Department, "North American Division, Marketing"},
          {Kind::JobTitle, "Director, Research and Development"},
          {Kind::Role, "Programmer"}}},
        {"4.0 organisation known by FN alone",
         "BEGIN:VCARD\r\nVERSION:4.0\r\nKIND:org\r\nFN:Viagenie\r\nEND:VCARD\r\n",
         [](const ABPerson &p) {
             // KIND:org decides where FN goes: without it the single word would become a first
             // name, as "Cher" does in the next card.
             EXPECT_EQ(p.organization, QStringLiteral("Viagenie"));
             EXPECT_FALSE(p.lastName);
             EXPECT_EQ(p.flags, kABShowAsCompany);
         },
         {}},
        {"FN written last name first (the first of several), and a single word",
         "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Dawson\\, Frank\r\nFN;LANG=fr:Francis "
         "Dawson\r\nX-ANNIVERSARY:1990-06-01\r\nEND:VCARD\r\n",
         [](const ABPerson &p) {
             // The comma in FN marks the order "last, first" and swaps the two parts. The second
             // FN, in another language, changes neither name and is not reported as unkept.
             EXPECT_EQ(p.lastName, QStringLiteral("Dawson"));
             EXPECT_EQ(p.firstName, QStringLiteral("Frank"));
             const auto single = ABPerson::fromVCard("BEGIN:VCARD\r\nFN:Cher\r\nEND:VCARD\r\n");
             EXPECT_EQ(single->firstName, QStringLiteral("Cher"));
             EXPECT_FALSE(single->lastName);
         },
         {{Kind::Anniversary, "1990-06-01"}}},
        {"labels of X-ABLabel, the address book's own and the user's",
         "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Ng;Zoe;;;\r\nitem1.TEL:555-0101\r\nitem1.X-ABLabel:Clinic\r\n"
         "item2.TEL:555-0102\r\nitem2.X-ABLabel:_$!<HomeFAX>!$_\r\nitem3.URL:http://zoe.example\r\n"
         "item3.X-ABLabel:_$!<HomePage>!$_\r\nitem4.EMAIL:z@x.example\r\nitem4.X-ABLabel:_$!<Other>!$_\r\n"
         "item5.X-ABDATE:2004-05-06\r\nitem5.X-ABLabel:_$!<Anniversary>!$_\r\n"
         "item6.X-ABRELATEDNAMES:Jane Ng\r\nCATEGORIES:Family,Friends\r\nEND:VCARD\r\n",
         [](const ABPerson &p) {
             // The prefix before the dot ties a label to its value: item1.X-ABLabel belongs to
             // item1.TEL. A label wrapped in _$!< and >!$_ is one of the address book's own and
             // becomes the matching constant; any other text is kept as the user's label.
             ASSERT_TRUE(p.phones);
             EXPECT_EQ(p.phones->at(0).label, QStringLiteral("Clinic"));
             EXPECT_EQ(p.phones->at(1).label, kABPhoneHomeFAXLabel);
             EXPECT_EQ(p.urls->first().label, kABHomePageLabel);
             EXPECT_EQ(p.emails->first().label, kABOtherLabel);
         },
         {{Kind::Date, "2004-05-06"}, {Kind::RelatedName, "Jane Ng"}, {Kind::Groups, "Family, Friends"}}},
        {"a note and a nickname given more than once",
         "BEGIN:VCARD\r\nVERSION:4.0\r\nN:Ng;Zoe;;;\r\nNOTE:Allergic to latex\r\nNICKNAME:Zo\r\n"
         "NOTE:Prefers mornings\r\nNICKNAME:Zozo\r\nEND:VCARD\r\n",
         [](const ABPerson &p) {
             // Repeated properties add up instead of the last one winning. Notes are joined by a
             // line feed and nicknames by a comma and a space, even though the two alternate in
             // the card.
             EXPECT_EQ(p.note, QStringLiteral("Allergic to latex\nPrefers mornings"));
             EXPECT_EQ(p.nickname, QStringLiteral("Zo, Zozo"));
         },
         {}},
        {"an N with only an honorific keeps FN out of the names",
         "BEGIN:VCARD\r\nN:;;;Dr.;\r\nFN:Dr.\r\nEND:VCARD\r\n",
         [](const ABPerson &p) {
             // An N with any part filled counts as given, so FN is not used as a fallback.
             // Otherwise "Dr." would be both the title and the first name.
             EXPECT_EQ(p.title, QStringLiteral("Dr."));
             EXPECT_FALSE(p.firstName);
         },
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Declared inside the loop so that each card starts with an empty list and no entry of the
        // card before can satisfy the comparison.
        QList<VCardCodec::UnkeptValue> unkept;
        const std::optional<ABPerson> person = VCardCodec::readCard(c.card, nullptr, &unkept);
        ASSERT_TRUE(person);
        c.check(*person);
        EXPECT_EQ(unkept, c.unkept);
    }

    // A company card becomes a company of every kind, also when only its
    // empty N says so; a person's card with a company stays a person's.
    const KRAddressBookConversions &conversions = KRAddressBookConversions::sharedInstance();
    // No KIND and no X-ABShowAs here: the empty N beside a company name is the sole sign that this
    // is a company.
    const auto company = ABPerson::fromVCard("BEGIN:VCARD\r\nN:;;;;\r\nORG:Acme\r\nEND:VCARD\r\n");
    EXPECT_EQ(conversions.corvanFromABPerson<CorvanSupplier>(*company).type, 1);
    EXPECT_EQ(conversions.corvanFromABPerson<CorvanReferrer>(*company).type, 1);
    // Reuses the first card of the table by its index. That entry has to stay a person with a
    // company, or this check loses its meaning.
    const auto dawson = ABPerson::fromVCard(cases[0].card);
    EXPECT_EQ(conversions.corvanFromABPerson<CorvanSupplier>(*dawson).type, 0);
}

QByteArray fixture(const char *name)
{
    QFile file(QDir(QStringLiteral(CORVAN_VCARD_FIXTURES_DIR)).filePath(QLatin1String(name)));
    // A fatal assertion is not allowed in a function that returns a value, so this just records
    // the failure. The empty data returned then gives too few cards, and the caller's own ASSERT
    // stops there.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// The cards of the standards' own examples, a phone's 2.1 card and an
// address book's 3.0 card: every value is in a field of the person or in
// the list of values not kept, nothing in between.
TEST(VCardReader, PeerCardsKeepEveryValueOrNameIt)
{
    using Kind = VCardCodec::UnkeptValue::Kind;
    struct Case
    {
        const char *file;
        // The index of the card within its file, as a file may hold more than one; the authors'
        // file is used for cards 0 and 1.
        qsizetype card;
        std::function<void(const ABPerson &)> check;
        QList<VCardCodec::UnkeptValue> unkept;
    };
    auto labels = [](const auto &multiValue) {
        QStringList list;
        // A family that the card lacks has no value, so an empty list stands in for it. A missing
        // family then shows up as a failed comparison of labels and not as access to an empty
        // optional.
        for (const auto &value : multiValue.value_or(std::remove_cvref_t<decltype(*multiValue)>()))
            list << value.label;
        return list;
    };
    const QList<Case> cases {
        {"rfc2426-authors.vcf",
         0,
         [&](const ABPerson &p) {
             EXPECT_EQ(p.firstName, QStringLiteral("Frank"));
             EXPECT_EQ(p.organization, QStringLiteral("Lotus Development Corporation"));
             EXPECT_EQ(p.addresses->first().value.country, QStringLiteral("U.S.A."));
             EXPECT_EQ(labels(p.phones), (QStringList {kABPhoneWorkLabel, kABPhoneWorkFAXLabel}));
             EXPECT_EQ(p.emails->size(), 2);
             EXPECT_EQ(p.urls->first().value, QStringLiteral("http://home.earthlink.net/~fdawson"));
         },
         {}},
        {"rfc2426-authors.vcf",
         1,
         [&](const ABPerson &p) {
             EXPECT_EQ(p.lastName, QStringLiteral("Howes"));
             EXPECT_EQ(p.addresses->first().value.city, QStringLiteral("Mountain View"));
             EXPECT_EQ(p.emails->first().value, QStringLiteral("howes@netscape.com"));
         },
         {}},
        {"rfc6350-author.vcf",
         0,
         [&](const ABPerson &p) {
             EXPECT_EQ(p.gender, 1);
             // "work,cell" is a mobile number, so that text messages reach it.
             EXPECT_EQ(labels(p.phones), (QStringList {kABPhoneWorkLabel, kABPhoneMobileLabel}));
             EXPECT_EQ(p.organization, QStringLiteral("Viagenie"));
             EXPECT_EQ(p.urls->first().label, kABHomeLabel);
         },
         {{Kind::Birthday, "--0203"},
          {Kind::Anniversary, "20090808T1430-0500"},
          {Kind::Language, "fr"},
          {Kind::Language, "en"},
          {Kind::GeographicPosition, "geo:46.772673,-71.282945"},
          {Kind::PublicKey, "http://www.viagenie.ca/simon.perreault/simon.asc"},
          {Kind::TimeZone, "-0500"}}},
        {"vcard21-quoted-printable.vcf",
         0,
         [&](const ABPerson &p) {
             EXPECT_EQ(p.lastName, QStringLiteral("Müller"));
             EXPECT_EQ(p.firstName, QStringLiteral("Jürgen"));
             EXPECT_EQ(p.title, QStringLiteral("Dr."));
             EXPECT_EQ(labels(p.phones),
                       (QStringList {kABPhoneWorkLabel, kABPhoneMobileLabel, kABPhoneHomeFAXLabel}));
             const ABAddress &a = p.addresses->first().value;
             EXPECT_EQ(a.street, QStringLiteral("Hauptstraße 5\nHinterhaus"));
             EXPECT_EQ(a.country, QStringLiteral("Deutschland"));
             EXPECT_EQ(p.note, QStringLiteral("Erste Zeile\nZweite Zeile mit Ärger\nDritte Zeile"));
             EXPECT_EQ(p.birthday, QDate(1970, 5, 4));
         },
         {}},
        {"addressbook-ablabel.vcf",
         0,
         [&](const ABPerson &p) {
             EXPECT_EQ(p.middleName, QStringLiteral("Anh"));
             EXPECT_EQ(p.nickname, QStringLiteral("Zo"));
             EXPECT_EQ(p.organization, QStringLiteral("Harbor Dental"));
             EXPECT_EQ(labels(p.emails), (QStringList {kABEmailHomeLabel, QStringLiteral("Clinic")}));
             EXPECT_EQ(labels(p.phones), (QStringList {kABPhoneMobileLabel, kABPhoneHomeFAXLabel}));
             EXPECT_EQ(p.addresses->first().value.street, QStringLiteral("12 Harbor Rd\nApt 3"));
             EXPECT_EQ(labels(p.urls), QStringList {kABHomePageLabel});
             EXPECT_EQ(p.instantMessages->first().value.service, kABInstantMessageServiceSkype);
             EXPECT_EQ(p.birthday, QDate(1988, 3, 14));
         },
         {{Kind::PhoneticName, "Zo-ee"},
          {Kind::PhoneticName, "Win"},
          {Kind::JobTitle, "Hygienist"},
          {Kind::Date, "2015-06-20"},
          {Kind::RelatedName, "Minh Nguyen"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.file) + " card " + std::to_string(c.card));
        const QList<QByteArray> cards = VCardCodec::splitCards(fixture(c.file));
        // Makes sure that the index below exists, also when the fixture could not be read and
        // there are no cards at all.
        ASSERT_GT(cards.size(), c.card);
        QList<VCardCodec::UnkeptValue> unkept;
        const std::optional<ABPerson> person = VCardCodec::readCard(cards[c.card], nullptr, &unkept);
        ASSERT_TRUE(person);
        c.check(*person);
        EXPECT_EQ(unkept, c.unkept);
    }

    // Whatever else a card holds is named by its property, a binary value
    // without its bytes; a sex the contact cannot hold is named too; a note
    // in base64 is a note.
    QList<VCardCodec::UnkeptValue> unkept;
    // Five of these properties have no place in the person. For the kind Other the third member
    // holds the property's name, since the kind alone would not say what was left out. SOUND and
    // KEY are binary, so their value is empty.
    const auto other =
        VCardCodec::readCard("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Ng;Zoe;;;\r\nGENDER:O;non-binary\r\n"
                             "LABEL;TYPE=WORK:12 Harbor Rd\r\nX-SPOUSE:Minh\r\n"
                             "SOUND;ENCODING=b:AAEC\r\nKEY;ENCODING=b:AAEC\r\n"
                             "NOTE;ENCODING=BASE64:VHdvDQpsaW5lcw==\r\nEND:VCARD\r\n",
                             nullptr, &unkept);
    ASSERT_TRUE(other);
    // The sex O is not one that the contact can hold, so the field stays unset and the whole
    // value, with its text, is reported.
    EXPECT_FALSE(other->gender);
    EXPECT_EQ(other->note, QStringLiteral("Two\nlines"));
    EXPECT_EQ(unkept, (QList<VCardCodec::UnkeptValue> {{Kind::Gender, "O;non-binary"},
                                                       {Kind::Other, "12 Harbor Rd", "LABEL"},
                                                       {Kind::Other, "Minh", "X-SPOUSE"},
                                                       {Kind::Other, "", "SOUND"},
                                                       {Kind::PublicKey, ""}}));
}

// A card of many NOTE lines reads in one pass; past the size of any real
// card it is refused, with the reason, rather than read.
TEST(VCardReader, ACardPastAnyRealCardsSizeIsRefusedAndALargeOneReadsWhole)
{
    // Builds a card with two lines for each note, and a PHOTO line when a picture size is given.
    // With BEGIN, VERSION, N and END that makes twice the notes plus four lines, or plus five with
    // a picture. The tests below rely on this count to land on the intended side of the limits.
    auto cardOf = [](qsizetype notes, qsizetype photoBytes) {
        QByteArray card = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Ng;Zoe;;;\r\n";
        card.reserve(notes * 20 + photoBytes * 4 / 3 + 200);
        for (qsizetype i = 0; i < notes; ++i)
            card += "NOTE:line " + QByteArray::number(i) + "\r\nNICKNAME:Z\r\n";
        if (photoBytes > 0)
            card += "PHOTO;ENCODING=b;TYPE=JPEG:" + QByteArray(photoBytes, '\xFF').toBase64() + "\r\n";
        return card + "END:VCARD\r\n";
    };
    // Near both limits: a long note list and a large picture.
    const qsizetype notes = VCardCodec::MaximumCardLines / 2 - 10;
    // Two lines for each note and five others put this card some 15 lines below the line limit.
    // The picture of 8 MiB grows by a third in base64 to about 11.2 million characters.
    const QByteArray large = cardOf(notes, 8 * 1024 * 1024);
    // Checks the test's own premise. If the byte limit were lowered under this size, the failure
    // would point here and not at the reader.
    ASSERT_LT(large.size(), VCardCodec::MaximumCardBytes);
    QString why;
    const std::optional<ABPerson> person = VCardCodec::readCard(large, &why);
    ASSERT_TRUE(person) << why.toStdString();
    // The line feeds stand between the notes, so there is one fewer than there are notes. Together
    // with the last line checked below, this shows that the list was not cut short.
    EXPECT_EQ(person->note->count(u'\n'), notes - 1);
    EXPECT_TRUE(person->note->endsWith(QStringLiteral("line %1").arg(notes - 1)));
    // One letter for each nickname and two characters between neighbours: n + 2(n - 1) = 3n - 2.
    // Three of them give "Z, Z, Z", which is 7 characters.
    EXPECT_EQ(person->nickname->size(), notes * 3 - 2);
    EXPECT_EQ(person->imageData.size(), 8 * 1024 * 1024);

    // 400,000 lines (7 MB), and a card past the bytes of any real one.
    for (const QByteArray &card : {cardOf(200000, 0), cardOf(10, VCardCodec::MaximumCardBytes)}) {
        // Each card breaks one limit. The first has 400,004 lines but is smaller than the large
        // card accepted above, so its size is no reason to refuse it. The second has just 25
        // lines, but its picture alone is larger than the byte limit once it is in base64.
        QString reason;
        EXPECT_FALSE(VCardCodec::readCard(card, &reason));
        // Both limits give the same text, so the message has to make sense for either. It holds
        // the line limit as plain digits, without separators for thousands.
        EXPECT_EQ(reason, VCardCodec::tooLargeCardText());
        EXPECT_TRUE(reason.contains(QString::number(VCardCodec::MaximumCardLines))) << reason.toStdString();
    }
}

TEST(VCardFiles, SplittingKeepsEachCardAsItCame)
{
    // Ends with the CR and leaves out the LF, because that is where the splitter ends a card. The
    // file below adds the LF itself.
    const QByteArray first = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:One;Ann;;;\r\nEND:VCARD\r";
    const QByteArray second = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Two;Bo;;;\r\nEND:VCARD\r";
    const QByteArray file =
        "junk before\r\n" + first + "\n" + second + "\ntrailing\r\nBEGIN:VCARD\r\nN:Lost;;;;\r\n";

    // UTF-8: the byte spans, each ending with the CR of its END line; the
    // card without its END line is not given.
    EXPECT_EQ(KRAddressBookConversions::vCardsBySplittingData(file), (QList<QByteArray> {first, second}));

    // UTF-16: each card as UTF-16 of the file's byte order with a mark.
    for (const auto encoding : {QStringConverter::Utf16LE, QStringConverter::Utf16BE}) {
        // The file has a single mark at its start, but each card comes back with one of its own.
        // Without it a card taken alone would no longer tell its byte order.
        const QList<QByteArray> cards =
            KRAddressBookConversions::vCardsBySplittingData(asUtf16(file, encoding));
        EXPECT_EQ(cards, (QList<QByteArray> {asUtf16(first, encoding), asUtf16(second, encoding)}));
    }
    EXPECT_TRUE(KRAddressBookConversions::vCardsBySplittingData(QByteArray()).isEmpty());
    EXPECT_TRUE(KRAddressBookConversions::vCardByCombiningVCards({}).isEmpty());
    // Combining is plain joining: nothing is put between the cards, and the LF that splitting left
    // out does not come back.
    EXPECT_EQ(KRAddressBookConversions::vCardByCombiningVCards({first, second}), first + second);
}

TEST(AddressBookConversions, LabelsNamesAndTypesFollowTheTables)
{
    const KRAddressBookConversions &c = KRAddressBookConversions::sharedInstance();
    // A phone of the custom type without its name has no label and is left
    // out; a custom name wins over any type.
    CorvanPersonPhone custom, unnamed, work;
    // Type 1 has a label of its own in the table, yet the result below is "Lab": the custom name
    // is looked at before the type.
    custom.type = 1;
    custom.typeCustomName = QStringLiteral("Lab");
    custom.number = QStringLiteral("1");
    unnamed.type = 20;
    unnamed.number = QStringLiteral("2");
    // Of three phones one remains. Type 20 lies outside the ten numbered types and has no name to
    // use instead, and the third phone has neither a type nor a number.
    const auto phones = c.addressBookValueFromCorvanPhoneData({&custom, &unnamed, &work});
    ASSERT_TRUE(phones);
    ASSERT_EQ(phones->size(), 1);
    EXPECT_EQ(phones->first().label, QStringLiteral("Lab"));
    // No phones give no value at all, which differs from a value that holds an empty list. Code
    // that reads the result has to test for it before using it.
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
    // 33 has the lowest bit set, just as the company value 1 has, and still a person and a
    // referrer stay at type 0. The flags are thus compared as a whole number and not as a bit
    // mask. Locations and insurance companies fall back to 1.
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
    // With a name present the company follows in parentheses after two spaces; alone it stands
    // without them. Parts are trimmed, so " Acme " becomes "Acme" and a last name of blanks counts
    // as none, which leaves an empty label.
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

// The contact store keeps no instant message under the label-less type 3.
template<class K> Sample<K> contactStoreSampleOfKind(qint32 type)
{
    Sample<K> sample = sampleOfKind<K>(type);
    sample.conversions = &KRContactConversions::sharedInstance();
    // Takes out the rows with services 3 and 7, leaving ten of twelve. The conversion to a store
    // contact drops them, so keeping them in the expected list would make the comparison fail.
    sample.messagings.removeIf([](const auto &row) { return row.type == 3; });
    return sample;
}

TEST(ContactStoreConversions, EveryKindAndDetailFamilySurvivesTheStoreAndItsCard)
{
    // A generic lambda, because each kind is a Sample type of its own. The ASSERT inside leaves
    // just the lambda, so the kinds after a failing one are still checked.
    auto check = [](const auto &sample, const char *kind) {
        SCOPED_TRACE(kind);
        const ABPerson person = sample.person();
        EXPECT_FALSE(person.uid);
        EXPECT_FALSE(person.creationDate);
        // Compares the records before any card is written. If this fails the conversions are at
        // fault; if just the readings below fail, it is the card.
        sample.expectRecordsOf(person);
        for (const auto &[how, data] : fileForms(person.vCardRepresentation())) {
            const QList<QByteArray> cards = KRContactConversions::vCardsBySplittingData(data);
            ASSERT_EQ(cards.size(), 1) << how;
            sample.expectReadBackFrom(cards[0], how);
        }
    };
    check(contactStoreSampleOfKind<Kind<CorvanPerson>>(0), "person");
    check(contactStoreSampleOfKind<Kind<CorvanLocation>>(1), "location");
    check(contactStoreSampleOfKind<Kind<CorvanInsuranceCompany>>(1), "insurance company");
    check(contactStoreSampleOfKind<Kind<CorvanSupplier>>(0), "supplier");
    check(contactStoreSampleOfKind<Kind<CorvanReferrer>>(1), "referrer");
}

TEST(ContactStoreConversions, LabelsTypesAndTrimmingFollowTheStore)
{
    const KRContactConversions &c = KRContactConversions::sharedInstance();

    // Labels both ways, each in the table of its own kind.
    CorvanPersonPhone otherFax;
    otherFax.type = 10;
    otherFax.number = QStringLiteral("1");
    EXPECT_EQ(c.addressBookValueFromCorvanPhoneData({&otherFax})->first().label, kCNLabelPhoneNumberOtherFax);
    CorvanPersonEmail iCloud;
    iCloud.type = 3;
    iCloud.email = QStringLiteral("a@b");
    EXPECT_EQ(c.addressBookValueFromCorvanEmailData({&iCloud})->first().label, kCNLabelEmailiCloud);
    ABPerson labelled;
    labelled.phones = ABMultiValue<QString> {{kCNLabelPhoneNumberOtherFax, QStringLiteral("1")}};
    labelled.emails = ABMultiValue<QString> {{kCNLabelEmailiCloud, QStringLiteral("a@b")}};
    labelled.instantMessages = ABMultiValue<ABInstantMessage> {{kCNLabelOther, {QStringLiteral("x"), {}}}};
    const auto phones = c.corvanDetailsFromABPerson<CorvanPersonPhone>(labelled);
    EXPECT_EQ(phones->first().type, 10);
    // A label that the table knows must not be kept as the user's own name as well, or a custom
    // name would win over the type from then on.
    EXPECT_FALSE(phones->first().typeCustomName);
    EXPECT_EQ(c.corvanDetailsFromABPerson<CorvanPersonEmail>(labelled)->first().type, 3);
    EXPECT_EQ(c.corvanDetailsFromABPerson<CorvanPersonMessaging>(labelled)->first().type, 4);

    // Messaging: type 3 has no label, and a service without a user name is
    // not an instant message.
    CorvanPersonMessaging typeThree, serviceOnly, kept;
    typeThree.type = 3;
    typeThree.username = QStringLiteral("three");
    serviceOnly.type = 1;
    serviceOnly.service = 9;
    kept.type = 2;
    // Service 42 is in no table, but the row has a user name, so it is kept and written as AIM. Of
    // the three rows it is the one that remains.
    kept.service = 42;
    kept.username = QStringLiteral("kept");
    const auto messages = c.addressBookValueFromCorvanMessagingData({&typeThree, &serviceOnly, &kept});
    ASSERT_EQ(messages->size(), 1);
    EXPECT_EQ(messages->first().value.username, QStringLiteral("kept"));
    EXPECT_EQ(messages->first().value.service, kABInstantMessageServiceAIM);

    // The store's contact type alone decides the record's type.
    CorvanPerson organisation;
    organisation.type = 1;
    EXPECT_EQ(c.addressBookValueFromCorvanContactData(organisation).flags, kABShowAsCompany);
    ABPerson personType;
    personType.flags = 0;
    // Flags of 0 make a location a person type here, while the address-book conversions gave 1 for
    // flags they do not know. No company name was given, so the localized default name fills the
    // field.
    const CorvanLocation location = c.corvanFromABPerson<CorvanLocation>(personType);
    EXPECT_EQ(location.type, 0);
    EXPECT_EQ(location.nameCompany, LocalizedStrings::sharedInstance()->defaultLocationName());
    personType.flags = kABShowAsCompany;
    EXPECT_EQ(c.corvanFromABPerson<CorvanReferrer>(personType).type, 1);

    // Spaces and tabs are trimmed, line ends stay; names as stored.
    ABPerson spaced;
    // The space before the line feed goes, and trimming stops there, so the result is "\nAnn". The
    // note below consists of a tab and a space alone and becomes unset, not empty.
    spaced.firstName = QStringLiteral(" \nAnn\t");
    spaced.note = QStringLiteral("\t ");
    const CorvanPerson read = c.corvanFromABPerson<CorvanPerson>(spaced);
    EXPECT_EQ(read.nameFirst, QStringLiteral("\nAnn"));
    EXPECT_FALSE(read.note);
    // The two conversions differ here: the store's returns the name exactly as it is held, blanks
    // included, and the address book's trims it, line feed and all.
    EXPECT_EQ(c.firstNameForPerson(spaced), spaced.firstName);
    EXPECT_EQ(KRAddressBookConversions::sharedInstance().firstNameForPerson(spaced), QStringLiteral("Ann"));

    // Without e-mail addresses: an empty list of e-mail rows, none of the rest.
    const ABPerson bare;
    EXPECT_EQ(c.corvanDetailsFromABPerson<CorvanSupplierEmail>(bare), QList<CorvanSupplierEmail>());
    EXPECT_FALSE(c.corvanDetailsFromABPerson<CorvanSupplierPhone>(bare));
    EXPECT_FALSE(c.corvanDetailsFromABPerson<CorvanSupplierAddress>(bare));
    EXPECT_FALSE(c.corvanDetailsFromABPerson<CorvanSupplierWebsite>(bare));
    EXPECT_FALSE(c.corvanDetailsFromABPerson<CorvanSupplierMessaging>(bare));
    EXPECT_FALSE(
        KRAddressBookConversions::sharedInstance().corvanDetailsFromABPerson<CorvanSupplierEmail>(bare));
    // Its e-mail addresses: none for an empty list, the values as stored
    // otherwise, empty ones left out.
    ABPerson noAddresses, addresses;
    noAddresses.emails = ABMultiValue<QString>();
    addresses.emails = ABMultiValue<QString> {{kCNLabelWork, u" a@b "_qs}, {kCNLabelHome, u""_qs}};
    EXPECT_FALSE(c.emailAddressesForCNContact({noAddresses, {}}));
    EXPECT_EQ(c.emailAddressesForCNContact({addresses, {}}), QStringList {u" a@b "_qs});
}

TEST(ContactStoreConversions, KnownLabelsAreNamedInTheLanguageAskedForWithFallbacks)
{
    const KRContactConversions &c = KRContactConversions::sharedInstance();
    CorvanPersonPhone mobile;
    mobile.type = 4;
    CorvanPersonPhone otherFax;
    otherFax.type = 10;
    CorvanPersonPhone custom;
    custom.type = 4;
    custom.typeCustomName = QStringLiteral("Cabin");
    CorvanPersonEmail iCloud;
    iCloud.type = 3;
    // The expected texts of the first three rows are fixed. For "xx-YY" they are computed from the
    // code table, so that row checks which source is used and not its wording.
    const struct
    {
        const char *language;
        std::optional<QString> phone, fax, email;
    } cases[] = {
        {"en", u"mobile"_qs, u"other fax"_qs, u"iCloud"_qs},
        {"de-CH", u"Mobil"_qs, u"Weiteres Fax"_qs, u"iCloud"_qs}, // no de-CH folder: de
        {"fr", u"portable"_qs, u"autre fax"_qs, u"iCloud"_qs},
        // No folder at all: the code table's name of the type.
        {"xx-YY", KRDataToString::typeStringForCorvanPhone(mobile, u"xx-YY"_qs),
         KRDataToString::typeStringForCorvanPhone(otherFax, u"xx-YY"_qs),
         KRDataToString::typeStringForCorvanEmail(iCloud, u"xx-YY"_qs)},
    };
    for (const auto &row : cases) {
        const QString language = QString::fromLatin1(row.language);
        SCOPED_TRACE(row.language);
        EXPECT_EQ(c.localizedLabelForPhone(mobile, language), row.phone);
        EXPECT_EQ(c.localizedLabelForPhone(otherFax, language), row.fax);
        EXPECT_EQ(c.localizedLabelForEmail(iCloud, language), row.email);
        // The user's own name is not translated: it is the same in each language, even though type
        // 4 has a localized label.
        EXPECT_EQ(c.localizedLabelForPhone(custom, language), QStringLiteral("Cabin"));
    }

    // A language's own folder comes before its first part's; a key the table
    // lacks gives the default.
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    for (const auto &[code, text] : {std::pair {"de", "Mobil"}, std::pair {"de-CH", "Natel"}}) {
        ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("%1.lproj").arg(QLatin1String(code))));
        // The file object lives for one turn of the loop. Its destructor writes out and closes the
        // table, so the lookups after the loop read complete files.
        QFile table(QStringLiteral("%1/%2.lproj/Localizable.strings").arg(root.path(), QLatin1String(code)));
        ASSERT_TRUE(table.open(QIODevice::WriteOnly));
        table.write(QStringLiteral("\"mobile\" = \"%1\";\n").arg(QLatin1String(text)).toUtf8());
    }
    // The four lookups take the steps in turn: de-CH has its own folder and gives "Natel"; de-AT
    // has none and falls back to de, "Mobil"; "pager" is missing from the de table and gives the
    // default "P"; fr has no folder at all and gives the empty default.
    EXPECT_EQ(KRContactConversions::localizedStringForKey(u"mobile"_qs, root.path(), u"de-CH"_qs, {}),
              u"Natel"_qs);
    EXPECT_EQ(KRContactConversions::localizedStringForKey(u"mobile"_qs, root.path(), u"de-AT"_qs, {}),
              u"Mobil"_qs);
    EXPECT_EQ(KRContactConversions::localizedStringForKey(u"pager"_qs, root.path(), u"de"_qs, u"P"_qs),
              u"P"_qs);
    EXPECT_EQ(KRContactConversions::localizedStringForKey(u"mobile"_qs, root.path(), u"fr"_qs, {}),
              QString());
}

TEST(ContactStoreConversions, ReaderGivesOneContactPerCardInFileOrder)
{
    ABPerson ann, bo;
    ann.firstName = QStringLiteral("Ann");
    bo.firstName = QStringLiteral("Bo");
    // The two cards are joined directly behind a line that belongs to no card. The reader has to
    // skip that line and find the border between the cards by itself.
    const QByteArray data = "junk\r\n" + ann.vCardRepresentation() + bo.vCardRepresentation();
    const QList<CNContact> contacts = KRContactConversions::contactsWithData(data);
    ASSERT_EQ(contacts.size(), 2);
    const KRContactConversions &c = KRContactConversions::sharedInstance();
    EXPECT_EQ(c.firstNameForCNContact(contacts[0]), QStringLiteral("Ann"));
    EXPECT_EQ(c.firstNameForCNContact(contacts[1]), QStringLiteral("Bo"));
    EXPECT_TRUE(KRContactConversions::contactsWithData("no card here").isEmpty());
}

TEST(ContactCsv, FieldsWithQuotesCommasAndLineFeedsSurviveWriteAndRead)
{
    // The fields cover what a CSV value can trip over: commas, straight and curly quotes, a bare
    // line feed, a CR LF pair, a trailing blank, and empty fields in the middle and at the end of
    // a row.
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
    // The line breaks inside quoted fields must not start new rows: the data holds more than two
    // line feeds but just two records.
    ASSERT_EQ(read->size(), 2);
    EXPECT_EQ(read->at(0),
              (QStringList {QStringLiteral("12"), QStringLiteral("Acme, Inc."), QStringLiteral("Ann \"Nan\""),
                            QStringLiteral("line one\nline two"), QString(), QStringLiteral("plain")}));
    // Curly quotes become straight ones inside a quoted field.
    EXPECT_EQ(read->at(1)[2], QStringLiteral("\"Zo\""));
    // The line break inside the field keeps its CR, and the next field keeps its trailing space,
    // so the reader neither normalises nor trims values.
    EXPECT_EQ(read->at(1)[3], QStringLiteral("a\r\nb"));
    EXPECT_EQ(read->at(1)[4], QStringLiteral("trailing "));

    // Malformed input gives no value, not the rows read so far. The first line has a quote that is
    // never closed, the second a quote in the middle of an unquoted field.
    EXPECT_FALSE(KRCSVReader::rows("a,\"unclosed\n"));
    EXPECT_FALSE(KRCSVReader::rows("a,b\"c\n"));
}

} // namespace
