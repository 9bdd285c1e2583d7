/*
 * Ties five contact classes to their detail classes, owner member and number at compile time, and
 * turns numbers or base-class pointers into those types at run time. Kind leads from a contact to
 * its details, OwnerOf leads back, and ownerID() chains the two. The functions that take a visitor
 * find the kind and call the visitor with it, so the visitor must compile for all five; the
 * fallback covers the rest. A sixth kind needs an entry in both macro lists, the switch,
 * kindNumberOf() and the cast chains of withDetail() and withContact().
 */
#pragma once

// The five contact kinds with their detail classes, for the folder's own
// files: each kind's record, detail records, owner column and number, and a
// way to visit the kind of a record.

#include "records/CorvanInsuranceCompany.h"
#include "records/CorvanInsuranceCompanyAddress.h"
#include "records/CorvanInsuranceCompanyEmail.h"
#include "records/CorvanInsuranceCompanyMessaging.h"
#include "records/CorvanInsuranceCompanyPhone.h"
#include "records/CorvanInsuranceCompanyWebsite.h"
#include "records/CorvanLocation.h"
#include "records/CorvanLocationAddress.h"
#include "records/CorvanLocationEmail.h"
#include "records/CorvanLocationMessaging.h"
#include "records/CorvanLocationPhone.h"
#include "records/CorvanLocationWebsite.h"
#include "records/CorvanPerson.h"
#include "records/CorvanPersonAddress.h"
#include "records/CorvanPersonEmail.h"
#include "records/CorvanPersonMessaging.h"
#include "records/CorvanPersonPhone.h"
#include "records/CorvanPersonWebsite.h"
#include "records/CorvanReferrer.h"
#include "records/CorvanReferrerAddress.h"
#include "records/CorvanReferrerEmail.h"
#include "records/CorvanReferrerMessaging.h"
#include "records/CorvanReferrerPhone.h"
#include "records/CorvanReferrerWebsite.h"
#include "records/CorvanSupplier.h"
#include "records/CorvanSupplierAddress.h"
#include "records/CorvanSupplierEmail.h"
#include "records/CorvanSupplierMessaging.h"
#include "records/CorvanSupplierPhone.h"
#include "records/CorvanSupplierWebsite.h"

#include <QtGlobal>

#include <optional>
#include <utility>

namespace ContactKinds {

// Left without a body, so asking for the Kind of a class outside the list below stops the
// compilation.
template<class Contact> struct Kind;

// The names are pasted together: Person gives CorvanPerson, CorvanPersonPhone and so on, so a new
// kind's classes must follow that pattern. owner() is a template so that one body serves all five
// detail classes; it answers the member itself by reference, which lets callers assign the owner
// through it.
#define CORVAN_CONTACT_KIND(KindWord, ownerMember, kindNumber)                                               \
    template<> struct Kind<Corvan##KindWord>                                                                 \
    {                                                                                                        \
        using Contact = Corvan##KindWord;                                                                    \
        using Phone = Corvan##KindWord##Phone;                                                               \
        using Address = Corvan##KindWord##Address;                                                           \
        using Email = Corvan##KindWord##Email;                                                               \
        using Website = Corvan##KindWord##Website;                                                           \
        using Messaging = Corvan##KindWord##Messaging;                                                       \
        static constexpr quint32 number = kindNumber;                                                        \
        template<class Detail> static std::optional<qint32> &owner(Detail &detail)                           \
        {                                                                                                    \
            return detail.ownerMember;                                                                       \
        }                                                                                                    \
        template<class Detail> static const std::optional<qint32> &owner(const Detail &detail)               \
        {                                                                                                    \
            return detail.ownerMember;                                                                       \
        }                                                                                                    \
    };

// These numbers are repeated by hand in withKindNumber() and kindNumberOf(); the three must agree,
// or a record would be visited as another kind.
CORVAN_CONTACT_KIND(Person, personID, 1)
CORVAN_CONTACT_KIND(Location, locationID, 2)
CORVAN_CONTACT_KIND(InsuranceCompany, insuranceCompanyID, 3)
CORVAN_CONTACT_KIND(Supplier, supplierID, 4)
CORVAN_CONTACT_KIND(Referrer, referrerID, 5)
#undef CORVAN_CONTACT_KIND

// The kind of each detail class.
template<class Detail> struct OwnerOf;
// One use yields five specializations. They match the exact class, so a base such as CorvanPhone
// has no owner here and must go through withDetail() first.
#define CORVAN_DETAIL_OWNER(KindWord)                                                                        \
    template<> struct OwnerOf<Corvan##KindWord##Phone>                                                       \
    {                                                                                                        \
        using Contact = Corvan##KindWord;                                                                    \
    };                                                                                                       \
    template<> struct OwnerOf<Corvan##KindWord##Address>                                                     \
    {                                                                                                        \
        using Contact = Corvan##KindWord;                                                                    \
    };                                                                                                       \
    template<> struct OwnerOf<Corvan##KindWord##Email>                                                       \
    {                                                                                                        \
        using Contact = Corvan##KindWord;                                                                    \
    };                                                                                                       \
    template<> struct OwnerOf<Corvan##KindWord##Website>                                                     \
    {                                                                                                        \
        using Contact = Corvan##KindWord;                                                                    \
    };                                                                                                       \
    template<> struct OwnerOf<Corvan##KindWord##Messaging>                                                   \
    {                                                                                                        \
        using Contact = Corvan##KindWord;                                                                    \
    };
CORVAN_DETAIL_OWNER(Person)
CORVAN_DETAIL_OWNER(Location)
CORVAN_DETAIL_OWNER(InsuranceCompany)
CORVAN_DETAIL_OWNER(Supplier)
CORVAN_DETAIL_OWNER(Referrer)
#undef CORVAN_DETAIL_OWNER

template<class Detail> std::optional<qint32> &ownerID(Detail &detail)
{
    // For a CorvanPersonPhone, OwnerOf gives CorvanPerson, and the owner() of that Kind gives
    // detail.personID.
    return Kind<typename OwnerOf<Detail>::Contact>::owner(detail);
}
template<class Detail> const std::optional<qint32> &ownerID(const Detail &detail)
{
    // A const detail fits both overloads; this one is more specialised and wins, with Detail
    // deduced without const. OwnerOf has no specialization for const classes, so the other could
    // not serve.
    return Kind<typename OwnerOf<Detail>::Contact>::owner(detail);
}

// Calls visit(Kind<C>{}) for the kind of the contact number (1 to 5) and
// answers its answer; fallback() for any other number.
template<class Visit, class Fallback> auto withKindNumber(quint32 number, Visit &&visit, Fallback &&fallback)
{
    // visit receives an empty Kind object whose type carries the information. The return type is
    // deduced, so visit for all five kinds and fallback must return exactly the same type: a
    // QString from one and a string literal from another do not compile.
    switch (number) {
    case 1:
        return visit(Kind<CorvanPerson>());
    case 2:
        return visit(Kind<CorvanLocation>());
    case 3:
        return visit(Kind<CorvanInsuranceCompany>());
    case 4:
        return visit(Kind<CorvanSupplier>());
    case 5:
        return visit(Kind<CorvanReferrer>());
    default:
        return fallback();
    }
}

// The kind number of a contact record; 0 for none or another class.
inline quint32 kindNumberOf(const CorvanContact *contact)
{
    // A dynamic_cast of null gives null, so a null contact fails all five tests and reaches the 0.
    // An object of a class derived from one of the five counts as that kind.
    if (dynamic_cast<const CorvanPerson *>(contact))
        return 1;
    if (dynamic_cast<const CorvanLocation *>(contact))
        return 2;
    if (dynamic_cast<const CorvanInsuranceCompany *>(contact))
        return 3;
    if (dynamic_cast<const CorvanSupplier *>(contact))
        return 4;
    if (dynamic_cast<const CorvanReferrer *>(contact))
        return 5;
    return 0;
}

// Calls visit(record as its own class) for the first detail class of the
// family that the object is; fallback() when it is none of them.
template<class Base, class Visit, class Fallback>
auto withDetail(Base *detail, Visit &&visit, Fallback &&fallback)
{
    // kind is passed by value and just its type is used; taken by reference, decltype would name a
    // reference type, which has no Phone member. Each kind instantiates the lambda anew, so the
    // deduced pointer can be of a different class each time.
    auto as = [&](auto kind) -> auto *
    {
        using K = decltype(kind);
        using Basic = std::remove_const_t<Base>;
        // Base must be the family's base class itself, const or not: the comparison is exact, and
        // whatever is not one of the four named here is cast to the messaging class. The const of
        // Base is carried into the target, because dynamic_cast may not remove it. The constexpr
        // tests leave a single return per instantiation, which the deduced type needs.
        if constexpr (std::is_same_v<Basic, CorvanPhone>)
            return dynamic_cast<
                std::conditional_t<std::is_const_v<Base>, const typename K::Phone, typename K::Phone> *>(
                detail);
        else if constexpr (std::is_same_v<Basic, CorvanAddress>)
            return dynamic_cast<
                std::conditional_t<std::is_const_v<Base>, const typename K::Address, typename K::Address> *>(
                detail);
        else if constexpr (std::is_same_v<Basic, CorvanEmail>)
            return dynamic_cast<
                std::conditional_t<std::is_const_v<Base>, const typename K::Email, typename K::Email> *>(
                detail);
        else if constexpr (std::is_same_v<Basic, CorvanWebsite>)
            return dynamic_cast<
                std::conditional_t<std::is_const_v<Base>, const typename K::Website, typename K::Website> *>(
                detail);
        else
            return dynamic_cast<std::conditional_t<std::is_const_v<Base>, const typename K::Messaging,
                                                   typename K::Messaging> *>(detail);
    };
    // Take a CorvanPhone pointer to a CorvanSupplierPhone: the first three casts give null, the
    // fourth succeeds, and visit gets a CorvanSupplierPhone reference, on which ownerID() reaches
    // supplierID.
    if (auto *d = as(Kind<CorvanPerson>()))
        return visit(*d);
    if (auto *d = as(Kind<CorvanLocation>()))
        return visit(*d);
    if (auto *d = as(Kind<CorvanInsuranceCompany>()))
        return visit(*d);
    if (auto *d = as(Kind<CorvanSupplier>()))
        return visit(*d);
    if (auto *d = as(Kind<CorvanReferrer>()))
        return visit(*d);
    // A null detail arrives here too, as all its casts give null. As in withKindNumber(), visit
    // and fallback must agree on one return type.
    return fallback();
}

// The same for contacts.
template<class Base, class Visit, class Fallback>
auto withContact(Base *contact, Visit &&visit, Fallback &&fallback)
{
    // Contacts form a single family, so the target class follows from the kind alone.
    auto as = [&](auto kind) -> auto *
    {
        using K = decltype(kind);
        return dynamic_cast<
            std::conditional_t<std::is_const_v<Base>, const typename K::Contact, typename K::Contact> *>(
            contact);
    };
    // visit gets the record, not a Kind object as in withKindNumber(). To reach Kind from its
    // parameter, strip reference and const from the type first, as the specializations are for the
    // plain classes.
    if (auto *c = as(Kind<CorvanPerson>()))
        return visit(*c);
    if (auto *c = as(Kind<CorvanLocation>()))
        return visit(*c);
    if (auto *c = as(Kind<CorvanInsuranceCompany>()))
        return visit(*c);
    if (auto *c = as(Kind<CorvanSupplier>()))
        return visit(*c);
    if (auto *c = as(Kind<CorvanReferrer>()))
        return visit(*c);
    // Reached for null and for a contact outside the five classes, so visit never has to test for
    // null.
    return fallback();
}

} // namespace ContactKinds
