#pragma once

#include "insurance/ClaimRecords.h"
#include "insurance/HIPAABase.h"

#include <QList>
#include <QStringList>

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <utility>

// The values of the records a claim's set is written from, turned into
// element text, and the segments several loops write alike (a person's or
// an organisation's name, an address, a contact).
namespace ClaimValues {

// None after reporting the line.
X12Value fail(const QString &line);

QString rowText(const std::optional<qint32> &rowID);

// What the writing of one set learns besides its text: whether a value that
// is there was refused (the claim then fails, whichever loop holds the
// value, optional or not: leaving the loop out would send the claim without
// what the office entered, under a success), and the values changed so that
// they fit, which the user is shown.
struct SetOutcome
{
    bool refused = false;
    QStringList notices;
};

// Which value of which record a field is, put into words only when a value
// is refused: "last name of person 12".
struct FieldName
{
    const char *what;
    const char *owner = nullptr;
    std::optional<qint32> ownerID;

    QString text() const;
};

// Record values turned into element text. Each value is trimmed (blank is
// none) and mapped to the basic character set; a value in another script or
// that still holds a delimiter or a control character is refused with a
// line naming the field, and everything written afterwards with these fields
// is refused with it, as is the claim.
class Fields
{
public:
    explicit Fields(SetOutcome &outcome)
        : m_outcome(outcome)
    { }

    X12Value text(const std::optional<QString> &raw, const FieldName &field);
    // A state code: two letters.
    X12Value state(const std::optional<QString> &raw, const FieldName &field);
    // A name element: text, but a value without a letter or a digit
    // (punctuation only) is no name.
    X12Value name(const std::optional<QString> &raw, const FieldName &field);
    // A value the segment cannot go without: none refuses everything
    // written with these fields, with a line naming the field, so that a
    // claim never reaches the payer with the element empty.
    X12Value required(const X12Value &value, const std::optional<QString> &raw, const FieldName &field);
    // A value that is there but that no segment can carry: refuses
    // everything written with these fields, and the claim, after the line.
    X12Value refuse(const QString &line);
    // The two street elements of an address held on one or several lines.
    // Lines that fit one element together are written there, joined by
    // ", "; otherwise the first line fills the first element and the others
    // the second, each cut to the element's length with a line in the
    // report and a notice the user is shown, so that the claim is still
    // written. A single line is written as it is (the segment refuses one
    // that is too long).
    std::pair<X12Value, X12Value> street(const std::optional<QString> &raw, const FieldName &field);
    bool failed() const { return m_failed; }

private:
    void markFailed();

    SetOutcome &m_outcome;
    bool m_failed = false;
};

struct NameValues
{
    X12Value last, first, middle;
};

// A person's name elements: the last name is required.
NameValues personName(Fields &fields, const CorvanContact &contact, const std::optional<qint32> &rowID,
                      const char *kind);
// An organisation's name (or the person name of a contact without one).
X12Value organisationName(Fields &fields, const CorvanContact &contact, const std::optional<qint32> &rowID,
                          const char *kind);
// The payer's NM1 (an organisation named by its payer identifier); none
// when a field before it or the identifier is missing.
X12Value payerNameSegment(Fields &fields, const X12Value &name, const CorvanInsuranceCompany &payer);
// N3 and N4 of an address; N3 is left out without a street, N4 without a
// city, state or postal code. Empty text when neither is written; none when
// a value is refused, or when a state or postal code is there without the
// city N4 cannot go without.
X12Value addressSegments(Fields &fields, const CorvanAddress *address, const char *owner,
                         const std::optional<qint32> &ownerID, const QString &n3Message,
                         const QString &n4Message);
// The contact segment of a person: a name and the telephone, fax and e-mail
// pairs that have a number, moved forward over the missing ones. None when
// there is no pair at all (noPair), or when a value is refused. The name
// (PER02) is the person's: the submitter's and the billing provider's
// contact name is a required element, and a payer's validator refuses a
// PER without it.
X12Value contactSegment(const ClaimPerson &person, bool &noPair, SetOutcome &outcome);

template<class Record> const Record *firstOf(const Fetched<QList<Record>> &rows)
{
    return rows && !rows.value->isEmpty() ? &rows.value->first() : nullptr;
}

template<class Record>
const Record *firstOfType(const Fetched<QList<Record>> &rows, std::initializer_list<int> types)
{
    if (!rows)
        return nullptr;
    for (const Record &row : *rows.value) {
        if (row.type && std::find(types.begin(), types.end(), *row.type) != types.end())
            return &row;
    }
    return nullptr;
}

} // namespace ClaimValues
