/*
 * Turns one query result into the texts, picture and keyed values of a list row. setDataResult
 * stores the result and keeps the recording's view model in step with it; the texts are derived
 * anew from the stored result at each call, so they follow its data and the current language. The
 * table reaches them by name through valueForKey, while csvFriendlyStringData calls the getters
 * directly.
 */
#include "chart/DictationTableViewController_DataObject.h"

#include "media/MetablobDataObject.h"
#include "support/ClassNames.h"
#include "text/LocalizedStrings.h"
#include "uicontrols/Globals.h"
#include "uiimages/ImageResources.h"
#include "uistrings/AttributedString.h"
#include "uistrings/KRDataToString.h"

#include <QDebug>
#include <QPalette>

DictationTableViewController_DataObject::DictationTableViewController_DataObject() = default;

DictationTableViewController_DataObject::~DictationTableViewController_DataObject() = default;

// Static, so a result's row ID can be told without building a row object for it. A dictation
// without a row ID gives none.
std::optional<qint64>
DictationTableViewController_DataObject::rowIDForResult(const CorvanSummarizedDictationDataResult &result)
{
    if (!result.dictation.rowID)
        return std::nullopt;
    return qint64(*result.dictation.rowID);
}

void DictationTableViewController_DataObject::setDataResult(std::shared_ptr<const QDResult> newResult)
{
    // The check only logs: a result of another class is still passed on to the base class. A null
    // result passes without a warning.
    if (newResult && !dynamic_cast<const CorvanSummarizedDictationDataResult *>(newResult.get()))
        qWarning().noquote()
            << QStringLiteral("Error: DictationTableViewController_DataObject QDResult %1, does not have "
                              "'dictation' property")
                   .arg(readableClassName(typeid(*newResult)));
    // The argument is empty after this move, so the check above has to come first and the code
    // below goes by result().
    KRDataObject::setDataResult(std::move(newResult));
    const std::optional<qint32> metablobID = result() ? result()->dictation.metablobID : std::nullopt;
    // A row that has lost its result or whose dictation names no recording must not go on showing
    // the earlier one.
    if (!metablobID) {
        m_noteMetablobDataObject.reset();
        return;
    }
    // The same recording keeps its view model: it is loaded once.
    if (m_noteMetablobDataObject && m_noteMetablobDataObject->metablobRowID() == metablobID)
        return;
    // A change from recording 12 to 15 gets here, while 12 followed by 12 has returned above. The
    // old model is released through deleteLater, so it lives until the event loop runs again and
    // its signal handlers can finish. Pointers from noteMetablobDataObject() must not be kept
    // across such a change.
    m_noteMetablobDataObject.reset(create<MetablobDataObject>(),
                                   [](MetablobDataObject *model) { model->deleteLater(); });
    m_noteMetablobDataObject->loadWithMetablobRowID(metablobID);
}

std::optional<CorvanDictation> DictationTableViewController_DataObject::dictation() const
{
    if (!result())
        return std::nullopt;
    return result()->dictation;
}

std::optional<qint64> DictationTableViewController_DataObject::rowID() const
{
    return result() ? rowIDForResult(*result()) : std::nullopt;
}

std::optional<QString> DictationTableViewController_DataObject::pendingStatusString() const
{
    const std::optional<CorvanDictation> record = dictation();
    LocalizedStrings *strings = sharedLocalizedStrings();
    // A dictation without a status has no text at all, which valueForKey turns into an invalid
    // QVariant.
    if (!record || !record->pendingStatus)
        return std::nullopt;
    return KRDataToString::pendingStatusStringForDictation(*record, strings ? strings->currentLanguageCode()
                                                                            : QString());
}

// Three cases: a pending staff ID with a label shows the label, an ID without a label shows the
// text for unknown staff, and no ID shows the prompt to select someone, in the palette's link
// colour.
std::optional<AttributedString> DictationTableViewController_DataObject::staffLabelAttributedString() const
{
    const std::optional<CorvanDictation> record = dictation();
    if (!record)
        return std::nullopt;
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (record->pendingStaffID) {
        const std::optional<QString> label =
            result()->staffLabel ? result()->staffLabel
                                 : std::optional<QString>(strings ? strings->staffUnknown() : QString());
        return KRDataToString::string(label, std::nullopt, std::nullopt, Qt::AlignLeft, std::nullopt);
    }
    return KRDataToString::string(strings ? strings->selectStaffTitle() : QString(), std::nullopt,
                                  QPalette().color(QPalette::Link), Qt::AlignLeft, std::nullopt);
}

// Taken from the label shown, so sorting and searching work on what the user reads. Rows without a
// staff member therefore sort by their prompt text.
std::optional<QString> DictationTableViewController_DataObject::pendingStaffString() const
{
    const std::optional<AttributedString> text = staffLabelAttributedString();
    return text ? std::optional<QString>(text->string()) : std::nullopt;
}

std::optional<QString> DictationTableViewController_DataObject::createdString() const
{
    const std::optional<CorvanDictation> record = dictation();
    if (!record)
        return std::nullopt;
    LocalizedStrings *strings = sharedLocalizedStrings();
    // The stored time is converted to local time. A missing date is passed as an invalid QDateTime
    // and missing staff rows as an empty list, so the text is asked for in either case.
    return KRDataToString::createdOnCreatedByStringForCreationDate(
        record->dateCreated ? record->dateCreated->toLocalDateTime() : QDateTime(), record->createdBy,
        record->rowID, strings ? strings->currentLanguageCode() : QString(),
        Globals::sharedInstance().allStaffRows().value_or(QList<CorvanStaff>()));
}

std::optional<QString> DictationTableViewController_DataObject::modifiedString() const
{
    const std::optional<CorvanDictation> record = dictation();
    if (!record)
        return std::nullopt;
    LocalizedStrings *strings = sharedLocalizedStrings();
    // Works like createdString, but passes no record number.
    return KRDataToString::modifiedOnModifiedByStringForModificationDate(
        record->dateModified ? record->dateModified->toLocalDateTime() : QDateTime(), record->modifiedBy,
        std::nullopt, strings ? strings->currentLanguageCode() : QString(),
        Globals::sharedInstance().allStaffRows().value_or(QList<CorvanStaff>()));
}

QImage DictationTableViewController_DataObject::noteTypeImage() const
{
    // The picture depends on the type the recording's model reports. No model, or a type other
    // than the three tested below, gives a null image.
    MetablobDataObject *model = m_noteMetablobDataObject.get();
    if (!model)
        return QImage();
    if (model->isCorvanFreeTextType())
        return ImageResources::imageNamed(QStringLiteral("generic_free_text_image"));
    if (model->isCorvanAudioType())
        return ImageResources::imageNamed(QStringLiteral("generic_recording_image"));
    if (model->isCorvanPDFType())
        return ImageResources::imageNamed(QStringLiteral("generic_pdf_document_image"));
    return QImage();
}

std::optional<QStringList> DictationTableViewController_DataObject::csvFriendlyStringData() const
{
    // The list has three fields for every row, with empty strings for missing values, so exported
    // columns stay aligned. Staff comes before status here, unlike in the table.
    return QStringList {prefixedRowIDString().value_or(QString()), pendingStaffString().value_or(QString()),
                        pendingStatusString().value_or(QString())};
}

// The names compared here must match the key paths the table controller uses for its columns and
// sort choices, so rename them in both places. Other keys, such as prefixedRowIDString, go to the
// base class.
QVariant DictationTableViewController_DataObject::valueForKey(const QString &key) const
{
    auto optionalValue = [](const auto &value) -> QVariant { return value ? QVariant(*value) : QVariant(); };
    if (key == QLatin1String("pendingStatusString"))
        return optionalValue(pendingStatusString());
    if (key == QLatin1String("pendingStaffString"))
        return optionalValue(pendingStaffString());
    if (key == QLatin1String("createdString"))
        return optionalValue(createdString());
    if (key == QLatin1String("modifiedString"))
        return optionalValue(modifiedString());
    return KRDataObject::valueForKey(key);
}
