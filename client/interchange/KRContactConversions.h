#pragma once

#include "interchange/KRAddressBookConversions.h"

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

// A contact of the system's contact store. The store keeps its people in
// the address book's folder of cards, so a contact is a person read from
// there, with the small picture the store keeps beside the full one.
struct CNContact
{
    ABPerson person;
    QByteArray thumbnailImageData; // empty for none
};

// The conversions between contact records and people of the system's contact
// store: the operations of KRAddressBookConversions with the store's own
// label tables (e-mail type 3 is the iCloud label, messaging type 3 has
// none) and the store's rules (see KRAddressBookConversions::Store). Detail
// replacement from system contacts takes its records from here.
class KRContactConversions : public KRAddressBookConversions
{
public:
    static KRContactConversions &sharedInstance();

private:
    KRContactConversions();
};
