#pragma once

#include "interchange/CNContact.h"
#include "interchange/KRAddressBookConversions.h"

#include <QList>
#include <QString>

// Labels of the contact store. It keeps its people in the same folder of
// vCard files as the address book (ABAddressBook.h), so its labels are the
// card's label texts too; where both use a label they share the text.
inline const QString kCNLabelWork = kABWorkLabel;
inline const QString kCNLabelHome = kABHomeLabel;
inline const QString kCNLabelOther = kABOtherLabel;
inline const QString kCNLabelURLAddressHomePage = kABHomePageLabel;
inline const QString kCNLabelEmailiCloud = QStringLiteral("icloud");
inline const QString kCNLabelPhoneNumberiPhone = kABPhoneiPhoneLabel;
inline const QString kCNLabelPhoneNumberMobile = kABPhoneMobileLabel;
inline const QString kCNLabelPhoneNumberMain = kABPhoneMainLabel;
inline const QString kCNLabelPhoneNumberHomeFax = kABPhoneHomeFAXLabel;
inline const QString kCNLabelPhoneNumberWorkFax = kABPhoneWorkFAXLabel;
inline const QString kCNLabelPhoneNumberPager = kABPhonePagerLabel;
inline const QString kCNLabelPhoneNumberOtherFax = kABPhoneOtherFAXLabel;

// The conversions between contact records and people of the system's contact
// store: the operations of KRAddressBookConversions with the store's own
// label tables (e-mail type 3 is the iCloud label, messaging type 3 has
// none) and the store's rules (see KRAddressBookConversions::Store). Detail
// replacement from system contacts takes its records from here.
//
// The store names its labels in the language asked for, from label texts of
// its own: one language folder per language ("<code>.lproj") under
// labelTextsRoot(), each with the table "Localizable.strings" keyed by the
// label identifiers of ABPerson.h.
class KRContactConversions : public KRAddressBookConversions
{
public:
    static KRContactConversions &sharedInstance();

    // The store's reader of vCard data: one contact per readable card, in
    // file order. Without any readable card the list is empty and, when the
    // data held cards, the error says why.
    static QList<CNContact> contactsWithData(const QByteArray &data, QString *error = nullptr);

    // Contacts of the store, in the operations of KRAddressBookConversions.
    CNContact contactStoreValueFromCorvanContactData(const CorvanContact &contact) const
    {
        return {addressBookValueFromCorvanContactData(contact), {}};
    }
    std::optional<QString> firstNameForCNContact(const CNContact &contact) const
    {
        return firstNameForPerson(contact.person);
    }
    std::optional<QString> lastNameForCNContact(const CNContact &contact) const
    {
        return lastNameForPerson(contact.person);
    }
    std::optional<QString> companyNameForCNContact(const CNContact &contact) const
    {
        return companyNameForPerson(contact.person);
    }
    QString bestNameLabelForCNContact(const CNContact &contact) const
    {
        return bestNameLabelForPerson(contact.person);
    }
    std::optional<QStringList> emailAddressesForCNContact(const CNContact &contact) const
    {
        return emailAddressesForPerson(contact.person);
    }
    // The factories: corvanFromCNContact<CorvanSupplier>(contact),
    // corvanDetailsFromCNContact<CorvanReferrerPhone>(contact), ...
    template<class Contact> Contact corvanFromCNContact(const CNContact &contact) const
    {
        return corvanFromABPerson<Contact>(contact.person);
    }
    template<class Detail>
    std::optional<QList<Detail>> corvanDetailsFromCNContact(const CNContact &contact) const
    {
        return corvanDetailsFromABPerson<Detail>(contact.person);
    }

    // The first of the user's preferred languages that the program speaks
    // (its text catalogue has a folder for it, or for the code's first part);
    // "en" when none.
    static QString defaultLanguageCode();
    // The folder of the store's label texts (built into the program).
    static QString labelTextsRoot();
    // The key's text in the language (none: defaultLanguageCode()) from the
    // language folders under root: the language's own folder, else that of
    // its first part ("de" for "de-CH"); the default (none: empty) when
    // neither exists or the table lacks the key.
    static QString localizedStringForKey(const QString &key, const QString &root,
                                         std::optional<QString> languageCode,
                                         const std::optional<QString> &defaultValue);

private:
    KRContactConversions();
};
