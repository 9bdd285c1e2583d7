#pragma once

#include "uistrings/AttributedString.h"

#include "support/DateFormatter.h"
#include "support/Decimal.h"

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QList>
#include <QString>

#include <mutex>
#include <optional>

class CorvanAddress;
class CorvanAppointment;
class CorvanAppointmentEmail;
class CorvanContact;
class CorvanDiagnosis;
class CorvanDictation;
class CorvanEmail;
class CorvanMessaging;
class CorvanPermission;
class CorvanPhone;
class CorvanPriceListItem;
class CorvanProduct;
class CorvanQueryAdditions;
class CorvanStaff;
class CorvanWebsite;
class QLocale;

// The display strings of records and values that screens, printouts and
// exports share, so that a name, a date, an age, an amount or a phone number
// reads the same everywhere.
//
// Every text part is normalised first: trimmed of spaces and tabs at both
// ends (line breaks stay), and absent when nothing is left. Absent parts are
// skipped together with their separator; joining no parts gives the empty
// string. An empty optional stands for no string. Labels with a
// `languageCode` argument come from the text catalogue in that language
// (empty: the default language); those said to be "in the current language"
// follow the interface's language. Everything here may run on any thread:
// printouts build their texts on worker threads.
//
// Where a string names a staff member, the caller passes the staff list it
// holds (the application's shared list, or the snapshot a printout was
// given): a worker thread never reads a list the main thread updates.
class KRDataToString
{
public:
    // ---- Contact names and ages -------------------------------------------
    //
    // The name forms below join the normalised parts in a fixed order. A
    // maiden or married name goes in brackets after a last name and stands
    // bare without one.

    static QString firstNameLastNameStringForCorvanContact(const CorvanContact &contact); // Ann Lee
    static QString
    firstNameLastNameMaidenNameStringForCorvanContact(const CorvanContact &contact); // Ann Lee (Roy)
    static QString
    firstNameLastNameMarriedNameStringForCorvanContact(const CorvanContact &contact); // Ann Lee (Kim)
    static QString lastNameFirstNameStringForCorvanContact(const CorvanContact &contact); // Lee, Ann
    static QString
    lastNameMaidenNameFirstNameStringForCorvanContact(const CorvanContact &contact); // Lee (Roy), Ann
    static QString
    lastNameMarriedNameFirstNameStringForCorvanContact(const CorvanContact &contact); // Lee (Kim), Ann
    // The name and, two blanks apart, the company in brackets; the company
    // alone without a name: "Ann Lee  (Acme)", "Acme".
    static QString firstNameLastNameCompanyNameStringForCorvanContact(const CorvanContact &contact);
    static QString lastNameFirstNameCompanyNameStringForCorvanContact(const CorvanContact &contact);
    // Title, first, middle and last name, the married name and the suffix:
    // "Dr. Ann B. Lee (Kim) Jr."; empty when the contact has no name part.
    static QString fullNameStringForCorvanContact(const CorvanContact &contact);
    // "Lee (Kim) Jr., Dr. Ann B."
    static QString lastNameFullNameStringForCorvanContact(const CorvanContact &contact);
    // "A. L."; the company's first character without a dot when there is no
    // name; the catalogue's nameNotSet (current language) when neither.
    static QString
    initializedFirstNameLastNameOrCompanyNameStringForCorvanContact(const CorvanContact &contact);
    // "Patient (A. L.)": the contact kind's label in that language and the
    // initials.
    static QString
    prefixedInitializedFirstNameLastNameStringOrCompanyNameForCorvanContact(const CorvanContact &contact,
                                                                            const QString &languageCode);
    // The name form, or when it is empty the company name exactly as stored
    // (surrounding blanks included; empty when there is none).
    static QString firstNameLastNameStringOrCompanyNameForCorvanContact(const CorvanContact &contact);
    static QString
    firstNameLastNameMaidenNameStringOrCompanyNameForCorvanContact(const CorvanContact &contact);
    static QString lastNameFirstNameStringOrCompanyNameForCorvanContact(const CorvanContact &contact);
    static QString fullNameStringOrCompanyNameForCorvanContact(const CorvanContact &contact);
    // The company name; the full name when there is none.
    static QString companyNameOrFullNameStringForCorvanContact(const CorvanContact &contact);

    // The large and small names of a contact's header: an individual (type 0)
    // shows the full name large and the company small, a company (type 1) the
    // reverse; none for any other type or none. The office's own chart shows
    // the catalogue's superuser labels (current language).
    static std::optional<QString> bigNameStringForCorvanContact(const CorvanContact &contact,
                                                                bool showLastNameFirst);
    static std::optional<QString> smallNameStringForCorvanContact(const CorvanContact &contact,
                                                                  bool showLastNameFirst);
    // What an exported file's name begins with; none lets the caller use its
    // own default name.
    static std::optional<QString> fileNamePrefixStringForCorvanContact(const CorvanContact &contact);
    static std::optional<QString> vCardFileNamePrefixStringForCorvanContact(const CorvanContact &contact);

    // An age: whole years from 3 years on ("45 years"), months below that
    // ("35 months", "1 month"), days below a month ("20 days", "1 day"); none
    // under one day and for a date of birth after `now`. A calendar date of
    // birth stands for 12:00 of its day. The anniversary of 29 February falls
    // on 1 March in a common year, as the birthday list counts it.
    static std::optional<QString>
    ageStringForDateOfBirth(const QDateTime &dateOfBirth, const QString &languageCode,
                            const QDateTime &now = QDateTime::currentDateTime());
    // "Age: 45 years".
    static std::optional<QString>
    prefixedAgeStringForDateOfBirth(const QDateTime &dateOfBirth, const QString &languageCode,
                                    const QDateTime &now = QDateTime::currentDateTime());
    static std::optional<QString>
    ageStringForCorvanContact(const CorvanContact &contact, const QString &languageCode,
                              const QDateTime &now = QDateTime::currentDateTime());
    static std::optional<QString>
    prefixedAgeStringForCorvanContact(const CorvanContact &contact, const QString &languageCode,
                                      const QDateTime &now = QDateTime::currentDateTime());
    // "DOB: " and the medium-style date of birth.
    static std::optional<QString> dateOfBirthStringForCorvanContact(const CorvanContact &contact,
                                                                    const QString &languageCode);

    // The vocabulary name of the record's contact kind; the catalogue's
    // unknown text for no record.
    static QString contactTypeStringForCorvanContact(const CorvanContact *contact,
                                                     const QString &languageCode);
    // The label of a kind tag (0 unknown, 1 person "Patient" … 5 referrer);
    // none, with a developer alert in the log, for any other tag.
    static std::optional<QString> labelForContactType(quint32 type, const QString &languageCode);

    // ---- Values -----------------------------------------------------------

    // The one instance, which carries the money text attributes.
    static KRDataToString &sharedInstance();

    // Right-aligned, cut at the tail; the red ones in the system's red, the
    // black ones without a colour (the view's own text colour).
    TextAttributes blackMoneyTextAttributes() const;
    void setBlackMoneyTextAttributes(const TextAttributes &attributes);
    TextAttributes redMoneyTextAttributes() const;
    void setRedMoneyTextAttributes(const TextAttributes &attributes);
    // Red below zero, black for zero, positive amounts and none.
    TextAttributes textAttributesForMoneyValue(const std::optional<Decimal> &value) const;
    TextAttributes textAttributesForUnitsValue(const std::optional<Decimal> &value) const;
    // The prefix in the black attributes, then the amount in the workstation
    // locale's currency style (nothing for none) in its own attributes.
    AttributedString moneyStringWithPrefix(const QString &prefix, const std::optional<Decimal> &value) const;
    // The same with a quantity in the plain number style: no fraction
    // digits, halves to even (2.5 shows 2, 3.5 shows 4).
    AttributedString unitsStringWithPrefix(const QString &prefix, const std::optional<Decimal> &value) const;

    // Money and quantities as plain text in a given locale, for documents
    // that follow the workstation's locale whatever their language, through
    // ICU: the amount in the locale's currency style (symbol, grouping,
    // fraction digits; negative amounts with the locale's minus sign, not in
    // parentheses), the quantity in the plain number style (no grouping, no
    // fraction digits); both round halves away from zero, as the money
    // arithmetic does. The prefix comes first; nothing follows it for no value.
    static QString moneyStringWithPrefix(const QString &prefix, const std::optional<Decimal> &value,
                                         const QLocale &locale);
    static QString unitsStringWithPrefix(const QString &prefix, const std::optional<Decimal> &value,
                                         const QLocale &locale);

    // The prefix and the text (none counts as empty) with the alignment and,
    // when given, the colour and the font; none when both are none.
    static std::optional<AttributedString> string(const std::optional<QString> &text,
                                                  const std::optional<QString> &prefix,
                                                  const std::optional<QColor> &textColor,
                                                  Qt::Alignment textAlignment,
                                                  const std::optional<QFont> &font);
    // A copy whose attributes are replaced by the alignment (or the font)
    // alone: colours, fonts and links are dropped.
    static AttributedString setAlignment(Qt::Alignment alignment, const AttributedString &attributedString);
    static AttributedString setFont(const QFont &font, const AttributedString &attributedString);

    // Dates in the styles of the locale of a language code ("en", "fr"), the
    // workstation's locale for an empty code; empty for an invalid date.
    // Calendar dates stand for 12:00 of their day.
    static QString stringForDate(const QDateTime &date, DateFormatter::Style dateStyle,
                                 DateFormatter::Style timeStyle, const QString &languageCode);
    static QString shortStyleDateStringForDate(const QDateTime &date, const QString &languageCode);
    static QString mediumStyleDateStringForDate(const QDateTime &date, const QString &languageCode);
    static QString longStyleDateStringForDate(const QDateTime &date, const QString &languageCode);
    static QString fullStyleDateStringForDate(const QDateTime &date, const QString &languageCode);
    static QString shortStyleTimeStringForDate(const QDateTime &date, const QString &languageCode);
    // "%@ @ %@" of the medium date and the short time.
    static QString mediumStyleDateAndTimeStringForDate(const QDateTime &date, const QString &languageCode);
    // The full month name ("MMMM") and the month with its calendar year
    // ("MMMM yyyy": 30 December 2025 is December 2025, never the week-based
    // year 2026), in the workstation's locale whatever the language.
    static QString monthStringForDate(const QDateTime &date, const QString &languageCode);
    static QString monthAndYearStringForDate(const QDateTime &date, const QString &languageCode);

    // The appointment's start (its day at the start time, by the wall clock)
    // in the full date style and the short time style; empty without a date
    // or a start time.
    static QString timestampStringForAppointment(const CorvanAppointment &appointment,
                                                 const QString &languageCode);

    // "KR42"; for none the empty string or none.
    static std::optional<QString> stringFromCorvanRowID(const std::optional<qint32> &rowID,
                                                        bool emptyStringForNil);
    // The record number, "Created On: <date @ time>" and "By: <staff label>",
    // those present, joined by three blanks; none when none is given.
    static std::optional<QString>
    createdOnCreatedByStringForCreationDate(const QDateTime &date, const std::optional<QString> &createdBy,
                                            const std::optional<qint32> &rowID, const QString &languageCode,
                                            const QList<CorvanStaff> &staff);
    static std::optional<QString> modifiedOnModifiedByStringForModificationDate(
        const QDateTime &date, const std::optional<QString> &modifiedBy, const std::optional<qint32> &rowID,
        const QString &languageCode, const QList<CorvanStaff> &staff);

    // "1hr 30min", "1hr " (hours then a blank), "45min", "0min"; none for
    // none, and for 0 when asked; negative minutes give the empty string.
    static std::optional<QString> stringFromDurationInMinutes(const std::optional<qint64> &minutes,
                                                              bool giveNilForZeroValue,
                                                              const QString &languageCode);
    static std::optional<QString> durationStringForPriceListItem(const CorvanPriceListItem &item,
                                                                 bool giveNilForZeroValue,
                                                                 const QString &languageCode);
    // "01:15", "01:02:05" from an hour on, "01:15:500" with milliseconds,
    // "-00:05" for negative intervals; none for exactly 0 when asked.
    static std::optional<QString> playbackStringFromInterval(double seconds, bool giveNilForZeroValue,
                                                             bool showMilliseconds);
    // "1024 Bytes", "1.0010 KB", "1.0000 MB": above 1 MiB in MB, above 1 KiB
    // in KB, each with four decimals; none for none.
    static std::optional<QString> stringFromFileSizeInBytes(const std::optional<qint64> &bytes);

    // The name in a language (from the catalogue's localized names, which
    // the caller looks up) and the code, joined by a blank; none when both
    // are absent.
    static std::optional<QString> nameAndCodeForCorvanDiagnosis(const CorvanDiagnosis &diagnosis,
                                                                const std::optional<QString> &localizedName);
    static std::optional<QString> nameAndCodeForCorvanProduct(const CorvanProduct &product,
                                                              const std::optional<QString> &localizedName);
    static std::optional<QString> pendingStatusStringForDictation(const CorvanDictation &dictation,
                                                                  const QString &languageCode);
    static std::optional<QString> typeStringForPermission(const CorvanPermission &permission,
                                                          const QString &languageCode);
    // The reserved office-file folder labels ("$Templates$", exact case) in
    // words; any other label as it is.
    static std::optional<QString> localizedLabelForOfficeFileNodeLabel(const std::optional<QString> &label,
                                                                       const QString &languageCode);
    // Created on, by, an empty line, from, to and subject, one per line; none
    // of from, to or subject shows the unknown text.
    static QString infoStringForAppointmentEmail(const CorvanAppointmentEmail &email,
                                                 const QString &languageCode,
                                                 const QList<CorvanStaff> &staff);
    // The language's name in the interface language; the code when there is
    // no name; none for none. The combined form is "code: name".
    static std::optional<QString> languageStringForLanguageCode(const std::optional<QString> &languageCode);
    static std::optional<QString>
    comboLanguageStringForLanguageCode(const std::optional<QString> &languageCode);
    // The country's name in the workstation's locale.
    static std::optional<QString> countryStringForCountryCode(const std::optional<QString> &countryCode);
    static std::optional<QString> comboCountryStringForCountryCode(const std::optional<QString> &countryCode);

    // ---- Contact details and labelled identifiers -------------------------

    // One line: the street with each line break turned into three blanks,
    // then the city, state, postal code and country, joined by five blanks;
    // none when no part is present.
    static std::optional<QString> fullLinearAddressStringForCorvanAddress(const CorvanAddress &address);
    // Street (line breaks kept), "city, state" (always, possibly empty),
    // postal code and country, one per line.
    static QString fullParagraphAddressStringForCorvanAddress(const CorvanAddress &address);
    // "<type>: <one line>".
    static std::optional<QString> prefixedLinearStringForCorvanAddress(const CorvanAddress &address,
                                                                       const QString &languageCode);

    // A detail's type label: its custom type name whatever the type code,
    // else the vocabulary name of its type (none counts as 0); none when the
    // type has no vocabulary entry.
    static std::optional<QString> typeStringForCorvanPhone(const CorvanPhone &phone,
                                                           const QString &languageCode);
    static std::optional<QString> typeStringForCorvanAddress(const CorvanAddress &address,
                                                             const QString &languageCode);
    static std::optional<QString> typeStringForCorvanEmail(const CorvanEmail &email,
                                                           const QString &languageCode);
    static std::optional<QString> typeStringForCorvanMessaging(const CorvanMessaging &messaging,
                                                               const QString &languageCode);
    static std::optional<QString> typeStringForCorvanWebsite(const CorvanWebsite &website,
                                                             const QString &languageCode);

    // The number formatted by the phone-number library for the region of the
    // workstation's locale: international form when typed with a leading
    // "+", national form otherwise; as typed (trimmed) when it cannot be
    // parsed.
    static std::optional<QString> formattedStringForCorvanPhone(const CorvanPhone &phone);
    // The same for a region given by its two-letter code.
    static std::optional<QString> formattedPhoneNumber(const std::optional<QString> &number,
                                                       const QString &region);
    // "<type>: <number>", formatted when `automaticallyFormat` (the
    // preference of automatic phone formatting) is on, as typed otherwise.
    static std::optional<QString> prefixedStringForCorvanPhone(const CorvanPhone &phone,
                                                               const QString &languageCode,
                                                               bool automaticallyFormat);
    // The prefixed phones joined by "  •  "; none when no phone gives one.
    static std::optional<QString> fullLinearStringForCorvanPhones(const QList<const CorvanPhone *> &phones,
                                                                  const QString &languageCode,
                                                                  bool automaticallyFormat);
    static std::optional<QString> prefixedStringForCorvanMessaging(const CorvanMessaging &messaging,
                                                                   const QString &languageCode);

    // An address or a web address as linked text (link colour, underlined;
    // e-mail to "mailto:<address>"), with the font over it when given.
    static std::optional<AttributedString> attributedStringForCorvanEmail(const CorvanEmail &email,
                                                                          const std::optional<QFont> &font);
    static std::optional<AttributedString> attributedStringForCorvanWebsite(const CorvanWebsite &website,
                                                                            const std::optional<QFont> &font);
    // "<type>: " in plain text before the link.
    static std::optional<AttributedString>
    prefixedAttributedStringForCorvanEmail(const CorvanEmail &email, const std::optional<QFont> &font,
                                           const QString &languageCode);
    static std::optional<AttributedString>
    prefixedAttributedStringForCorvanWebsite(const CorvanWebsite &website, const std::optional<QFont> &font,
                                             const QString &languageCode);
    // The prefixed links joined by a plain "  •  ".
    static std::optional<AttributedString>
    fullLinearAttributedStringForCorvanEmails(const QList<const CorvanEmail *> &emails,
                                              const std::optional<QFont> &font, const QString &languageCode);
    static std::optional<AttributedString>
    fullLinearAttributedStringForCorvanWebsites(const QList<const CorvanWebsite *> &websites,
                                                const std::optional<QFont> &font,
                                                const QString &languageCode);

    // The note (normalised) in the colour and font when given.
    static std::optional<AttributedString>
    attributedStringForNoteForCorvanContact(const CorvanContact &contact, const std::optional<QFont> &font,
                                            const std::optional<QColor> &color);
    // "Note: " and the note.
    static std::optional<AttributedString> prefixedAttributedStringForNoteForCorvanContact(
        const CorvanContact &contact, const std::optional<QFont> &font, const std::optional<QColor> &color,
        const QString &languageCode);
    // The note on one line: "Note: " before its first line, "  •  " between
    // its lines (empty lines kept).
    static std::optional<AttributedString> fullLinearAttributedNoteStringForCorvanContact(
        const CorvanContact &contact, const std::optional<QFont> &font, const std::optional<QColor> &color,
        const QString &languageCode);
    // "Note: <note>" with its line breaks.
    static std::optional<QString> prefixedNoteStringForCorvanContact(const CorvanContact &contact,
                                                                     const QString &languageCode);
    // "Note: <note>" with each line break turned into three blanks; none for
    // a note of only white space.
    static std::optional<QString> prefixedLinearNoteStringForCorvanContact(const CorvanContact &contact,
                                                                           const QString &languageCode);

    // Labelled identifiers: "<label>: <value>", none when the record is not
    // of the kind that carries the value, or the value is absent.
    static std::optional<QString> prefixedGenderStringForCorvanContact(const CorvanContact &contact,
                                                                       const QString &languageCode);
    static std::optional<QString> prefixedDoctorLabelStringForCorvanContact(const CorvanContact &contact,
                                                                            const QString &languageCode,
                                                                            const QList<CorvanStaff> &staff);
    static std::optional<QString> prefixedEmergencyContactStringForCorvanContact(const CorvanContact &contact,
                                                                                 const QString &languageCode);
    static std::optional<QString> prefixedMedicareNumberStringForCorvanContact(const CorvanContact &contact,
                                                                               const QString &languageCode);
    static std::optional<QString> prefixedMedicaidNumberStringForCorvanContact(const CorvanContact &contact,
                                                                               const QString &languageCode);
    static std::optional<QString> prefixedVANumberStringForCorvanContact(const CorvanContact &contact,
                                                                         const QString &languageCode);
    static std::optional<QString> prefixedEINumberStringForCorvanContact(const CorvanContact &contact,
                                                                         const QString &languageCode);
    static std::optional<QString> prefixedSSNumberStringForCorvanContact(const CorvanContact &contact,
                                                                         const QString &languageCode);
    // The referrer's full name, fetched at once on the calling thread; none
    // when the fetch fails or finds nothing.
    static std::optional<QString> prefixedReferrerStringForCorvanContact(const CorvanContact &contact,
                                                                         const QString &languageCode,
                                                                         const CorvanQueryAdditions &fetches);
    // The date in the workstation locale's medium style, whatever the language.
    static std::optional<QString> prefixedSignatureOnFileStringForCorvanContact(const CorvanContact &contact,
                                                                                const QString &languageCode);
    static std::optional<QString> prefixedNPIStringForCorvanContact(const CorvanContact &contact,
                                                                    const QString &languageCode);
    static std::optional<QString> prefixedDoesHIPAAStringForCorvanContact(const CorvanContact &contact,
                                                                          const QString &languageCode);
    static std::optional<QString> prefixedSpecialtyStringForCorvanContact(const CorvanContact &contact,
                                                                          const QString &languageCode);
    static std::optional<QString> prefixedSpecialtyCodeStringForCorvanContact(const CorvanContact &contact,
                                                                              const QString &languageCode);
    static std::optional<QString> prefixedUPINStringForCorvanContact(const CorvanContact &contact,
                                                                     const QString &languageCode);
    // The chart number; when absent and asked, the record number "KR<row ID>".
    static std::optional<QString> prefixedChartNumberStringForCorvanContact(const CorvanContact &contact,
                                                                            bool substituteWithRowIDIfNil,
                                                                            const QString &languageCode);
    // A person's creation line (without the record number).
    static std::optional<QString> createdOnCreatedByStringForCorvanContact(const CorvanContact &contact,
                                                                           const QString &languageCode,
                                                                           const QList<CorvanStaff> &staff);

private:
    KRDataToString();
    // The money attributes are read and set from any thread.
    TextAttributes readAttributes(const TextAttributes &attributes) const;
    void writeAttributes(TextAttributes &attributes, const TextAttributes &value);

    mutable std::mutex m_mutex; // guards the attributes
    TextAttributes m_blackMoneyTextAttributes;
    TextAttributes m_redMoneyTextAttributes;
};
