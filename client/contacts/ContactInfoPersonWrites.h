#pragma once

#include <QString>

#include <optional>

class CorvanPerson;
class CorvanQueries;

// The writes the contact info pane makes to the person it shows: the
// mailing-list switch, the allergies and the free texts. Each writes only the columns it
// changes, and only while the stored row still holds the person as the pane
// read it, so that another workstation's change to any other column stands.
namespace ContactInfoPersonWrites {

enum class Outcome {
    Written, // stored; *stored holds the row as now stored
    Unchanged, // nothing differed: nothing written
    RowChanged, // the row was changed or deleted elsewhere: nothing written
    Failed, // no data layer, or the statement failed
    NotAllowed, // the logged-in staff member may not edit contacts (told so)
};

// Sets acceptsMailingList. When the row changed elsewhere the switch is not
// the person's to insist on: the row is read again, silently, into *stored
// (none when it is gone), and the pane shows what is stored.
Outcome setAcceptsMailingList(CorvanQueries &queries, const CorvanPerson &fetched, bool accepts,
                              std::optional<CorvanPerson> *stored);

// Sets the allergy text (trimmed; none when blank) and its confirmation. A
// write that does not go through shows "Execution Error" (the command could
// not be completed and nothing was saved), so that the person knows to try
// again.
Outcome setAllergies(CorvanQueries &queries, const CorvanPerson &fetched, const QString &allergies,
                     bool allergiesConfirmed, std::optional<CorvanPerson> *stored);

// Whether key names a text column of the person row (note, medications...).
bool isTextColumn(const QString &key);

// Sets the text column key (trimmed; none when blank). A write that does not
// go through is reported as for the allergies; an unknown key writes
// nothing (Failed).
Outcome setText(CorvanQueries &queries, const CorvanPerson &fetched, const QString &key, const QString &text,
                std::optional<CorvanPerson> *stored);

} // namespace ContactInfoPersonWrites
