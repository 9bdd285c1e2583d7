#include "contacts/ContactDetailAccess.h"

#include "access/CorvanInsuranceCompanyResult.h"
#include "access/CorvanLocationResult.h"
#include "access/CorvanPersonResult.h"
#include "access/CorvanQueries.h"
#include "access/CorvanReferrerResult.h"
#include "access/CorvanSupplierResult.h"
#include "database/QDQuery.h"
#include "records/CorvanInsuranceCompanyAddress.h"
#include "records/CorvanInsuranceCompanyEmail.h"
#include "records/CorvanInsuranceCompanyPhone.h"
#include "records/CorvanInsuranceCompanyWebsite.h"
#include "records/CorvanLocationAddress.h"
#include "records/CorvanLocationEmail.h"
#include "records/CorvanLocationPhone.h"
#include "records/CorvanLocationWebsite.h"
#include "records/CorvanPersonAddress.h"
#include "records/CorvanPersonEmail.h"
#include "records/CorvanPersonPhone.h"
#include "records/CorvanPersonWebsite.h"
#include "records/CorvanReferrerAddress.h"
#include "records/CorvanReferrerEmail.h"
#include "records/CorvanReferrerPhone.h"
#include "records/CorvanReferrerWebsite.h"
#include "records/CorvanSupplierAddress.h"
#include "records/CorvanSupplierEmail.h"
#include "records/CorvanSupplierPhone.h"
#include "records/CorvanSupplierWebsite.h"
#include "results/CorvanContactAddressViewDataWithInsuranceCompanyIDResult.h"
#include "results/CorvanContactAddressViewDataWithLocationIDResult.h"
#include "results/CorvanContactAddressViewDataWithPersonIDResult.h"
#include "results/CorvanContactAddressViewDataWithReferrerIDResult.h"
#include "results/CorvanContactAddressViewDataWithSupplierIDResult.h"
#include "results/CorvanContactEmailViewDataWithInsuranceCompanyIDResult.h"
#include "results/CorvanContactEmailViewDataWithLocationIDResult.h"
#include "results/CorvanContactEmailViewDataWithPersonIDResult.h"
#include "results/CorvanContactEmailViewDataWithReferrerIDResult.h"
#include "results/CorvanContactEmailViewDataWithSupplierIDResult.h"
#include "results/CorvanContactPhoneViewDataWithInsuranceCompanyIDResult.h"
#include "results/CorvanContactPhoneViewDataWithLocationIDResult.h"
#include "results/CorvanContactPhoneViewDataWithPersonIDResult.h"
#include "results/CorvanContactPhoneViewDataWithReferrerIDResult.h"
#include "results/CorvanContactPhoneViewDataWithSupplierIDResult.h"
#include "results/CorvanContactWebsiteViewDataWithInsuranceCompanyIDResult.h"
#include "results/CorvanContactWebsiteViewDataWithLocationIDResult.h"
#include "results/CorvanContactWebsiteViewDataWithPersonIDResult.h"
#include "results/CorvanContactWebsiteViewDataWithReferrerIDResult.h"
#include "results/CorvanContactWebsiteViewDataWithSupplierIDResult.h"
#include "validation/RecordValidation.h"

#include <array>

namespace {

template<class R> std::unique_ptr<R> rebased(const R &oldFetched, const R &edited, const R &newFetched)
{
    auto result = std::make_unique<R>(newFetched);
    for (const RecordColumn<R> &column : R::columns()) {
        const QVariant value = column.value(edited);
        if (value != column.value(oldFetched))
            column.setValue(*result, value);
    }
    return result;
}

ContactKind kindOfClass(const CorvanContact *contact)
{
    if (!contact)
        return ContactKind::None;
    if (dynamic_cast<const CorvanPerson *>(contact))
        return ContactKind::Person;
    if (dynamic_cast<const CorvanLocation *>(contact))
        return ContactKind::Location;
    if (dynamic_cast<const CorvanInsuranceCompany *>(contact))
        return ContactKind::InsuranceCompany;
    if (dynamic_cast<const CorvanSupplier *>(contact))
        return ContactKind::Supplier;
    if (dynamic_cast<const CorvanReferrer *>(contact))
        return ContactKind::Referrer;
    return ContactKind::None;
}

template<class Record, class Result, auto Query, auto Update>
class ContactAccessOf final : public ContactAccess
{
public:
    explicit ContactAccessOf(ContactKind kind)
        : m_kind(kind)
    { }

    ContactKind kind() const override { return m_kind; }

    std::shared_ptr<QDQuery> rowQuery(CorvanQueries &queries, const CorvanContact &contact) const override
    {
        const std::optional<qint32> rowID = static_cast<const Record &>(contact).rowID;
        return rowID ? (queries.*Query)(rowID, false) : nullptr;
    }

    std::unique_ptr<CorvanContact> recordOfResult(const QDResult &result) const override
    {
        const auto *row = dynamic_cast<const Result *>(&result);
        if (!row || !row->record())
            return nullptr;
        return std::make_unique<Record>(*row->record());
    }

    bool equal(const CorvanContact &a, const CorvanContact &b) const override
    {
        return static_cast<const Record &>(a) == static_cast<const Record &>(b);
    }

    bool validate(const CorvanContact &contact) const override
    {
        return RecordValidation::validate(static_cast<const Record &>(contact));
    }

    std::unique_ptr<CorvanContact> update(CorvanQueries &queries, const CorvanContact &fetched,
                                          const CorvanContact &edited, QDError *error) const override
    {
        const std::optional<Record> stored = (queries.*Update)(static_cast<const Record &>(fetched),
                                                               static_cast<const Record &>(edited), error);
        return stored ? std::make_unique<Record>(*stored) : nullptr;
    }

    std::unique_ptr<CorvanContact> rebase(const CorvanContact &oldFetched, const CorvanContact &edited,
                                          const CorvanContact &newFetched) const override
    {
        return rebased(static_cast<const Record &>(oldFetched), static_cast<const Record &>(edited),
                       static_cast<const Record &>(newFetched));
    }

private:
    ContactKind m_kind;
};

template<class Detail, class Record, class Result, auto ResultMember, auto OwnerMember, auto Query,
         auto Insert, auto Update, auto Delete>
class DetailAccessOf final : public ContactDetailAccess<Detail>
{
public:
    explicit DetailAccessOf(ContactKind kind)
        : m_kind(kind)
    { }

    ContactKind kind() const override { return m_kind; }

    std::unique_ptr<Detail> makeRecord(qint32 ownerRowID) const override
    {
        auto record = std::make_unique<Record>();
        (*record).*OwnerMember = ownerRowID;
        return record;
    }

    std::optional<qint32> rowID(const Detail &detail) const override { return of(detail).rowID; }
    std::optional<qint32> ownerRowID(const Detail &detail) const override { return of(detail).*OwnerMember; }
    bool equal(const Detail &a, const Detail &b) const override { return of(a) == of(b); }

    std::shared_ptr<QDQuery> query(CorvanQueries &queries, qint32 ownerRowID) const override
    {
        return (queries.*Query)(ownerRowID);
    }

    std::unique_ptr<Detail> recordOfResult(const QDResult &result) const override
    {
        const auto *row = dynamic_cast<const Result *>(&result);
        return row ? std::make_unique<Record>((*row).*ResultMember) : nullptr;
    }

    bool validate(const Detail &detail) const override { return RecordValidation::validate(of(detail)); }

    std::unique_ptr<Detail> insert(CorvanQueries &queries, const Detail &detail,
                                   QDError *error) const override
    {
        return stored((queries.*Insert)(of(detail), error));
    }

    std::unique_ptr<Detail> update(CorvanQueries &queries, const Detail &fetched, const Detail &edited,
                                   QDError *error) const override
    {
        return stored((queries.*Update)(of(fetched), of(edited), error));
    }

    bool remove(CorvanQueries &queries, const Detail &detail, QDError *error) const override
    {
        return (queries.*Delete)(of(detail), error);
    }

    std::unique_ptr<Detail> rebase(const Detail &oldFetched, const Detail &edited,
                                   const Detail &newFetched) const override
    {
        return rebased(of(oldFetched), of(edited), of(newFetched));
    }

private:
    static const Record &of(const Detail &detail) { return static_cast<const Record &>(detail); }
    static std::unique_ptr<Detail> stored(const std::optional<Record> &record)
    {
        return record ? std::make_unique<Record>(*record) : nullptr;
    }

    ContactKind m_kind;
};

#define CORVAN_CONTACT_ACCESS(Kind, kind)                                                                    \
    ContactAccessOf<Corvan##Kind, Corvan##Kind##Result, &CorvanQueries::kind##WithRowID,                     \
                    &CorvanQueries::updateExisting##Kind>(ContactKind::Kind)

#define CORVAN_DETAIL_ACCESS(Family, Kind, kind)                                                             \
    DetailAccessOf<                                                                                          \
        Corvan##Family, Corvan##Kind##Family, CorvanContact##Family##ViewDataWith##Kind##IDResult,           \
        &CorvanContact##Family##ViewDataWith##Kind##IDResult::kind##Family, &Corvan##Kind##Family::kind##ID, \
        &CorvanQueries::contact##Family##ViewDataWith##Kind##ID, &CorvanQueries::insertRowFor##Kind##Family, \
        &CorvanQueries::updateExisting##Kind##Family, &CorvanQueries::deleteRowFor##Kind##Family>(           \
        ContactKind::Kind)

#define CORVAN_DETAIL_FAMILY(Family)                                                                         \
    template<>                                                                                               \
    const std::array<const ContactDetailAccess<Corvan##Family> *, 5> &detailAccesses<Corvan##Family>()       \
    {                                                                                                        \
        static const auto person = CORVAN_DETAIL_ACCESS(Family, Person, person);                             \
        static const auto location = CORVAN_DETAIL_ACCESS(Family, Location, location);                       \
        static const auto company = CORVAN_DETAIL_ACCESS(Family, InsuranceCompany, insuranceCompany);        \
        static const auto supplier = CORVAN_DETAIL_ACCESS(Family, Supplier, supplier);                       \
        static const auto referrer = CORVAN_DETAIL_ACCESS(Family, Referrer, referrer);                       \
        static const std::array<const ContactDetailAccess<Corvan##Family> *, 5> all {                        \
            &person, &location, &company, &supplier, &referrer};                                             \
        return all;                                                                                          \
    }

// In the order of the contact kinds' numbers.
template<class Detail> const std::array<const ContactDetailAccess<Detail> *, 5> &detailAccesses();
CORVAN_DETAIL_FAMILY(Phone)
CORVAN_DETAIL_FAMILY(Address)
CORVAN_DETAIL_FAMILY(Email)
CORVAN_DETAIL_FAMILY(Website)

const std::array<const ContactAccess *, 5> &contactAccesses()
{
    static const auto person = CORVAN_CONTACT_ACCESS(Person, person);
    static const auto location = CORVAN_CONTACT_ACCESS(Location, location);
    static const auto company = CORVAN_CONTACT_ACCESS(InsuranceCompany, insuranceCompany);
    static const auto supplier = CORVAN_CONTACT_ACCESS(Supplier, supplier);
    static const auto referrer = CORVAN_CONTACT_ACCESS(Referrer, referrer);
    static const std::array<const ContactAccess *, 5> all {&person, &location, &company, &supplier,
                                                           &referrer};
    return all;
}

} // namespace

ContactKind contactKindOf(const CorvanContact *contact)
{
    return kindOfClass(contact);
}

std::optional<qint32> contactRowIDOf(const CorvanContact *contact)
{
    if (const auto *person = dynamic_cast<const CorvanPerson *>(contact))
        return person->rowID;
    if (const auto *location = dynamic_cast<const CorvanLocation *>(contact))
        return location->rowID;
    if (const auto *company = dynamic_cast<const CorvanInsuranceCompany *>(contact))
        return company->rowID;
    if (const auto *supplier = dynamic_cast<const CorvanSupplier *>(contact))
        return supplier->rowID;
    if (const auto *referrer = dynamic_cast<const CorvanReferrer *>(contact))
        return referrer->rowID;
    return std::nullopt;
}

const ContactAccess *ContactAccess::forContact(const CorvanContact *contact)
{
    const ContactKind kind = kindOfClass(contact);
    return kind == ContactKind::None ? nullptr : contactAccesses()[int(kind) - 1];
}

template<class Detail>
const ContactDetailAccess<Detail> *ContactDetailAccess<Detail>::forContact(const CorvanContact *contact)
{
    const ContactKind kind = kindOfClass(contact);
    return kind == ContactKind::None ? nullptr : detailAccesses<Detail>()[int(kind) - 1];
}

template<class Detail>
std::unique_ptr<Detail> ContactDetailAccess<Detail>::recordOfAnyResult(const QDResult &result)
{
    for (const ContactDetailAccess<Detail> *access : detailAccesses<Detail>())
        if (std::unique_ptr<Detail> record = access->recordOfResult(result))
            return record;
    return nullptr;
}

template class ContactDetailAccess<CorvanPhone>;
template class ContactDetailAccess<CorvanAddress>;
template class ContactDetailAccess<CorvanEmail>;
template class ContactDetailAccess<CorvanWebsite>;
