// Contact details (addresses, phones, messaging accounts, e-mail addresses,
// websites), notes and labelled identifiers.

#include "uistrings/CorvanQueryAdditions.h"
#include "uistrings/KRDataToString.h"
#include "uistrings/KRDataToStringParts.h"

#include "text/LocalizedStrings.h"

#include "records/CorvanAddress.h"
#include "records/CorvanEmail.h"
#include "records/CorvanInsuranceCompany.h"
#include "records/CorvanLocation.h"
#include "records/CorvanMessaging.h"
#include "records/CorvanPerson.h"
#include "records/CorvanPhone.h"
#include "records/CorvanReferrer.h"
#include "records/CorvanStaff.h"
#include "records/CorvanWebsite.h"

#include "support/Timestamp.h"

#include <QGuiApplication>
#include <QLocale>
#include <QLoggingCategory>
#include <QPalette>
#include <QRegularExpression>
#include <QUrl>

#include <phonenumbers/phonenumberutil.h>

using namespace KRDataToStringParts;

Q_LOGGING_CATEGORY(lcPhoneFormatting, "corvan.ui.phoneformatting", QtWarningMsg)

std::optional<QString> KRDataToString::fullLinearAddressStringForCorvanAddress(const CorvanAddress &address)
{
    std::optional<QString> street = address.street;
    if (street)
        street->replace(QLatin1Char('\n'), QStringLiteral("   "));
    const QString line = joined({normalized(street), normalized(address.city), normalized(address.state),
                                 normalized(address.postalCode), normalized(address.country)},
                                QStringLiteral("     "));
    if (line.isEmpty())
        return std::nullopt;
    return line;
}

QString KRDataToString::fullParagraphAddressStringForCorvanAddress(const CorvanAddress &address)
{
    // The city-and-state line stands even when empty.
    QStringList lines;
    addIfPresent(lines, normalized(address.street));
    lines.append(joined({normalized(address.city), normalized(address.state)}, QStringLiteral(", ")));
    addIfPresent(lines, normalized(address.postalCode));
    addIfPresent(lines, normalized(address.country));
    return lines.join(u'\n');
}

namespace {

std::optional<QString> typeLabel(const char *vocabulary, const std::optional<qint32> &type,
                                 const std::optional<QString> &customName, const QString &languageCode)
{
    if (const std::optional<QString> custom = normalized(customName))
        return custom;
    const qint64 tag = type.value_or(0);
    const QString text = LocalizedStrings::sharedInstance()->stringForCorvanStringKey(
        QLatin1String(vocabulary), tag, languageCode);
    // The catalogue answers a tag without an entry with its decimal text.
    if (text.isNull() || text == QString::number(tag))
        return std::nullopt;
    return text;
}

// "<label>: <value>"; a detail whose type has no label shows its value alone.
QString withTypeLabel(const std::optional<QString> &label, const QString &value)
{
    return label ? prefixed(*label, value) : value;
}

} // namespace

std::optional<QString> KRDataToString::prefixedLinearStringForCorvanAddress(const CorvanAddress &address,
                                                                            const QString &languageCode)
{
    const std::optional<QString> line = fullLinearAddressStringForCorvanAddress(address);
    if (!line)
        return std::nullopt;
    return withTypeLabel(typeStringForCorvanAddress(address, languageCode), *line);
}

std::optional<QString> KRDataToString::typeStringForCorvanPhone(const CorvanPhone &phone,
                                                                const QString &languageCode)
{
    return typeLabel("CorvanStrings_PhoneType", phone.type, phone.typeCustomName, languageCode);
}

std::optional<QString> KRDataToString::typeStringForCorvanAddress(const CorvanAddress &address,
                                                                  const QString &languageCode)
{
    return typeLabel("CorvanStrings_AddressType", address.type, address.typeCustomName, languageCode);
}

std::optional<QString> KRDataToString::typeStringForCorvanEmail(const CorvanEmail &email,
                                                                const QString &languageCode)
{
    return typeLabel("CorvanStrings_EmailType", email.type, email.typeCustomName, languageCode);
}

std::optional<QString> KRDataToString::typeStringForCorvanMessaging(const CorvanMessaging &messaging,
                                                                    const QString &languageCode)
{
    return typeLabel("CorvanStrings_MessagingType", messaging.type, messaging.typeCustomName, languageCode);
}

std::optional<QString> KRDataToString::typeStringForCorvanWebsite(const CorvanWebsite &website,
                                                                  const QString &languageCode)
{
    return typeLabel("CorvanStrings_WebsiteType", website.type, website.typeCustomName, languageCode);
}

std::optional<QString> KRDataToString::formattedPhoneNumber(const std::optional<QString> &number,
                                                            const QString &region)
{
    using i18n::phonenumbers::PhoneNumber;
    using i18n::phonenumbers::PhoneNumberUtil;
    const std::optional<QString> typed = normalized(number);
    if (!typed)
        return std::nullopt;
    // The library's shared instance is thread-safe for parsing and formatting.
    const PhoneNumberUtil *util = PhoneNumberUtil::GetInstance();
    PhoneNumber parsed;
    const PhoneNumberUtil::ErrorType error = util->Parse(typed->toStdString(), region.toStdString(), &parsed);
    if (error != PhoneNumberUtil::NO_PARSING_ERROR) {
        qCDebug(lcPhoneFormatting, "Corvan 'formattedStringForCorvanPhone' error: parse error %d",
                int(error));
        return typed;
    }
    std::string formatted;
    util->Format(parsed, typed->startsWith(u'+') ? PhoneNumberUtil::INTERNATIONAL : PhoneNumberUtil::NATIONAL,
                 &formatted);
    return QString::fromStdString(formatted);
}

std::optional<QString> KRDataToString::formattedStringForCorvanPhone(const CorvanPhone &phone)
{
    // The region of the workstation's locale ("en_US" gives US).
    const QString name = QLocale().name();
    const qsizetype separator = name.indexOf(u'_');
    return formattedPhoneNumber(phone.number, separator < 0 ? QString() : name.mid(separator + 1));
}

std::optional<QString> KRDataToString::prefixedStringForCorvanPhone(const CorvanPhone &phone,
                                                                    const QString &languageCode,
                                                                    bool automaticallyFormat)
{
    const std::optional<QString> typed = normalized(phone.number);
    if (!typed)
        return std::nullopt;
    const QString number =
        automaticallyFormat ? formattedStringForCorvanPhone(phone).value_or(*typed) : *typed;
    return withTypeLabel(typeStringForCorvanPhone(phone, languageCode), number);
}

std::optional<QString>
KRDataToString::fullLinearStringForCorvanPhones(const QList<const CorvanPhone *> &phones,
                                                const QString &languageCode, bool automaticallyFormat)
{
    QStringList parts;
    for (const CorvanPhone *phone : phones)
        if (phone)
            addIfPresent(parts, prefixedStringForCorvanPhone(*phone, languageCode, automaticallyFormat));
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QStringLiteral("  \u2022  "));
}

std::optional<QString> KRDataToString::prefixedStringForCorvanMessaging(const CorvanMessaging &messaging,
                                                                        const QString &languageCode)
{
    const std::optional<QString> userName = normalized(messaging.username);
    if (!userName)
        return std::nullopt;
    return withTypeLabel(typeStringForCorvanMessaging(messaging, languageCode), *userName);
}

namespace {

const QString bullet = QStringLiteral("  \u2022  ");

// Only what the font specifies (family, size, ...): laid over a link, it must
// not take the link's underline away.
QTextCharFormat fontFormat(const std::optional<QFont> &font)
{
    QTextCharFormat format;
    if (font)
        format.setFont(*font, QTextCharFormat::FontPropertiesSpecifiedOnly);
    return format;
}

// The target of an e-mail address: a mailto URL whose address is
// percent-encoded, so that nothing in it adds recipients, headers or a body.
QString mailtoTarget(const QString &address)
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(address, QUrl::DecodedMode);
    return url.isValid() ? url.toString(QUrl::FullyEncoded) : QString();
}

// The target of a website: http or https only; a text without a scheme is
// taken as an http address. Anything else (another scheme, a text that is
// no address) links nowhere.
QString websiteTarget(const QString &website)
{
    static const QRegularExpression schemePrefix(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    const QString target =
        schemePrefix.match(website).hasMatch() ? website : QStringLiteral("http://") + website;
    const QUrl url(target);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
        return QString();
    return target;
}

std::optional<AttributedString> linked(const std::optional<QString> &text, const QString &target,
                                       const std::optional<QFont> &font)
{
    if (!text)
        return std::nullopt;
    if (target.isEmpty()) {
        // Shown, but as plain text.
        AttributedString result(*text);
        if (font)
            result.mergeFormat(fontFormat(font));
        return result;
    }
    QTextCharFormat format;
    format.setAnchor(true);
    format.setAnchorHref(target);
    // The palette's link colour follows a dark appearance; a program without
    // a GUI application object (a printout tool) takes the light one.
    format.setForeground(qobject_cast<QGuiApplication *>(QCoreApplication::instance())
                             ? QGuiApplication::palette().color(QPalette::Link)
                             : QColor(0, 0, 255));
    format.setFontUnderline(true);
    AttributedString result(*text, format);
    if (font)
        result.mergeFormat(fontFormat(font));
    return result;
}

std::optional<AttributedString> prefixedLink(const std::optional<AttributedString> &link,
                                             const std::optional<QString> &typeLabel,
                                             const std::optional<QFont> &font)
{
    if (!link)
        return std::nullopt;
    AttributedString result(typeLabel ? *typeLabel + QStringLiteral(": ") : QString());
    result.append(*link);
    if (font)
        result.mergeFormat(fontFormat(font));
    return result;
}

template<typename Detail, typename Prefixed>
std::optional<AttributedString> bulleted(const QList<const Detail *> &details,
                                         const std::optional<QFont> &font, Prefixed prefixedForm)
{
    if (details.isEmpty())
        return std::nullopt;
    AttributedString result;
    for (const Detail *detail : details) {
        if (!detail)
            continue;
        const std::optional<AttributedString> entry = prefixedForm(*detail);
        if (!entry)
            continue;
        if (!result.isEmpty())
            result.append(bullet);
        result.append(*entry);
    }
    if (result.isEmpty())
        return std::nullopt;
    if (font)
        result.mergeFormat(fontFormat(font));
    return result;
}

} // namespace

std::optional<AttributedString>
KRDataToString::attributedStringForCorvanEmail(const CorvanEmail &email, const std::optional<QFont> &font)
{
    const std::optional<QString> address = normalized(email.email);
    return linked(address, address ? mailtoTarget(*address) : QString(), font);
}

std::optional<AttributedString>
KRDataToString::attributedStringForCorvanWebsite(const CorvanWebsite &website,
                                                 const std::optional<QFont> &font)
{
    const std::optional<QString> url = normalized(website.URL);
    return linked(url, url ? websiteTarget(*url) : QString(), font);
}

std::optional<AttributedString> KRDataToString::prefixedAttributedStringForCorvanEmail(
    const CorvanEmail &email, const std::optional<QFont> &font, const QString &languageCode)
{
    return prefixedLink(attributedStringForCorvanEmail(email, font),
                        typeStringForCorvanEmail(email, languageCode), font);
}

std::optional<AttributedString> KRDataToString::prefixedAttributedStringForCorvanWebsite(
    const CorvanWebsite &website, const std::optional<QFont> &font, const QString &languageCode)
{
    return prefixedLink(attributedStringForCorvanWebsite(website, font),
                        typeStringForCorvanWebsite(website, languageCode), font);
}

std::optional<AttributedString> KRDataToString::fullLinearAttributedStringForCorvanEmails(
    const QList<const CorvanEmail *> &emails, const std::optional<QFont> &font, const QString &languageCode)
{
    return bulleted(emails, font, [&](const CorvanEmail &email) {
        return prefixedAttributedStringForCorvanEmail(email, font, languageCode);
    });
}

std::optional<AttributedString>
KRDataToString::fullLinearAttributedStringForCorvanWebsites(const QList<const CorvanWebsite *> &websites,
                                                            const std::optional<QFont> &font,
                                                            const QString &languageCode)
{
    return bulleted(websites, font, [&](const CorvanWebsite &website) {
        return prefixedAttributedStringForCorvanWebsite(website, font, languageCode);
    });
}

namespace {

void colourAndFont(AttributedString &text, const std::optional<QFont> &font,
                   const std::optional<QColor> &color)
{
    if (color) {
        QTextCharFormat format;
        format.setForeground(*color);
        text.mergeFormat(format);
    }
    if (font)
        text.mergeFormat(fontFormat(font));
}

QString noteLabel(const QString &languageCode)
{
    return label(QStringLiteral("noteLabel"), languageCode);
}

} // namespace

std::optional<AttributedString> KRDataToString::attributedStringForNoteForCorvanContact(
    const CorvanContact &contact, const std::optional<QFont> &font, const std::optional<QColor> &color)
{
    const std::optional<QString> note = normalized(contact.note);
    if (!note)
        return std::nullopt;
    AttributedString text(*note);
    colourAndFont(text, font, color);
    return text;
}

std::optional<AttributedString> KRDataToString::prefixedAttributedStringForNoteForCorvanContact(
    const CorvanContact &contact, const std::optional<QFont> &font, const std::optional<QColor> &color,
    const QString &languageCode)
{
    const std::optional<AttributedString> note =
        attributedStringForNoteForCorvanContact(contact, font, color);
    if (!note)
        return std::nullopt;
    AttributedString text(noteLabel(languageCode) + QStringLiteral(": "));
    text.append(*note);
    colourAndFont(text, font, color);
    return text;
}

std::optional<AttributedString> KRDataToString::fullLinearAttributedNoteStringForCorvanContact(
    const CorvanContact &contact, const std::optional<QFont> &font, const std::optional<QColor> &color,
    const QString &languageCode)
{
    if (!contact.note)
        return std::nullopt;
    const QStringList lines = contact.note->split(u'\n');
    AttributedString text;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i == 0)
            text.append(prefixed(noteLabel(languageCode), lines.first()));
        else
            text.append(bullet + lines.at(i));
    }
    colourAndFont(text, font, color);
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

std::optional<QString> KRDataToString::prefixedNoteStringForCorvanContact(const CorvanContact &contact,
                                                                          const QString &languageCode)
{
    const std::optional<QString> note = normalized(contact.note);
    if (!note)
        return std::nullopt;
    return prefixed(noteLabel(languageCode), *note);
}

std::optional<QString> KRDataToString::prefixedLinearNoteStringForCorvanContact(const CorvanContact &contact,
                                                                                const QString &languageCode)
{
    if (!contact.note || contact.note->trimmed().isEmpty())
        return std::nullopt;
    QString note = *contact.note;
    return prefixed(noteLabel(languageCode), note.replace(u'\n', QStringLiteral("   ")));
}

namespace {

std::optional<QString> labelled(const char *key, const std::optional<QString> &value,
                                const QString &languageCode)
{
    const std::optional<QString> normalizedValue = normalized(value);
    if (!normalizedValue)
        return std::nullopt;
    return prefixed(label(QLatin1String(key), languageCode), *normalizedValue);
}

template<typename Kind, typename Field>
std::optional<QString> labelledField(const CorvanContact &contact, const char *key, Field field,
                                     const QString &languageCode)
{
    const auto *record = dynamic_cast<const Kind *>(&contact);
    if (!record)
        return std::nullopt;
    return labelled(key, record->*field, languageCode);
}

} // namespace

std::optional<QString> KRDataToString::prefixedGenderStringForCorvanContact(const CorvanContact &contact,
                                                                            const QString &languageCode)
{
    const auto *person = dynamic_cast<const CorvanPerson *>(&contact);
    if (!person || !person->gender)
        return std::nullopt;
    return labelled("genderLabel",
                    LocalizedStrings::sharedInstance()->stringForCorvanStringKey(
                        QStringLiteral("CorvanStrings_Gender"), *person->gender, languageCode),
                    languageCode);
}

std::optional<QString> KRDataToString::prefixedDoctorLabelStringForCorvanContact(
    const CorvanContact &contact, const QString &languageCode, const QList<CorvanStaff> &staff)
{
    const auto *person = dynamic_cast<const CorvanPerson *>(&contact);
    if (!person || !person->doctorID)
        return std::nullopt;
    for (const CorvanStaff &member : staff)
        if (member.rowID == person->doctorID)
            return labelled("doctorLabel", member.label, languageCode);
    return std::nullopt;
}

std::optional<QString>
KRDataToString::prefixedEmergencyContactStringForCorvanContact(const CorvanContact &contact,
                                                               const QString &languageCode)
{
    return labelledField<CorvanPerson>(contact, "emergencyContactLabel", &CorvanPerson::emergencyContact,
                                       languageCode);
}

std::optional<QString>
KRDataToString::prefixedMedicareNumberStringForCorvanContact(const CorvanContact &contact,
                                                             const QString &languageCode)
{
    return labelledField<CorvanPerson>(contact, "medicare", &CorvanPerson::medicareNumber, languageCode);
}

std::optional<QString>
KRDataToString::prefixedMedicaidNumberStringForCorvanContact(const CorvanContact &contact,
                                                             const QString &languageCode)
{
    return labelledField<CorvanPerson>(contact, "medicaid", &CorvanPerson::medicaidNumber, languageCode);
}

std::optional<QString> KRDataToString::prefixedVANumberStringForCorvanContact(const CorvanContact &contact,
                                                                              const QString &languageCode)
{
    return labelledField<CorvanPerson>(contact, "vaNumber", &CorvanPerson::vaNumber, languageCode);
}

std::optional<QString> KRDataToString::prefixedEINumberStringForCorvanContact(const CorvanContact &contact,
                                                                              const QString &languageCode)
{
    return labelledField<CorvanPerson>(contact, "eiNumber", &CorvanPerson::eiNumber, languageCode);
}

std::optional<QString> KRDataToString::prefixedSSNumberStringForCorvanContact(const CorvanContact &contact,
                                                                              const QString &languageCode)
{
    return labelledField<CorvanPerson>(contact, "ssNumber", &CorvanPerson::socialInsuranceNumber,
                                       languageCode);
}

std::optional<QString> KRDataToString::prefixedReferrerStringForCorvanContact(
    const CorvanContact &contact, const QString &languageCode, const CorvanQueryAdditions &fetches)
{
    const auto *person = dynamic_cast<const CorvanPerson *>(&contact);
    if (!person || !person->referrerID)
        return std::nullopt;
    const std::optional<CorvanReferrer> referrer = fetches.referrerRowWithRowID(person->referrerID);
    if (!referrer)
        return std::nullopt;
    const QString name = fullNameStringForCorvanContact(*referrer);
    if (name.isEmpty())
        return std::nullopt;
    return prefixed(label(QStringLiteral("referrerLabel"), languageCode), name);
}

std::optional<QString>
KRDataToString::prefixedSignatureOnFileStringForCorvanContact(const CorvanContact &contact,
                                                              const QString &languageCode)
{
    const auto *person = dynamic_cast<const CorvanPerson *>(&contact);
    if (!person || !person->signatureOnFile)
        return std::nullopt;
    // The workstation's locale, whatever the language asked for.
    return prefixed(
        label(QStringLiteral("signatureOnFileLabel"), languageCode),
        mediumStyleDateStringForDate(QDateTime(*person->signatureOnFile, QTime(12, 0)), QString()));
}

std::optional<QString> KRDataToString::prefixedNPIStringForCorvanContact(const CorvanContact &contact,
                                                                         const QString &languageCode)
{
    if (const auto *location = dynamic_cast<const CorvanLocation *>(&contact))
        return labelled("npiLabel", location->npi, languageCode);
    if (const auto *company = dynamic_cast<const CorvanInsuranceCompany *>(&contact))
        return labelled("npiLabel", company->npi, languageCode);
    if (const auto *referrer = dynamic_cast<const CorvanReferrer *>(&contact))
        return labelled("npiLabel", referrer->npi, languageCode);
    return std::nullopt;
}

std::optional<QString> KRDataToString::prefixedDoesHIPAAStringForCorvanContact(const CorvanContact &contact,
                                                                               const QString &languageCode)
{
    const auto *company = dynamic_cast<const CorvanInsuranceCompany *>(&contact);
    if (!company || company->doesHipaa.value_or(0) == 0)
        return std::nullopt;
    return prefixed(label(QStringLiteral("acceptsEClaimsLabel"), languageCode),
                    LocalizedStrings::sharedInstance()->yes());
}

std::optional<QString> KRDataToString::prefixedSpecialtyStringForCorvanContact(const CorvanContact &contact,
                                                                               const QString &languageCode)
{
    return labelledField<CorvanReferrer>(contact, "specialtyLabel", &CorvanReferrer::specialty, languageCode);
}

std::optional<QString>
KRDataToString::prefixedSpecialtyCodeStringForCorvanContact(const CorvanContact &contact,
                                                            const QString &languageCode)
{
    return labelledField<CorvanReferrer>(contact, "specialtyCodeLabel", &CorvanReferrer::specialtyCode,
                                         languageCode);
}

std::optional<QString> KRDataToString::prefixedUPINStringForCorvanContact(const CorvanContact &contact,
                                                                          const QString &languageCode)
{
    return labelledField<CorvanReferrer>(contact, "upinLabel", &CorvanReferrer::upin, languageCode);
}

std::optional<QString> KRDataToString::prefixedChartNumberStringForCorvanContact(
    const CorvanContact &contact, bool substituteWithRowIDIfNil, const QString &languageCode)
{
    const auto *person = dynamic_cast<const CorvanPerson *>(&contact);
    if (!person)
        return std::nullopt;
    std::optional<QString> value = normalized(person->chartNumber);
    if (!value && substituteWithRowIDIfNil)
        value = stringFromCorvanRowID(person->rowID, false);
    if (!value)
        return std::nullopt;
    return prefixed(label(QStringLiteral("chartLabel"), languageCode), *value);
}

std::optional<QString> KRDataToString::createdOnCreatedByStringForCorvanContact(
    const CorvanContact &contact, const QString &languageCode, const QList<CorvanStaff> &staff)
{
    const auto *person = dynamic_cast<const CorvanPerson *>(&contact);
    if (!person)
        return std::nullopt;
    return createdOnCreatedByStringForCreationDate(
        person->dateCreated ? person->dateCreated->toLocalDateTime() : QDateTime(), person->createdBy,
        std::nullopt, languageCode, staff);
}
