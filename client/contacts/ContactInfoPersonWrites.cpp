#include "contacts/ContactInfoPersonWrites.h"

#include "contacts/ContactPermissions.h"

#include "access/CorvanQueries.h"
#include "records/CorvanPerson.h"
#include "support/QDError.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "ui/CorvanQueryAdditions.h"

namespace ContactInfoPersonWrites {

namespace {

Outcome write(CorvanQueries &queries, const CorvanPerson &fetched, const CorvanPerson &edited,
              std::optional<CorvanPerson> *stored)
{
    if (edited == fetched)
        return Outcome::Unchanged;
    if (!ContactPermissions::checkAndAlert(ContactPermissions::Action::Edit))
        return Outcome::NotAllowed;
    QDError error;
    std::optional<CorvanPerson> row = queries.updateExistingPerson(fetched, edited, &error);
    if (row) {
        if (stored)
            *stored = std::move(row);
        return Outcome::Written;
    }
    return error.code() == CorvanQueries::RowChanged ? Outcome::RowChanged : Outcome::Failed;
}

} // namespace

Outcome setAcceptsMailingList(CorvanQueries &queries, const CorvanPerson &fetched, bool accepts,
                              std::optional<CorvanPerson> *stored)
{
    CorvanPerson edited = fetched;
    edited.acceptsMailingList = accepts;
    const Outcome outcome = write(queries, fetched, edited, stored);
    if (outcome == Outcome::RowChanged && stored)
        *stored = CorvanQueryAdditions(queries).personRowWithRowID(fetched.rowID);
    return outcome;
}

Outcome setAllergies(CorvanQueries &queries, const CorvanPerson &fetched, const QString &allergies,
                     bool allergiesConfirmed, std::optional<CorvanPerson> *stored)
{
    CorvanPerson edited = fetched;
    const QString trimmed = allergies.trimmed();
    edited.allergies = trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
    edited.allergiesConfirmed = allergiesConfirmed;
    const Outcome outcome = write(queries, fetched, edited, stored);
    if (outcome == Outcome::RowChanged || outcome == Outcome::Failed) {
        LocalizedStrings *strings = LocalizedStrings::sharedInstance();
        AlertPresenter::Alert alert;
        alert.messageText = strings->executionErrorTitle();
        alert.informativeText = strings->commandCouldNotBeCompleted();
        AlertPresenter::shared().runModal(alert);
    }
    return outcome;
}

} // namespace ContactInfoPersonWrites
