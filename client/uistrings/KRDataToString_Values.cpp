// Record numbers, creation lines, durations, playback times, file sizes,
// names with codes, vocabulary names, office-file folder labels, the
// appointment e-mail block, and language and country names.

#include "uistrings/CorvanQueryAdditions.h"
#include "uistrings/KRDataToString.h"
#include "uistrings/KRDataToStringParts.h"

#include "text/LocalizedStrings.h"

#include "records/CorvanAppointment.h"
#include "records/CorvanAppointmentEmail.h"
#include "records/CorvanDiagnosis.h"
#include "records/CorvanDictation.h"
#include "records/CorvanPermission.h"
#include "records/CorvanPriceListItem.h"
#include "records/CorvanProduct.h"
#include "records/CorvanStaff.h"

#include "support/PlaceholderFormatter.h"
#include "support/Timestamp.h"

#include <QLocale>

#include <unicode/uloc.h>

#include <cmath>

using namespace KRDataToStringParts;

// Turns single values taken from records into text for display, with no state of its own. An
// absent input mostly travels through as an optional without a value, so that callers can leave
// the piece out; this first method instead returns a null string for an appointment without a
// start. The staff lookup is shared by the creation and modification lines and the e-mail block,
// and one ICU helper serves both language and country names. Labels follow the language code
// passed in, whereas language and country names choose their display language themselves.
QString KRDataToString::timestampStringForAppointment(const CorvanAppointment &appointment,
                                                      const QString &languageCode)
{
    const std::optional<QDateTime> start = CorvanQueryAdditions::timestampForAppointment(appointment);
    if (!start)
        return {};
    return stringForDate(*start, DateFormatter::Style::Full, DateFormatter::Style::Short, languageCode);
}

// Row ID 42 becomes "KR42". Without a row ID the flag decides between a null string that counts as
// a value and no value; dateAndAuthorLine passes false so that addIfPresent can tell that the
// piece is missing.
std::optional<QString> KRDataToString::stringFromCorvanRowID(const std::optional<qint32> &rowID,
                                                             bool emptyStringForNil)
{
    if (rowID)
        return QStringLiteral("KR") + QString::number(*rowID);
    if (emptyStringForNil)
        return QString();
    return std::nullopt;
}

namespace {

std::optional<QString> labelForStaffWithUsername(const std::optional<QString> &userName,
                                                 const QList<CorvanStaff> &staff)
{
    // Two optionals without a value compare equal, so a missing user name must not reach the
    // comparison below.
    if (!userName)
        return std::nullopt;
    // The first in the list's order (row ID) when two share a user name;
    // names compare exactly.
    for (const CorvanStaff &member : staff)
        if (member.userName == userName)
            return member.label;
    return std::nullopt;
}

// The record number, "<on>: <date @ time>" and "By: <staff>", joined by three
// blanks. A user name that no staff member has leaves "By:" with no name.
std::optional<QString> dateAndAuthorLine(const char *onKey, const QDateTime &date,
                                         const std::optional<QString> &author,
                                         const std::optional<qint32> &rowID, const QString &languageCode,
                                         const QList<CorvanStaff> &staff)
{
    // One of the three pieces is enough for a line. Row ID 7 and a known author without a valid
    // date give "KR7   By: Anna Meier".
    if (!date.isValid() && !author && !rowID)
        return std::nullopt;
    QStringList parts;
    addIfPresent(parts, KRDataToString::stringFromCorvanRowID(rowID, false));
    if (date.isValid())
        parts.append(prefixed(label(QLatin1String(onKey), languageCode),
                              KRDataToString::mediumStyleDateAndTimeStringForDate(date, languageCode)));
    // The piece depends on the user name being set, not on finding it in the staff list; this is
    // why the lookup result is replaced by a null string when there is no match.
    if (author)
        parts.append(prefixed(LocalizedStrings::sharedInstance()->by(),
                              labelForStaffWithUsername(author, staff).value_or(QString())));
    return parts.join(QStringLiteral("   "));
}

} // namespace

std::optional<QString> KRDataToString::createdOnCreatedByStringForCreationDate(
    const QDateTime &date, const std::optional<QString> &createdBy, const std::optional<qint32> &rowID,
    const QString &languageCode, const QList<CorvanStaff> &staff)
{
    return dateAndAuthorLine("createdOn", date, createdBy, rowID, languageCode, staff);
}

std::optional<QString> KRDataToString::modifiedOnModifiedByStringForModificationDate(
    const QDateTime &date, const std::optional<QString> &modifiedBy, const std::optional<qint32> &rowID,
    const QString &languageCode, const QList<CorvanStaff> &staff)
{
    return dateAndAuthorLine("modifiedOn", date, modifiedBy, rowID, languageCode, staff);
}

std::optional<QString> KRDataToString::stringFromDurationInMinutes(const std::optional<qint64> &minutes,
                                                                   bool giveNilForZeroValue,
                                                                   const QString &languageCode)
{
    // Zero is dropped only on request, while an unset duration never gives text.
    if (!minutes || (*minutes == 0 && giveNilForZeroValue))
        return std::nullopt;
    const qint64 m = *minutes;
    QString text;
    // The hour part appears from 60 minutes on: 135 gives 2 with the hour suffix, a blank, then 15
    // with the minute suffix.
    if (m >= 60)
        text += QString::number(m / 60) + label(QStringLiteral("abbreviatedHourSuffix"), languageCode)
                + QLatin1Char(' ');
    // Full hours such as 120 leave out the minutes. The test for zero is needed because 0 % 60 is
    // 0 too, and without it a duration of zero would give an empty text instead of 0 with the
    // minute suffix.
    if (m == 0 || m % 60 > 0)
        text += QString::number(m % 60) + label(QStringLiteral("abbreviatedMinuteSuffix"), languageCode);
    return text;
}

std::optional<QString> KRDataToString::durationStringForPriceListItem(const CorvanPriceListItem &item,
                                                                      bool giveNilForZeroValue,
                                                                      const QString &languageCode)
{
    // The value is widened to the type the shared method takes, and an unset duration stays unset
    // instead of turning into 0 minutes.
    const std::optional<qint64> minutes =
        item.duration ? std::optional<qint64>(*item.duration) : std::nullopt;
    return stringFromDurationInMinutes(minutes, giveNilForZeroValue, languageCode);
}

std::optional<QString> KRDataToString::playbackStringFromInterval(double seconds, bool giveNilForZeroValue,
                                                                  bool showMilliseconds)
{
    // Only an exact zero counts as zero: 0.4 seconds still gives "00:00" when milliseconds are
    // off.
    if (seconds == 0 && giveNilForZeroValue)
        return std::nullopt;
    // The parts are computed from the absolute value and the sign is put in front at the end, so
    // -75 seconds gives "-01:15". Flooring the negative value directly would shift a fraction to
    // the next whole second.
    const double a = std::fabs(seconds);
    const qint64 whole = qint64(std::floor(a));
    // Hours are not wrapped at 24, and two digits are only their minimum width, so 100 hours show
    // as "100".
    const qint64 hours = whole / 3600, minutes = whole / 60 % 60, rest = whole % 60;
    const auto twoDigits = [](qint64 value) {
        return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
    };
    QStringList parts;
    // Hours are left out below 3600 seconds, while minutes are always there: 75 seconds gives
    // "01:15", and 3661.5 seconds with milliseconds gives "01:01:01:500".
    if (hours >= 1)
        parts.append(twoDigits(hours));
    parts.append(twoDigits(minutes));
    parts.append(twoDigits(rest));
    // The fraction is cut, not rounded, so 0.9996 seconds gives 999. Rounding would give 1000, a
    // fourth digit that belongs to the seconds.
    if (showMilliseconds)
        parts.append(QStringLiteral("%1").arg(qint64(std::trunc((a - double(whole)) * 1000)), 3, 10,
                                              QLatin1Char('0')));
    const QString text = parts.join(u':');
    return seconds < 0 ? QLatin1Char('-') + text : text;
}

std::optional<QString> KRDataToString::stringFromFileSizeInBytes(const std::optional<qint64> &bytes)
{
    if (!bytes)
        return std::nullopt;
    // Single precision, as sizes have always been shown: large sizes carry
    // its rounding (about seven significant digits).
    const float size = float(*bytes);
    // Both limits are exclusive: 1048576 bytes still show as "1024.0000 KB" and 1024 bytes as
    // "1024 Bytes", while 1572864 bytes give "1.5000 MB".
    if (size > 1048576.0f)
        return QString::asprintf("%.4f MB", double(size / 1048576.0f));
    if (size > 1024.0f)
        return QString::asprintf("%.4f KB", double(size / 1024.0f));
    // Small sizes are printed from the integer, not from the float.
    return QString::number(*bytes) + QStringLiteral(" Bytes");
}

std::optional<QString>
KRDataToString::nameAndCodeForCorvanDiagnosis(const CorvanDiagnosis &diagnosis,
                                              const std::optional<QString> &localizedName)
{
    // The name comes from the caller, already localized, and only the code is read from the
    // record: "Caries" and "K02.9" give "Caries K02.9". The outer normalized turns the joined text
    // back into an optional.
    return normalized(joined({normalized(localizedName), normalized(diagnosis.code)}, QStringLiteral(" ")));
}

std::optional<QString>
KRDataToString::nameAndCodeForCorvanProduct(const CorvanProduct &product,
                                            const std::optional<QString> &localizedName)
{
    return normalized(
        joined({normalized(localizedName), normalized(product.code)}, QStringLiteral(" ")).trimmed());
}

std::optional<QString> KRDataToString::pendingStatusStringForDictation(const CorvanDictation &dictation,
                                                                       const QString &languageCode)
{
    // The status is itself the tag under which the text is looked up, so an unset one has to
    // return before it is dereferenced.
    if (!dictation.pendingStatus)
        return std::nullopt;
    return LocalizedStrings::sharedInstance()->stringForCorvanStringKey(
        QStringLiteral("CorvanStrings_DictationStatus"), *dictation.pendingStatus, languageCode);
}

std::optional<QString> KRDataToString::typeStringForPermission(const CorvanPermission &permission,
                                                               const QString &languageCode)
{
    if (!permission.tag)
        return std::nullopt;
    return LocalizedStrings::sharedInstance()->stringForCorvanStringKey(
        QStringLiteral("CorvanStrings_PermissionType"), *permission.tag, languageCode);
}

std::optional<QString>
KRDataToString::localizedLabelForOfficeFileNodeLabel(const std::optional<QString> &nodeLabel,
                                                     const QString &languageCode)
{
    if (!nodeLabel)
        return std::nullopt;
    // The left side must match the labels stored in the nodes character for character, dollar
    // signs and case included. Changing one here would make existing nodes show their raw label;
    // the right side is only the key of the displayed text.
    static const std::pair<const char16_t *, const char *> reserved[] = {
        {u"$files_root$", "filesLabel"},
        {u"$Corvan$", "corvanLabel"},
        {u"$Templates$", "templatesLabel"},
        {u"$Person_Templates$", "patientLabel"},
        {u"$Transaction_Templates$", "transaction"},
        {u"$CMS_1500_Templates$", "cms1500Label"},
        {u"$Invoice_Templates$", "invoiceLabel"},
        {u"$Ledger_Templates$", "ledgerLabel"},
        {u"$Price_List_Templates$", "priceListLabel"},
        {u"$Package_List_Templates$", "packageListLabel"},
        {u"$Appointment_Day_Sheet_Templates$", "appointmentDaySheetLabel"},
        {u"$Quote_Templates$", "quotesLabel"},
    };
    for (const auto &[stored, key] : reserved)
        if (*nodeLabel == QStringView(stored))
            return label(QLatin1String(key), languageCode);
    // Any other label is an ordinary folder name and is shown unchanged in every language.
    return nodeLabel;
}

QString KRDataToString::infoStringForAppointmentEmail(const CorvanAppointmentEmail &email,
                                                      const QString &languageCode,
                                                      const QList<CorvanStaff> &staff)
{
    const QString unknown = label(QStringLiteral("unknown"), languageCode);
    const QDateTime created = email.dateCreated ? email.dateCreated->toLocalDateTime() : QDateTime();
    // The null string in the middle makes the blank line between the creation details and the mail
    // headers. A missing sender, recipient or subject reads as the localized "unknown", but one
    // that is set and empty stays empty, since value_or replaces only an absent value.
    return QStringList {
        prefixed(label(QStringLiteral("createdOn"), languageCode),
                 mediumStyleDateAndTimeStringForDate(created, languageCode)),
        prefixed(label(QStringLiteral("by"), languageCode),
                 labelForStaffWithUsername(email.createdBy, staff).value_or(QString())),
        QString(),
        prefixed(label(QStringLiteral("fromLabel"), languageCode), email.replyTo.value_or(unknown)),
        prefixed(label(QStringLiteral("toLabel"), languageCode), email.sentTo.value_or(unknown)),
        prefixed(label(QStringLiteral("subjectLabel"), languageCode), email.subject.value_or(unknown)),
    }
        .join(u'\n');
}

namespace {

// ICU's display name of a locale identifier ("fr", "pt_BR") or of a country
// ("_CH") in a display locale; ICU gives back the code itself when its data
// has no name for it.
QString displayName(const QString &identifier, const QString &displayLocale, bool country)
{
    // The UTF-8 copies are named variables because ICU gets bare pointers into them, which must
    // stay valid during the call.
    const QByteArray id = identifier.toUtf8(), display = displayLocale.toUtf8();
    UChar buffer[256];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = country ? uloc_getDisplayCountry(id.constData(), display.constData(), buffer,
                                                            int32_t(std::size(buffer)), &status)
                                   : uloc_getDisplayName(id.constData(), display.constData(), buffer,
                                                         int32_t(std::size(buffer)), &status);
    // A name too long for the 256 units is reported by ICU as a failure, so it ends here as well
    // and is not cut. The callers take the empty string as the sign to show the code.
    if (U_FAILURE(status) || length <= 0)
        return {};
    // The length is passed on explicitly, so the text does not depend on a terminating zero, which
    // ICU leaves out when a name fills the buffer exactly.
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(buffer), length);
}

// "<code>: <name>" for the combo boxes (the code alone without a name).
std::optional<QString> codeWithName(const std::optional<QString> &code,
                                    std::optional<QString> (*name)(const std::optional<QString> &))
{
    if (!code)
        return std::nullopt;
    // The lookup is passed in as a plain function pointer, so both combo methods share this layout
    // and the methods they pass must be static. With English as the display language, "fr" becomes
    // "fr: French".
    const std::optional<QString> found = name(code);
    return found ? prefixed(*code, *found) : *code;
}

} // namespace

std::optional<QString>
KRDataToString::languageStringForLanguageCode(const std::optional<QString> &languageCode)
{
    if (!languageCode)
        return std::nullopt;
    // Names are shown in the language currently set in LocalizedStrings, and in that of the
    // default QLocale if none is set. In English, "pt_BR" reads "Portuguese (Brazil)".
    QString in = LocalizedStrings::sharedInstance()->currentLanguageCode();
    if (in.isEmpty())
        in = QLocale().name();
    const QString name = displayName(*languageCode, in, false);
    return name.isEmpty() ? *languageCode : name;
}

std::optional<QString>
KRDataToString::comboLanguageStringForLanguageCode(const std::optional<QString> &languageCode)
{
    return codeWithName(languageCode, &KRDataToString::languageStringForLanguageCode);
}

std::optional<QString> KRDataToString::countryStringForCountryCode(const std::optional<QString> &countryCode)
{
    if (!countryCode)
        return std::nullopt;
    // The underscore stands for an empty language part, so that ICU reads the code as a country; a
    // bare "CH" would be taken for a language. The display locale here is the default QLocale, not
    // the current language that languageStringForLanguageCode asks for first.
    const QString name = displayName(QStringLiteral("_") + *countryCode, QLocale().name(), true);
    return name.isEmpty() ? *countryCode : name;
}

std::optional<QString>
KRDataToString::comboCountryStringForCountryCode(const std::optional<QString> &countryCode)
{
    return codeWithName(countryCode, &KRDataToString::countryStringForCountryCode);
}
