#include "interchange/KRContactConversions.h"

KRContactConversions &KRContactConversions::sharedInstance()
{
    static KRContactConversions shared;
    return shared;
}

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
