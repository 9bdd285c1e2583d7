#pragma once

#include "documents/MergeTokens.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

class CorvanAddress;
class CorvanAppointment;
class CorvanAppointmentTimestampResult;
class CorvanContact;
class CorvanDiagnosis;
class CorvanEmail;
class CorvanInsuranceClaim;
class CorvanInsuranceClaimCharge;
class CorvanInsuranceCompany;
class CorvanInsurancePolicy;
class CorvanLocation;
class CorvanMessaging;
class CorvanPatientTransaction;
class CorvanPerson;
class CorvanPhone;
class CorvanPriceList;
class CorvanPriceListItem;
class CorvanProduct;
class CorvanQueries;
class CorvanQuote;
class CorvanQuoteCharge;
class CorvanReferrer;
class CorvanStaff;
class CorvanSummarizedAppointmentRowResult;
class CorvanSupplier;
class CorvanWebsite;
class Decimal;
class QDateTime;
class Timestamp;
struct MergeEnvironment;

// Builds one token dictionary: a flat map from key to display text that the
// merges put into templates. A key is the pushed key segments and the
// value's own key joined by "_"; every value is text, an absent value the
// empty text (so a known token is always replaced). The key vocabulary and
// the value forms are the contract with the office's stored templates.
//
// Texts, code-table names and date styles follow the language code (empty
// for the catalogue's default language and the workstation's locale); money
// and quantities follow the workstation's locale. A generator is used by one
// thread; the families that read the database fetch through `queries` at
// once on that thread.
class KRTokenGenerator
{
public:
    KRTokenGenerator(const MergeEnvironment &environment, CorvanQueries *queries);

    const MergeTokens::TokenDictionary &tokenDictionary() const { return m_tokenDictionary; }
    const QStringList &keyStack() const { return m_keyStack; }
    // Pointer numbers 1 to 12 as the letters "A" to "L".
    const QMap<int, QString> &diagnosisPointerLetters() const { return m_diagnosisPointerLetters; }

    void pushKey(const QString &key);
    // Removes the top segment only when it is the one given; a mismatch is
    // logged and changes nothing.
    void popKey(const QString &key);

    void setString(const std::optional<QString> &value, const QString &key);
    void addTokensForString(const std::optional<QString> &value, const QString &key);
    void addTokensForCheckboxValue(bool flag, const QString &key);

    // The six number forms: key, _yesNo, _trueFalse, _unit, _money and
    // _money_negated; the money pair only for a decimal.
    void addTokensForNumber(const std::optional<Decimal> &value, const QString &key,
                            const QString &languageCode);
    void addTokensForNumber(const std::optional<qint32> &value, const QString &key,
                            const QString &languageCode);
    void addTokensForNumber(const std::optional<bool> &value, const QString &key,
                            const QString &languageCode);

    // The eleven date forms; a calendar date stands for 12:00 of its day.
    void addTokensForDate(const std::optional<QDate> &date, const QString &key, const QString &languageCode);
    void addTokensForDate(const std::optional<Timestamp> &date, const QString &key,
                          const QString &languageCode);

    // The code table's name of the tag ("" for a tag without an entry or
    // one named by its own number).
    void addTokensForKey(const QString &categoryKey, qint64 tag, const QString &key,
                         const QString &languageCode);
    void addTokensForDateNow(const QString &languageCode);
    void addTokensForTax1Defaults();
    void addTokensForTax2Defaults();

    // Record families: each pushes the prefix, writes its keys and pops it.
    void addTokensForStaff(const CorvanStaff &staff, const QString &prefix, const QString &languageCode);
    void addTokensForPerson(const CorvanPerson &person, const QString &prefix, const QString &languageCode);
    void addTokensForInsuranceCompany(const CorvanInsuranceCompany &company, const QString &prefix,
                                      const QString &languageCode);
    void addTokensForReferrer(const CorvanReferrer &referrer, const QString &prefix,
                              const QString &languageCode);
    void addTokensForSupplier(const CorvanSupplier &supplier, const QString &prefix,
                              const QString &languageCode);
    void addTokensForLocation(const CorvanLocation &location, const QString &prefix,
                              const QString &languageCode);
    void addTokensForContact(const CorvanContact &contact, const QString &prefix,
                             const QString &languageCode);
    // With contact information: the preferred address, e-mail, messaging
    // account, phone and website, each fetched; false when a fetch failed
    // (the details after it are left out).
    bool addTokensForContact(const CorvanContact &contact, const QString &prefix, bool includeContactInfo,
                             const QString &languageCode);
    void addTokensForAddress(const CorvanAddress *address, const QString &prefix,
                             const QString &languageCode);
    void addTokensForEmail(const CorvanEmail *email, const QString &prefix, const QString &languageCode);
    void addTokensForMessaging(const CorvanMessaging *messaging, const QString &prefix,
                               const QString &languageCode);
    void addTokensForPhone(const CorvanPhone *phone, const QString &prefix, const QString &languageCode);
    void addTokensForWebsite(const CorvanWebsite *website, const QString &prefix,
                             const QString &languageCode);
    void addTokensForPatientTransaction(const CorvanPatientTransaction &transaction, const QString &prefix,
                                        const QString &languageCode);
    void addTokensForProduct(const CorvanProduct &product, const QString &prefix,
                             const QString &languageCode);
    void addTokensForDiagnosis(const CorvanDiagnosis &diagnosis, const QString &prefix,
                               const QString &languageCode);
    bool addTokensForQuote(const CorvanQuote &quote, const QString &prefix, const QString &languageCode);
    void addTokensForQuoteCharge(const CorvanQuoteCharge &charge, const QString &prefix,
                                 const QString &languageCode);
    void addTokensForAppointment(const CorvanAppointment &appointment, const QString &prefix,
                                 const QString &languageCode);
    // A missing row writes the families of an empty appointment.
    void addTokensForAppointmentTimestampResult(const CorvanAppointmentTimestampResult *result,
                                                const QString &prefix, const QString &languageCode);
    void addTokensForSummarizedAppointmentRowResult(const CorvanSummarizedAppointmentRowResult &result,
                                                    const QString &prefix, const QString &languageCode);
    void addTokensForInsurancePolicy(const CorvanInsurancePolicy &policy, const QString &prefix,
                                     const QString &languageCode);
    void addTokensForInsuranceClaim(const CorvanInsuranceClaim &claim, const QString &prefix,
                                    const QString &languageCode);
    void addTokensForInsuranceClaimCharge(const CorvanInsuranceClaimCharge &charge, const QString &prefix,
                                          const QString &languageCode);
    void addTokensForPriceList(const CorvanPriceList &priceList, const QString &prefix,
                               const QString &languageCode);
    void addTokensForPriceListItem(const CorvanPriceListItem &item, const QString &prefix,
                                   const QString &languageCode);
    // The claim family and the boxes of the claim form; false when a fetch
    // failed part-way.
    bool addTokensForCMS1500InsuranceClaim(const CorvanInsuranceClaim &claim, const QString &prefix,
                                           bool icd10Format, const QString &languageCode);

    // The age of someone born on the date: whole years from three years up,
    // below that months, below a month days; empty for a date in the future
    // or less than a day ago.
    static QString ageStringForDateOfBirth(const QDate &dateOfBirth, const QDate &today,
                                           const MergeEnvironment &environment, const QString &languageCode);

private:
    QString composedKey(const QString &key) const;
    void addAuditTokens(const std::optional<qint32> &rowID, const std::optional<QString> &createdBy,
                        const std::optional<Timestamp> &dateCreated,
                        const std::optional<Timestamp> &dateModified,
                        const std::optional<QString> &modifiedBy, const QString &languageCode);
    // The keys every kind of contact has: names, note, birth date, flag,
    // gender and type.
    void addContactTokens(const CorvanContact &contact, const QString &languageCode);
    void addNumberForms(const QString &key, bool present, bool truth, const QString &plain,
                        const std::optional<Decimal> &decimal, const QString &languageCode);
    void addDateForms(const QDateTime &date, const QString &key, const QString &languageCode);

    const MergeEnvironment &m_environment;
    CorvanQueries *m_queries;
    MergeTokens::TokenDictionary m_tokenDictionary;
    QStringList m_keyStack;
    QMap<int, QString> m_diagnosisPointerLetters;
};
