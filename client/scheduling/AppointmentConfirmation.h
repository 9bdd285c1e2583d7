#pragma once

#include "records/CorvanAppointment.h"
#include "records/CorvanPerson.h"

#include <QRect>
#include <QString>

#include <functional>
#include <optional>

class ContactMessageSenderViewController;
class EditorPopoverController;
class EmailSenderViewController;
class QWidget;
class SMSSenderViewController;

// The confirmation of an appointment sent to its patient by e-mail or text
// message, as the appointment editor and the calendar grid offer it: the
// composer loaded with the patient and the office's confirmation texts, and
// the record of a confirmation once it was sent (its count shows on the
// appointment).
namespace AppointmentConfirmation {

// Loads the composer for the patient and the appointment: its earlier
// confirmations, its calendar file and the office's confirmation texts
// merged for it (the e-mail's subject and message; the text message carries
// the message); loaded again so on a new connection to the same server.
// False when the composer refused (it is still sending) or when the
// patient's confirmations could not be read (after the no-connection alert;
// the rest is loaded).
bool loadEmailComposer(EmailSenderViewController *composer, const CorvanContact *patient,
                       const std::optional<CorvanAppointment> &appointment);
bool loadSMSComposer(SMSSenderViewController *composer, const CorvanContact *patient,
                     const std::optional<CorvanAppointment> &appointment);

// Loads a sender popover (e-mail or text message, as it is) for the
// appointment and opens it on rect in anchor, or on anchor's centre when rect
// is empty; the composer records the confirmation for appointmentID, the row
// it was loaded for, once its send went out. closed runs with the return code. While the composer
// still sends an earlier message it is neither reloaded nor opened again.
void popInSender(EditorPopoverController *popover, const QRect &rect, QWidget *anchor,
                 const CorvanContact *patient, const std::optional<CorvanAppointment> &appointment,
                 qint32 appointmentID, std::function<void(int)> closed = {});

} // namespace AppointmentConfirmation
