/*
 * Fills a database with an invented dental practice, from locations and staff to ledgers, claims,
 * charts and document templates, inside one transaction. fill() runs the add steps in a fixed
 * order, and the steps hand row IDs on through member lists that later steps index, so both the
 * order of the calls and the order of the seed tables matter. Steps that vary their data share one
 * random generator, and dates are counted from one base day. A step that fails records the first
 * error and returns false, which stops the chain and rolls the rows back.
 */
#include "SamplePractice.h"

#include "SampleDocuments.h"
#include "SampleNames.h"
#include "SampleTemplates.h"

#include "access/CorvanOfficeFileNodeResult.h"
#include "access/CorvanPermissionResult.h"
#include "access/CorvanPracticeDataResult.h"
#include "access/CorvanQueries.h"
#include "access/CorvanStaffResult.h"
#include "blobs/BlobManager.h"
#include "database/QDTransactionScope.h"
#include "database/QDTypedQuery.h"
#include "records/CorvanAppointment.h"
#include "records/CorvanAppointmentRecall.h"
#include "records/CorvanAppointmentTemplate.h"
#include "records/CorvanBatch.h"
#include "records/CorvanBatchInsuranceClaim.h"
#include "records/CorvanDiagnosis.h"
#include "records/CorvanInsuranceClaim.h"
#include "records/CorvanInsuranceClaimCharge.h"
#include "records/CorvanInsuranceCompany.h"
#include "records/CorvanInsuranceCompanyAddress.h"
#include "records/CorvanInsuranceCompanyPhone.h"
#include "records/CorvanInsurancePolicy.h"
#include "records/CorvanLocation.h"
#include "records/CorvanLocationAddress.h"
#include "records/CorvanLocationPhone.h"
#include "records/CorvanMetablob.h"
#include "records/CorvanOfficeFileNode.h"
#include "records/CorvanPatientEvent.h"
#include "records/CorvanPatientMedia.h"
#include "records/CorvanPatientTransaction.h"
#include "records/CorvanPermission.h"
#include "records/CorvanPersonAddress.h"
#include "records/CorvanPersonEmail.h"
#include "records/CorvanPersonPhone.h"
#include "records/CorvanPracticeData.h"
#include "records/CorvanPriceList.h"
#include "records/CorvanPriceListItem.h"
#include "records/CorvanPriceListPackage.h"
#include "records/CorvanPriceListPackageGroup.h"
#include "records/CorvanPriceListPackageItem.h"
#include "records/CorvanProduct.h"
#include "records/CorvanQuote.h"
#include "records/CorvanQuoteCharge.h"
#include "records/CorvanReferrer.h"
#include "records/CorvanReferrerAddress.h"
#include "records/CorvanReferrerPhone.h"
#include "records/CorvanReminder.h"
#include "records/CorvanScheduleColumn.h"
#include "records/CorvanScheduleColumnStaff.h"
#include "records/CorvanScheduleTemplate.h"
#include "records/CorvanShortcut.h"
#include "records/CorvanShortcutGroup.h"
#include "records/CorvanStaff.h"
#include "records/CorvanStaffPermission.h"
#include "records/CorvanSupplier.h"
#include "records/CorvanSupplierAddress.h"
#include "records/CorvanSupplierPhone.h"
#include "results/CorvanCreateDatabaseUserResult.h"
#include "support/Decimal.h"
#include "support/QDError.h"
#include "support/Timestamp.h"

#include <QDateTime>

#include <QSet>

#include <algorithm>
#include <iterator>

namespace {

// Names the main location, heads the letters and goes into the document templates, so the three
// agree.
constexpr char PracticeName[] = "Clinique dentaire du Plateau";

// Vocabulary tags the sample uses.
enum : int {
    // Values repeat because the groups tag different fields: 1 is PhoneWork on a phone and
    // AddressWork on an address. The enum is unscoped, so a tag can be assigned to an integer
    // field without a cast.
    PhoneWork = 1,
    PhoneHome = 2,
    PhoneMobile = 4,
    AddressWork = 1,
    AddressHome = 2,
    EmailHome = 2,
    ProductGood = 1,
    ProductService = 2,
    FeeService = 1,
    FeeItem = 2,
    PaymentCreditCard = 6,
    PaymentDebitCard = 7,
    PaymentCash = 9,
    PaymentInsurance = 11,
    StatusUnconfirmed = 1,
    StatusConfirmed = 2,
    StatusCompleted = 4,
    StatusMissed = 5,
    StatusCancelled = 7,
    SuperuserPermissionTag = 1,
    RelationSelf = 1,
    RelationSpouse = 2,
    RelationChild = 3,
    PolicyGroupHealthPlan = 5,
    MaritalSingle = 1,
    MaritalMarried = 2,
    Employed = 1,
    FullTimeStudent = 2,
    AnswerNo = 1,
    AnswerYes = 2,
    TaxNumberEIN = 2,
    FileNodeType = 2,
};

// Minutes since midnight, the unit in which appointments and weekday hours are stored: 480, 720,
// 780 and 1020.
constexpr int DayStart = 8 * 60;
constexpr int LunchStart = 12 * 60;
constexpr int LunchEnd = 13 * 60;
constexpr int DayEnd = 17 * 60;

// Builds the amount from its decimal digits, so no binary fraction is involved: 14500 becomes
// 145.00, and 605 becomes 6.05 thanks to the two-digit padding. The result of fromString is
// dereferenced at once, so the text has to be a valid number.
Decimal money(int cents)
{
    return *Decimal::fromString(
        QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0')));
}

// Writes three fixed decimals, so 0.27 is stored as 0.270 and the binary rounding of the double
// does not show.
Decimal component(double value)
{
    return *Decimal::fromString(QString::number(value, 'f', 3));
}

// Splits minutes since midnight into hour and minute: 1050 becomes 17:30. The value has to stay
// below 1440, since QTime takes no hour past 23.
Timestamp at(const QDate &date, int minutes)
{
    return Timestamp(date, QTime(minutes / 60, minutes % 60));
}

// One staff member to create. The names are UTF-8 literals, and the colour components run from 0
// to 1.
struct StaffSeed
{
    const char *first;
    const char *last;
    const char *label;
    bool doctor;
    double red, green, blue;
    // What a claim names the doctor by: tax numbers (from the ranges that
    // are never issued) and the provider number.
    const char *socialInsuranceNumber;
    // A null pointer here or in the tax number leaves the field of the stored record unset;
    // addStaff tests the two separately.
    const char *npi;
};

// The order carries meaning. Patients, quotes and letters take their doctor from the first two
// entries, and the first entry also bills the work of members who are not doctors, so both must
// stay doctors.
constexpr StaffSeed staffSeeds[] = {
    {"Amélie", "Fournier", "Dr Fournier", true, 0.27, 0.51, 0.71, "900-12-3456", "1234567893"},
    {"Kenji", "Watanabe", "Dr Watanabe", true, 0.36, 0.62, 0.36, "900-65-4321", "1245319599"},
    {"Sofía", "Ramírez", "Sofía", false, 0.80, 0.52, 0.25, nullptr, nullptr},
};

// Used for the doctors' person records and for the claims, so that the tax number on a claim
// matches the one on file.
constexpr char OfficeTaxNumber[] = "98-7654321";

struct ProductSeed
{
    const char *code;
    const char *name;
    int type;
    // Whole cents, so that totals and percentages are worked out in integers and money() converts
    // at the last step.
    int cents;
    // What a claim bills the service as: the procedure and a diagnosis.
    const char *procedureCode;
    const char *diagnosisCode;
};

// Other code refers to these rows by position: templateSeeds names products by index, quotes take
// rows 3 and 4, the package takes rows 0, 2 and 1, and addLedger sells the last row as its extra
// item. Any insertion or reordering has to be carried through to those places.
constexpr ProductSeed productSeeds[] = {
    {"EX-01", "Periodic examination", ProductService, 6500, "D0120", "Z01.20"},
    {"SC-01", "Scaling, one unit", ProductService, 5400, "D1110", "K05.10"},
    {"XR-02", "Bitewing radiographs, two films", ProductService, 4200, "D0272", "Z01.20"},
    {"RF-11", "Composite filling, one surface", ProductService, 14500, "D2391", "K02.52"},
    {"CR-01", "Porcelain crown", ProductService, 98000, "D2740", "K02.53"},
    {"CN-01", "Consultation", ProductService, 7500, "D9310", "K08.9"},
    {"FL-01", "Fluoride treatment", ProductService, 2800, "D1206", "Z29.3"},
    {"TB-01", "Soft toothbrush", ProductGood, 600, "", ""},
};

// The office's diagnosis catalogue: every diagnosis code the services above
// bill, so that a claim entered by hand finds the codes the stored claims
// carry.
struct DiagnosisSeed
{
    const char *code;
    const char *name;
};

// Six codes serve seven services, because the examination and the radiographs share Z01.20.
constexpr DiagnosisSeed diagnosisSeeds[] = {
    {"Z01.20", "Dental examination without abnormal findings"},
    {"K05.10", "Chronic gingivitis, plaque induced"},
    {"K02.52", "Dental caries, pit and fissure, into dentin"},
    {"K02.53", "Dental caries, pit and fissure, into pulp"},
    {"K08.9", "Disorder of teeth and supporting structures"},
    {"Z29.3", "Prophylactic fluoride administration"},
};

// A kind of appointment, which ties what the schedule shows to what the ledger charges.
struct TemplateSeed
{
    const char *reason;
    int duration;
    // Index into productSeeds, and so into m_products, of the service charged for a visit of this
    // kind.
    int product;
    double red, green, blue;
};

// The first two kinds are the ones a member who is not a doctor can be given, and the ones recalls
// are made for, so check-up and cleaning must stay in front. Consultation and emergency both
// charge product 5.
constexpr TemplateSeed templateSeeds[] = {
    {"Check-up", 30, 0, 0.55, 0.75, 0.95}, {"Cleaning", 45, 1, 0.60, 0.88, 0.70},
    {"Filling", 60, 3, 0.98, 0.80, 0.45},  {"Consultation", 30, 5, 0.85, 0.72, 0.95},
    {"Crown", 90, 4, 0.95, 0.60, 0.60},    {"Emergency", 30, 5, 0.99, 0.45, 0.40},
};

// Converted with fromLatin1, so the texts have to stay within ASCII in a UTF-8 source file.
const char *const noteTexts[] = {
    "Patient reports sensitivity to cold on the lower left side. Advised a desensitising toothpaste; "
    "review at the next visit.",
    "Gums slightly inflamed around the lower incisors. Flossing technique shown again.",
    "Medical history reviewed: no change. Blood pressure 122/80.",
    "Patient anxious about treatment; discussed options calmly and agreed to proceed step by step.",
    "Old amalgam filling on 36 shows a marginal gap. Replacement proposed in the treatment plan.",
    "Recall set at six months. Patient prefers morning appointments.",
    "Radiographs taken; no new lesions seen.",
};

// The work address and work phone each of the office's contacts carries;
// the caller names the owner.
template<class Address>
Address workAddress(const char *street, const char *city, const char *state, const char *postalCode)
{
    Address address;
    address.type = AddressWork;
    // Street and city may carry accents and are decoded as UTF-8; province and postal code are
    // plain ASCII.
    address.street = QString::fromUtf8(street);
    address.city = QString::fromUtf8(city);
    address.state = QString::fromLatin1(state);
    address.postalCode = QString::fromLatin1(postalCode);
    address.country = QStringLiteral("Canada");
    return address;
}

// Needs no more of a record than its type and number fields, which is why one template serves
// locations, referrers, suppliers, insurers and staff. The owner's ID is still unset on return and
// has to be filled in before the insert.
template<class Phone> Phone workPhone(const char *number)
{
    Phone phone;
    phone.type = PhoneWork;
    phone.number = QString::fromLatin1(number);
    return phone;
}

} // namespace

// The random generator is created here and deleted in the destructor. The blob session is merely
// passed on to the blob manager at each upload and is not deleted by this class.
SamplePractice::SamplePractice(CorvanQueries &queries, BlobManager &blobs, QDSession *blobSession,
                               const SamplePracticeOptions &options)
    : m_queries(queries)
    , m_blobs(blobs)
    , m_blobSession(blobSession)
    , m_options(options)
    , m_random(new SampleRandom(options.seed))
{
    // Without a given day the current one is used. For repeatable content the day has to be fixed
    // along with the seed: it decides which past days are weekends, and with that how many random
    // draws addPastVisits makes.
    if (!m_options.today.isValid())
        m_options.today = QDate::currentDate();
}

SamplePractice::~SamplePractice()
{
    delete m_random;
}

// Keeps the first message, since the cause comes before its consequences: when a helper has
// already recorded an upload error, a later call leaves it in place. It returns false so that a
// caller can record and leave in one statement.
bool SamplePractice::failed(const QString &what)
{
    if (m_error.isEmpty())
        m_error = what;
    return false;
}

// Returns true when all steps succeeded and the commit went through. Otherwise the first recorded
// message is copied out, if the caller passed a place for it.
bool SamplePractice::fill(QString *error)
{
    QDTransactionScope scope(m_queries);
    // A transaction that did not start counts as a failure through the value of failed(), so none
    // of the steps below run.
    bool filled = scope.isActive() || failed(scope.beginError().description());
    // The chain stops at the first step that returns false. Schedule columns need staff, patients
    // need staff and referrers, appointments need columns, kinds, products and patients, policies
    // need companies and patients, and claims need both the policies and the visits. Moving a step
    // that draws random numbers also changes the data of the steps it passes.
    filled = filled && addLocations() && addReferrersAndSuppliers() && addStaff() && addSchedule()
             && addProducts() && addDiagnoses() && addPatients() && addAppointments() && addRecalls()
             && addReminders() && addPriceLists() && addInsuranceCompanies() && addInsurancePolicies()
             && addClaims() && addQuotes() && addChartHistory() && addShortcuts() && addTemplates();
    QDError commitError;
    // A commit can fail after every row was accepted, so its error is recorded like that of a step
    // and control falls through to the rollback.
    if (filled && !scope.commit(&commitError))
        filled = failed(QStringLiteral("the rows were not stored: %1").arg(commitError.description()));
    if (!filled) {
        scope.rollback();
        if (error)
            *error = m_error;
    }
    return filled;
}

// Stores the two offices with their address and phone. The first becomes the main office:
// m_locationIDs.first() is where the schedule columns, claims and chart events are placed.
bool SamplePractice::addLocations()
{
    struct LocationSeed
    {
        const char *name;
        const char *street;
        const char *city;
        const char *postalCode;
        const char *phone;
    };
    static constexpr LocationSeed seeds[] = {
        {PracticeName, "4520 rue Saint-Denis", "Montréal", "H2J 2L3", "(514) 555-0100"},
        {"Clinique dentaire du Plateau — Laval", "1800 boulevard Le Corbusier", "Laval", "H7S 2K1",
         "(450) 555-0110"},
    };
    QDError error;
    for (const LocationSeed &seed : seeds) {
        CorvanLocation location;
        location.nameCompany = QString::fromUtf8(seed.name);
        location.isVisible = true;
        // The returned copy carries the row ID, which the address and phone need as their owner.
        // An empty result means the insert failed and error holds the reason.
        const std::optional<CorvanLocation> stored = m_queries.insertRowForLocation(location, &error);
        if (!stored)
            return failed(QStringLiteral("location: %1").arg(error.description()));
        m_locationIDs.append(*stored->rowID);

        // Both locations lie in the same province, so it is given here rather than in the seed.
        auto address = workAddress<CorvanLocationAddress>(seed.street, seed.city, "QC", seed.postalCode);
        address.locationID = stored->rowID;
        auto phone = workPhone<CorvanLocationPhone>(seed.phone);
        phone.locationID = stored->rowID;
        // The second insert is tried when the first succeeded, so error describes the one that
        // failed.
        if (!m_queries.insertRowForLocationAddress(address, &error)
            || !m_queries.insertRowForLocationPhone(phone, &error))
            return failed(QStringLiteral("location details: %1").arg(error.description()));
    }
    return true;
}

bool SamplePractice::addReferrersAndSuppliers()
{
    // One shape for both lists; the supplier loop reads the company, phone and address and leaves
    // the other fields alone.
    struct Seed
    {
        const char *first;
        const char *last;
        const char *company;
        const char *specialty;
        const char *phone;
        const char *street;
        const char *city;
        const char *state;
        const char *postalCode;
    };
    // Referring practitioners, who send patients (and whose lists the
    // person search and the card's referrer menu read).
    static constexpr Seed referrers[] = {
        {"Élise", "Gagnon", "Clinique Saint-Denis", "Orthodontics", "(514) 555-0161", "4100 rue Saint-Denis",
         "Montréal", "QC", "H2W 2M5"},
        {"Marcus", "Holloway", "", "Family Medicine", "(450) 555-0123", "88 boulevard Curé-Labelle", "Laval",
         "QC", "H7L 3W9"},
        {"Priya", "Raman", "Raman Oral Surgery", "Oral Surgery", "(514) 555-0188", "1550 avenue du Parc",
         "Montréal", "QC", "H2X 3K2"},
    };
    // Suppliers the office orders from.
    static constexpr Seed suppliers[] = {
        {"", "", "Dentaire Fournitures Québec", "", "(514) 555-0133", "2700 rue Masson", "Montréal", "QC",
         "H1Y 1W3"},
        {"", "", "Northline Medical Supply", "", "(905) 555-0147", "15 Industrial Parkway", "Mississauga",
         "ON", "L5T 2H9"},
    };
    // Turns an empty text into an unset field, so that the record holds no value instead of an
    // empty string.
    const auto text = [](const char *value) {
        return *value ? std::optional<QString>(QString::fromUtf8(value)) : std::nullopt;
    };
    QDError error;
    for (const Seed &seed : referrers) {
        CorvanReferrer referrer;
        referrer.nameFirst = text(seed.first);
        referrer.nameLast = text(seed.last);
        referrer.nameCompany = text(seed.company);
        referrer.specialty = text(seed.specialty);
        referrer.type = 0;
        const std::optional<CorvanReferrer> stored = m_queries.insertRowForReferrer(referrer, &error);
        if (!stored)
            return failed(QStringLiteral("referrer: %1").arg(error.description()));
        // addPatients hands these out in turn as the source of referrals.
        m_referrerIDs.append(*stored->rowID);
        auto phone = workPhone<CorvanReferrerPhone>(seed.phone);
        phone.referrerID = stored->rowID;
        auto address =
            workAddress<CorvanReferrerAddress>(seed.street, seed.city, seed.state, seed.postalCode);
        address.referrerID = stored->rowID;
        if (!m_queries.insertRowForReferrerPhone(phone, &error)
            || !m_queries.insertRowForReferrerAddress(address, &error))
            return failed(QStringLiteral("referrer details: %1").arg(error.description()));
    }
    // Supplier IDs are not collected, as the later steps have no use for them.
    for (const Seed &seed : suppliers) {
        CorvanSupplier supplier;
        supplier.nameCompany = text(seed.company);
        supplier.type = 1;
        const std::optional<CorvanSupplier> stored = m_queries.insertRowForSupplier(supplier, &error);
        if (!stored)
            return failed(QStringLiteral("supplier: %1").arg(error.description()));
        auto phone = workPhone<CorvanSupplierPhone>(seed.phone);
        phone.supplierID = stored->rowID;
        auto address =
            workAddress<CorvanSupplierAddress>(seed.street, seed.city, seed.state, seed.postalCode);
        address.supplierID = stored->rowID;
        if (!m_queries.insertRowForSupplierPhone(phone, &error)
            || !m_queries.insertRowForSupplierAddress(address, &error))
            return failed(QStringLiteral("supplier details: %1").arg(error.description()));
    }
    return true;
}

// Labels the built-in account, adds the members of staffSeeds, creates the sample login with its
// front-desk member, and grants that member the administrator permission. m_staff ends up as two
// doctors, one other member and the front desk last, an order that later steps index by position.
bool SamplePractice::addStaff()
{
    QDError error;
    // Stores a person, for a doctor the office address and phone, and then the staff row. An empty
    // result leaves the reason in the captured error, and the callers turn it into a message,
    // since they know which member was being added.
    const auto addMember = [&](const QString &first, const QString &last, const QString &label, bool doctor,
                               double red, double green, double blue, const std::optional<QString> &userName,
                               const char *socialInsuranceNumber, const char *npi) -> std::optional<Staff> {
        CorvanPerson person;
        person.type = 0;
        person.nameFirst = first;
        person.nameLast = last;
        // The office's tax number goes in together with the personal one; a member without the
        // latter gets neither.
        if (socialInsuranceNumber) {
            person.socialInsuranceNumber = QString::fromLatin1(socialInsuranceNumber);
            person.eiNumber = QString::fromLatin1(OfficeTaxNumber);
        }
        const std::optional<CorvanPerson> storedPerson = m_queries.insertRowForPerson(person, &error);
        if (!storedPerson)
            return std::nullopt;
        if (doctor) {
            // A doctor's claims give the office as the doctor's work address.
            auto address =
                workAddress<CorvanPersonAddress>("4520 rue Saint-Denis", "Montréal", "QC", "H2J 2L3");
            address.personID = storedPerson->rowID;
            auto phone = workPhone<CorvanPersonPhone>("(514) 555-0100");
            phone.personID = storedPerson->rowID;
            if (!m_queries.insertRowForPersonAddress(address, &error)
                || !m_queries.insertRowForPersonPhone(phone, &error))
                return std::nullopt;
        }
        CorvanStaff staff;
        // A staff row shares the ID of its person row, which is why the person is stored first.
        // The same number therefore serves as the staff ID in appointments and as the doctor ID on
        // patients.
        staff.rowID = storedPerson->rowID;
        staff.label = label;
        staff.isDoctor = doctor;
        staff.isActive = true;
        staff.userName = userName;
        staff.colorRed = component(red);
        staff.colorGreen = component(green);
        staff.colorBlue = component(blue);
        if (npi)
            staff.npi = QString::fromLatin1(npi);
        if (!m_queries.insertRowForStaff(staff, &error))
            return std::nullopt;
        // The full name is what addLetter prints as the signature, while the label is what heads
        // the schedule column.
        return Staff {*storedPerson->rowID, label, first + QLatin1Char(' ') + last, doctor};
    };

    // The built-in account of the installing login writes every sample row,
    // so its label is what each row's "By:" names.
    const std::optional<QDTypedQuery<CorvanStaffResult>::Rows> existing =
        m_queries.typedAllStaffRows().execute(&error);
    // The rows were read before any sample member was added, so the loop below sees the accounts
    // that were there already.
    if (!existing)
        return failed(QStringLiteral("staff: %1").arg(error.description()));
    for (const auto &row : *existing) {
        const CorvanStaff before = row->staff().value_or(CorvanStaff());
        // An unset label and an empty one are treated alike; an account that already has a label
        // keeps it.
        if (before.label.value_or(QString()).isEmpty()) {
            // The update takes the row as it was and as it should be, so the change is made on a
            // copy.
            CorvanStaff after = before;
            after.label = QStringLiteral("Admin");
            if (!m_queries.updateExistingStaff(before, after, &error))
                return failed(QStringLiteral("built-in staff member: %1").arg(error.description()));
        }
    }

    for (const StaffSeed &seed : staffSeeds) {
        // No user name is passed, so these members exist in the records without a login.
        const std::optional<Staff> member = addMember(
            QString::fromUtf8(seed.first), QString::fromUtf8(seed.last), QString::fromUtf8(seed.label),
            seed.doctor, seed.red, seed.green, seed.blue, std::nullopt, seed.socialInsuranceNumber, seed.npi);
        if (!member)
            return failed(QStringLiteral("staff: %1").arg(error.description()));
        m_staff.append(*member);
    }

    // The front-desk member the sample-data mode logs in as: a database
    // login of its own, and every permission through the administrator's.
    const std::optional<QDTypedQuery<CorvanCreateDatabaseUserResult>::Rows> created =
        m_queries.typedCreateDatabaseUserWithName(m_options.sampleUserName, m_options.samplePassword)
            .execute(&error);
    // Three outcomes count as failure: the query did not run, it gave no row, or its row does not
    // report success. Where error holds nothing, the message ends without the colon and
    // description.
    if (!created || created->isEmpty() || !created->first()->createUser.value_or(false))
        return failed(QStringLiteral("the database login %1 was not created%2")
                          .arg(m_options.sampleUserName,
                               error.isNull() ? QString() : QStringLiteral(": ") + error.description()));
    // Carries the user name of the login created above. The two null pointers leave the tax and
    // provider numbers unset.
    const std::optional<Staff> front =
        addMember(QStringLiteral("Camille"), QStringLiteral("Roy"), QStringLiteral("Camille"), false, 0.62,
                  0.45, 0.78, m_options.sampleUserName, nullptr, nullptr);
    if (!front)
        return failed(QStringLiteral("sample staff member: %1").arg(error.description()));
    // Has to be appended last: addChartHistory leaves the last entry out when choosing authors,
    // and addRecalls counts on the scheduled members coming first.
    m_staff.append(*front);

    const std::optional<QDTypedQuery<CorvanPermissionResult>::Rows> permissions =
        m_queries.typedPermissionWithTag(SuperuserPermissionTag).execute(&error);
    // The permission has to be in the database already; it is looked up here, not created.
    if (!permissions || permissions->isEmpty())
        return failed(QStringLiteral("the administrator permission was not found"));
    CorvanStaffPermission grant;
    grant.staffID = front->rowID;
    grant.permissionID = permissions->first()->permission().value_or(CorvanPermission()).rowID;
    if (!m_queries.insertRowForStaffPermission(grant, &error))
        return failed(QStringLiteral("permission: %1").arg(error.description()));
    return true;
}

// Creates a column for each member but the front desk, the appointment kinds, and the hours of the
// seven weekdays. It fills m_columns and m_templates, from which the appointment, ledger and
// recall steps draw.
bool SamplePractice::addSchedule()
{
    QDError error;
    // One column per member who sees patients, in the main office.
    int order = 0;
    for (int index = 0; index < m_staff.size(); ++index) {
        // The front-desk member is recognised by this label, so it must match the one given in
        // addStaff.
        if (m_staff[index].label == QLatin1String("Camille"))
            continue;
        CorvanScheduleColumn column;
        column.label = m_staff[index].label;
        column.locationID = m_locationIDs.first();
        // Counts the columns made, not the members, so the numbers run 0, 1, 2 without a gap
        // wherever the skipped member stands.
        column.orderNum = order++;
        const std::optional<CorvanScheduleColumn> stored =
            m_queries.insertRowForScheduleColumn(column, &error);
        if (!stored)
            return failed(QStringLiteral("schedule column: %1").arg(error.description()));
        CorvanScheduleColumnStaff link;
        link.scheduleColumnID = stored->rowID;
        link.staffID = m_staff[index].rowID;
        if (!m_queries.insertRowForScheduleColumnStaff(link, &error))
            return failed(QStringLiteral("schedule column staff: %1").arg(error.description()));
        // Keeps the index into m_staff, not the staff ID, so that later steps can reach the whole
        // entry, such as whether the member is a doctor.
        m_columns.append(Column {*stored->rowID, index});
    }
    order = 0;
    for (const TemplateSeed &seed : templateSeeds) {
        CorvanAppointmentTemplate kind;
        kind.reason = QString::fromLatin1(seed.reason);
        kind.duration = seed.duration;
        kind.orderNum = order++;
        kind.colorRed = component(seed.red);
        kind.colorGreen = component(seed.green);
        kind.colorBlue = component(seed.blue);
        const std::optional<CorvanAppointmentTemplate> stored =
            m_queries.insertRowForAppointmentTemplate(kind, &error);
        if (!stored)
            return failed(QStringLiteral("appointment template: %1").arg(error.description()));
        // Appended in seed order, so that m_templates has the same positions as templateSeeds.
        m_templates.append(Template {*stored->rowID, *kind.reason, seed.duration, seed.product});
    }
    // The weekday hours of the sample's day (day 1 is Sunday), with every
    // column: open from eight to five on each day of the week, since the
    // sample-data mode puts the day's visits on whichever day it runs, a
    // Saturday or Sunday too, and a closed day full of visits would
    // contradict itself.
    for (int day = 1; day <= 7; ++day) {
        CorvanScheduleTemplate weekday;
        weekday.dayOfWeek = day;
        // The hours use the same constants as addAppointments, which books nothing before 480 or
        // past 1020 minutes, so no appointment lies outside them.
        weekday.openTime = DayStart;
        weekday.closeTime = DayEnd;
        weekday.isClosed = false;
        if (!m_queries.insertRowForScheduleTemplate(weekday, &error))
            return failed(QStringLiteral("weekday schedule: %1").arg(error.description()));
    }
    return true;
}

// m_products keeps the order of productSeeds, and other steps rely on it: an index taken from a
// kind of appointment or from a visit is valid in both.
bool SamplePractice::addProducts()
{
    QDError error;
    for (const ProductSeed &seed : productSeeds) {
        CorvanProduct product;
        product.code = QString::fromLatin1(seed.code);
        product.name = QString::fromLatin1(seed.name);
        product.type = seed.type;
        const std::optional<CorvanProduct> stored = m_queries.insertRowForProduct(product, &error);
        if (!stored)
            return failed(QStringLiteral("product: %1").arg(error.description()));
        m_products.append(Product {*stored->rowID, *product.name, seed.cents});
    }
    return true;
}

// No IDs are kept, because claim charges carry the diagnosis code as text.
bool SamplePractice::addDiagnoses()
{
    QDError error;
    for (const DiagnosisSeed &seed : diagnosisSeeds) {
        CorvanDiagnosis diagnosis;
        diagnosis.code = QString::fromLatin1(seed.code);
        diagnosis.name = QString::fromLatin1(seed.name);
        if (!m_queries.insertRowForDiagnosis(diagnosis, &error))
            return failed(QStringLiteral("diagnosis: %1").arg(error.description()));
    }
    return true;
}

// Creates the people with phone, address and, for some, an e-mail address. The three patient lists
// grow together, so one index stands for the same person in each. With three referrers, patients
// 4, 13, 22 and 31 come from referrers 0, 1, 2 and 0.
bool SamplePractice::addPatients()
{
    QDError error;
    SampleRandom &random = *m_random;
    for (int i = 0; i < m_options.patients; ++i) {
        const SampleName name = RandomSampleName(random);
        CorvanPerson person;
        person.type = 0;
        person.nameFirst = name.first;
        person.nameLast = name.last;
        person.gender = name.gender;
        // An age from about 3 to 88 years, so that the sample can hold children as well as adults,
        // which addInsurancePolicies treats differently.
        person.dateOfBirth = m_options.today.addDays(-random.between(3 * 365, 88 * 365));
        // Running numbers from P1001, which makes them unique within the sample.
        person.chartNumber = QStringLiteral("P%1").arg(1001 + i);
        person.acceptsMailingList = random.percent(60);
        // The first two staff entries are the doctors.
        person.doctorID = m_staff[random.below(2)].rowID;
        // One patient in nine came on a referral, taken in turn.
        if (i % 9 == 4 && !m_referrerIDs.isEmpty())
            person.referrerID = m_referrerIDs[(i / 9) % m_referrerIDs.size()];
        // The second draw is made just for patients with an allergy, so patients use up different
        // numbers of draws; the sequence still repeats for a given seed.
        if (random.percent(12))
            person.allergies = random.percent(50) ? QStringLiteral("Penicillin") : QStringLiteral("Latex");
        const std::optional<CorvanPerson> stored = m_queries.insertRowForPerson(person, &error);
        if (!stored)
            return failed(QStringLiteral("patient: %1").arg(error.description()));
        m_patientIDs.append(*stored->rowID);
        m_patientNames.append(name);
        // The row as stored, which addInsurancePolicies later needs as the state before its
        // update.
        m_patientRows.append(*stored);

        CorvanPersonPhone phone;
        phone.personID = stored->rowID;
        phone.type = random.percent(70) ? PhoneMobile : PhoneHome;
        phone.number = RandomSamplePhoneNumber(random);
        const SampleAddress where = RandomSampleAddress(random);
        CorvanPersonAddress address;
        address.personID = stored->rowID;
        address.type = AddressHome;
        address.street = where.street;
        address.city = where.city;
        address.state = where.state;
        address.postalCode = where.postalCode;
        address.country = where.country;
        if (!m_queries.insertRowForPersonPhone(phone, &error)
            || !m_queries.insertRowForPersonAddress(address, &error))
            return failed(QStringLiteral("patient details: %1").arg(error.description()));
        // The mailbox is tested first, so no chance is drawn for a patient whose name gave none.
        if (!name.mailbox.isEmpty() && random.percent(75)) {
            CorvanPersonEmail email;
            email.personID = stored->rowID;
            email.type = EmailHome;
            // example.com and .org are reserved for examples: no mail reaches anyone.
            email.email =
                name.mailbox
                + (random.percent(50) ? QStringLiteral("@example.com") : QStringLiteral("@example.org"));
            if (!m_queries.insertRowForPersonEmail(email, &error))
                return failed(QStringLiteral("patient e-mail: %1").arg(error.description()));
        }
    }
    return true;
}

// Fills the base day column by column. The clock moves forward by the visit's length plus a gap,
// so two visits in a column cannot overlap. The visits of earlier days follow at the end, from the
// same columns, kinds and patients.
bool SamplePractice::addAppointments()
{
    QDError error;
    SampleRandom &random = *m_random;
    // One day per chair: the sample-data mode moves every appointment to
    // the day it runs, so a single day is what keeps each column a real day
    // without overlaps.
    const QDate today = m_options.today;
    // A fixed 11:00 rather than the real time, so that the split between finished and open visits
    // does not depend on the hour at which the sample is made.
    const int now = 11 * 60;
    for (const Column &column : m_columns) {
        const Staff &staff = m_staff[column.staffIndex];
        // A column starts at 8:00, 8:15 or 8:30.
        int minutes = DayStart + 15 * random.below(3);
        while (true) {
            // Hygiene books cleanings and check-ups; the doctors everything.
            const Template &kind = staff.isDoctor ? m_templates[random.below(int(m_templates.size()))]
                                                  : m_templates[random.below(2)];
            // A visit that would run into lunch moves to 13:00: one of 60 minutes at 11:30 would
            // end at 12:30. One that ends at exactly 12:00 stays where it is. This comes before
            // the closing test, so that a moved visit is measured from its new start.
            if (minutes < LunchEnd && minutes + kind.duration > LunchStart)
                minutes = LunchEnd;
            // The first kind that does not fit ends the column, even where a shorter one would: a
            // crown of 90 minutes drawn at 16:00 would end at 17:30.
            if (minutes + kind.duration > DayEnd)
                break;
            // The other 15 per cent remain free slots; their time is still used up below, which
            // leaves gaps in the column.
            if (random.percent(85)) {
                // Needs at least one patient, because below(0) gives 0 and the list is indexed
                // with it. The same patient can be drawn more than once.
                const int patient = random.below(int(m_patientIDs.size()));
                // The morning's first visits are over; the rest of the day
                // is booked, mostly confirmed.
                int status = random.percent(70) ? StatusConfirmed : StatusUnconfirmed;
                // A visit over by 11:00 gets a past status in place of the one just drawn. Rolls
                // of 0 to 84 mean completed, 85 to 99 missed.
                if (minutes + kind.duration <= now) {
                    const int roll = random.below(100);
                    status = roll < 85 ? StatusCompleted : StatusMissed;
                }
                CorvanAppointment appointment;
                appointment.date = today;
                appointment.startTime = minutes;
                appointment.duration = kind.duration;
                appointment.patientID = m_patientIDs[patient];
                appointment.staffID = staff.rowID;
                appointment.scheduleColumnID = column.rowID;
                appointment.appointmentTemplateID = kind.rowID;
                appointment.reason = kind.reason;
                appointment.status = status;
                if (!m_queries.insertRowForAppointment(appointment, &error))
                    return failed(QStringLiteral("appointment: %1").arg(error.description()));
                // Work by a member who is not a doctor is charged under the first doctor, while
                // the appointment keeps the member who did it.
                const Staff &doctor = staff.isDoctor ? staff : m_staff.first();
                // A missed visit leaves no charge. addLedger has recorded its own error, so plain
                // false is enough here.
                if (status == StatusCompleted
                    && !addLedger(m_patientIDs[patient], today, minutes, kind, doctor))
                    return false;
            }
            // The next visit follows directly or after a quarter of an hour.
            minutes += kind.duration + 15 * random.below(2);
        }
    }
    return addPastVisits();
}

bool SamplePractice::addPastVisits()
{
    // The visits of the working days before today live on in the ledgers
    // (and in the charts); their appointments are not kept, since the
    // sample-data mode would put them on today too.
    SampleRandom &random = *m_random;
    // Runs from the oldest day to yesterday; with 0 days the loop does not run. These visits land
    // in m_visits after those of the base day, which is why addClaims sorts by date first.
    for (int day = m_options.days; day >= 1; --day) {
        const QDate date = m_options.today.addDays(-day);
        // Qt counts Monday as 1, so 6 and 7 are the weekend.
        if (date.dayOfWeek() > 5)
            continue;
        for (const Column &column : m_columns) {
            const Staff &staff = m_staff[column.staffIndex];
            const Staff &doctor = staff.isDoctor ? staff : m_staff.first();
            const int visits = random.between(4, 8);
            int minutes = DayStart;
            // Stops at the drawn number of visits or when the next would start at 17:00 or later,
            // whichever comes first.
            for (int visit = 0; visit < visits && minutes < DayEnd; ++visit) {
                const Template &kind = staff.isDoctor ? m_templates[random.below(int(m_templates.size()))]
                                                      : m_templates[random.below(2)];
                // One slot in ten stays empty. The patient is drawn inside the condition, so an
                // empty slot uses up no draw for it.
                if (random.percent(90)
                    && !addLedger(m_patientIDs[random.below(int(m_patientIDs.size()))], date, minutes, kind,
                                  doctor))
                    return false;
                minutes += kind.duration + 15 * random.below(3);
            }
        }
    }
    return true;
}

bool SamplePractice::addRecalls()
{
    // Patients due back for a check-up or a cleaning over the coming weeks.
    QDError error;
    SampleRandom &random = *m_random;
    // One recall for every ten patients, but at least one: 25 patients give 2, and 5 give 1.
    const int count = qMax(1, int(m_patientIDs.size()) / 10);
    for (int i = 0; i < count; ++i) {
        // The first two kinds are the check-up and the cleaning.
        const Template &kind = m_templates[random.below(2)];
        CorvanAppointmentRecall recall;
        recall.patientID = m_patientIDs[random.below(int(m_patientIDs.size()))];
        // The number of columns stands for the number of members who see patients. That fits
        // because those members come first in m_staff and the front desk last.
        recall.staffID = m_staff[random.below(int(m_columns.size()))].rowID;
        recall.reason = kind.reason;
        recall.duration = kind.duration;
        // Due 1 to 60 days after the base day, at 9:00.
        recall.recallDate = at(m_options.today.addDays(random.between(1, 60)), 9 * 60);
        recall.notes = QStringLiteral("Six-month recall");
        if (!m_queries.insertRowForAppointmentRecall(recall, &error))
            return failed(QStringLiteral("recall: %1").arg(error.description()));
    }
    return true;
}

bool SamplePractice::addReminders()
{
    // The front desk's notes to the staff, some about a patient.
    static const char *const texts[] = {
        "Call the lab about the crown for this patient.", "Order more bitewing film.",
        "Confirm tomorrow's first appointments.",         "Send the treatment plan to this patient.",
        "Check the sterilizer's maintenance date.",       "Ask this patient for the insurance card.",
    };
    QDError error;
    SampleRandom &random = *m_random;
    for (int i = 0; i < int(std::size(texts)); ++i) {
        CorvanReminder reminder;
        reminder.note = QString::fromLatin1(texts[i]);
        // The range starts two days back, so a reminder can already be due on the base day.
        reminder.remindOn = at(m_options.today.addDays(random.between(-2, 14)), 9 * 60);
        reminder.remindStaffID = m_staff[random.below(int(m_staff.size()))].rowID;
        reminder.isPrivate = false;
        // The wording decides whether a reminder is tied to a person: the first, fourth and sixth
        // texts hold the word. The test is case-sensitive and would also match inside a longer
        // word.
        if (QString::fromLatin1(texts[i]).contains(QLatin1String("patient")))
            reminder.personID = m_patientIDs[random.below(int(m_patientIDs.size()))];
        if (!m_queries.insertRowForReminder(reminder, &error))
            return failed(QStringLiteral("reminder: %1").arg(error.description()));
    }
    return true;
}

// Prices each product twice, then builds one package out of items of the standard list. A package
// refers to price list items, not to products, which is why their IDs are collected on the way.
bool SamplePractice::addPriceLists()
{
    // The office's fees, and the seniors' at ten per cent off; a package of
    // what a new patient's first visit holds.
    QDError error;
    struct ListSeed
    {
        const char *name;
        // Share of the product's base price, in per cent.
        int percent;
    };
    // The standard list has to come first, because the package takes its items from whichever list
    // is stored first.
    static constexpr ListSeed lists[] = {{"Standard fees", 100}, {"Seniors", 90}};
    QList<qint32> standardItems;
    for (const ListSeed &seed : lists) {
        CorvanPriceList list;
        list.name = QString::fromLatin1(seed.name);
        const std::optional<CorvanPriceList> stored = m_queries.insertRowForPriceList(list, &error);
        if (!stored)
            return failed(QStringLiteral("price list: %1").arg(error.description()));
        for (int index = 0; index < m_products.size(); ++index) {
            const Product &product = m_products[index];
            CorvanPriceListItem item;
            item.priceListID = stored->rowID;
            item.productID = product.rowID;
            // The entries of m_products are built without a type, so it is read from the seed at
            // the same index.
            item.transactionType = productSeeds[index].type == ProductGood ? FeeItem : FeeService;
            // Multiplied before dividing, which keeps the cents: 6500 at 90 per cent is 5850,
            // stored as 58.50. Dividing first would turn 90 / 100 into 0.
            item.unitCharge = money(product.cents * seed.percent / 100);
            item.toCollect = 1;
            item.tax1Status = 0;
            item.tax2Status = 0;
            const std::optional<CorvanPriceListItem> storedItem =
                m_queries.insertRowForPriceListItem(item, &error);
            if (!storedItem)
                return failed(QStringLiteral("price list item: %1").arg(error.description()));
            // The list is full after the first price list, at one entry per product, so items of
            // the second are not added and an index here equals the product's index.
            if (standardItems.size() < m_products.size())
                standardItems.append(*storedItem->rowID);
        }
    }
    CorvanPriceListPackageGroup group;
    group.name = QStringLiteral("Examinations");
    const std::optional<CorvanPriceListPackageGroup> storedGroup =
        m_queries.insertRowForPriceListPackageGroup(group, &error);
    if (!storedGroup)
        return failed(QStringLiteral("package group: %1").arg(error.description()));
    // The package needs the ID of its group and its items need the ID of the package, so the three
    // are stored in that order.
    CorvanPriceListPackage package;
    package.name = QStringLiteral("New patient visit");
    package.priceListPackageGroupID = storedGroup->rowID;
    const std::optional<CorvanPriceListPackage> storedPackage =
        m_queries.insertRowForPriceListPackage(package, &error);
    if (!storedPackage)
        return failed(QStringLiteral("package: %1").arg(error.description()));
    // Examination, radiographs and a cleaning.
    for (const int productIndex : {0, 2, 1}) {
        CorvanPriceListPackageItem item;
        item.priceListPackageID = storedPackage->rowID;
        // Indexed by product, as the list holds the standard items in product order.
        item.priceListItemID = standardItems[productIndex];
        item.units = 1;
        if (!m_queries.insertRowForPriceListPackageItem(item, &error))
            return failed(QStringLiteral("package item: %1").arg(error.description()));
    }
    return true;
}

// Stores three insurers and keeps their IDs in seed order, the order in which addInsurancePolicies
// pairs them with its plans.
bool SamplePractice::addInsuranceCompanies()
{
    struct CompanySeed
    {
        const char *name;
        const char *phone;
        // Where claims go.
        const char *street;
        const char *city;
        const char *state;
        const char *postalCode;
    };
    static constexpr CompanySeed seeds[] = {
        {"Assurances Laurentides", "(514) 555-0140", "1245 rue Sherbrooke Ouest", "Montréal", "QC",
         "H3G 1G2"},
        {"Northern Mutual Dental", "(416) 555-0175", "200 Bay Street", "Toronto", "ON", "M5J 2J2"},
        {"Prairie Health Benefits", "(204) 555-0190", "360 Main Street", "Winnipeg", "MB", "R3C 3Z3"},
    };
    QDError error;
    for (const CompanySeed &seed : seeds) {
        CorvanInsuranceCompany company;
        company.nameCompany = QString::fromUtf8(seed.name);
        company.type = 1;
        const std::optional<CorvanInsuranceCompany> stored =
            m_queries.insertRowForInsuranceCompany(company, &error);
        if (!stored)
            return failed(QStringLiteral("insurance company: %1").arg(error.description()));
        m_companyIDs.append(*stored->rowID);
        auto phone = workPhone<CorvanInsuranceCompanyPhone>(seed.phone);
        phone.insuranceCompanyID = stored->rowID;
        auto address =
            workAddress<CorvanInsuranceCompanyAddress>(seed.street, seed.city, seed.state, seed.postalCode);
        address.insuranceCompanyID = stored->rowID;
        if (!m_queries.insertRowForInsuranceCompanyPhone(phone, &error)
            || !m_queries.insertRowForInsuranceCompanyAddress(address, &error))
            return failed(QStringLiteral("insurance company details: %1").arg(error.description()));
    }
    return true;
}

// Goes through the patients once, in the order they were stored. An insured adult gets a policy
// and is remembered by family name, and a child looks for such an adult. A child is therefore
// covered when the adult stands earlier in the list; otherwise the record stays as it was.
bool SamplePractice::addInsurancePolicies()
{
    // Most adults hold a dental plan through their work, a few a second one
    // through a spouse's; a child is covered by an insured adult of the
    // same family name where there is one.
    struct PlanSeed
    {
        const char *name;
        const char *prefix;
    };
    // One plan per insurer, matched by index, so this table and the one in addInsuranceCompanies
    // need the same length and order.
    static constexpr PlanSeed plans[] = {
        {"Dental Care Plus", "LAU"}, {"Group Dental 2000", "NMD"}, {"Family Benefits", "PHB"}};
    static const char *const employers[] = {
        "Hydro-Québec",       "Ville de Montréal",   "Université du Plateau", "Banque Laurentienne",
        "Pharmacie St-Denis", "Commission scolaire", "Bombardier Transport",  "Self-employed",
    };
    QDError error;
    SampleRandom &random = *m_random;
    // Maps a family name to an index into m_patientRows. A later insured adult of the same name
    // replaces the earlier one.
    QHash<QString, int> insuredAdultByFamily;
    for (int i = 0; i < m_patientRows.size(); ++i) {
        // A reference into the list, not a copy: the element is overwritten at the end of the loop
        // pass, so nothing may use it as the old state after that.
        const CorvanPerson &before = m_patientRows[i];
        // Without a date of birth the patient counts as born on the base day, and so as a child.
        const QDate birth = before.dateOfBirth.value_or(m_options.today);
        // Adult from the eighteenth birthday on, that day included.
        const bool adult = birth.addYears(18) <= m_options.today;
        const QString family = before.nameLast.value_or(QString());
        CorvanPerson after = before;
        if (adult) {
            // An adult without a plan keeps the stored row and does not enter the family map.
            if (!random.percent(55))
                continue;
            const int companyIndex = random.below(int(m_companyIDs.size()));
            // Stores a policy with the insurer at the given index, the patient being its holder.
            // It records its own error, so the callers simply return false.
            const auto addPolicy = [&](int company) -> std::optional<qint32> {
                CorvanInsurancePolicy policy;
                policy.companyID = m_companyIDs[company];
                policy.guarantorID = before.rowID;
                policy.policyName = QString::fromLatin1(plans[company].name);
                policy.policyNumber = QStringLiteral("%1-%2")
                                          .arg(QLatin1String(plans[company].prefix))
                                          .arg(random.between(10000, 99999));
                // Nine digits, without a leading zero.
                policy.guarantorNumber = QString::number(random.between(100000000, 999999999));
                policy.employer = QString::fromUtf8(employers[random.below(int(std::size(employers)))]);
                // Between 30 and 720 days ahead, so no policy has run out on the base day.
                policy.expiryDate = m_options.today.addDays(random.between(30, 720));
                const std::optional<CorvanInsurancePolicy> stored =
                    m_queries.insertRowForInsurancePolicy(policy, &error);
                if (!stored) {
                    failed(QStringLiteral("insurance policy: %1").arg(error.description()));
                    return std::nullopt;
                }
                return stored->rowID;
            };
            const std::optional<qint32> policyID = addPolicy(companyIndex);
            if (!policyID)
                return false;
            after.guarantorID = before.rowID;
            after.guarantorPolicyID = policyID;
            after.guarantorPolicyType = PolicyGroupHealthPlan;
            after.relationToGuarantor = RelationSelf;
            after.signatureOnFile = m_options.today.addDays(-random.between(60, 1500));
            after.maritalStatus = random.percent(55) ? MaritalMarried : MaritalSingle;
            after.employmentStatus = Employed;
            if (random.percent(15)) {
                // Adds 1 or 2 and wraps, which cannot give the first insurer again while there are
                // three: from index 2 the sums 3 and 4 become 0 and 1.
                const int otherCompany = (companyIndex + 1 + random.below(2)) % int(m_companyIDs.size());
                const std::optional<qint32> otherPolicyID = addPolicy(otherCompany);
                if (!otherPolicyID)
                    return false;
                // The other plan is the spouse's; the office files it under
                // the patient, who is the only person it knows of.
                after.otherGuarantorID = before.rowID;
                after.otherGuarantorPolicyID = otherPolicyID;
                after.otherGuarantorPolicyType = PolicyGroupHealthPlan;
                after.relationToOtherGuarantor = RelationSpouse;
            }
            // Remembers the first policy alone; the second one is not used for claims. The family
            // map names this adult from the next line on, and a child who finds it there copies
            // from this entry.
            m_coverage.insert(*before.rowID, Coverage {*policyID, *before.rowID, companyIndex, RelationSelf});
            insuredAdultByFamily.insert(family, i);
        } else {
            // Names are compared as spelled, so a feminine form of a family name does not match
            // the masculine one.
            const auto parent = insuredAdultByFamily.constFind(family);
            if (parent == insuredAdultByFamily.constEnd())
                continue;
            // The holder comes earlier in the list, so this row has already been replaced by the
            // updated one and has its signature date.
            const CorvanPerson &holder = m_patientRows[*parent];
            const Coverage coverage = m_coverage.value(*holder.rowID);
            after.guarantorID = holder.rowID;
            after.guarantorPolicyID = coverage.policyID;
            after.guarantorPolicyType = PolicyGroupHealthPlan;
            after.relationToGuarantor = RelationChild;
            after.signatureOnFile = holder.signatureOnFile;
            after.maritalStatus = MaritalSingle;
            after.employmentStatus = FullTimeStudent;
            // The policy and its holder are the adult's, while the relation marks the patient as a
            // child; addClaims copies all three onto a claim.
            m_coverage.insert(*before.rowID, Coverage {coverage.policyID, *holder.rowID,
                                                       coverage.companyIndex, RelationChild});
        }
        const std::optional<CorvanPerson> stored = m_queries.updateExistingPerson(before, after, &error);
        if (!stored)
            return failed(QStringLiteral("patient insurance: %1").arg(error.description()));
        // Keeps the list equal to the database, which later children rely on when they read their
        // holder.
        m_patientRows[i] = *stored;
    }
    return true;
}

// Picks insured patients from the recorded visits and stores for each a claim, its charges and,
// unless it is new, its place in a batch. A state that finds no fitting patient is passed over, so
// a small sample may hold fewer than six claims.
bool SamplePractice::addClaims()
{
    // Claims of the visits of insured patients, one patient each, with the
    // visit's services as charges: three in a batch sent to one insurer
    // (paid, paid in part, awaiting payment), one in a batch not yet sent,
    // and two new ones that can still be edited. The older visits go into
    // the sent batch.
    enum State { Paid, PaidInPart, Awaiting, Unsent, New };
    // The sent states come first and so choose before the others, as they set more conditions on a
    // patient.
    static constexpr State states[] = {Paid, PaidInPart, Awaiting, Unsent, New, New};
    QDError error;
    SampleRandom &random = *m_random;

    // The insured patients in the order of their first visit on the
    // ledgers, each with the services of the last visit day (at most two).
    QList<qint32> patients;
    QHash<qint32, QList<Visit>> visitsOf;
    // A copy is sorted, since the visits of the base day were recorded before those of earlier
    // days. The stable sort keeps visits of one day in the order they were recorded.
    QList<Visit> byDate = m_visits;
    std::stable_sort(byDate.begin(), byDate.end(),
                     [](const Visit &a, const Visit &b) { return a.date < b.date; });
    for (const Visit &visit : byDate) {
        // Leaves out patients without cover and the visits of the base day itself.
        if (!m_coverage.contains(visit.patientID) || visit.date > m_options.today.addDays(-1))
            continue;
        // The subscript creates an empty list on a patient's first visit, and that is the moment
        // the patient joins the order. A list cleared below is filled again in the same pass, so
        // nobody is entered twice.
        QList<Visit> &list = visitsOf[visit.patientID];
        if (list.isEmpty())
            patients.append(visit.patientID);
        // A visit on a new day discards the older ones: visits on days 3, 3 and 5 leave the one of
        // day 5.
        if (!list.isEmpty() && list.last().date != visit.date)
            list.clear();
        if (list.size() < 2)
            list.append(visit);
    }
    // No insured patient was seen before the base day, which is a valid outcome for a small sample
    // and not an error.
    if (patients.isEmpty())
        return true;
    QSet<qint32> used;
    // The sent batch goes to a single insurer, that of the patient with the earliest visit.
    const int sentCompany = m_coverage.value(patients.first()).companyIndex;

    // The sent batch went out some days ago with claims of visits before.
    const QDate sentOn = m_options.today.addDays(-4);
    // Unset until a stored claim asks for the batch, so no batch is created without a claim to go
    // in it.
    std::optional<qint32> sentBatchID;
    std::optional<qint32> unsentBatchID;
    const auto batchFor = [&](State state) -> std::optional<qint32> {
        // A reference, so that assigning the new ID below sets the variable outside and the next
        // claim of the same batch finds it.
        std::optional<qint32> &batchID = state == Unsent ? unsentBatchID : sentBatchID;
        if (batchID)
            return batchID;
        CorvanBatch batch;
        // An unsent batch gets neither insurer nor sending date.
        if (state == Unsent) {
            batch.comment = QStringLiteral("Claims of this week");
        } else {
            batch.comment = QStringLiteral("Claims of last week");
            batch.companyID = m_companyIDs[sentCompany];
            batch.dateSent = at(sentOn, 17 * 60 + 30);
        }
        const std::optional<CorvanBatch> stored = m_queries.insertRowForBatch(batch, &error);
        if (!stored) {
            failed(QStringLiteral("claim batch: %1").arg(error.description()));
            return std::nullopt;
        }
        batchID = stored->rowID;
        return batchID;
    };

    for (const State state : states) {
        const bool sent = state == Paid || state == PaidInPart || state == Awaiting;
        // 0 stands for no patient found, so a row ID is taken to be non-zero.
        qint32 patientID = 0;
        // Takes the first patient without a claim. A sent claim also needs the batch's insurer and
        // a last visit before the sending day, or the batch would bill a visit later than itself.
        for (const qint32 candidate : std::as_const(patients))
            if (!used.contains(candidate)
                && (!sent
                    || (m_coverage.value(candidate).companyIndex == sentCompany
                        && visitsOf.value(candidate).last().date < sentOn))) {
                patientID = candidate;
                break;
            }
        // No patient fits this state, but a later state may still find one.
        if (!patientID)
            continue;
        used.insert(patientID);
        const Coverage coverage = m_coverage.value(patientID);
        // value() returns a copy, which the const reference keeps alive to the end of the loop
        // pass. It holds one or two visits, so first() is valid.
        const QList<Visit> &visits = visitsOf.value(patientID);

        CorvanInsuranceClaim claim;
        claim.patientID = patientID;
        // A claim names one doctor for all its charges, the one of the first visit that day.
        claim.doctorID = visits.first().doctorID;
        claim.facilityID = m_locationIDs.first();
        claim.guarantorID = coverage.guarantorID;
        claim.guarantorPolicyID = coverage.policyID;
        claim.guarantorPolicyType = PolicyGroupHealthPlan;
        claim.relationToGuarantor = coverage.relation;
        claim.acceptAssignment = AnswerYes;
        claim.employmentAccident = AnswerNo;
        claim.autoAccident = AnswerNo;
        claim.otherAccident = AnswerNo;
        claim.otherPlan = AnswerNo;
        claim.outsideLab = AnswerNo;
        claim.providerFederalTaxType = TaxNumberEIN;
        claim.providerFederalTaxNumber = QString::fromLatin1(OfficeTaxNumber);
        claim.dateOfCondition = visits.first().date;
        const std::optional<CorvanInsuranceClaim> storedClaim =
            m_queries.insertRowForInsuranceClaim(claim, &error);
        if (!storedClaim)
            return failed(QStringLiteral("insurance claim: %1").arg(error.description()));

        int row = 1;
        for (const Visit &visit : visits) {
            // The visit's index is valid in both tables: the seed gives the billing codes,
            // m_products the price.
            const ProductSeed &seed = productSeeds[visit.productIndex];
            const int cents = m_products[visit.productIndex].cents;
            CorvanInsuranceClaimCharge charge;
            charge.insuranceClaimID = storedClaim->rowID;
            // Links the claim row to the ledger charge it bills, whose ID addLedger recorded with
            // the visit.
            charge.patientTransactionID = visit.transactionID;
            charge.claimRow = row++;
            charge.serviceStart = visit.date;
            charge.serviceEnd = visit.date;
            charge.servicePlace = QStringLiteral("11");
            charge.interventionCode = QString::fromLatin1(seed.procedureCode);
            charge.diagnosisCode1 = QString::fromLatin1(seed.diagnosisCode);
            charge.charge = money(cents);
            charge.daysUnits = 1;
            charge.emg = AnswerNo;
            charge.familyPlan = AnswerNo;
            // The zero stands for claims that are not yet paid and is replaced below for the
            // others.
            charge.amountPaid = money(0);
            charge.adjustment = money(0);
            // Payments are stored as negative amounts; the insurer pays 80 %
            // of a charge paid in part and the office writes off nothing.
            if (state == Paid || state == PaidInPart) {
                // The partial payment stays in whole cents: 14500 * 8 / 10 is 11600.
                const int paid = state == Paid ? cents : cents * 8 / 10;
                // Subtracted from zero to make it negative, so 11600 is stored as -116.00.
                charge.amountPaid = money(0) - money(paid);
                // One to four days after sending, which was four days ago, so no payment lies
                // after the base day.
                charge.datePaid = sentOn.addDays(random.between(1, 4));
            }
            if (!m_queries.insertRowForInsuranceClaimCharge(charge, &error))
                return failed(QStringLiteral("claim charge: %1").arg(error.description()));
        }
        if (state != New) {
            // Creates the batch on first use. A failure has already been recorded, so it is not
            // reported again.
            const std::optional<qint32> batchID = batchFor(state);
            if (!batchID)
                return false;
            CorvanBatchInsuranceClaim link;
            link.batchID = batchID;
            link.insuranceClaimID = storedClaim->rowID;
            if (!m_queries.insertRowForBatchInsuranceClaim(link, &error))
                return failed(QStringLiteral("batch claim: %1").arg(error.description()));
        }
    }
    return true;
}

// Books one visit on the patient's account: the service, now and then an extra item, and usually a
// payment of the whole sum. The visit is also remembered in m_visits, from which addClaims builds
// its claims.
bool SamplePractice::addLedger(qint32 patientID, const QDate &date, int minutes, const Template &kind,
                               const Staff &doctor)
{
    QDError error;
    SampleRandom &random = *m_random;
    const Product &product = m_products[kind.productIndex];
    CorvanPatientTransaction charge;
    charge.patientID = patientID;
    charge.doctorID = doctor.rowID;
    charge.date = at(date, minutes);
    charge.productID = product.rowID;
    // The entry holds its own copy of the name beside the product's ID.
    charge.productOriginalName = product.name;
    // Fits because every product named in templateSeeds is a service.
    charge.transactionType = FeeService;
    charge.units = 1;
    charge.amount = money(product.cents);
    charge.tax1 = money(0);
    charge.tax2 = money(0);
    const std::optional<CorvanPatientTransaction> storedCharge =
        m_queries.insertRowForPatientTransaction(charge, &error);
    if (!storedCharge)
        return failed(QStringLiteral("charge: %1").arg(error.description()));
    // Recorded once the charge has its row ID, which a claim row needs. The extra item below is
    // not recorded, so it does not appear on a claim.
    m_visits.append(Visit {patientID, *storedCharge->rowID, date, kind.productIndex, doctor.rowID});
    int total = product.cents;
    if (random.percent(10)) {
        // Relies on the toothbrush being the last product.
        const Product &brush = m_products.last();
        // Copied from the record that was passed in, not from the stored one, so no row ID comes
        // along; patient, doctor, time, units and zero taxes are kept.
        CorvanPatientTransaction item = charge;
        item.productID = brush.rowID;
        item.productOriginalName = brush.name;
        item.transactionType = FeeItem;
        item.amount = money(brush.cents);
        if (!m_queries.insertRowForPatientTransaction(item, &error))
            return failed(QStringLiteral("charge: %1").arg(error.description()));
        total += brush.cents;
    }
    // Most visits are paid on the day; the rest stay on the ledger.
    if (random.percent(80)) {
        // The draw further down uses the number of entries, 4, as its bound, so a change to this
        // list needs a change there.
        static constexpr int paymentTypes[] = {PaymentCreditCard, PaymentDebitCard, PaymentCash,
                                               PaymentInsurance};
        CorvanPatientTransaction payment;
        payment.patientID = patientID;
        payment.doctorID = doctor.rowID;
        // The payment is timed at the end of the visit, the charge at its start.
        payment.date = at(date, minutes + kind.duration);
        payment.transactionType = paymentTypes[random.below(4)];
        payment.units = 1;
        // Covers the extra item too: an examination with a toothbrush is 6500 + 600, so -71.00,
        // and the visit is settled. The product prices are whole dollars, which keeps the digits
        // after the point at 00 for a negative amount.
        payment.amount = money(-total);
        payment.tax1 = money(0);
        payment.tax2 = money(0);
        if (!m_queries.insertRowForPatientTransaction(payment, &error))
            return failed(QStringLiteral("payment: %1").arg(error.description()));
    }
    return true;
}

// Writes treatment plans, one for every twelve patients and at least one in all. Patients are
// drawn with repetition, so one may have several.
bool SamplePractice::addQuotes()
{
    QDError error;
    SampleRandom &random = *m_random;
    const int count = qMax(1, m_options.patients / 12);
    for (int i = 0; i < count; ++i) {
        CorvanQuote quote;
        quote.patientID = m_patientIDs[random.below(int(m_patientIDs.size()))];
        // One of the two doctors, not the staff at large.
        quote.staffID = m_staff[random.below(2)].rowID;
        // The server dates a quote the day it is stored, which is the day
        // the sample is made: each expires some weeks later.
        quote.expires = m_options.today.addDays(random.between(14, 90));
        quote.comment = QStringLiteral("Treatment plan");
        const std::optional<CorvanQuote> stored = m_queries.insertRowForQuote(quote, &error);
        if (!stored)
            return failed(QStringLiteral("quote: %1").arg(error.description()));
        const int charges = random.between(1, 3);
        // The same product can be drawn for more than one charge of a plan.
        for (int c = 0; c < charges; ++c) {
            // Fillings and crowns are what a plan is made of.
            const Product &product = m_products[random.percent(60) ? 3 : 4];
            CorvanQuoteCharge charge;
            charge.quoteID = stored->rowID;
            charge.productID = product.rowID;
            charge.transactionType = FeeService;
            // The count is kept apart from the unit price, which is not multiplied by it.
            charge.units = random.between(1, 2);
            charge.unitCharge = money(product.cents);
            charge.unitRebate = money(0);
            charge.tax1Rate = money(0);
            charge.tax2Rate = money(0);
            charge.toCollect = 1;
            if (!m_queries.insertRowForQuoteCharge(charge, &error))
                return failed(QStringLiteral("quote charge: %1").arg(error.description()));
        }
    }
    return true;
}

// Writes the notes of all patients first and then the letters and photographs, which go to the
// first patients of the list.
bool SamplePractice::addChartHistory()
{
    SampleRandom &random = *m_random;
    // No more documents than patients, since a patient gets at most one letter and one photograph.
    const int documents = qMin(m_options.documents, int(m_patientIDs.size()));
    for (int i = 0; i < m_patientIDs.size(); ++i) {
        // A chart that holds a letter and a photograph also holds notes of
        // the visits they came from.
        const int notes = i < documents ? 1 + random.below(2) : random.below(3);
        // Patients with documents get 1 or 2 notes, the others 0 to 2.
        for (int n = 0; n < notes; ++n) {
            const QDate date = m_options.today.addDays(-random.between(1, 700));
            // One draw after the other: the order of arguments is not fixed.
            const QString text = QString::fromLatin1(noteTexts[random.below(int(std::size(noteTexts)))]);
            // The bound is one less than the number of staff, which leaves out the last entry, the
            // front desk.
            const Staff &author = m_staff[random.below(int(m_staff.size()) - 1)];
            // If the media item fails, addHistoryEvent receives an empty ID and returns false, so
            // the two calls need a single check.
            if (!addHistoryEvent(m_patientIDs[i], addMetablob(date, 10 * 60, nullptr, text), author))
                return false;
        }
    }
    for (int i = 0; i < documents; ++i) {
        const QDate date = m_options.today.addDays(-random.between(1, 200));
        // Letter and photograph share a date, as parts of one visit. The doctors alternate: even
        // indices take the first, odd ones the second.
        if (!addLetter(m_patientIDs[i], m_patientNames[i], date, m_staff[i % 2])
            || !addPhotograph(m_patientIDs[i], date))
            return false;
    }
    return true;
}

// A media item: the document's file and thumbnail uploaded first (when
// there is a document), then the row that points at them.
std::optional<qint32> SamplePractice::addMetablob(const QDate &date, int minutes,
                                                  const SampleDocument *document,
                                                  const QString &transcription)
{
    CorvanMetablob item;
    item.eventDate = at(date, minutes);
    // The pointer is null for a plain note, which then has a transcription and no blobs.
    if (document) {
        item.fileDataBlobID = uploadBlob(document->data, document->fileName, date);
        // The thumbnail is uploaded after the file has succeeded. When the file fails, the
        // thumbnail ID stays unset as well, so the one test below catches both failures.
        if (item.fileDataBlobID)
            item.fileThumbnailBlobID = uploadBlob(document->thumbnail, QStringLiteral("thumbnail.png"), date);
        if (!item.fileThumbnailBlobID)
            return std::nullopt;
    }
    // The language belongs to the transcription, so a photograph without text gets neither.
    if (!transcription.isEmpty()) {
        item.transcription = transcription;
        item.languageCode = QStringLiteral("en");
    }
    QDError error;
    const std::optional<CorvanMetablob> stored = m_queries.insertRowForMetablob(item, &error);
    // The error is recorded here, because the empty result carries no reason.
    if (!stored) {
        failed(QStringLiteral("media item: %1").arg(error.description()));
        return std::nullopt;
    }
    return stored->rowID;
}

// Puts a media item into the patient's chart at the main office. It takes the ID as an optional so
// that the result of addMetablob can be passed straight in.
bool SamplePractice::addHistoryEvent(qint32 patientID, const std::optional<qint32> &metablobID,
                                     const Staff &author)
{
    // addMetablob has recorded the error that led to the empty ID.
    if (!metablobID)
        return false;
    QDError error;
    CorvanPatientEvent event;
    event.patientID = patientID;
    event.noteMetablobID = metablobID;
    event.staffID = author.rowID;
    event.locationID = m_locationIDs.first();
    event.index = 0;
    if (!m_queries.insertRowForPatientEvent(event, &error))
        return failed(QStringLiteral("history event: %1").arg(error.description()));
    return true;
}

// Stores the bytes through the blob manager and returns the ID that rows refer to. Both time
// arguments get 9:00 on the given date, so a file is dated like the record it belongs to. A
// failure is recorded here with the file name.
std::optional<qint32> SamplePractice::uploadBlob(const QByteArray &data, const QString &fileName,
                                                 const QDate &date)
{
    QDError error;
    const QDateTime when(date, QTime(9, 0));
    const std::optional<qint32> blobID =
        m_blobs.createBlobWithData(data, fileName, when, when, m_blobSession, &error);
    if (!blobID)
        failed(QStringLiteral("blob %1: %2").arg(fileName, error.description()));
    return blobID;
}

// Fills in the letter, has it drawn as a PDF and files it as a chart event under the doctor who
// signs it.
bool SamplePractice::addLetter(qint32 patientID, const SampleName &name, const QDate &date,
                               const Staff &doctor)
{
    SampleLetter letter;
    letter.practiceName = QString::fromUtf8(PracticeName);
    letter.patientName = name.first + QLatin1Char(' ') + name.last;
    letter.doctorName = doctor.fullName;
    letter.date = date;
    letter.title = QStringLiteral("Treatment summary");
    // The same paragraphs go into the PDF and, joined by line breaks, into the transcription, so
    // the text of the chart entry matches the page.
    letter.paragraphs = {
        QStringLiteral("The patient was seen today for a periodic examination. Teeth and gums were "
                       "examined and bitewing radiographs were taken."),
        QStringLiteral("Findings: early decay on one surface of a lower molar; gums healthy apart from "
                       "light inflammation around the lower front teeth."),
        QStringLiteral("Plan: a composite filling at the next visit, and a cleaning in six months."),
    };
    // Has to be a local that lives through the return statement, as addMetablob receives a pointer
    // to it.
    const SampleDocument document = SampleLetterPdf(letter);
    return addHistoryEvent(
        patientID, addMetablob(date, 11 * 60, &document, letter.paragraphs.join(QLatin1Char('\n'))), doctor);
}

// Draws a picture with the shared generator, so each call moves the sequence on. The photograph is
// attached as patient media, not as a chart event, and has no transcription.
bool SamplePractice::addPhotograph(qint32 patientID, const QDate &date)
{
    const SampleDocument document =
        SamplePhotograph(*m_random, QStringLiteral("Bitewing, %1").arg(date.toString(Qt::ISODate)),
                         QStringLiteral("bitewing-%1.jpg").arg(date.toString(Qt::ISODate)));
    const std::optional<qint32> metablobID = addMetablob(date, 11 * 60, &document, QString());
    if (!metablobID)
        return false;
    QDError error;
    CorvanPatientMedia media;
    media.patientID = patientID;
    media.metablobID = metablobID;
    if (!m_queries.insertRowForPatientMedia(media, &error))
        return failed(QStringLiteral("patient media: %1").arg(error.description()));
    return true;
}

// Stores the phrases in table order, creating a group when its first phrase comes up.
bool SamplePractice::addShortcuts()
{
    // The phrases the office types every day: chart notes, front-desk
    // notes, and one of no group.
    struct ShortcutSeed
    {
        // Null for a phrase that belongs to no group.
        const char *group;
        const char *label;
        const char *text;
    };
    static constexpr ShortcutSeed seeds[] = {
        {"Chart notes", "Anaesthesia",
         "Local anaesthesia: one carpule of articaine 4% with epinephrine 1:100,000, infiltration. "
         "No adverse reaction."},
        {"Chart notes", "Hygiene",
         "Scaling and polishing done. Oral hygiene instructions reviewed; interdental brushes recommended."},
        {"Chart notes", "No change", "Medical history reviewed with the patient: no change."},
        {"Chart notes", "Post-op",
         "Post-operative instructions given: no hot drinks for two hours, soft food for the rest of the "
         "day, call the office if the bleeding does not stop."},
        {"Front desk", "Confirmed", "Appointment confirmed by phone."},
        {"Front desk", "Message left", "Left a message asking the patient to call the office back."},
        {nullptr, "Recall", "Recall in six months for an examination and a cleaning."},
    };
    QDError error;
    // Maps a group's label to its row ID. Four phrases share the group for chart notes, which is
    // stored once because the map is checked before the insert.
    QHash<QString, qint32> groups;
    for (const ShortcutSeed &seed : seeds) {
        CorvanShortcut shortcut;
        if (seed.group) {
            const QString label = QString::fromLatin1(seed.group);
            if (!groups.contains(label)) {
                CorvanShortcutGroup group;
                group.label = label;
                const std::optional<CorvanShortcutGroup> stored =
                    m_queries.insertRowForShortcutGroup(group, &error);
                if (!stored)
                    return failed(QStringLiteral("shortcut group: %1").arg(error.description()));
                groups.insert(label, *stored->rowID);
            }
            shortcut.groupID = groups.value(label);
        }
        shortcut.label = QString::fromLatin1(seed.label);
        shortcut.textTemplate = QString::fromLatin1(seed.text);
        if (!m_queries.insertRowForShortcut(shortcut, &error))
            return failed(QStringLiteral("shortcut: %1").arg(error.description()));
    }
    return true;
}

// Files six documents in folders that must already exist, then uploads the catalogue and enters it
// in the practice record. Each document becomes a blob, a media item that points at the blob, and
// a file node that points at the item, stored in that order because each needs the ID of the one
// before.
bool SamplePractice::addTemplates()
{
    // The office's own templates, each in the folder of its kind, and the
    // catalogue that lets this version merge them.
    const QString practice = QString::fromUtf8(PracticeName);
    // The documents are generated while this array is built, before any query of this step runs.
    const struct
    {
        // The label by which the folder is looked up, not a path.
        const char *folder;
        SampleTemplate file;
    } files[] = {
        {"$Person_Templates$", SamplePatientLetterRtf(practice)},
        {"$Transaction_Templates$", SampleReceiptRtf(practice)},
        {"$Invoice_Templates$", SampleStatementDocx(practice)},
        {"$Quote_Templates$", SampleTreatmentPlanDocx(practice)},
        {"$Appointment_Day_Sheet_Templates$", SampleDaySheetDocx(practice)},
        {"$Price_List_Templates$", SamplePriceListDocx(practice)},
    };
    QDError error;
    // Thirty days before the base day, used for the files, their media items and the catalogue
    // alike.
    const QDate made = m_options.today.addDays(-30);
    for (const auto &entry : files) {
        // Stops before an empty file is uploaded, and names the template concerned.
        if (entry.file.data.isEmpty())
            return failed(QStringLiteral("the template %1 was not written").arg(entry.file.fileName));
        const std::optional<QDTypedQuery<CorvanOfficeFileNodeResult>::Rows> folders =
            m_queries.typedOfficeFileSystemDirectoryNodeWithLabel(QString::fromLatin1(entry.folder))
                .execute(&error);
        // Stays empty when the query failed, found nothing, or gave a row without a node; the
        // three end in the same message.
        const std::optional<CorvanOfficeFileNode> folder =
            folders && !folders->isEmpty() ? folders->first()->officeFileNode() : std::nullopt;
        if (!folder)
            return failed(QStringLiteral("the folder %1 was not found").arg(QLatin1String(entry.folder)));
        CorvanMetablob item;
        item.eventDate = at(made, 9 * 60);
        item.languageCode = QStringLiteral("en");
        item.fileDataBlobID = uploadBlob(entry.file.data, entry.file.fileName, made);
        // uploadBlob has already recorded the error.
        if (!item.fileDataBlobID)
            return false;
        const std::optional<CorvanMetablob> storedItem = m_queries.insertRowForMetablob(item, &error);
        if (!storedItem)
            return failed(QStringLiteral("template media item: %1").arg(error.description()));
        CorvanOfficeFileNode node;
        node.nodeType = FileNodeType;
        // The folder becomes the parent. No name is set on the node; the file name was given to
        // the blob.
        node.parentNodeID = folder->rowID;
        node.metablobID = storedItem->rowID;
        node.systemFlag = false;
        if (!m_queries.insertRowForOfficeFileNode(node, &error))
            return failed(QStringLiteral("template file: %1").arg(error.description()));
    }

    // Built for the application version given in the options and uploaded once, after all the
    // files.
    const std::optional<qint32> catalogueID = uploadBlob(
        SampleTemplateCatalogue(m_options.applicationVersion), QStringLiteral("templates.plist"), made);
    if (!catalogueID)
        return false;
    // The practice record has to exist already, and the first row found is taken as that record.
    const std::optional<QDTypedQuery<CorvanPracticeDataResult>::Rows> practices =
        m_queries.typedAllPracticeDataRows().execute(&error);
    const std::optional<CorvanPracticeData> before =
        practices && !practices->isEmpty() ? practices->first()->practiceData() : std::nullopt;
    if (!before)
        return failed(QStringLiteral("the practice record was not found"));
    // Copied so that the update gets the old state next to the new one, with the catalogue's ID as
    // the one field assigned.
    CorvanPracticeData after = *before;
    after.templatesPlistBlobID = catalogueID;
    if (!m_queries.updateExistingPracticeData(*before, after, &error))
        return failed(QStringLiteral("template catalogue: %1").arg(error.description()));
    return true;
}
