/*
 * Gives generic editor code one set of compile-time traits per detail record class, chosen by
 * template argument and holding no state. The names from fields() are the keys that value and
 * setValue take, so text typed into a field goes through setValue into an optional column and is
 * read back through value. Clearing a column's text leaves none rather than an empty string, and
 * hasValidData then tells whether the record still has a type and enough text. The primary
 * template is only declared, so a record class without a specialization does not compile.
 */
#pragma once

// What differs between the four families of contact details (phones, e-mail
// addresses, websites, addresses) for the detail editor: the columns it
// compares and writes, its fields and their placeholders, the vocabulary
// codes of "Other" and of a new row, and what makes a row worth saving.

#include "contacts/ContactDetailEditorViewController.h"
#include "contacts/ContactTexts.h"
#include "records/CorvanAddress.h"
#include "records/CorvanEmail.h"
#include "records/CorvanPhone.h"
#include "records/CorvanWebsite.h"
#include "uicontrols/KRPopUpButton.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <tuple>

namespace ContactDetailFamilies {

// None is tested before the text is looked into, and blanks alone do not count: "  " answers
// false. Trimming serves this test only.
inline bool hasText(const std::optional<QString> &text)
{
    return text && !text->trimmed().isEmpty();
}

// Nothing is trimmed here: "" becomes none, while "  " is kept as typed and is then turned down by
// hasText. An emptied field thus equals a column that never had a value, so typing and clearing
// leaves no difference.
inline std::optional<QString> fieldText(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// The vocabulary code above which a menu item is a custom name, and the
// code of the "Custom" item.
constexpr qint64 LastVocabularyTag = 19;
// 20 lies above LastVocabularyTag too, so a test for tags over 19 also matches the "Custom" item;
// telling it from a custom name in use takes a comparison with CustomTag.
constexpr qint64 CustomTag = 20;

} // namespace ContactDetailFamilies

// --- What differs between the families -----------------------------------

template<class Detail> struct ContactDetailFamily;

template<> struct ContactDetailFamily<CorvanPhone>
{
    static constexpr qint32 OtherCode = 9;
    static constexpr qint32 NewRowType = 2;
    // Type and custom name stand beside the number, so a row whose type alone goes from 2 to 9
    // differs from its stored record. A column missing here is neither compared nor written.
    static constexpr auto columns =
        std::make_tuple(&CorvanPhone::number, &CorvanPhone::type, &CorvanPhone::typeCustomName);
    static void loadTypeItems(KRPopUpButton &button) { button.loadPhoneTypeItems(); }
    static QStringList fields() { return {QStringLiteral("number")}; }
    static QStringList placeholders() { return {contactCatalogueText("phoneNumberLabel")}; }
    static bool hasValidData(const CorvanPhone &phone)
    {
        return phone.type && ContactDetailFamilies::hasText(phone.number);
    }
    // With a single field there is nothing to choose, so the field name is ignored here and in
    // setValue.
    static std::optional<QString> value(const CorvanPhone &phone, const QString &) { return phone.number; }
    static void setValue(CorvanPhone &phone, const QString &, const QString &text)
    {
        phone.number = ContactDetailFamilies::fieldText(text);
    }
};

template<> struct ContactDetailFamily<CorvanEmail>
{
    // Codes belong to one vocabulary: 4 is "Other" here and for websites, while phones use 9 and
    // addresses 3, so a code means nothing without its family.
    static constexpr qint32 OtherCode = 4;
    static constexpr qint32 NewRowType = 2;
    static constexpr auto columns =
        std::make_tuple(&CorvanEmail::email, &CorvanEmail::type, &CorvanEmail::typeCustomName);
    static void loadTypeItems(KRPopUpButton &button) { button.loadEmailTypeItems(); }
    static QStringList fields() { return {QStringLiteral("email")}; }
    static QStringList placeholders() { return {contactCatalogueText("emailNotSet")}; }
    static bool hasValidData(const CorvanEmail &email)
    {
        return email.type && ContactDetailFamilies::hasText(email.email);
    }
    static std::optional<QString> value(const CorvanEmail &email, const QString &) { return email.email; }
    static void setValue(CorvanEmail &email, const QString &, const QString &text)
    {
        email.email = ContactDetailFamilies::fieldText(text);
    }
};

template<> struct ContactDetailFamily<CorvanWebsite>
{
    static constexpr qint32 OtherCode = 4;
    static constexpr qint32 NewRowType = 1;
    static constexpr auto columns =
        std::make_tuple(&CorvanWebsite::URL, &CorvanWebsite::type, &CorvanWebsite::typeCustomName);
    static void loadTypeItems(KRPopUpButton &button) { button.loadWebsiteTypeItems(); }
    static QStringList fields() { return {QStringLiteral("URL")}; }
    static QStringList placeholders() { return {contactCatalogueText("websiteNotSet")}; }
    static bool hasValidData(const CorvanWebsite &website)
    {
        return website.type && ContactDetailFamilies::hasText(website.URL);
    }
    static std::optional<QString> value(const CorvanWebsite &website, const QString &) { return website.URL; }
    static void setValue(CorvanWebsite &website, const QString &, const QString &text)
    {
        website.URL = ContactDetailFamilies::fieldText(text);
    }
};

template<> struct ContactDetailFamily<CorvanAddress>
{
    static constexpr qint32 OtherCode = 3;
    static constexpr qint32 NewRowType = 2;
    // Seven columns face six fields: street1 and street2 share the street column, and the two type
    // columns have no text field. Columns and fields therefore cannot be paired by index.
    static constexpr auto columns = std::make_tuple(
        &CorvanAddress::street, &CorvanAddress::city, &CorvanAddress::state, &CorvanAddress::postalCode,
        &CorvanAddress::country, &CorvanAddress::type, &CorvanAddress::typeCustomName);
    static void loadTypeItems(KRPopUpButton &button) { button.loadAddressTypeItems(); }
    static QStringList fields()
    {
        return {QStringLiteral("street1"), QStringLiteral("street2"),    QStringLiteral("city"),
                QStringLiteral("state"),   QStringLiteral("postalCode"), QStringLiteral("country")};
    }
    static QStringList placeholders()
    {
        return {contactCatalogueText("streetLabel"),     contactCatalogueText("streetLabel"),
                contactCatalogueText("cityLabel"),       contactCatalogueText("stateLabel"),
                contactCatalogueText("postalCodeLabel"), contactCatalogueText("countryLabel")};
    }
    static bool hasValidData(const CorvanAddress &address)
    {
        // One filled part is enough: type 2 with only the city "Bonn" is valid, type 2 with blanks
        // throughout is not.
        return address.type
               && (ContactDetailFamilies::hasText(address.street)
                   || ContactDetailFamilies::hasText(address.city)
                   || ContactDetailFamilies::hasText(address.state)
                   || ContactDetailFamilies::hasText(address.postalCode)
                   || ContactDetailFamilies::hasText(address.country));
    }
    static std::optional<QString> value(const CorvanAddress &address, const QString &field)
    {
        if (field == u"street1")
            return streetLine(address.street, 0);
        if (field == u"street2")
            return streetLine(address.street, 1);
        if (field == u"city")
            return address.city;
        if (field == u"state")
            return address.state;
        if (field == u"postalCode")
            return address.postalCode;
        // Reached by "country" and by any name not matched above; setValue leaves the address
        // alone for such a name.
        return address.country;
    }
    static void setValue(CorvanAddress &address, const QString &field, const QString &text)
    {
        if (field == u"street1")
            address.street = streetWithLine(address.street, 0, text);
        else if (field == u"street2")
            address.street = streetWithLine(address.street, 1, text);
        else if (field == u"city")
            address.city = ContactDetailFamilies::fieldText(text);
        else if (field == u"state")
            address.state = ContactDetailFamilies::fieldText(text);
        else if (field == u"postalCode")
            address.postalCode = ContactDetailFamilies::fieldText(text);
        else if (field == u"country")
            address.country = ContactDetailFamilies::fieldText(text);
    }
    // The street lines take their text when editing ends: a line removed
    // moves the next one up, which the fields then show.
    static bool takesTextWhenEditingEnds(const QString &field) { return field.startsWith(u"street"); }
};

template<class Family> bool takesTextWhenEditingEnds(const QString &field)
{
    // The test runs at compile time and the branch not taken is discarded, so a family without the
    // function needs no stub and answers false. Family is the traits class, not the record class.
    if constexpr (requires { Family::takesTextWhenEditingEnds(QString()); })
        return Family::takesTextWhenEditingEnds(field);
    else
        return false;
}
