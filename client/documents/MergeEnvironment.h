#pragma once

#include "documents/MergeTexts.h"
#include "records/CorvanLocalizedDiagnosisName.h"
#include "records/CorvanLocalizedEventGroupingName.h"
#include "records/CorvanLocalizedGroupingName.h"
#include "records/CorvanLocalizedProductName.h"
#include "records/CorvanLocation.h"
#include "records/CorvanStaff.h"
#include "support/Decimal.h"

#include <QList>
#include <QLocale>
#include <QString>

#include <memory>
#include <optional>

// One office tax as the preferences keep it.
struct MergeTaxDefault
{
    std::optional<QString> name;
    std::optional<Decimal> rate;
    std::optional<QString> percentString;
};

// What a merge needs of the workstation, taken on the main thread when the
// printout starts and handed whole to the merge's thread, which never reads
// objects that the main thread may change meanwhile (the preferences, the
// application-wide staff and location lists, the localized names of the
// catalogue).
struct MergeEnvironment
{
    std::shared_ptr<const MergeTexts> texts;
    // Money and quantities follow the workstation's locale whatever the
    // language of the document.
    QLocale workstationLocale;
    // The language the program is shown in when the printout starts (the
    // catalogue's current language); a few printed words follow it rather
    // than the document's.
    QString workstationLanguageCode;
    MergeTaxDefault tax1;
    MergeTaxDefault tax2;
    bool automaticallyFormatPhoneNumbers = true;
    bool debuggingState = false;
    QList<CorvanStaff> staff;
    QList<CorvanLocation> locations;
    // In ascending row ID, as the live queries of the localized names keep
    // them.
    QList<CorvanLocalizedDiagnosisName> localizedDiagnosisNames;
    QList<CorvanLocalizedProductName> localizedProductNames;
    QList<CorvanLocalizedGroupingName> localizedGroupingNames;
    QList<CorvanLocalizedEventGroupingName> localizedEventGroupingNames;
    // The office's confirmation texts; none for the catalogue's defaults.
    std::optional<QString> appointmentEmailConfirmationSubject;
    std::optional<QString> appointmentEmailConfirmationMessage;

    QString text(const QString &key, const QString &languageCode) const
    {
        return texts ? texts->text(key, languageCode) : key;
    }
    std::optional<QString> codeTableName(const QString &categoryKey, qint64 tag,
                                         const QString &languageCode) const
    {
        return texts ? texts->codeTableName(categoryKey, tag, languageCode) : std::nullopt;
    }
    const CorvanStaff *staffWithRowID(std::optional<qint32> rowID) const;
    const CorvanLocation *locationWithRowID(std::optional<qint32> rowID) const;
    // The label of the first staff member with that user name; none for
    // none.
    std::optional<QString> labelForStaffWithUsername(const std::optional<QString> &userName) const;
    // A phone number as documents print it: formatted for the region of the
    // workstation's locale while the office formats numbers automatically,
    // else as typed.
    std::optional<QString> phoneNumberForDisplay(const std::optional<QString> &number) const;
};
