#include "scheduling/AppointmentConfirmation.h"

#include "access/CorvanQueries.h"
#include "contacts/ContactAlerts.h"
#include "contacts/EmailSenderPopoverController.h"
#include "contacts/SMSSenderPopoverController.h"
#include "documents/KRMailMergeManager.h"
#include "documents/MergeEnvironment.h"
#include "records/CorvanAppointmentEmail.h"
#include "scheduling/CalendarConversions.h"
#include "scheduling/SchedulingHost.h"
#include "text/LocalizedStrings.h"
#include "uistrings/CorvanQueryAdditions.h"
#include "uistrings/CorvanStringAdditions.h"
#include "uistrings/KRDataToString.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSaveFile>

namespace AppointmentConfirmation {

std::optional<QString> writeCalendarFile(const CorvanAppointment &appointment, CorvanQueries &queries,
                                         const QString &languageCode)
{
    const std::optional<QList<QByteArray>> data =
        CalendarConversions::sharedInstance().icsDataArrayForCorvanAppointments({appointment}, queries);
    if (!data || data->isEmpty())
        return std::nullopt;
    const std::optional<QString> path = CorvanStringAdditions::temporaryPathByUsingFileName(
        KRDataToString::timestampStringForAppointment(appointment, languageCode), QStringLiteral("ics"));
    if (!path)
        return std::nullopt;
    QSaveFile file(*path);
    if (!file.open(QIODevice::WriteOnly))
        return std::nullopt;
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    file.write(data->first());
    if (!file.commit())
        return std::nullopt;
    return path;
}

namespace {

enum class Load { Refused, Loaded, WithoutConfirmations };

// Loads the composer with the patient and the appointment: its earlier
// confirmations and its calendar file (without one the message is composed
// all the same). Refused while the composer is still sending; when the
// patient's confirmations cannot be read (after the no-connection alert)
// the rest is loaded all the same.
Load loadComposer(ContactMessageSenderViewController *composer, const CorvanContact *patient,
                  const std::optional<CorvanAppointment> &appointment)
{
    if (!composer->loadWithContact(patient))
        return Load::Refused;
    if (!appointment)
        return Load::Loaded;
    const bool confirmationsRead =
        composer->setConfirmedAppointment(appointment->rowID, appointment->patientID);
    if (composer->queriesInstance())
        if (const std::optional<QString> calendar = writeCalendarFile(
                *appointment, *composer->queriesInstance(), composer->currentLanguageCode()))
            composer->setAttachments({*calendar}, true);
    return confirmationsRead ? Load::Loaded : Load::WithoutConfirmations;
}

// A new connection to the same server loads the appointment again, with its
// patient read afresh there (renamed or moved meanwhile on another
// workstation). A patient that cannot be read leaves the composer as it is:
// false.
template<class Composer>
void reloadOnReconnection(Composer *composer, const std::optional<CorvanAppointment> &appointment,
                          bool (*load)(Composer *, const CorvanContact *,
                                       const std::optional<CorvanAppointment> &))
{
    if (!appointment)
        return;
    composer->setAppointmentReload([composer, appointment, load] {
        CorvanQueries *queries = composer->queriesInstance();
        const std::optional<CorvanPerson> patient =
            queries ? CorvanQueryAdditions(*queries).personRowWithRowID(appointment->patientID)
                    : std::nullopt;
        if (!patient)
            return false;
        load(composer, &*patient, appointment);
        return true;
    });
}

} // namespace

// The office's confirmation texts merged for the appointment as it is
// stored: its staff, time, reason and, in the message, its location's
// address. None for an appointment not stored or that cannot be read.
std::optional<QString> mergedText(const ContactMessageSenderViewController &composer,
                                  const std::optional<CorvanAppointment> &appointment, bool message)
{
    CorvanQueries *queries = composer.queriesInstance();
    if (!appointment || !queries)
        return std::nullopt;
    KRMailMergeManager merge(*queries);
    const MergeEnvironment environment = SchedulingHost::shared().mergeEnvironment();
    const QString language = composer.currentLanguageCode();
    return message ? merge.mailMergeAppointmentEmailConfirmationMessageForAppointment(*appointment, language,
                                                                                      environment)
                   : merge.mailMergeAppointmentEmailConfirmationSubjectForAppointment(*appointment, language,
                                                                                      environment);
}

bool loadEmailComposer(EmailSenderViewController *composer, const CorvanContact *patient,
                       const std::optional<CorvanAppointment> &appointment)
{
    const Load loaded = composer ? loadComposer(composer, patient, appointment) : Load::Refused;
    if (loaded == Load::Refused)
        return false;
    composer->subjectField()->setText(mergedText(*composer, appointment, false).value_or(QString()));
    // A subject longer than its field is read from its beginning.
    composer->subjectField()->setCursorPosition(0);
    composer->messageView()->setPlainText(mergedText(*composer, appointment, true).value_or(QString()));
    reloadOnReconnection(composer, appointment, &loadEmailComposer);
    return loaded == Load::Loaded;
}

bool loadSMSComposer(SMSSenderViewController *composer, const CorvanContact *patient,
                     const std::optional<CorvanAppointment> &appointment)
{
    const Load loaded = composer ? loadComposer(composer, patient, appointment) : Load::Refused;
    if (loaded == Load::Refused)
        return false;
    // The same text the e-mail carries.
    composer->messageView()->setPlainText(mergedText(*composer, appointment, true).value_or(QString()));
    reloadOnReconnection(composer, appointment, &loadSMSComposer);
    return loaded == Load::Loaded;
}

void popInSender(EditorPopoverController *popover, const QRect &rect, QWidget *anchor,
                 const CorvanContact *patient, const std::optional<CorvanAppointment> &appointment,
                 qint32 appointmentID, std::function<void(int)> closed)
{
    if (!popover || !anchor)
        return;
    ContactMessageSenderViewController *composer = nullptr;
    if (const auto *content =
            qobject_cast<ContactMessageSenderViewController *>(popover->popoverViewController());
        content && content->isSending())
        return;
    if (qobject_cast<EmailSenderPopoverController *>(popover)) {
        EmailSenderViewController *emailComposer =
            static_cast<EmailSenderPopoverController *>(popover)->popoverEmailSenderViewController();
        loadEmailComposer(emailComposer, patient, appointment);
        composer = emailComposer;
    } else if (auto *sms = qobject_cast<SMSSenderPopoverController *>(popover)) {
        loadSMSComposer(sms->popoverSMSSenderViewController(), patient, appointment);
        composer = sms->popoverSMSSenderViewController();
    } else {
        return;
    }
    // The confirmation is the row's the caller names.
    if (composer && appointment && composer->confirmedAppointmentID() != std::optional<qint32>(appointmentID))
        composer->setConfirmedAppointment(appointmentID, appointment->patientID);
    auto done = [closed = std::move(closed)](int code) {
        if (closed)
            closed(code);
    };
    if (rect.isEmpty())
        popover->popInAttachedToCenterOfView(anchor, std::move(done));
    else
        popover->popInAttachedRelativeToRect(rect, anchor, std::move(done));
}

} // namespace AppointmentConfirmation
