#pragma once

#include "interchange/ABPerson.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

class CorvanAddress;
class CorvanContact;
class CorvanEmail;
class CorvanMessaging;
class CorvanPhone;
class CorvanWebsite;

// The bridge between contact records and address-book people (ABPerson.h):
// the label tables of the five detail kinds, people and multi-values built
// from records and records built from people, display labels of detail rows,
// names of a person, the cells of the CSV contact list and the vCard file
// level (splitting data into cards, joining cards into one file).
//
// Records come back as values of the prototype's class, detail rows in the
// person's order and without row IDs. Stateless beyond its tables, so any
// thread may use it.
class KRAddressBookConversions
{
public:
    static KRAddressBookConversions &sharedInstance();

    // The cards of the data in file order (VCardCodec::splitCards); an empty
    // list for none.
    static QList<QByteArray> vCardsBySplittingData(const QByteArray &data);
    // The cards one after the other, nothing between them.
    static QByteArray vCardByCombiningVCards(const QList<QByteArray> &cards);

    // Type number -> address-book label (service number -> service name).
    const QMap<qint32, QString> &phoneLabels() const { return m_phoneLabels; }
    const QMap<qint32, QString> &addressLabels() const { return m_addressLabels; }
    const QMap<qint32, QString> &emailLabels() const { return m_emailLabels; }
    const QMap<qint32, QString> &websiteLabels() const { return m_websiteLabels; }
    const QMap<qint32, QString> &messagingLabels() const { return m_messagingLabels; }
    const QMap<qint32, QString> &messagingServiceKeys() const { return m_messagingServiceKeys; }

    // A detail row's display label: its custom name, else the label of its
    // type in the workstation's language when the table knows the type,
    // else the type's name in the language asked for (empty code: the
    // current one); none when nothing gives a text.
    std::optional<QString> localizedLabelForPhone(const CorvanPhone &phone,
                                                  const QString &languageCode) const;
    std::optional<QString> localizedLabelForAddress(const CorvanAddress &address,
                                                    const QString &languageCode) const;
    std::optional<QString> localizedLabelForEmail(const CorvanEmail &email,
                                                  const QString &languageCode) const;
    std::optional<QString> localizedLabelForWebsite(const CorvanWebsite &website,
                                                    const QString &languageCode) const;
    std::optional<QString> localizedLabelForMessaging(const CorvanMessaging &messaging,
                                                      const QString &languageCode) const;

    // Names of a person, trimmed; none when empty.
    std::optional<QString> firstNameForPerson(const ABPerson &person) const;
    std::optional<QString> lastNameForPerson(const ABPerson &person) const;
    std::optional<QString> companyNameForPerson(const ABPerson &person) const;
    // "Last, First", the company, or "Last, First  (Company)"; "" for neither.
    QString bestNameLabelForPerson(const ABPerson &person) const;
    // The e-mail addresses, trimmed, empty ones left out; none without the
    // property.
    std::optional<QStringList> emailAddressesForPerson(const ABPerson &person) const;

    // Records -> address book.
    ABPerson addressBookValueFromCorvanContactData(const CorvanContact &contact) const;
    std::optional<ABMultiValue<QString>>
    addressBookValueFromCorvanPhoneData(const QList<const CorvanPhone *> &rows) const;
    std::optional<ABMultiValue<ABAddress>>
    addressBookValueFromCorvanAddressData(const QList<const CorvanAddress *> &rows) const;
    std::optional<ABMultiValue<QString>>
    addressBookValueFromCorvanEmailData(const QList<const CorvanEmail *> &rows) const;
    std::optional<ABMultiValue<QString>>
    addressBookValueFromCorvanWebsiteData(const QList<const CorvanWebsite *> &rows) const;
    std::optional<ABMultiValue<ABInstantMessage>>
    addressBookValueFromCorvanMessagingData(const QList<const CorvanMessaging *> &rows) const;

    // Address book -> records. Contact: a copy of the prototype with the
    // names, birthday, note and type of the person. Details: one record per
    // value (copies of the prototype), none when the person lacks the
    // property. Instantiated for the five contact classes and the 25 detail
    // classes.
    template<class Contact> Contact corvanContactFrom(const ABPerson &person, const Contact &prototype) const;
    template<class Phone>
    std::optional<QList<Phone>> corvanPhoneDataFromABPerson(const ABPerson &person,
                                                            const Phone &prototype) const;
    template<class Address>
    std::optional<QList<Address>> corvanAddressDataFromABPerson(const ABPerson &person,
                                                                const Address &prototype) const;
    template<class Email>
    std::optional<QList<Email>> corvanEmailDataFromABPerson(const ABPerson &person,
                                                            const Email &prototype) const;
    template<class Website>
    std::optional<QList<Website>> corvanWebsiteDataFromABPerson(const ABPerson &person,
                                                                const Website &prototype) const;
    template<class Messaging>
    std::optional<QList<Messaging>> corvanMessagingDataFromABPerson(const ABPerson &person,
                                                                    const Messaging &prototype) const;

    // The factories: corvanFromABPerson<CorvanLocation>(person),
    // corvanDetailsFromABPerson<CorvanReferrerEmail>(person), ...
    template<class Contact> Contact corvanFromABPerson(const ABPerson &person) const
    {
        return corvanContactFrom(person, Contact());
    }
    template<class Detail>
    std::optional<QList<Detail>> corvanDetailsFromABPerson(const ABPerson &person) const;

    // The cells of the CSV contact list: the contact's eleven, and per detail
    // kind fixedRows slots (2, 6, 2, 2 and 3 cells each), filled in row order.
    QStringList csvFriendlyStringDataFromCorvanContactData(const CorvanContact &contact) const;
    QStringList csvFriendlyStringDataFromCorvanPhoneData(const QList<const CorvanPhone *> &rows,
                                                         quint32 fixedRows) const;
    QStringList csvFriendlyStringDataFromCorvanAddressData(const QList<const CorvanAddress *> &rows,
                                                           quint32 fixedRows) const;
    QStringList csvFriendlyStringDataFromCorvanEmailData(const QList<const CorvanEmail *> &rows,
                                                         quint32 fixedRows) const;
    QStringList csvFriendlyStringDataFromCorvanWebsiteData(const QList<const CorvanWebsite *> &rows,
                                                           quint32 fixedRows) const;
    QStringList csvFriendlyStringDataFromCorvanMessagingData(const QList<const CorvanMessaging *> &rows,
                                                             quint32 fixedRows) const;

    // Pointers to the records of a list, for the operations above.
    template<class Base, class Record> static QList<const Base *> pointers(const QList<Record> &records)
    {
        QList<const Base *> list;
        list.reserve(records.size());
        for (const Record &record : records)
            list.append(&record);
        return list;
    }

private:
    KRAddressBookConversions();

    QMap<qint32, QString> m_phoneLabels;
    QMap<qint32, QString> m_addressLabels;
    QMap<qint32, QString> m_emailLabels;
    QMap<qint32, QString> m_websiteLabels;
    QMap<qint32, QString> m_messagingLabels;
    QMap<qint32, QString> m_messagingServiceKeys;
};
