/*
 * Reads an attachment row's date and text out of its query result. A result may lack the media
 * record, and the record may lack single fields, so each step passes the gap on as an empty value.
 * valueForKey() serves the table and csvFriendlyStringData() the export, and they treat the text
 * differently.
 */
#include "chart/InsuranceClaimAttachmentTableView_DataObject.h"

#include "text/LocalizedStrings.h"
#include "uistrings/KRDataToString.h"

// Rows.

std::optional<qint64>
InsuranceClaimAttachmentTableView_DataObject::rowIDForResult(const CorvanMetablobResult &result)
{
    return result.metablob() && result.metablob()->rowID ? std::optional<qint64>(*result.metablob()->rowID)
                                                         : std::nullopt;
}

std::optional<CorvanMetablob> InsuranceClaimAttachmentTableView_DataObject::metablob() const
{
    return result() ? result()->metablob() : std::nullopt;
}

QString InsuranceClaimAttachmentTableView_DataObject::eventDateString() const
{
    const std::optional<CorvanMetablob> item = metablob();
    // The stored date is turned into local time before formatting, so the day shown is the user's
    // own.
    if (!item || !item->eventDate)
        return QString();
    return KRDataToString::mediumStyleDateStringForDate(
        item->eventDate->toLocalDateTime(), LocalizedStrings::sharedInstance()->currentLanguageCode());
}

std::optional<QString> InsuranceClaimAttachmentTableView_DataObject::transcription() const
{
    const std::optional<CorvanMetablob> item = metablob();
    return item ? item->transcription : std::nullopt;
}

QVariant InsuranceClaimAttachmentTableView_DataObject::valueForKey(const QString &key) const
{
    if (key == QLatin1String("eventDateString"))
        return eventDateString();
    // Returns the date itself, because the list sorts by this key while it displays
    // "eventDateString".
    if (key == QLatin1String("eventDate")) {
        const std::optional<CorvanMetablob> item = metablob();
        return item && item->eventDate ? QVariant::fromValue(*item->eventDate) : QVariant();
    }
    if (key == QLatin1String("transcription")) {
        const std::optional<QString> text = transcription();
        // Runs of spaces and line breaks become single spaces so the text fits one table line:
        // "a", a line break and "b" show as "a b". The export below keeps the text unchanged.
        return text ? QVariant(text->simplified()) : QVariant();
    }
    return KRDataObject::valueForKey(key);
}

std::optional<QStringList> InsuranceClaimAttachmentTableView_DataObject::csvFriendlyStringData() const
{
    return QStringList {prefixedRowIDString().value_or(QString()), eventDateString(),
                        transcription().value_or(QString())};
}
