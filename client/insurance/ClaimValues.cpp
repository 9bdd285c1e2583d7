/*
 * Reads record fields through a Fields object, which trims each value, maps it to the basic
 * character set and refuses what a claim file cannot carry, then hands the results to the
 * HIPAABase segment writers. A refusal leaves two marks: the Fields object fails, which stops the
 * segments written with it, and the shared SetOutcome is refused, which fails the claim. Code that
 * builds a segment therefore reads its values first and asks failed() before using them, because
 * text() can hand back a value it has just refused. An absent value without a failure means that
 * the record held nothing usable.
 */
#include "insurance/ClaimValues.h"

#include "uistrings/KRDataToString.h"

namespace ClaimValues {

// Reports but leaves the outcome alone, so it suits places where a Fields object has already
// recorded the refusal; Fields::refuse also fails the claim.
X12Value fail(const QString &line)
{
    HIPAABase::report(line);
    return std::nullopt;
}

QString rowText(const std::optional<qint32> &rowID)
{
    return rowID ? QString::number(*rowID) : QStringLiteral("(none)");
}

QString FieldName::text() const
{
    if (!owner)
        return QLatin1String(what);
    return QStringLiteral("%1 of %2 %3").arg(QLatin1String(what), QLatin1String(owner), rowText(ownerID));
}

namespace {

// The length of each street element of N3.
constexpr qsizetype StreetLength = 55;

// The text cut to the street length, never inside a character.
QString cutToStreet(const QString &text)
{
    if (text.size() <= StreetLength)
        return text;
    qsizetype length = StreetLength;
    // A cut between the two halves of a surrogate pair would leave half a character, so the length
    // drops from 55 to 54 there. The trim can shorten the text further when the cut falls on a
    // space.
    if (text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length).trimmed();
}

} // namespace

X12Value Fields::text(const std::optional<QString> &raw, const FieldName &field)
{
    if (!raw)
        return std::nullopt;
    // Refused rather than guessed: 山田 is YAMADA on the card where a
    // transliteration writes SHAN TIAN, 이서연 is LEE, not I, and ΕΛΕΝΗ is
    // ELENI, not ELENE. The user enters the value in Latin letters as the
    // payer has it.
    if (HIPAABase::containsOtherScript(*raw)) {
        // After a first failure, values in another script are still refused but get no line of
        // their own. Passing both texts to one arg call fills the markers in a single pass, so a
        // "%1" typed into the field stays as it is.
        if (!m_failed)
            HIPAABase::report(QStringLiteral("The %1 (\"%2\") has no letter a claim file can carry.")
                                  .arg(field.text(), raw->trimmed()));
        markFailed();
        return std::nullopt;
    }
    const QString value = HIPAABase::basicCharacterSetString(raw->trimmed());
    if (value.isEmpty())
        return std::nullopt;
    // Checked after the mapping, because the mapped text is what would be written. The value is
    // returned even when it is refused here, so a caller must ask failed() and not only test for a
    // value.
    if (HIPAABase::containsDelimiterOrControl(value)) {
        HIPAABase::report(
            QStringLiteral("The %1 (\"%2\") contains \"*\", \":\", \"~\" or a control character, "
                           "which a claim file cannot carry.")
                .arg(field.text(), raw->trimmed()));
        markFailed();
    }
    return value;
}

X12Value Fields::state(const std::optional<QString> &raw, const FieldName &field)
{
    const X12Value value = text(raw, field);
    // The failure may come from an earlier field or from text() just now; either way a line about
    // it is out already.
    if (!value || m_failed)
        return value;
    if (!HIPAABase::isStateCode(*raw)) {
        HIPAABase::report(QStringLiteral("The %1 (\"%2\") is not a two-letter state code.")
                              .arg(field.text(), raw->trimmed()));
        markFailed();
    }
    return value;
}

X12Value Fields::name(const std::optional<QString> &raw, const FieldName &field)
{
    const X12Value value = text(raw, field);
    if (!value || std::none_of(value->begin(), value->end(), [](QChar c) { return c.isLetterOrNumber(); }))
        return std::nullopt;
    return value;
}

X12Value Fields::required(const X12Value &value, const std::optional<QString> &raw, const FieldName &field)
{
    // A refused value can arrive here empty too; without the m_failed test it would get a second
    // line calling it missing. Of the two lines below, blank input gets the first, while "--",
    // which name() turns into none, gets the second with the text as entered.
    if (value || m_failed)
        return value;
    const QString entered = raw ? raw->trimmed() : QString();
    HIPAABase::report(
        entered.isEmpty()
            ? QStringLiteral("The %1 is missing, and a claim file cannot be written without it.")
                  .arg(field.text())
            : QStringLiteral("The %1 (\"%2\") has no letter a claim file can carry.")
                  .arg(field.text(), entered));
    markFailed();
    return value;
}

X12Value Fields::refuse(const QString &line)
{
    HIPAABase::report(line);
    markFailed();
    return std::nullopt;
}

std::pair<X12Value, X12Value> Fields::street(const std::optional<QString> &raw, const FieldName &field)
{
    if (!raw)
        return {};
    QStringList lines;
    // A "\r\n" break becomes two line feeds with an empty line between them; text() gives none for
    // that line, so it is dropped. The replacement works on a copy and leaves the record as it
    // was.
    for (const QString &line : QString(*raw).replace(u'\r', u'\n').split(u'\n')) {
        if (const X12Value value = text(line, field))
            lines.append(*value);
    }
    if (lines.isEmpty())
        return {};
    const QString joined = lines.join(QStringLiteral(", "));
    // "FLOOR 2" and "ROOM 5" join to "FLOOR 2, ROOM 5", 15 characters, and share one element. Two
    // lines of 30 characters join to 62 and go on to be split.
    if (lines.size() == 1 || joined.size() <= StreetLength)
        return {joined, std::nullopt};
    const QString rest = lines.mid(1).join(QStringLiteral(", "));
    const QString first = cutToStreet(lines.first()), second = cutToStreet(rest);
    if (first.size() < lines.first().size() || second.size() < rest.size()) {
        const QString line =
            QStringLiteral("The %1 (\"%2\") is longer than two lines of %3 characters; it "
                           "is written as \"%4\" and \"%5\".")
                .arg(field.text(), raw->trimmed(), QString::number(StreetLength), first, second);
        HIPAABase::report(line);
        m_outcome.notices.append(line);
    }
    return {first, second};
}

void Fields::markFailed()
{
    // m_failed ends with this object, while refused stays in the outcome that other Fields objects
    // of the same set share.
    m_failed = true;
    m_outcome.refused = true;
}

NameValues personName(Fields &fields, const CorvanContact &contact, const std::optional<qint32> &rowID,
                      const char *kind)
{
    // A person's NM1 needs the last name; first and middle names may be
    // absent.
    const FieldName last {"last name", kind, rowID};
    // Braced initialisers are evaluated from left to right, so the last name is checked, and its
    // refusal reported, before the other two.
    return {fields.required(fields.name(contact.nameLast, last), contact.nameLast, last),
            fields.name(contact.nameFirst, FieldName {"first name", kind, rowID}),
            fields.name(contact.nameMiddle, FieldName {"middle name", kind, rowID})};
}

X12Value organisationName(Fields &fields, const CorvanContact &contact, const std::optional<qint32> &rowID,
                          const char *kind)
{
    const QString raw = KRDataToString::companyNameOrFullNameStringForCorvanContact(contact);
    const FieldName field {"name", kind, rowID};
    return fields.required(fields.name(raw, field), raw, field);
}

X12Value payerNameSegment(Fields &fields, const X12Value &name, const CorvanInsuranceCompany &payer)
{
    const X12Value payerID =
        fields.text(payer.npi, FieldName {"payer identifier", "insurance company", payer.rowID});
    // A missing identifier gives none without a line or a refusal, so the caller has to decide
    // what its absence means.
    if (fields.failed() || !payerID)
        return X12Value();
    return HIPAABase::formatNM1(QStringLiteral("PR"), QStringLiteral("2"), name, std::nullopt, std::nullopt,
                                QStringLiteral("PI"), payerID);
}

X12Value addressSegments(Fields &fields, const CorvanAddress *address, const char *owner,
                         const std::optional<qint32> &ownerID, const QString &n3Message,
                         const QString &n4Message)
{
    // Empty text and not none: having no address is nothing to write, while none tells the caller
    // of a refusal.
    if (!address)
        return QString();
    // Each segment is checked on its own values, so that a refusal names
    // the segment that holds it.
    QString out;
    const auto [street1, street2] = fields.street(address->street, FieldName {"street", owner, ownerID});
    if (fields.failed())
        return fail(n3Message);
    if (street1) {
        const X12Value n3 = HIPAABase::formatN3(street1, street2);
        // Here the values passed Fields but broke a length rule of N3, as a single street line of
        // more than 55 characters does. Nothing has marked the claim yet, so refuse() is needed
        // where fail() was enough above.
        if (!n3)
            return fields.refuse(n3Message);
        out += *n3;
    }
    const FieldName cityField {"city", owner, ownerID};
    X12Value city = fields.text(address->city, cityField);
    const X12Value state = fields.state(address->state, FieldName {"state", owner, ownerID});
    const X12Value postalCode = fields.text(address->postalCode, FieldName {"postal code", owner, ownerID});
    if (state || postalCode)
        city = fields.required(city, address->city, cityField);
    if (fields.failed())
        return fail(n4Message);
    if (city) {
        const X12Value n4 = HIPAABase::formatN4(city, state, postalCode);
        // Reached, for example, by a city of one letter, which is below the two characters N4 asks
        // for.
        if (!n4)
            return fields.refuse(n4Message);
        out += *n4;
    }
    return out;
}

X12Value contactSegment(const ClaimPerson &person, bool &noPair, SetOutcome &outcome)
{
    Fields fields(outcome);
    const std::optional<qint32> rowID = person.person ? person.person->rowID : std::nullopt;
    // firstOfType goes by row order and not by the order of the types listed: a row of type 5
    // ahead of one of type 1 is taken. The pointers lead into the lists of person and hold only as
    // long as those do.
    const CorvanPersonPhone *phone = firstOfType(person.phones, {1, 5});
    const CorvanPersonPhone *fax = firstOfType(person.phones, {7});
    const CorvanPersonEmail *email = firstOfType(person.emails, {1});
    QList<std::pair<QString, X12Value>> pairs;
    const auto add = [&](const char *qualifier, const X12Value &value) {
        if (value)
            pairs.append({QString::fromLatin1(qualifier), value});
    };
    add("TE", fields.text(phone ? phone->number : std::nullopt, FieldName {"telephone", "person", rowID}));
    add("FX", fields.text(fax ? fax->number : std::nullopt, FieldName {"fax", "person", rowID}));
    add("EM",
        fields.text(email ? email->email : std::nullopt, FieldName {"e-mail address", "person", rowID}));
    const X12Value name =
        person.person ? fields.text(KRDataToString::fullNameStringForCorvanContact(*person.person.value),
                                    FieldName {"name", "person", rowID})
                      : std::nullopt;
    noPair = pairs.isEmpty();
    if (noPair || fields.failed() || !name)
        return std::nullopt;
    // Filled up to three so that the indexes below exist. With only a fax and an e-mail address,
    // FX and EM take the first two places and the empty third is trimmed off the segment's end.
    while (pairs.size() < 3)
        pairs.append({QString(), std::nullopt});
    const auto qualifier = [](const std::pair<QString, X12Value> &pair) {
        return pair.second ? X12Value(pair.first) : std::nullopt;
    };
    return HIPAABase::formatPER(QStringLiteral("IC"), name, qualifier(pairs[0]), pairs[0].second,
                                qualifier(pairs[1]), pairs[1].second, qualifier(pairs[2]), pairs[2].second);
}

} // namespace ClaimValues
