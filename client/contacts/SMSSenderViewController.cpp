#include "contacts/SMSSenderViewController.h"

#include "contacts/SMSSenderPopoverController.h"
#include "database/QDQuery.h"
#include "interchange/KRContactManager.h"
#include "records/CorvanPhone.h"
#include "uistrings/KRDataToString.h"

std::shared_ptr<QDQuery> SMSSenderViewController::recipientsQuery(const CorvanContact *contact) const
{
    return KRContactManager::contactPhoneViewDataQueryWithContact(contact);
}

QList<ContactMessageSenderViewController::Recipient>
SMSSenderViewController::recipientsFromQuery(const QDQuery &query) const
{
    QList<Recipient> recipients;
    for (const std::shared_ptr<QDResult> &row : query.results().value_or(QDResultList())) {
        const std::unique_ptr<CorvanPhone> phone =
            KRContactManager::corvanPhoneFromContactPhoneViewDataWithContactFetchResult(row.get());
        // Only the phones that can receive text messages: iPhone and mobile.
        if (!phone || !phone->type || (*phone->type != 3 && *phone->type != 4) || !phone->number
            || !MessageLinks::smsUrl(*phone->number, QString()).isValid())
            continue;
        const std::optional<QString> type =
            KRDataToString::typeStringForCorvanPhone(*phone, currentLanguageCode());
        const QString number = phone->number->trimmed();
        recipients.append(
            {type && !type->isEmpty() ? *type + QStringLiteral(": ") + number : number, number});
    }
    return recipients;
}

QUrl SMSSenderViewController::linkFor(const QString &target, const QString &, const QString &message) const
{
    return MessageLinks::smsUrl(target, message);
}
