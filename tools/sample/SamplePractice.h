#pragma once

#include "records/CorvanPerson.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

class BlobManager;
class CorvanQueries;
class QDSession;
class SampleRandom;
struct SampleDocument;
struct SampleName;

struct SamplePracticeOptions
{
    int patients = 300;
    // Past visits (their ledgers) on the working days of this many days
    // before `today`; the appointments are those of `today` alone.
    int days = 30;
    // Patients whose chart gets a generated letter (PDF) and a photograph.
    int documents = 12;
    std::uint64_t seed = 1;
    QDate today;
    // The program version the template catalogue is current for.
    QString applicationVersion;
    // The staff member the sample-data mode logs in as.
    QString sampleUserName;
    QString samplePassword;
};

// Fills an empty practice database with a plausible practice: staff and
// locations, schedule columns with the weekday hours, appointment templates,
// products, price lists and a package, insurance companies, patients with
// phones, addresses and e-mail addresses, insurance policies for a good share
// of them, one day of appointments per chair on `today` (the sample-data mode
// moves every appointment to the day it runs), the ledgers of the visits
// that took place on it and on the days before, insurance claims of some of
// those visits (in batches sent and not yet sent, paid and unpaid, and new),
// recalls, reminders, quotes, chart history (typed notes, letters as PDF
// pages, photographs), text shortcuts, and the office's own printout
// templates. The same seed and day give the same practice.
//
// Everything goes through the data layer's row access and named queries;
// the rows are written in one transaction of the main session, the blobs
// (which commit on their own session) before the rows that point at them.
class SamplePractice
{
public:
    SamplePractice(CorvanQueries &queries, BlobManager &blobs, QDSession *blobSession,
                   const SamplePracticeOptions &options);
    ~SamplePractice();

    // False, with the reason, at the first failure; nothing of the rows is
    // then stored.
    bool fill(QString *error);

private:
    struct Staff
    {
        qint32 rowID = 0;
        QString label;
        QString fullName;
        bool isDoctor = false;
    };
    struct Template
    {
        qint32 rowID = 0;
        QString reason;
        int duration = 0;
        int productIndex = 0;
    };
    struct Product
    {
        qint32 rowID = 0;
        QString name;
        int cents = 0;
    };
    struct Column
    {
        qint32 rowID = 0;
        int staffIndex = 0;
    };
    // The service charge of a visit on a ledger, which a claim may bill.
    struct Visit
    {
        qint32 patientID = 0;
        qint32 transactionID = 0;
        QDate date;
        int productIndex = 0;
        qint32 doctorID = 0;
    };
    // A patient's primary policy, of which the patient is the holder or a
    // dependant.
    struct Coverage
    {
        qint32 policyID = 0;
        qint32 guarantorID = 0;
        int companyIndex = 0;
        int relation = 0;
    };

    bool addLocations();
    bool addStaff();
    bool addSchedule();
    bool addProducts();
    bool addDiagnoses();
    bool addPatients();
    bool addAppointments();
    bool addPastVisits();
    bool addRecalls();
    bool addReminders();
    bool addPriceLists();
    bool addInsuranceCompanies();
    bool addInsurancePolicies();
    bool addClaims();
    bool addReferrersAndSuppliers();
    bool addShortcuts();
    bool addTemplates();
    bool addLedger(qint32 patientID, const QDate &date, int minutes, const Template &kind,
                   const Staff &doctor);
    bool addQuotes();
    bool addChartHistory();
    std::optional<qint32> addMetablob(const QDate &date, int minutes, const SampleDocument *document,
                                      const QString &transcription);
    bool addHistoryEvent(qint32 patientID, const std::optional<qint32> &metablobID, const Staff &author);
    bool addLetter(qint32 patientID, const SampleName &name, const QDate &date, const Staff &doctor);
    bool addPhotograph(qint32 patientID, const QDate &date);
    std::optional<qint32> uploadBlob(const QByteArray &data, const QString &fileName, const QDate &date);
    bool failed(const QString &what);

    CorvanQueries &m_queries;
    BlobManager &m_blobs;
    QDSession *m_blobSession;
    SamplePracticeOptions m_options;
    SampleRandom *m_random;
    QString m_error;

    QList<qint32> m_locationIDs;
    QList<qint32> m_referrerIDs;
    QList<Staff> m_staff;
    QList<Column> m_columns;
    QList<Template> m_templates;
    QList<Product> m_products;
    QList<qint32> m_patientIDs;
    QList<SampleName> m_patientNames;
    QList<CorvanPerson> m_patientRows;
    QList<qint32> m_companyIDs;
    QList<Visit> m_visits;
    QHash<qint32, Coverage> m_coverage;
};
