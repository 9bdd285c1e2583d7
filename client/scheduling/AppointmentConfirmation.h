#pragma once

#include "records/CorvanAppointment.h"
#include "records/CorvanPerson.h"
#include "records/CorvanStaff.h"

#include <QString>

#include <optional>

class ContactMessageSenderViewController;
class EmailSenderViewController;
class SMSSenderViewController;

// The confirmation of an appointment sent to its patient by e-mail or text
// message, as the appointment editor and the calendar grid offer it: the
// composer loaded with the patient and the office's confirmation texts, and
// the record of a confirmation once it was sent (its count shows on the
// appointment).
namespace AppointmentConfirmation {

// The text with the appointment's fields filled in ("$:token:$"); fields
// this program does not fill are left out.
QString fillText(const QString &text, const std::optional<CorvanAppointment> &appointment,
                 const std::optional<CorvanStaff> &staff, const QString &languageCode);

void loadEmailComposer(EmailSenderViewController *composer, const CorvanContact *patient,
                       const std::optional<CorvanAppointment> &appointment,
                       const std::optional<CorvanStaff> &staff);
void loadSMSComposer(SMSSenderViewController *composer, const CorvanContact *patient,
                     const std::optional<CorvanAppointment> &appointment,
                     const std::optional<CorvanStaff> &staff);

// Stores what the composer sent for the appointment; an error is shown.
// False when nothing was stored.
bool recordSent(const ContactMessageSenderViewController *composer, qint32 appointmentID, bool withSubject);

} // namespace AppointmentConfirmation
