/*
 * Turns one edit of a person into a conditional update of the stored row. Every setter copies the
 * fetched person, changes the copy and passes both to write, which compares them, asks for
 * permission and runs the update. The outcome travels back through reported for the allergies and
 * the free texts, which adds the alert, while the mailing-list switch skips it and reads the row
 * again instead.
 */
#include "contacts/ContactInfoPersonWrites.h"

#include "contacts/ContactAlerts.h"
#include "contacts/ContactPermissions.h"

#include "access/CorvanQueries.h"
#include "records/CorvanPerson.h"
#include "support/QDError.h"
#include "support/TypeOid.h"
#include "uistrings/CorvanQueryAdditions.h"

namespace ContactInfoPersonWrites {

namespace {

Outcome write(CorvanQueries &queries, const CorvanPerson &fetched, const CorvanPerson &edited,
              std::optional<CorvanPerson> *stored)
{
    // Compared before the permission is asked, so that leaving a field without a change never
    // raises the permission alert.
    if (edited == fetched)
        return Outcome::Unchanged;
    if (!ContactPermissions::checkAndAlert(ContactPermissions::Action::Edit))
        return Outcome::NotAllowed;
    QDError error;
    std::optional<CorvanPerson> row = queries.updateExistingPerson(fetched, edited, &error);
    if (row) {
        // Touched on success alone; after any other outcome of this function the caller's *stored
        // is as it was.
        if (stored)
            *stored = std::move(row);
        return Outcome::Written;
    }
    return error.code() == CorvanQueries::RowChanged ? Outcome::RowChanged : Outcome::Failed;
}

// A refused or failed write of an editor is told, so that the person knows
// nothing was saved.
Outcome reported(Outcome outcome)
{
    // NotAllowed is left out because checkAndAlert has already told the person; a second alert
    // would follow otherwise.
    if (outcome == Outcome::RowChanged || outcome == Outcome::Failed)
        ContactAlerts::showExecutionError();
    return outcome;
}

std::optional<QString> trimmedOrNone(const QString &text)
{
    // "  penicillin " is stored as "penicillin", while "   " gives no value at all and not an
    // empty string.
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

} // namespace

Outcome setAcceptsMailingList(CorvanQueries &queries, const CorvanPerson &fetched, bool accepts,
                              std::optional<CorvanPerson> *stored)
{
    CorvanPerson edited = fetched;
    edited.acceptsMailingList = accepts;
    const Outcome outcome = write(queries, fetched, edited, stored);
    // Needs the row ID alone, so it finds the row whatever its other columns now hold.
    if (outcome == Outcome::RowChanged && stored)
        *stored = CorvanQueryAdditions(queries).personRowWithRowID(fetched.rowID);
    return outcome;
}

Outcome setAllergies(CorvanQueries &queries, const CorvanPerson &fetched, const QString &allergies,
                     bool allergiesConfirmed, std::optional<CorvanPerson> *stored)
{
    CorvanPerson edited = fetched;
    edited.allergies = trimmedOrNone(allergies);
    edited.allergiesConfirmed = allergiesConfirmed;
    return reported(write(queries, fetched, edited, stored));
}

bool isTextColumn(const QString &key)
{
    // An unknown key finds no column and counts as not text.
    const auto *column = CorvanPerson::column(key);
    return column && (column->typeOid == TypeOid::Text || column->typeOid == TypeOid::Varchar);
}

Outcome setText(CorvanQueries &queries, const CorvanPerson &fetched, const QString &key, const QString &text,
                std::optional<CorvanPerson> *stored)
{
    // Returned without reported, so a key that is no text column fails without an alert.
    if (!isTextColumn(key))
        return Outcome::Failed;
    CorvanPerson edited = fetched;
    const std::optional<QString> value = trimmedOrNone(text);
    // An invalid QVariant stands for no value, which is how blank text clears the column.
    if (!edited.setValue(key, value ? QVariant(*value) : QVariant()))
        return Outcome::Failed;
    return reported(write(queries, fetched, edited, stored));
}

} // namespace ContactInfoPersonWrites
