/*
 * Passes the confirmed check through to the popover's content and runs one allergy edit from start
 * to finish. editAllergiesOfPerson fills the content from the person, pops in, and hands the rest
 * to a callback that gets the return code. That callback writes through ContactInfoPersonWrites,
 * emits writeRefused when the write did not go through, and calls done last.
 */
#include "contacts/AllergiesEditorPopoverController.h"

#include "access/CorvanQueries.h"
#include "contacts/ContactInfoPersonWrites.h"
#include "text/LocalizedStrings.h"
#include "ui/DataLayerSource.h"

#include <QCheckBox>
#include <QLabel>

// Popover.

bool AllergiesEditorPopoverController::allergyStatusConfirmed() const
{
    AllergiesEditorViewController *content = popoverAllergiesEditorViewController();
    // Without content the status reads as not confirmed.
    return content && content->allergyStatusConfirmed();
}

void AllergiesEditorPopoverController::setAllergyStatusConfirmed(bool confirmed)
{
    if (AllergiesEditorViewController *content = popoverAllergiesEditorViewController())
        content->setAllergyStatusConfirmed(confirmed);
}

bool AllergiesEditorPopoverController::popoverShouldClose(ResizingPopover *)
{
    // Closed only through its own buttons or Escape.
    return false;
}

void AllergiesEditorPopoverController::editAllergiesOfPerson(const CorvanPerson &person, QWidget *sender,
                                                             Done done)
{
    // Both values are set on each opening, a missing one as empty text or an unchecked box, so
    // nothing from the person edited before stays.
    setStringValue(person.allergies.value_or(QString()));
    setAllergyStatusConfirmed(person.allergiesConfirmed.value_or(false));
    // The callback may run after the popover is gone; self is then null, nothing is written, and
    // done still hears none.
    QPointer<AllergiesEditorPopoverController> self(this);
    popInAttachedToCenterOfView(sender, [self, person, done = std::move(done)](int code) {
        std::optional<CorvanPerson> stored;
        DataLayerSource *source = DataLayerSource::sharedInstance();
        CorvanQueries *queries = source ? source->queriesInstance() : nullptr;
        if (self && code != Cancel && queries) {
            const ContactInfoPersonWrites::Outcome outcome = ContactInfoPersonWrites::setAllergies(
                *queries, person, self->stringValue(), self->allergyStatusConfirmed(), &stored);
            // Only Written lets a row reach done; any other outcome clears it, and only RowChanged
            // and Failed also emit writeRefused.
            if (outcome != ContactInfoPersonWrites::Outcome::Written)
                stored.reset();
            if (outcome == ContactInfoPersonWrites::Outcome::RowChanged
                || outcome == ContactInfoPersonWrites::Outcome::Failed)
                emit self->writeRefused();
        }
        if (done)
            done(stored);
    });
}
