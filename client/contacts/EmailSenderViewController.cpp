#include "contacts/EmailSenderViewController.h"

#include "contacts/EmailSenderPopoverController.h"
#include "database/QDQuery.h"
#include "interchange/KRContactManager.h"
#include "records/CorvanEmail.h"
#include "uistrings/KRDataToString.h"

std::shared_ptr<QDQuery> EmailSenderViewController::recipientsQuery(const CorvanContact *contact) const
{
    return KRContactManager::contactEmailViewDataQueryWithContact(contact);
}

QList<ContactMessageSenderViewController::Recipient>
EmailSenderViewController::recipientsFromQuery(const QDQuery &query) const
{
    QList<Recipient> recipients;
    for (const std::shared_ptr<QDResult> &row : query.results().value_or(QDResultList())) {
        const std::unique_ptr<CorvanEmail> email =
            KRContactManager::corvanEmailFromContactEmailViewDataWithContactFetchResult(row.get());
        if (!email || !email->email || email->email->trimmed().isEmpty())
            continue;
        const QString address = email->email->trimmed();
        const std::optional<QString> type =
            KRDataToString::typeStringForCorvanEmail(*email, currentLanguageCode());
        recipients.append(
            {type && !type->isEmpty() ? *type + QStringLiteral(": ") + address : address, address});
    }
    return recipients;
}

QUrl EmailSenderViewController::linkFor(const QString &target, const QString &subject,
                                        const QString &message) const
{
    return MessageLinks::mailtoUrl(target, subject, message);
}
