/*
 * Converts contacts and their phone, address, e-mail, website and messaging rows to and from
 * ABPerson and labeled multi-values, and makes display labels and CSV cells from them. Each
 * instance serves one store, AddressBook or ContactStore, which decides trimming, defaults and
 * what counts as empty. Its tables map a row's type number to a label: writing looks the label up
 * by number, reading searches the number by label and keeps an unknown label as a custom name.
 * Absent and empty lists are distinct answers, and the stores differ on which one they give. The
 * conversions are const and leave the tables alone.
 */
#include "interchange/KRAddressBookConversions.h"

#include "interchange/ContactKinds.h"
#include "interchange/KRContactConversions.h"
#include "interchange/VCardCodec.h"
#include "text/LocalizedStrings.h"
#include "uistrings/CorvanStringAdditions.h"
#include "uistrings/KRDataToString.h"

#include <QDateTime>

namespace {

// Trimmed of white space and line ends; none when nothing is left.
std::optional<QString> trimmedText(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    // Only the ends are trimmed; white space inside the text stays. "  Lab 2 \n" becomes "Lab 2",
    // and a text of blanks alone becomes none.
    const QString trimmed = text->trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

// The reverse of a table lookup, by a linear search over the few entries. The comparison is exact,
// including case. QMap runs in ascending key order, so if two numbers share a label the lowest one
// wins.
std::optional<qint32> numberForLabel(const QMap<qint32, QString> &table, const QString &label)
{
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        if (it.value() == label)
            return it.key();
    }
    return std::nullopt;
}

// The label a detail row is written with: its custom name whatever its
// type; else, when it has a value and a type, the table's label of the type.
template<class Detail>
std::optional<QString> labelForRow(const Detail &row, bool hasValue, const QMap<qint32, QString> &table)
{
    if (row.typeCustomName)
        return row.typeCustomName;
    // A type the table does not know gives no label, and the callers that build multi-values then
    // leave the row out. With the phone table, type 2 gives kABPhoneHomeLabel, while type 77
    // without a custom name gives none.
    if (hasValue && row.type && table.contains(*row.type))
        return table.value(*row.type);
    return std::nullopt;
}

// Type and custom name of a row read with the label.
template<class Detail>
void setLabel(Detail &row, const QString &label, const QMap<qint32, QString> &table, qint32 other)
{
    // A known label becomes its number alone. An unknown one is kept word for word: the phone
    // label "Front desk" gives type 9 with custom name "Front desk", and labelForRow later writes
    // "Front desk" again, so the label survives the round trip.
    if (const std::optional<qint32> number = numberForLabel(table, label)) {
        row.type = *number;
        // The row is a copy of a prototype that may carry a custom name. Left in place, it would
        // win over the type in labelForRow.
        row.typeCustomName.reset();
    } else {
        row.type = other;
        row.typeCustomName = label;
    }
}

// These are the numbers of kABOtherLabel in the default constructor's tables and must change
// together with them. The readers use them whichever tables the instance holds, so tables handed
// to the other constructor need the same numbers for "other".
constexpr qint32 OtherPhone = 9;
constexpr qint32 OtherAddress = 3;
constexpr qint32 OtherEmail = 4;
constexpr qint32 OtherWebsite = 4;
constexpr qint32 OtherMessaging = 4;

// A text multi-value (phones, e-mails, URLs) from records.
template<class Base>
std::optional<ABMultiValue<QString>> textMultiValue(const QList<const Base *> &rows,
                                                    std::optional<QString> Base::*value,
                                                    const QMap<qint32, QString> &table)
{
    // No rows at all give none. Rows of which none can be used give a multi-value that is present
    // but empty.
    if (rows.isEmpty())
        return std::nullopt;
    ABMultiValue<QString> multiValue;
    for (const Base *row : rows) {
        if (!row)
            continue;
        const std::optional<QString> &text = row->*value;
        // labelForRow answers a custom name even for a row without a value, so the text has to be
        // tested again before the entry is appended.
        const std::optional<QString> label = labelForRow(*row, text.has_value(), table);
        if (text && label)
            multiValue.append({*label, *text});
    }
    return multiValue;
}

using Trim = std::optional<QString> (*)(const std::optional<QString> &);

// The contact store trims spaces and tabs only; the address book all white
// space and line ends.
Trim trimOf(bool contactStore)
{
    // Both candidates have the same signature, so the choice is made once and textRows calls the
    // result for each entry without knowing the store.
    return contactStore ? &CorvanStringAdditions::corvanNomalizedStringFromString : &trimmedText;
}

// Reads a text multi-value into rows. An absent multi-value gives none; a present one gives a
// list, which is empty when each entry trims away to nothing. The order of the entries is kept.
// The pointer to member says which field takes the text, so phones, e-mails and websites share
// this code.
template<class Detail>
std::optional<QList<Detail>> textRows(const std::optional<ABMultiValue<QString>> &multiValue,
                                      const Detail &prototype, std::optional<QString> Detail::*value,
                                      const QMap<qint32, QString> &table, qint32 other, Trim trim)
{
    if (!multiValue)
        return std::nullopt;
    QList<Detail> rows;
    for (const ABLabeledValue<QString> &entry : *multiValue) {
        const std::optional<QString> text = trim(entry.value);
        if (!text)
            continue;
        // Fields the card says nothing about keep the prototype's values. Only the text is
        // trimmed; the label is compared and stored as it came.
        Detail row = prototype;
        row.*value = text;
        setLabel(row, entry.label, table, other);
        rows.append(row);
    }
    return rows;
}

// Picks the first name that exists: the custom name, then the workstation's name if the table
// knows the type, then the name in the language asked for. A known type without a workstation name
// thus still falls through to the asked language. The flag found tells a label that is empty from
// no label at all.
QString localizedTypeLabel(const std::optional<QString> &customName, const std::optional<qint32> &type,
                           const QMap<qint32, QString> &table,
                           const std::optional<QString> &inWorkstationLanguage,
                           const std::optional<QString> &inAskedLanguage, bool *found)
{
    *found = true;
    if (customName)
        return *customName;
    if (type && table.contains(*type) && inWorkstationLanguage)
        return *inWorkstationLanguage;
    if (inAskedLanguage)
        return *inAskedLanguage;
    *found = false;
    return {};
}

// Shared by the five localizedLabelFor methods, which pass their own table and type name function.
// Both stores put the custom name first; they part over a type the table knows. typeString must
// accept the row and a language code and answer an optional text.
template<class Detail, class TypeString>
std::optional<QString> displayLabel(const Detail &row, const QString &languageCode,
                                    const QMap<qint32, QString> &table, TypeString typeString,
                                    bool contactStore)
{
    if (!contactStore) {
        // The address book labels a row of a type its table knows in the
        // workstation's language, as it shows it; the others are named in
        // the language asked for.
        bool found = false;
        // Both names are worked out before the call, so typeString runs twice even when the custom
        // name decides.
        const QString label =
            localizedTypeLabel(row.typeCustomName, row.type, table, typeString(row, QString()),
                               typeString(row, languageCode), &found);
        return found ? std::optional<QString>(label) : std::nullopt;
    }
    // The contact store names its own labels in the language asked for,
    // falling back to the type's name in that language.
    if (row.typeCustomName)
        return row.typeCustomName;
    // Fetched first because it serves twice: as the fallback for a label without a text of its
    // own, and as the whole answer for a type missing from the table.
    const std::optional<QString> typeName = typeString(row, languageCode);
    if (row.type && table.contains(*row.type))
        return KRContactConversions::localizedStringForKey(
            table.value(*row.type), KRContactConversions::labelTextsRoot(), languageCode, typeName);
    return typeName;
}

// The cells of fixedRows slots: the rows' cells in order, then empty cells
// for the slots no row fills (a row beyond the slots is left out).
template<class Base, class CellsOf>
QStringList slotCells(const QList<const Base *> &rows, quint32 fixedRows, int cellsPerSlot, CellsOf cellsOf)
{
    // The result has fixedRows * cellsPerSlot cells as long as cellsOf returns exactly
    // cellsPerSlot of them, which keeps the CSV columns in line from contact to contact. One phone
    // in three slots of two cells gives 2 filled and 4 empty cells. Five phones in three slots
    // give 6 cells, and the last two phones are left out.
    QStringList cells;
    // std::min needs both arguments of one type, hence the cast. Rows within this count are
    // dereferenced without a test, so their pointers must not be null.
    const qsizetype filled = std::min(rows.size(), qsizetype(fixedRows));
    for (qsizetype i = 0; i < filled; ++i)
        cells << cellsOf(*rows[i]);
    for (qsizetype slot = filled; slot < qsizetype(fixedRows); ++slot) {
        for (int i = 0; i < cellsPerSlot; ++i)
            cells.append(QString());
    }
    return cells;
}

} // namespace

KRAddressBookConversions &KRAddressBookConversions::sharedInstance()
{
    // Built at the first call, with the default tables; C++ makes the initialization of a local
    // static happen once even when threads race for it.
    static KRAddressBookConversions shared;
    return shared;
}

// The keys are the type numbers held in the rows, so renumbering an entry gives existing rows
// another label. A number has meaning only within its own table: 3 is iPhone for phones, "other"
// for addresses and "work" for websites.
KRAddressBookConversions::KRAddressBookConversions()
    : m_phoneLabels {{1, kABPhoneWorkLabel},     {2, kABPhoneHomeLabel},  {3, kABPhoneiPhoneLabel},
                     {4, kABPhoneMobileLabel},   {5, kABPhoneMainLabel},  {6, kABPhoneHomeFAXLabel},
                     {7, kABPhoneWorkFAXLabel},  {8, kABPhonePagerLabel}, {9, kABOtherLabel},
                     {10, kABPhoneOtherFAXLabel}}
    , m_addressLabels {{1, kABAddressWorkLabel}, {2, kABAddressHomeLabel}, {3, kABOtherLabel}}
    , m_emailLabels {{1, kABEmailWorkLabel},
                     {2, kABEmailHomeLabel},
                     {3, kABMobileMeLabel},
                     {4, kABOtherLabel}}
    , m_websiteLabels {{1, kABHomePageLabel}, {2, kABHomeLabel}, {3, kABWorkLabel}, {4, kABOtherLabel}}
    , m_messagingLabels {{1, kABWorkLabel}, {2, kABHomeLabel}, {3, kABMobileMeLabel}, {4, kABOtherLabel}}
    , m_messagingServiceKeys {{1, kABInstantMessageServiceAIM},      {2, kABInstantMessageServiceFacebook},
                              {3, kABInstantMessageServiceGaduGadu}, {4, kABInstantMessageServiceGoogleTalk},
                              {5, kABInstantMessageServiceICQ},      {6, kABInstantMessageServiceJabber},
                              {7, kABInstantMessageServiceMSN},      {8, kABInstantMessageServiceQQ},
                              {9, kABInstantMessageServiceSkype},    {10, kABInstantMessageServiceYahoo}}
{ }

// For a converter with a chosen store and its own tables. The tables come by value and are moved
// into the members, so nothing is copied a second time.
KRAddressBookConversions::KRAddressBookConversions(Store store, Tables tables)
    : m_store(store)
    , m_phoneLabels(std::move(tables.phone))
    , m_addressLabels(std::move(tables.address))
    , m_emailLabels(std::move(tables.email))
    , m_websiteLabels(std::move(tables.website))
    , m_messagingLabels(std::move(tables.messaging))
    , m_messagingServiceKeys(std::move(tables.messagingServices))
{ }

// The one place where the readers of names, address parts and messaging fields get the store's
// trimming; the text rows get the same function through trimOf.
std::optional<QString> KRAddressBookConversions::normalized(const std::optional<QString> &text) const
{
    return trimOf(m_store == Store::ContactStore)(text);
}

QList<QByteArray> KRAddressBookConversions::vCardsBySplittingData(const QByteArray &data)
{
    return VCardCodec::splitCards(data);
}

// Joins the cards without any separator, so each card must bring its own final line end. Otherwise
// the END line of one and the BEGIN line of the next would run together. No cards give empty data.
QByteArray KRAddressBookConversions::vCardByCombiningVCards(const QList<QByteArray> &cards)
{
    QByteArray combined;
    for (const QByteArray &card : cards)
        combined.append(card);
    return combined;
}

// --- Display labels ---------------------------------------------------------------

std::optional<QString> KRAddressBookConversions::localizedLabelForPhone(const CorvanPhone &phone,
                                                                        const QString &languageCode) const
{
    // The store comes in as a flag because displayLabel is a free function without access to the
    // instance. The four methods below work in the same way with their own tables.
    return displayLabel(phone, languageCode, m_phoneLabels, &KRDataToString::typeStringForCorvanPhone,
                        m_store == Store::ContactStore);
}

std::optional<QString> KRAddressBookConversions::localizedLabelForAddress(const CorvanAddress &address,
                                                                          const QString &languageCode) const
{
    return displayLabel(address, languageCode, m_addressLabels, &KRDataToString::typeStringForCorvanAddress,
                        m_store == Store::ContactStore);
}

std::optional<QString> KRAddressBookConversions::localizedLabelForEmail(const CorvanEmail &email,
                                                                        const QString &languageCode) const
{
    return displayLabel(email, languageCode, m_emailLabels, &KRDataToString::typeStringForCorvanEmail,
                        m_store == Store::ContactStore);
}

std::optional<QString> KRAddressBookConversions::localizedLabelForWebsite(const CorvanWebsite &website,
                                                                          const QString &languageCode) const
{
    return displayLabel(website, languageCode, m_websiteLabels, &KRDataToString::typeStringForCorvanWebsite,
                        m_store == Store::ContactStore);
}

std::optional<QString> KRAddressBookConversions::localizedLabelForMessaging(const CorvanMessaging &messaging,
                                                                            const QString &languageCode) const
{
    return displayLabel(messaging, languageCode, m_messagingLabels,
                        &KRDataToString::typeStringForCorvanMessaging, m_store == Store::ContactStore);
}

// --- Names of a person ------------------------------------------------------------

namespace {

// The contact store answers names and addresses as stored; empty is none.
std::optional<QString> nonEmpty(const std::optional<QString> &text)
{
    // Nothing is trimmed here: a name of one space stays a name, whereas trimmedText would answer
    // none for it.
    return text && !text->isEmpty() ? text : std::nullopt;
}

} // namespace

// The three name getters differ between the stores only in the test for emptiness.
// bestNameLabelForPerson builds on them and so follows the same store rules.
std::optional<QString> KRAddressBookConversions::firstNameForPerson(const ABPerson &person) const
{
    return m_store == Store::ContactStore ? nonEmpty(person.firstName) : trimmedText(person.firstName);
}

std::optional<QString> KRAddressBookConversions::lastNameForPerson(const ABPerson &person) const
{
    return m_store == Store::ContactStore ? nonEmpty(person.lastName) : trimmedText(person.lastName);
}

std::optional<QString> KRAddressBookConversions::companyNameForPerson(const ABPerson &person) const
{
    return m_store == Store::ContactStore ? nonEmpty(person.organization) : trimmedText(person.organization);
}

// Gives "Last, First  (Company)" with two spaces before the bracket. With only one of the two
// names there is no comma, and with no name the company stands alone without brackets. A person
// with none of the three gives an empty string.
QString KRAddressBookConversions::bestNameLabelForPerson(const ABPerson &person) const
{
    QStringList parts;
    if (const auto last = lastNameForPerson(person))
        parts.append(*last);
    if (const auto first = firstNameForPerson(person))
        parts.append(*first);
    // The joined text is normalized so that a blank one can count as no name; the choice of the
    // company alone below depends on getting none here.
    const std::optional<QString> name =
        CorvanStringAdditions::corvanNomalizedStringFromString(parts.join(u", "));
    const std::optional<QString> company = companyNameForPerson(person);
    if (name && company)
        return *name + QStringLiteral("  (") + *company + QLatin1Char(')');
    return name ? *name : company.value_or(QString());
}

std::optional<QStringList> KRAddressBookConversions::emailAddressesForPerson(const ABPerson &person) const
{
    // The contact store answers none for a contact without any address, as
    // for one whose list was never read.
    if (!person.emails || (m_store == Store::ContactStore && person.emails->isEmpty()))
        return std::nullopt;
    // From here on a list is answered even if it stays empty. That happens for an address book
    // person with an empty list, and in both stores when each address counts as empty.
    QStringList addresses;
    for (const ABLabeledValue<QString> &email : *person.emails) {
        const auto address =
            m_store == Store::ContactStore ? nonEmpty(email.value) : trimmedText(email.value);
        if (address)
            addresses.append(*address);
    }
    return addresses;
}

// --- Records to the address book ------------------------------------------------------

ABPerson KRAddressBookConversions::addressBookValueFromCorvanContactData(const CorvanContact &contact) const
{
    // The texts go over as stored, without the trimming done in the other direction, and an absent
    // field stays absent. Phones and the other detail rows are not part of this; their own methods
    // convert them.
    ABPerson person;
    person.organization = contact.nameCompany;
    person.firstName = contact.nameFirst;
    person.lastName = contact.nameLast;
    person.maidenName = contact.nameMaiden;
    person.middleName = contact.nameMiddle;
    person.nickname = contact.nameNickname;
    person.suffix = contact.nameSuffix;
    person.title = contact.nameTitle;
    person.birthday = contact.dateOfBirth;
    person.note = contact.note;
    if (m_store == Store::AddressBook) {
        // Only the address book store gets these two. The creation date is the moment of the
        // conversion, not a date from the record, so converting a contact twice gives two
        // different persons.
        person.uid = CorvanStringAdditions::uuidString();
        person.creationDate = QDateTime::currentDateTime();
    }
    // The flags are set in both cases. An explicit 0 tells the address book reader in
    // corvanContactFrom that this is a person, so it does not go on to guess a company from
    // missing names.
    person.flags = contact.type && *contact.type == 1 ? kABShowAsCompany : 0;
    return person;
}

std::optional<ABMultiValue<QString>>
KRAddressBookConversions::addressBookValueFromCorvanPhoneData(const QList<const CorvanPhone *> &rows) const
{
    // The field is named through the base class, so rows of each contact kind can be passed as
    // CorvanPhone pointers.
    return textMultiValue(rows, &CorvanPhone::number, m_phoneLabels);
}

std::optional<ABMultiValue<QString>>
KRAddressBookConversions::addressBookValueFromCorvanEmailData(const QList<const CorvanEmail *> &rows) const
{
    return textMultiValue(rows, &CorvanEmail::email, m_emailLabels);
}

std::optional<ABMultiValue<QString>> KRAddressBookConversions::addressBookValueFromCorvanWebsiteData(
    const QList<const CorvanWebsite *> &rows) const
{
    return textMultiValue(rows, &CorvanWebsite::URL, m_websiteLabels);
}

std::optional<ABMultiValue<ABAddress>> KRAddressBookConversions::addressBookValueFromCorvanAddressData(
    const QList<const CorvanAddress *> &rows) const
{
    // Same answers as textMultiValue: none for no rows, an empty multi-value when no row is
    // usable.
    if (rows.isEmpty())
        return std::nullopt;
    ABMultiValue<ABAddress> multiValue;
    for (const CorvanAddress *row : rows) {
        if (!row)
            continue;
        // The values are matched by position, so their order has to follow the members of
        // ABAddress.
        const ABAddress address {row->street, row->city, row->state, row->postalCode, row->country};
        // The address as a whole decides whether there is a value, so a row with just a city is
        // still written. An empty address is left out even when it has a custom name.
        const std::optional<QString> label = labelForRow(*row, !address.isEmpty(), m_addressLabels);
        if (!address.isEmpty() && label)
            multiValue.append({*label, address});
    }
    return multiValue;
}

std::optional<ABMultiValue<ABInstantMessage>>
KRAddressBookConversions::addressBookValueFromCorvanMessagingData(
    const QList<const CorvanMessaging *> &rows) const
{
    if (rows.isEmpty())
        return std::nullopt;
    ABMultiValue<ABInstantMessage> multiValue;
    for (const CorvanMessaging *row : rows) {
        if (!row)
            continue;
        ABInstantMessage message;
        message.username = row->username;
        // A service number outside the table is written as AIM. A row without a number leaves the
        // service absent, which matters for the test that follows.
        if (row->service)
            message.service = m_messagingServiceKeys.value(*row->service, kABInstantMessageServiceAIM);
        // The contact store keeps no instant message without a user name.
        const bool hasValue = m_store == Store::ContactStore ? message.username.has_value()
                                                             : message.username || message.service;
        // A row with service 9 and no user name shows the difference: the address book store
        // writes it with the service alone, the contact store drops it. As with the other kinds, a
        // row without a label is dropped in both.
        const std::optional<QString> label = labelForRow(*row, hasValue, m_messagingLabels);
        if (hasValue && label)
            multiValue.append({*label, message});
    }
    return multiValue;
}

// --- The address book to records --------------------------------------------------------

template<class Contact>
Contact KRAddressBookConversions::corvanContactFrom(const ABPerson &person, const Contact &prototype) const
{
    // The prototype supplies what a card does not carry, such as the row ID. The fields assigned
    // below are overwritten even when the card has no value, so a name missing from the card
    // clears the prototype's name.
    Contact contact = prototype;
    contact.nameCompany = normalized(person.organization);
    contact.nameFirst = normalized(person.firstName);
    contact.nameLast = normalized(person.lastName);
    contact.nameMaiden = normalized(person.maidenName);
    contact.nameMiddle = normalized(person.middleName);
    contact.nameNickname = normalized(person.nickname);
    contact.nameSuffix = normalized(person.suffix);
    contact.nameTitle = normalized(person.title);
    contact.dateOfBirth = person.birthday;
    // The address book store keeps the note untouched, with its leading and trailing blanks and
    // line ends.
    contact.note = m_store == Store::ContactStore ? normalized(person.note) : person.note;
    // The contact store settles the type at once, as 1 or 0 by the company bit. In the address
    // book store it stays open when the flags are absent or neither 0 nor 1; just then do the two
    // fallbacks below apply.
    std::optional<qint32> type;
    if (m_store == Store::ContactStore)
        type = person.flags && (*person.flags & kABShowAsCompany) ? 1 : 0;
    else if (person.flags && (*person.flags == 0 || *person.flags == 1))
        type = *person.flags;
    // A card with a company and no person's name is the company's own (a
    // 3.0 card says so only by its empty N): shown by its company, not by an
    // empty name.
    if (!type && contact.nameCompany && !contact.nameFirst && !contact.nameLast)
        type = 1;
    // Only locations get a name made up for them. This is decided at compile time, so the other
    // kinds contain none of it. Without a LocalizedStrings instance the name stays none.
    if constexpr (std::is_same_v<Contact, CorvanLocation>) {
        if (!contact.nameCompany) {
            if (LocalizedStrings *strings = LocalizedStrings::sharedInstance())
                contact.nameCompany = strings->defaultLocationName();
        }
    }
    // The last resort goes by kind: locations and insurance companies count as companies (1),
    // persons, suppliers and referrers as persons (0). An address book supplier card without flags
    // but with a first name thus gets 0.
    if (!type)
        type = std::is_same_v<Contact, CorvanLocation> || std::is_same_v<Contact, CorvanInsuranceCompany> ? 1
                                                                                                          : 0;
    contact.type = type;
    return contact;
}

template<class Phone>
std::optional<QList<Phone>>
KRAddressBookConversions::corvanPhoneDataFromABPerson(const ABPerson &person, const Phone &prototype) const
{
    // The member belongs to the base class, so &Phone::number is a pointer to a member of
    // CorvanPhone. textRows deduces Detail from the prototype and from this pointer; without the
    // cast the two would disagree and the call would not compile.
    return textRows(person.phones, prototype, static_cast<std::optional<QString> Phone::*>(&Phone::number),
                    m_phoneLabels, OtherPhone, trimOf(m_store == Store::ContactStore));
}

template<class Email>
std::optional<QList<Email>>
KRAddressBookConversions::corvanEmailDataFromABPerson(const ABPerson &person, const Email &prototype) const
{
    // The contact store answers an empty list for a person without e-mail.
    const std::optional<ABMultiValue<QString>> emails =
        !person.emails && m_store == Store::ContactStore ? ABMultiValue<QString>() : person.emails;
    // With the contact store the multi-value is always present here, so the answer is always a
    // list. Phones and websites have no such rule and answer none when the person has no list.
    return textRows(emails, prototype, static_cast<std::optional<QString> Email::*>(&Email::email),
                    m_emailLabels, OtherEmail, trimOf(m_store == Store::ContactStore));
}

template<class Website>
std::optional<QList<Website>>
KRAddressBookConversions::corvanWebsiteDataFromABPerson(const ABPerson &person,
                                                        const Website &prototype) const
{
    // Nothing differs from the phones but the member, the table and the number for "other".
    return textRows(person.urls, prototype, static_cast<std::optional<QString> Website::*>(&Website::URL),
                    m_websiteLabels, OtherWebsite, trimOf(m_store == Store::ContactStore));
}

template<class Address>
std::optional<QList<Address>>
KRAddressBookConversions::corvanAddressDataFromABPerson(const ABPerson &person,
                                                        const Address &prototype) const
{
    // This cannot go through textRows, since an entry has five parts instead of one text.
    if (!person.addresses)
        return std::nullopt;
    QList<Address> rows;
    for (const ABLabeledValue<ABAddress> &entry : *person.addresses) {
        // Each entry makes a row, even when all its parts are normalized to none; textRows would
        // skip such an entry. The number of rows therefore equals the number of addresses on the
        // card.
        Address row = prototype;
        row.street = normalized(entry.value.street);
        row.city = normalized(entry.value.city);
        row.state = normalized(entry.value.state);
        row.postalCode = normalized(entry.value.zip);
        row.country = normalized(entry.value.country);
        setLabel(row, entry.label, m_addressLabels, OtherAddress);
        rows.append(row);
    }
    return rows;
}

template<class Messaging>
std::optional<QList<Messaging>>
KRAddressBookConversions::corvanMessagingDataFromABPerson(const ABPerson &person,
                                                          const Messaging &prototype) const
{
    if (!person.instantMessages)
        return std::nullopt;
    QList<Messaging> rows;
    for (const ABLabeledValue<ABInstantMessage> &entry : *person.instantMessages) {
        Messaging row = prototype;
        row.username = normalized(entry.value.username);
        // Cleared first so that the prototype's service does not stay behind when the card names
        // none.
        row.service.reset();
        // A service the table does not list leaves the number unset. Unlike a label it has no
        // custom text to fall back on, so only the user name and the label of such an entry are
        // kept.
        if (const auto service = normalized(entry.value.service))
            row.service = numberForLabel(m_messagingServiceKeys, *service);
        setLabel(row, entry.label, m_messagingLabels, OtherMessaging);
        rows.append(row);
    }
    return rows;
}

// Lets a template caller name just the detail class; the base class picks the reader at compile
// time, and the prototype is a default-constructed row. The last branch takes whatever is left as
// messaging, so a new detail class needs a branch of its own before it.
template<class Detail>
std::optional<QList<Detail>> KRAddressBookConversions::corvanDetailsFromABPerson(const ABPerson &person) const
{
    if constexpr (std::is_base_of_v<CorvanPhone, Detail>)
        return corvanPhoneDataFromABPerson(person, Detail());
    else if constexpr (std::is_base_of_v<CorvanAddress, Detail>)
        return corvanAddressDataFromABPerson(person, Detail());
    else if constexpr (std::is_base_of_v<CorvanEmail, Detail>)
        return corvanEmailDataFromABPerson(person, Detail());
    else if constexpr (std::is_base_of_v<CorvanWebsite, Detail>)
        return corvanWebsiteDataFromABPerson(person, Detail());
    else
        return corvanMessagingDataFromABPerson(person, Detail());
}

// The member templates are defined in this source file, so other translation units can link only
// to the versions instantiated here: for each kind the contact, five detail readers and five forms
// of corvanDetailsFromABPerson, 11 in all.
#define CORVAN_CONVERSIONS_OF_KIND(K)                                                                        \
    template Corvan##K KRAddressBookConversions::corvanContactFrom(const ABPerson &, const Corvan##K &)      \
        const;                                                                                               \
    template std::optional<QList<Corvan##K##Phone>> KRAddressBookConversions::corvanPhoneDataFromABPerson(   \
        const ABPerson &, const Corvan##K##Phone &) const;                                                   \
    template std::optional<QList<Corvan##K##Address>>                                                        \
    KRAddressBookConversions::corvanAddressDataFromABPerson(const ABPerson &, const Corvan##K##Address &)    \
        const;                                                                                               \
    template std::optional<QList<Corvan##K##Email>> KRAddressBookConversions::corvanEmailDataFromABPerson(   \
        const ABPerson &, const Corvan##K##Email &) const;                                                   \
    template std::optional<QList<Corvan##K##Website>>                                                        \
    KRAddressBookConversions::corvanWebsiteDataFromABPerson(const ABPerson &, const Corvan##K##Website &)    \
        const;                                                                                               \
    template std::optional<QList<Corvan##K##Messaging>>                                                      \
    KRAddressBookConversions::corvanMessagingDataFromABPerson(const ABPerson &,                              \
                                                              const Corvan##K##Messaging &) const;           \
    template std::optional<QList<Corvan##K##Phone>> KRAddressBookConversions::corvanDetailsFromABPerson(     \
        const ABPerson &) const;                                                                             \
    template std::optional<QList<Corvan##K##Address>> KRAddressBookConversions::corvanDetailsFromABPerson(   \
        const ABPerson &) const;                                                                             \
    template std::optional<QList<Corvan##K##Email>> KRAddressBookConversions::corvanDetailsFromABPerson(     \
        const ABPerson &) const;                                                                             \
    template std::optional<QList<Corvan##K##Website>> KRAddressBookConversions::corvanDetailsFromABPerson(   \
        const ABPerson &) const;                                                                             \
    template std::optional<QList<Corvan##K##Messaging>> KRAddressBookConversions::corvanDetailsFromABPerson( \
        const ABPerson &) const;

// These lines have to follow the definitions, because an explicit instantiation needs the
// template's body to be defined already. A kind without a line here compiles for its users but
// fails at link time.
CORVAN_CONVERSIONS_OF_KIND(Person)
CORVAN_CONVERSIONS_OF_KIND(Location)
CORVAN_CONVERSIONS_OF_KIND(InsuranceCompany)
CORVAN_CONVERSIONS_OF_KIND(Supplier)
CORVAN_CONVERSIONS_OF_KIND(Referrer)
#undef CORVAN_CONVERSIONS_OF_KIND

// --- CSV cells ---------------------------------------------------------------------------------

QStringList
KRAddressBookConversions::csvFriendlyStringDataFromCorvanContactData(const CorvanContact &contact) const
{
    // Absent values become empty cells instead of being left out, so each value keeps its column.
    auto text = [](const std::optional<QString> &value) { return value.value_or(QString()); };
    // The row ID is read from the concrete record, so withContact has to find the contact's kind
    // first. If it finds none, the second function answers none and the first cell stays empty.
    const std::optional<qint32> rowID = ContactKinds::withContact(
        &contact, [](const auto &record) { return record.rowID; }, [] { return std::optional<qint32>(); });
    return {rowID ? QString::number(*rowID) : QString(),
            text(contact.nameCompany),
            text(contact.nameFirst),
            text(contact.nameLast),
            text(contact.nameMaiden),
            text(contact.nameMiddle),
            text(contact.nameNickname),
            text(contact.nameSuffix),
            text(contact.nameTitle),
            text(contact.nameCompany),
            contact.dateOfBirth ? contact.dateOfBirth->toString(u"yyyy-MM-dd") : QString()};
}

QStringList
KRAddressBookConversions::csvFriendlyStringDataFromCorvanPhoneData(const QList<const CorvanPhone *> &rows,
                                                                   quint32 fixedRows) const
{
    // The 2 must match the number of strings the lambda returns, as slotCells fills the unused
    // slots by it.
    return slotCells(rows, fixedRows, 2, [&](const CorvanPhone &row) {
        // A row without a label still takes its slot, with an empty label cell; the multi-value
        // conversion would drop that row.
        return QStringList {localizedLabelForPhone(row, QString()).value_or(QString()),
                            row.number.value_or(QString())};
    });
}

QStringList
KRAddressBookConversions::csvFriendlyStringDataFromCorvanAddressData(const QList<const CorvanAddress *> &rows,
                                                                     quint32 fixedRows) const
{
    // Six cells: the label and five address parts. One address with fixedRows 2 gives 6 filled
    // cells and 6 empty ones, 12 in all.
    return slotCells(rows, fixedRows, 6, [&](const CorvanAddress &row) {
        return QStringList {localizedLabelForAddress(row, QString()).value_or(QString()),
                            row.street.value_or(QString()),
                            row.city.value_or(QString()),
                            row.state.value_or(QString()),
                            row.postalCode.value_or(QString()),
                            row.country.value_or(QString())};
    });
}

QStringList
KRAddressBookConversions::csvFriendlyStringDataFromCorvanEmailData(const QList<const CorvanEmail *> &rows,
                                                                   quint32 fixedRows) const
{
    // Label and address, so two cells per slot. With fixedRows 0 no e-mail columns are produced at
    // all.
    return slotCells(rows, fixedRows, 2, [&](const CorvanEmail &row) {
        return QStringList {localizedLabelForEmail(row, QString()).value_or(QString()),
                            row.email.value_or(QString())};
    });
}

QStringList
KRAddressBookConversions::csvFriendlyStringDataFromCorvanWebsiteData(const QList<const CorvanWebsite *> &rows,
                                                                     quint32 fixedRows) const
{
    // Rows past fixedRows are dropped without notice, so the caller's number has to cover the
    // websites it wants to see.
    return slotCells(rows, fixedRows, 2, [&](const CorvanWebsite &row) {
        return QStringList {localizedLabelForWebsite(row, QString()).value_or(QString()),
                            row.URL.value_or(QString())};
    });
}

QStringList KRAddressBookConversions::csvFriendlyStringDataFromCorvanMessagingData(
    const QList<const CorvanMessaging *> &rows, quint32 fixedRows) const
{
    // Three cells in the order label, service, user name.
    return slotCells(rows, fixedRows, 3, [&](const CorvanMessaging &row) {
        // The cell holds the service's key from the table, with the same AIM fallback for unknown
        // numbers as in addressBookValueFromCorvanMessagingData. A row without a service gets an
        // empty cell, not the fallback.
        const QString service =
            row.service ? m_messagingServiceKeys.value(*row.service, kABInstantMessageServiceAIM) : QString();
        return QStringList {localizedLabelForMessaging(row, QString()).value_or(QString()), service,
                            row.username.value_or(QString())};
    });
}
