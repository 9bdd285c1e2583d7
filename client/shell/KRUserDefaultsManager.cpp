/*
 * Serves the preferences of the logged-in user and of the office from live queries, and writes
 * changes back to their rows. User values share one property list in the staff row; office values
 * are named rows of string, float and integer defaults. After a write, the row that came back is
 * kept and answers reads until its query delivers again, so that a following write starts from the
 * newest version. initializeQuery() replaces the queries and drops those kept rows whenever the
 * data layer is reset or aborted. Changes are announced by one signal per kind of data, sent after
 * the new value can be read.
 */
#include "shell/KRUserDefaultsManager.h"

#include "uistrings/TaxRateFormatter.h"

#include "access/CorvanFloatDefaultResult.h"
#include "access/CorvanIntegerDefaultResult.h"
#include "access/CorvanPracticeDataResult.h"
#include "access/CorvanQueries.h"
#include "access/CorvanStaffResult.h"
#include "access/CorvanStringDefaultResult.h"
#include "database/QDQuery.h"
#include "database/QDTransactionScope.h"
#include "results/CorvanCreateDatabaseUserResult.h"
#include "results/CorvanSetDatabaseUserResult.h"
#include "results/CorvanSetPasswordForDatabaseUserResult.h"
#include "results/CorvanStaffInformationForCurrentUserResult.h"
#include "shell/FileSizeToleranceViewController.h"
#include "shell/KRPermissionsManager.h"
#include "shell/UsernameFormatter.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "uistrings/CorvanStringAdditions.h"
#include "uistrings/Plist.h"

#include <QLocale>
#include <QSettings>

namespace {

// Per-user keys (the staff row's property list).
const QString PatientEventTableSortDirectionAscendingKey =
    QStringLiteral("patientEventTableSortDirectionAscending");
// These strings are the keys inside the stored property list. Changing one makes the values
// already saved under it read as absent, so the getters fall back on their defaults.
const QString PdfToMediaCheckSuppressKey = QStringLiteral("PDFtoMediaCheckSuppress");
const QString DownloadAlertSuppressKey = QStringLiteral("DownloadAlertSuppress");
const QString DragFromPriceListAlertSuppressKey = QStringLiteral("DragFromPriceListAlertSuppress");
const QString MoveInsurancePrintoutAlertSuppressKey =
    QStringLiteral("MoveInsurancePrintoutToAttachmentForNewPrintoutAlertSuppress");
const QString DeleteTransferredQuoteAlertSuppressKey = QStringLiteral("DeleteTransferredQuoteAlertSuppress");
const QString RestockInventoryAlertSuppressKey =
    QStringLiteral("RestockInventoryAfterTransactionCancelAlertSuppress");
const QString TranscriptionAutosaveAlertSuppressKey = QStringLiteral("TranscriptionAutosaveAlertSuppress");
const QString MissingDataForHistoryEntryAlertSuppressKey =
    QStringLiteral("MissingDataForHistoryEntryAlertSuppress");
const QString AlwaysSavePrintedQuoteAlertSuppressKey =
    QStringLiteral("alwaysSavePrintedQuoteAsAttachmentAlertSuppress");
const QString AlwaysConvertPagesTo09AlertSuppressKey =
    QStringLiteral("alwaysConvertPagesTo09FormatAlertSuppressPreference");
const QString FileSizeToleranceKey = QStringLiteral("patientFileSizeTolerance");
const QString CalendarModeKey = QStringLiteral("calendarMode");
const QString CalendarAuxiliaryModeKey = QStringLiteral("calendarAuxiliaryMode");
const QString LastMainToolbarConfigurationKey = QStringLiteral("LastMainToolbarConfiguration");
const QString PersonSearchSettingsKey = QStringLiteral("PersonSearchTableViewControllerSearchSettings");
const QString LastCurrentPersonRowIDKey = QStringLiteral("LastCurrentPersonRowID");
const QString SelectedToolbarItemIdentifierKey = QStringLiteral("SelectedToolbarItemIdentifier");
const QString SelectedReminderBackgroundTypeKey = QStringLiteral("SelectedReminderBackgroundTypeIdentifier");
const QString SelectedPersonContactViewTypeKey = QStringLiteral("KEY_SELECTED_PERSON_CONTACT_VIEW_TYPE");
const QString ApplicationLanguageKey = QStringLiteral("ApplicationLanguagePreference");

// The flags the preferences window resets: every suppression flag but the
// Pages conversion's.
const QStringList &resettableAlertKeys()
{
    static const QStringList keys {PdfToMediaCheckSuppressKey,
                                   DownloadAlertSuppressKey,
                                   DragFromPriceListAlertSuppressKey,
                                   MoveInsurancePrintoutAlertSuppressKey,
                                   DeleteTransferredQuoteAlertSuppressKey,
                                   RestockInventoryAlertSuppressKey,
                                   TranscriptionAutosaveAlertSuppressKey,
                                   MissingDataForHistoryEntryAlertSuppressKey,
                                   AlwaysSavePrintedQuoteAlertSuppressKey};
    return keys;
}

// Office-wide names.
const QString HidePatientHistoryHeadersName = QStringLiteral("KEY_HIDE_PATIENT_HISTORY_HEADERS_PREFERENCE");
const QString FixedPatientHistoryPDFHeightName =
    QStringLiteral("KEY_FIXED_PATIENT_HISTORY_PDF_HEIGHT_PREFERENCE");
const QString AutomaticallyFormatPhoneNumbersName =
    QStringLiteral("KEY_AUTOMATICALLY_FORMAT_PHONE_NUMBERS_PREFERENCE");
const QString DiagnosisHistorySortAscendingName = QStringLiteral("DiagnosisHistorySortAscendingPreference");
const QString ProductHistorySortAscendingName = QStringLiteral("ProductHistorySortAscendingPreference");
const QString EnableUSInsuranceName = QStringLiteral("enableUSInsurance");
const QString EnableOHIPInsuranceName = QStringLiteral("enableOHIPInsurance");
const QString AllowGroupingNameTranslationName =
    QStringLiteral("KEY_ALLOW_GROUPING_NAME_TRANSLATION_PREFERENCE");
const QString EnforceStrongPasswordName = QStringLiteral("KEY_ENFORCE_STRONG_PASSWORD_PREFERENCE");
const QString DefaultQuoteExpiryMonthsName =
    QStringLiteral("KEY_DEFAULT_QUOTE_EXPIRY_MONTHS_INTERVAL_PREFERENCE");
const QString DefaultApplicationAppearanceName =
    QStringLiteral("KEY_DEFAULT_APPLICATION_APPEARANCE_PREFERENCE");
const QString DefaultBirthdayDayRangeName =
    QStringLiteral("KEY_DEFAULT_BIRTHDAY_DAY_RANGE_INDICATOR_PREFERENCE");
// From here to the confirmation message the names belong to string rows, and the two tax rates and
// the schedule interval after them to float rows; the names above are integer rows. Each kind has
// its own query and its own map of written rows, so a name must be read and written through the
// same kind.
const QString DiagnosisHistorySortKeyName = QStringLiteral("DiagnosisHistorySortKeyPreference");
const QString ProductHistorySortKeyName = QStringLiteral("ProductHistorySortKeyPreference");
const QString Tax1NameName = QStringLiteral("tax1Name");
const QString Tax2NameName = QStringLiteral("tax2Name");
const QString ConfirmationSubjectName = QStringLiteral("appointmentEmailConfirmationSubject");
const QString ConfirmationMessageName = QStringLiteral("appointmentEmailConfirmationMessage");
const QString Tax1RateName = QStringLiteral("tax1Rate");
const QString Tax2RateName = QStringLiteral("tax2Rate");
const QString ScheduleTimeIntervalName = QStringLiteral("scheduleTimeInterval");

// A QSettings can be neither copied nor moved. Returning one works because the object is built
// directly in the caller, so this has to stay a single return of a temporary.
QSettings localSettings()
{
    return QSettings(QStringLiteral("Corvan"), QStringLiteral("Corvan"));
}

// The record of each row of an office-wide defaults query, in result order.
template<class Result> auto deliveredRecords(const std::shared_ptr<QDQuery> &query)
{
    // The list is empty both before the first delivery and for a table without rows. A caller that
    // has to tell the two apart must look at query->results() itself, as setDefault() does before
    // it decides on an insert.
    QList<typename Result::Record> records;
    if (!query)
        return records;
    if (const auto results = query->results()) {
        for (const auto &result : *results) {
            // Rows of another result type and rows without a record are skipped, so the list can
            // be shorter than the results.
            if (const auto *row = dynamic_cast<const Result *>(result.get()); row && row->record())
                records.append(*row->record());
        }
    }
    return records;
}

// A tax rate as the tax rate formatter shows it: percent with the rate as
// given (5 reads "5.00%" in English), 2 to 10 decimals, in the current
// language.
QString taxRatePercentString(const Decimal &rate)
{
    // The formatter is made anew for each call, so the text follows a change of language at the
    // next read.
    return TaxRateFormatter(QLocale(LocalizedStrings::sharedInstance()->currentLanguageCode()))
        .stringForObjectValue(rate);
}

} // namespace

// This copies a constant defined above in the same file. Such constants are initialised in the
// order of their definitions, so this line has to stay below the one it reads.
const QString KRUserDefaultsManager::LocalApplicationAppearanceKey = DefaultApplicationAppearanceName;

KRUserDefaultsManager *KRUserDefaultsManager::sharedInstance()
{
    // The whole setup sits in the initialiser of the static and therefore runs once. Code reached
    // from it must not call sharedInstance() again, since entering the initialiser of a
    // function-local static a second time is undefined behaviour.
    static KRUserDefaultsManager *const instance = [] {
        auto *store = create<KRUserDefaultsManager>();
        // The interface language follows the user's choice from now on (none:
        // the computer's default).
        auto followLanguage = [store] {
            LocalizedStrings *strings = LocalizedStrings::sharedInstance();
            const QString code = store->applicationLanguagePreference().value_or(QString());
            // userPreferencesChanged announces a change of any user value, not just of the
            // language. The comparison keeps a changed toolbar or alert flag from setting the
            // language again.
            if (strings->currentLanguageCode() != code)
                strings->setCurrentLanguageCode(code);
        };
        QObject::connect(store, &KRUserDefaultsManager::userPreferencesChanged, store, followLanguage);
        // The signal covers later changes; this call applies the choice that can be read now, or
        // the computer's default when there is none yet.
        followLanguage();
        MediaPreferences::setShared(store);
        return store;
    }();
    return instance;
}

KRUserDefaultsManager::KRUserDefaultsManager(QObject *parent)
    : MobileObject(parent)
{ }

KRUserDefaultsManager::~KRUserDefaultsManager() = default;

void KRUserDefaultsManager::setUp()
{
    MobileObject::setUp();
}

void KRUserDefaultsManager::resetActiveQueries()
{
    MobileObject::resetActiveQueries();
    initializeQuery();
}

// Aborting ends like a reset: the queries are not left stopped but replaced by new ones from the
// current data layer. Without a data layer the slots become null and the getters give their
// defaults.
void KRUserDefaultsManager::abortActiveQueries()
{
    MobileObject::abortActiveQueries();
    initializeQuery();
}

void KRUserDefaultsManager::setCurrentLanguageCode(const QString &languageCode)
{
    MobileObject::setCurrentLanguageCode(languageCode);
    // The tax names and confirmation templates fall back on the catalogue.
    emit stringDefaultsChanged();
    // The rates stay the same, but tax1RatePercentString() and tax2RatePercentString() format them
    // for the current language, so screens showing them have to read them again.
    emit floatDefaultsChanged();
}

void KRUserDefaultsManager::replaceQuery(std::shared_ptr<QDQuery> &slot, std::shared_ptr<QDQuery> query,
                                         void (KRUserDefaultsManager::*delivered)(),
                                         void (KRUserDefaultsManager::*signal)())
{
    // The old query may still be held elsewhere and deliver later. Without the disconnect, such a
    // late delivery would clear rows written since on the new data layer and would announce a
    // change that did not happen.
    if (slot)
        QObject::disconnect(slot.get(), nullptr, this, nullptr);
    slot = std::move(query);
    if (slot) {
        // What this store wrote gives way first, then observers read.
        slot->addListener(this, delivered);
        slot->addListener(this, signal);
        // Started after both listeners are attached, so that a quick first delivery finds them in
        // place.
        slot->start();
    }
    // Announced even before the new query has delivered, and also when there is none: the values
    // of the old query are gone at this point, and observers must go back to the defaults.
    emit(this->*signal)();
}

void KRUserDefaultsManager::initializeQuery()
{
    CorvanQueries *queries = queriesInstance();
    // What this store wrote belongs to the previous data layer.
    m_writtenUserStaff.reset();
    // The written rows have to go before the first replaceQuery() below, because that function
    // emits its signal at once. An observer reading then would otherwise still get values written
    // to the old data layer.
    m_writtenStringDefaults.clear();
    m_writtenFloatDefaults.clear();
    m_writtenIntegerDefaults.clear();
    replaceQuery(m_userQuery, queries ? queries->staffInformationForCurrentUser() : nullptr,
                 &KRUserDefaultsManager::userQueryDidDeliver, &KRUserDefaultsManager::userPreferencesChanged);
    replaceQuery(m_stringDefaultsQuery, queries ? queries->allStringDefaultRows() : nullptr,
                 &KRUserDefaultsManager::stringDefaultsDidDeliver,
                 &KRUserDefaultsManager::stringDefaultsChanged);
    replaceQuery(m_floatDefaultsQuery, queries ? queries->allFloatDefaultRows() : nullptr,
                 &KRUserDefaultsManager::floatDefaultsDidDeliver,
                 &KRUserDefaultsManager::floatDefaultsChanged);
    replaceQuery(m_integerDefaultsQuery, queries ? queries->allIntegerDefaultRows() : nullptr,
                 &KRUserDefaultsManager::integerDefaultsDidDeliver,
                 &KRUserDefaultsManager::integerDefaultsChanged);
    replaceQuery(m_practiceDataQuery, queries ? queries->allPracticeDataRows() : nullptr,
                 &KRUserDefaultsManager::practiceDataDidDeliver, &KRUserDefaultsManager::practiceDataChanged);
}

// A table's rows are here again: what this store wrote since is among them
// (or was overwritten after it).
void KRUserDefaultsManager::stringDefaultsDidDeliver()
{
    m_writtenStringDefaults.clear();
}

void KRUserDefaultsManager::floatDefaultsDidDeliver()
{
    m_writtenFloatDefaults.clear();
}

void KRUserDefaultsManager::integerDefaultsDidDeliver()
{
    m_writtenIntegerDefaults.clear();
}

// --- The logged-in staff member ---------------------------------------------

namespace {

std::optional<CorvanStaff> deliveredUserStaff(const std::shared_ptr<QDQuery> &query,
                                              std::optional<CorvanPerson> *person = nullptr)
{
    if (!query)
        return std::nullopt;
    const auto results = query->results();
    if (!results || results->isEmpty())
        return std::nullopt;
    // When the query gives several rows, the last one counts.
    const auto *row =
        dynamic_cast<const CorvanStaffInformationForCurrentUserResult *>(results->constLast().get());
    if (!row)
        return std::nullopt;
    // The person is set on success only. The earlier returns leave the caller's variable
    // untouched, so it should start out empty, as it does in currentUserFullNameString().
    if (person)
        *person = row->person;
    return row->staff;
}

} // namespace

void KRUserDefaultsManager::userQueryDidDeliver()
{
    // Without a kept row there is nothing to give way; currentUserStaff() already reads the
    // delivered one.
    if (!m_writtenUserStaff)
        return;
    // A run that started before this store's last write can deliver after
    // it; the row it read is older than the one written and must not become
    // the base of the next write. Anything at least as new replaces it.
    const std::optional<CorvanStaff> delivered = deliveredUserStaff(m_userQuery);
    // For example, with a kept row modified at 10:05, a delivered row of 10:04 is held back and
    // the kept one stays, while one of 10:05 or 10:06 takes over. The kept row also gives way when
    // nothing was delivered, when the row ID differs, as after a change of user, and when either
    // date is missing, because then no order can be shown.
    const bool older = delivered && delivered->rowID == m_writtenUserStaff->rowID && delivered->dateModified
                       && m_writtenUserStaff->dateModified
                       && *delivered->dateModified < *m_writtenUserStaff->dateModified;
    if (!older)
        m_writtenUserStaff.reset();
}

std::optional<CorvanStaff> KRUserDefaultsManager::currentUserStaff() const
{
    // Writes take their starting row from here as well. Two preferences set in quick succession
    // therefore build on each other; starting twice from the delivered row would base the second
    // write on a property list without the first value.
    if (m_writtenUserStaff)
        return m_writtenUserStaff;
    return deliveredUserStaff(m_userQuery);
}

QString KRUserDefaultsManager::currentUserNameString() const
{
    const auto staff = currentUserStaff();
    return staff && staff->userName ? *staff->userName : QString();
}

std::optional<QString> KRUserDefaultsManager::currentUserFullNameString() const
{
    std::optional<CorvanPerson> person;
    // The name comes from the delivered row, since the kept row of a write holds the staff record
    // without the person. Both name parts are required: with one of them missing there is no full
    // name, not half of one.
    if (!deliveredUserStaff(m_userQuery, &person) || !person || !person->nameFirst || !person->nameLast)
        return std::nullopt;
    return *person->nameFirst + QLatin1Char(' ') + *person->nameLast;
}

// Three outcomes are kept apart. No staff row or no text gives an empty map; a property list whose
// top level is a dictionary gives its contents; other text gives none. Reading treats none like an
// absent key, and the next write replaces such text altogether.
std::optional<QVariantMap> KRUserDefaultsManager::userPreferences() const
{
    const auto staff = currentUserStaff();
    if (!staff || !staff->userPreferencesPlist)
        return QVariantMap();
    const QVariant parsed = Plist::plistToObjectFromString(staff->userPreferencesPlist);
    if (parsed.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return parsed.toMap();
}

QVariant KRUserDefaultsManager::userPreference(const QString &key) const
{
    const auto preferences = userPreferences();
    return preferences ? preferences->value(key) : QVariant();
}

// The fallback is for a missing key alone. A stored value is converted, so one without a
// meaningful boolean form reads as false even where the fallback is true.
bool KRUserDefaultsManager::userFlag(const QString &key, bool absent) const
{
    const QVariant value = userPreference(key);
    return value.isValid() ? value.toBool() : absent;
}

// Here the conversion decides, not the presence of the key: a stored text "42" reads as 42, while
// a missing key or a text such as "abc" gives the fallback.
qint64 KRUserDefaultsManager::userInteger(const QString &key, qint64 absent) const
{
    const QVariant value = userPreference(key);
    bool ok = false;
    const qint64 number = value.toLongLong(&ok);
    return ok ? number : absent;
}

// False is stored as a value and does not remove the key. This matters for a flag that is true
// when absent: removing its key would switch it back on. The outcome of the write is dropped.
void KRUserDefaultsManager::setUserFlag(const QString &key, bool value)
{
    updateUserPreferencesWithValue(QVariant(value), key);
}

bool KRUserDefaultsManager::hasSuppressedAlerts() const
{
    for (const QString &key : resettableAlertKeys()) {
        if (userFlag(key, false))
            return true;
    }
    // The Pages flag is not in the resettable list and needs a test of its own;
    // resetSuppressedAlerts() leaves it as it is.
    return userFlag(AlwaysConvertPagesTo09AlertSuppressKey, false);
}

bool KRUserDefaultsManager::usesCustomScheduleColumnOrder() const
{
    const auto staff = currentUserStaff();
    // A column without a value counts as 0, the standard order.
    return staff && staff->preferredScheduleColumnOrder.value_or(0) != 0;
}

bool KRUserDefaultsManager::setUsesCustomScheduleColumnOrder(bool uses)
{
    const auto staff = currentUserStaff();
    if (!staff)
        return false;
    CorvanStaff changed = *staff;
    changed.preferredScheduleColumnOrder = uses ? 1 : 0;
    return storeUserRow(*staff, changed);
}

// The single way by which this store's own setters change the user's row. The row as it was read
// goes along as the first argument, so the caller must pass the unmodified row from
// currentUserStaff() there and the changed copy second.
bool KRUserDefaultsManager::storeUserRow(const CorvanStaff &existing, const CorvanStaff &with)
{
    CorvanQueries *queries = queriesInstance();
    if (!queries)
        return false;
    const std::optional<CorvanStaff> stored = queries->updateExistingStaff(existing, with);
    // On failure nothing is kept and nothing announced, so the getters go on giving the value from
    // before the write.
    if (!stored)
        return false;
    // An answer equal to the row that was read means that nothing changed, so there is no row to
    // keep and no signal. Otherwise the returned row is kept, not the one passed in: its
    // modification date is what userQueryDidDeliver() compares with later deliveries.
    if (!(*stored == existing)) {
        // Carried into the next write until the user query brings it back.
        m_writtenUserStaff = stored;
        emit userPreferencesChanged();
    }
    return true;
}

// An invalid QVariant as the value removes the key. The setters use this to store "no choice",
// after which the getter gives its default again.
bool KRUserDefaultsManager::updateUserPreferencesWithValue(const QVariant &value, const QString &key)
{
    if (key.isEmpty())
        return false;
    return updateUserPreferencesWithValues(QVariantMap {{key, value}});
}

// The values share one text column, so a write reads the whole dictionary, changes it and stores
// it again in a single update. With {B: 2, C: 3} stored, writing {A: 1, B: invalid} leaves {A: 1,
// C: 3}. Keys that are not named keep their values.
bool KRUserDefaultsManager::updateUserPreferencesWithValues(const QVariantMap &values)
{
    // An empty key refuses the whole set, not just its own pair. QString() compares equal to an
    // empty string, so null and empty keys are both found.
    if (values.isEmpty() || values.contains(QString()))
        return false;
    const auto staff = currentUserStaff();
    if (!staff)
        return false;
    // Text that is no property list is replaced by what is written now.
    QVariantMap preferences = userPreferences().value_or(QVariantMap());
    for (auto each = values.cbegin(); each != values.cend(); ++each) {
        if (each->isValid())
            preferences.insert(each.key(), *each);
        else
            preferences.remove(each.key());
    }
    // If no text can be made from the dictionary, the write ends here and none of the pairs is
    // stored.
    const std::optional<QString> text = Plist::objToPlistAsString(preferences);
    if (!text)
        return false;
    CorvanStaff changed = *staff;
    changed.userPreferencesPlist = text;
    return storeUserRow(*staff, changed);
}

// A value that is not given removes its key, so it does not survive from an earlier session: a
// quit without a current person makes lastCurrentPersonRowID() give none at the next start.
bool KRUserDefaultsManager::setLastSessionState(const std::optional<QVariantMap> &searchSettings,
                                                std::optional<qint64> currentPersonRowID,
                                                const std::optional<QVariantMap> &toolbarConfiguration)
{
    // One statement, so that the three values are kept together or not at
    // all, and a quit waits for one round trip instead of three.
    return updateUserPreferencesWithValues(
        {{PersonSearchSettingsKey, searchSettings ? QVariant(*searchSettings) : QVariant()},
         {LastCurrentPersonRowIDKey, currentPersonRowID ? QVariant(*currentPersonRowID) : QVariant()},
         {LastMainToolbarConfigurationKey,
          toolbarConfiguration ? QVariant(*toolbarConfiguration) : QVariant()}});
}

bool KRUserDefaultsManager::resetSuppressedAlerts()
{
    // Invalid values remove the keys instead of storing false. The flags read false when absent,
    // so the alerts come back either way, and the property list stays short.
    QVariantMap removals;
    for (const QString &key : resettableAlertKeys())
        removals.insert(key, QVariant());
    // The removals go in one write, so the alerts come back together or not at all. A failure, for
    // instance before the user's row has been delivered, is reported in a modal alert here; a
    // caller that gets false need not show another.
    if (updateUserPreferencesWithValues(removals))
        return true;
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    AlertPresenter::shared().runModal(
        AlertPresenter::Alert {strings->executionErrorTitle(), strings->commandCouldNotBeCompleted(), {}});
    return false;
}

// --- Per-user values ---------------------------------------------------------

#define CORVAN_USER_FLAG(getter, setter, key, absent)                                                        \
    bool KRUserDefaultsManager::getter() const                                                               \
    {                                                                                                        \
        return userFlag(key, absent);                                                                        \
    }                                                                                                        \
    void KRUserDefaultsManager::setter(bool value)                                                           \
    {                                                                                                        \
        setUserFlag(key, value);                                                                             \
    }

// The macro makes a getter and a setter for each flag. This first flag is the one that reads true
// while it is absent; the others start as false, so that an alert is shown until the user
// suppresses it. The setters return nothing: a failed write shows in the getter still giving the
// old value.
CORVAN_USER_FLAG(patientEventTableSortDirectionAscendingPreference,
                 setPatientEventTableSortDirectionAscendingPreference,
                 PatientEventTableSortDirectionAscendingKey, true)
CORVAN_USER_FLAG(pdfToMediaCheckSuppressPreference, setPdfToMediaCheckSuppressPreference,
                 PdfToMediaCheckSuppressKey, false)
CORVAN_USER_FLAG(downloadAlertSuppressPreference, setDownloadAlertSuppressPreference,
                 DownloadAlertSuppressKey, false)
CORVAN_USER_FLAG(dragFromPriceListAlertSuppressPreference, setDragFromPriceListAlertSuppressPreference,
                 DragFromPriceListAlertSuppressKey, false)
CORVAN_USER_FLAG(moveInsurancePrintoutToAttachmentForNewPrintoutAlertSuppressPreference,
                 setMoveInsurancePrintoutToAttachmentForNewPrintoutAlertSuppressPreference,
                 MoveInsurancePrintoutAlertSuppressKey, false)
CORVAN_USER_FLAG(deleteTransferredQuoteAlertCheckSuppressPreference,
                 setDeleteTransferredQuoteAlertCheckSuppressPreference,
                 DeleteTransferredQuoteAlertSuppressKey, false)
CORVAN_USER_FLAG(restockInventoryAfterTransactionCancelAlertSuppressPreference,
                 setRestockInventoryAfterTransactionCancelAlertSuppressPreference,
                 RestockInventoryAlertSuppressKey, false)
CORVAN_USER_FLAG(transcriptionAutosaveAlertSuppressPreference,
                 setTranscriptionAutosaveAlertSuppressPreference, TranscriptionAutosaveAlertSuppressKey,
                 false)
CORVAN_USER_FLAG(missingDataForHistoryEntryAlertSuppressPreference,
                 setMissingDataForHistoryEntryAlertSuppressPreference,
                 MissingDataForHistoryEntryAlertSuppressKey, false)
CORVAN_USER_FLAG(alwaysSavePrintedQuoteAsAttachmentAlertSuppressPreference,
                 setAlwaysSavePrintedQuoteAsAttachmentAlertSuppressPreference,
                 AlwaysSavePrintedQuoteAlertSuppressKey, false)
CORVAN_USER_FLAG(alwaysConvertPagesTo09FormatAlertSuppressPreference,
                 setAlwaysConvertPagesTo09FormatAlertSuppressPreference,
                 AlwaysConvertPagesTo09AlertSuppressKey, false)

#undef CORVAN_USER_FLAG

QWidget *KRUserDefaultsManager::fileSizeToleranceView()
{
    // The large-file question of an import shows the slider of the
    // Preferences pane, so that the limit can be changed on the spot.
    FileSizeToleranceViewController *controller = FileSizeToleranceViewController::sharedInstance();
    // The controller is shared, so it is pointed at this store before its view is handed out; the
    // slider then reads and writes the limit kept here.
    controller->setSharedDefaultsManager(this);
    return controller->view();
}

qint64 KRUserDefaultsManager::fileSizeImportTolerancePreference() const
{
    // Without a stored limit it is 1.5 MiB: 1.5 × 1,048,576 = 1,572,864 bytes.
    return userInteger(FileSizeToleranceKey, 1572864);
}

void KRUserDefaultsManager::setFileSizeImportTolerancePreference(qint64 bytes)
{
    updateUserPreferencesWithValue(QVariant(bytes), FileSizeToleranceKey);
}

quint64 KRUserDefaultsManager::calendarModePreference() const
{
    // A missing value, or one that is no number, reads as mode 1, not as 0.
    return quint64(userInteger(CalendarModeKey, 1));
}

void KRUserDefaultsManager::setCalendarModePreference(quint64 mode)
{
    // Stored as a signed number, because userInteger() reads a signed one back before the getter
    // casts it to unsigned.
    updateUserPreferencesWithValue(QVariant(qint64(mode)), CalendarModeKey);
}

quint64 KRUserDefaultsManager::calendarAuxiliaryModePreference() const
{
    return quint64(userInteger(CalendarAuxiliaryModeKey, 1));
}

void KRUserDefaultsManager::setCalendarAuxiliaryModePreference(quint64 mode)
{
    updateUserPreferencesWithValue(QVariant(qint64(mode)), CalendarAuxiliaryModeKey);
}

std::optional<QVariantMap> KRUserDefaultsManager::lastMainToolbarConfiguration() const
{
    const QVariant value = userPreference(LastMainToolbarConfigurationKey);
    // A value of another type counts as no configuration. None is kept apart from a stored empty
    // map, so the caller can tell "nothing saved" from "saved as empty".
    if (value.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return value.toMap();
}

void KRUserDefaultsManager::setLastMainToolbarConfiguration(const std::optional<QVariantMap> &configuration)
{
    updateUserPreferencesWithValue(configuration ? QVariant(*configuration) : QVariant(),
                                   LastMainToolbarConfigurationKey);
}

QVariantMap KRUserDefaultsManager::personSearchTableViewControllerSearchSettings() const
{
    const QVariant value = userPreference(PersonSearchSettingsKey);
    // Unlike the toolbar configuration, missing settings and settings of another type read as an
    // empty map, so the caller has one case less to handle.
    return value.typeId() == QMetaType::QVariantMap ? value.toMap() : QVariantMap();
}

void KRUserDefaultsManager::setPersonSearchTableViewControllerSearchSettings(
    const std::optional<QVariantMap> &settings)
{
    updateUserPreferencesWithValue(settings ? QVariant(*settings) : QVariant(), PersonSearchSettingsKey);
}

// Does its own conversion instead of calling userInteger(), which needs a number as fallback: any
// number chosen there could not be told from a stored row ID.
std::optional<qint64> KRUserDefaultsManager::lastCurrentPersonRowID() const
{
    const QVariant value = userPreference(LastCurrentPersonRowIDKey);
    bool ok = false;
    const qint64 rowID = value.toLongLong(&ok);
    return ok ? std::optional<qint64>(rowID) : std::nullopt;
}

void KRUserDefaultsManager::setLastCurrentPersonRowID(std::optional<qint64> rowID)
{
    updateUserPreferencesWithValue(rowID ? QVariant(*rowID) : QVariant(), LastCurrentPersonRowIDKey);
}

QString KRUserDefaultsManager::selectedToolbarItemIdentifier() const
{
    const QVariant value = userPreference(SelectedToolbarItemIdentifierKey);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

void KRUserDefaultsManager::setSelectedToolbarItemIdentifier(const QString &identifier)
{
    // An empty identifier is stored as an empty text and does not remove the key. The getter
    // returns an empty string in both cases.
    updateUserPreferencesWithValue(QVariant(identifier), SelectedToolbarItemIdentifierKey);
}

qint64 KRUserDefaultsManager::selectedReminderBackgroundType() const
{
    return userInteger(SelectedReminderBackgroundTypeKey, 0);
}

void KRUserDefaultsManager::setSelectedReminderBackgroundType(qint64 type)
{
    updateUserPreferencesWithValue(QVariant(type), SelectedReminderBackgroundTypeKey);
}

quint64 KRUserDefaultsManager::selectedPersonContactViewType() const
{
    return quint64(userInteger(SelectedPersonContactViewTypeKey, 0));
}

void KRUserDefaultsManager::setSelectedPersonContactViewType(quint64 type)
{
    updateUserPreferencesWithValue(QVariant(qint64(type)), SelectedPersonContactViewTypeKey);
}

std::optional<QString> KRUserDefaultsManager::applicationLanguagePreference() const
{
    const QVariant value = userPreference(ApplicationLanguageKey);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString code = value.toString();
    // Checked on reading as well as on writing: a stored code that the available languages do not
    // include counts as no choice. sharedInstance() then sets an empty code, which means the
    // computer's default.
    if (code.isEmpty() || !LocalizedStrings::sharedInstance()->availableLanguageCodes().contains(code))
        return std::nullopt;
    return code;
}

void KRUserDefaultsManager::setApplicationLanguagePreference(const std::optional<QString> &languageCode)
{
    const QString code = languageCode.value_or(QString());
    const bool known =
        !code.isEmpty() && LocalizedStrings::sharedInstance()->availableLanguageCodes().contains(code);
    // An unknown or empty code removes the stored choice and does not keep the previous one.
    updateUserPreferencesWithValue(known ? QVariant(code) : QVariant(), ApplicationLanguageKey);
}

// --- Office-wide values --------------------------------------------------------

namespace {

// The value of the first row of the name: what this store wrote since the
// rows were last delivered, else the delivered rows in query order.
template<class Result, class Value>
std::optional<Value> defaultForName(const std::shared_ptr<QDQuery> &query,
                                    const QHash<QString, typename Result::Record> &written,
                                    const QString &name)
{
    if (name.isEmpty())
        return std::nullopt;
    // A written row answers even when its value is none. Falling through to the delivered rows
    // would bring back the old value right after it was cleared.
    if (const auto found = written.constFind(name); found != written.cend())
        return found->defaultValue;
    for (const auto &record : deliveredRecords<Result>(query)) {
        // The first row of the name settles the answer, also when its value is none; later rows of
        // the same name are not looked at. setDefault() picks its row in the same way, so a write
        // changes the row that is read here.
        if (record.name == name)
            return record.defaultValue;
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> KRUserDefaultsManager::corvanStringDefaultForKey(const QString &name) const
{
    return defaultForName<CorvanStringDefaultResult, QString>(m_stringDefaultsQuery, m_writtenStringDefaults,
                                                              name);
}

std::optional<Decimal> KRUserDefaultsManager::corvanFloatDefaultForKey(const QString &name) const
{
    return defaultForName<CorvanFloatDefaultResult, Decimal>(m_floatDefaultsQuery, m_writtenFloatDefaults,
                                                             name);
}

std::optional<qint64> KRUserDefaultsManager::corvanIntegerDefaultForKey(const QString &name) const
{
    const auto value = defaultForName<CorvanIntegerDefaultResult, qint32>(m_integerDefaultsQuery,
                                                                          m_writtenIntegerDefaults, name);
    // The rows hold 32-bit numbers, widened here for the callers. setCorvanIntegerDefault() does
    // the reverse and refuses what does not fit.
    return value ? std::optional<qint64>(*value) : std::nullopt;
}

namespace {

// The row operations of the three kinds of default.
std::optional<CorvanStringDefault> updateDefault(CorvanQueries &queries, const CorvanStringDefault &existing,
                                                 const CorvanStringDefault &with)
{
    // The overloads pick the table by the type of the record, which lets setDefault() be written
    // once for the three kinds. A further kind needs an overload of updateDefault() and one of
    // insertDefault().
    return queries.updateExistingStringDefault(existing, with);
}
std::optional<CorvanFloatDefault> updateDefault(CorvanQueries &queries, const CorvanFloatDefault &existing,
                                                const CorvanFloatDefault &with)
{
    return queries.updateExistingFloatDefault(existing, with);
}
std::optional<CorvanIntegerDefault>
updateDefault(CorvanQueries &queries, const CorvanIntegerDefault &existing, const CorvanIntegerDefault &with)
{
    return queries.updateExistingIntegerDefault(existing, with);
}
std::optional<CorvanStringDefault> insertDefault(CorvanQueries &queries, const CorvanStringDefault &record)
{
    return queries.insertRowForStringDefault(record);
}
std::optional<CorvanFloatDefault> insertDefault(CorvanQueries &queries, const CorvanFloatDefault &record)
{
    return queries.insertRowForFloatDefault(record);
}
std::optional<CorvanIntegerDefault> insertDefault(CorvanQueries &queries, const CorvanIntegerDefault &record)
{
    return queries.insertRowForIntegerDefault(record);
}

} // namespace

// Stores one office value by updating the first row of the name or, if there is none, inserting a
// row. Suppose tax1Rate was delivered as 5. Writing 6 updates that row, keeps the returned row in
// the map and sends the signal. Writing 6 again starts from the kept row, and when an equal row
// comes back the result is true without a signal. False means that nothing was stored as far as
// this store knows, and reads stay as they were.
template<class Result, class Value>
bool KRUserDefaultsManager::setDefault(const std::shared_ptr<QDQuery> &query,
                                       QHash<QString, typename Result::Record> &written,
                                       const std::optional<Value> &value, const QString &name,
                                       void (KRUserDefaultsManager::*signal)())
{
    using Record = typename Result::Record;
    CorvanQueries *queries = queriesInstance();
    // Without the delivered rows this store cannot tell an update from an
    // insert: the write is dropped.
    if (name.isEmpty() || !queries || !query || !query->results())
        return false;
    std::optional<Record> existing;
    // A row written since the last delivery comes first, because the delivered one is out of date
    // by then. It also covers a name inserted a moment ago: the delivered rows do not have it yet,
    // and looking there alone would insert it a second time.
    if (const auto found = written.constFind(name); found != written.cend())
        existing = *found;
    else {
        for (const Record &record : deliveredRecords<Result>(query)) {
            if (record.name == name) {
                existing = record;
                break;
            }
        }
    }
    std::optional<Record> stored;
    if (existing) {
        // The changed row is a copy of the whole record, so its other fields stay the same. A
        // value of none leaves the row in the table with an empty value; rows are not deleted
        // here.
        Record changed = *existing;
        changed.defaultValue = value;
        stored = updateDefault(*queries, *existing, changed);
    } else {
        Record inserted;
        inserted.name = name;
        inserted.defaultValue = value;
        stored = insertDefault(*queries, inserted);
    }
    if (!stored)
        return false;
    // An insert is announced in any case, even with no value, while an update is announced only if
    // the row that came back differs from the one before.
    if (!existing || !(*stored == *existing)) {
        // Kept before the signal goes out, since observers read the value again from within it.
        written.insert(name, *stored);
        emit(this->*signal)();
    }
    return true;
}

// The text is normalized before it is stored, so the row can differ from what was passed in. If
// normalizing gives none, the row is stored without a value and getters with a fallback text use
// it.
bool KRUserDefaultsManager::setCorvanStringDefault(const std::optional<QString> &value, const QString &name)
{
    return setDefault<CorvanStringDefaultResult>(
        m_stringDefaultsQuery, m_writtenStringDefaults,
        CorvanStringAdditions::corvanNomalizedStringFromString(value), name,
        &KRUserDefaultsManager::stringDefaultsChanged);
}

bool KRUserDefaultsManager::setCorvanFloatDefault(const std::optional<Decimal> &value, const QString &name)
{
    return setDefault<CorvanFloatDefaultResult>(m_floatDefaultsQuery, m_writtenFloatDefaults, value, name,
                                                &KRUserDefaultsManager::floatDefaultsChanged);
}

// 2,147,483,647 is the largest value accepted; 2,147,483,648 gives false before any query is
// asked. The setters that take unsigned numbers pass through here as well, so the same limit holds
// for them.
bool KRUserDefaultsManager::setCorvanIntegerDefault(const std::optional<qint64> &value, const QString &name)
{
    // The column is int4: a value beyond it is refused, not cut.
    if (value && (*value < std::numeric_limits<qint32>::min() || *value > std::numeric_limits<qint32>::max()))
        return false;
    return setDefault<CorvanIntegerDefaultResult>(m_integerDefaultsQuery, m_writtenIntegerDefaults,
                                                  value ? std::optional<qint32>(qint32(*value))
                                                        : std::nullopt,
                                                  name, &KRUserDefaultsManager::integerDefaultsChanged);
}

// A number other than 0 counts as on, although the setters here write just 1 and 0. A row without
// a value is treated like a missing row.
bool KRUserDefaultsManager::integerFlag(const QString &name, bool absent) const
{
    const auto value = corvanIntegerDefaultForKey(name);
    return value ? *value != 0 : absent;
}

quint64 KRUserDefaultsManager::integerUnsigned(const QString &name, quint64 absent) const
{
    const auto value = corvanIntegerDefaultForKey(name);
    return value ? quint64(*value) : absent;
}

// The flags are integer rows, and the setter drops the result. Until the integer rows have been
// delivered, setDefault() refuses the write, and the getter goes on giving the fallback named in
// the macro's last argument.
#define CORVAN_OFFICE_FLAG(getter, setter, name, absent)                                                     \
    bool KRUserDefaultsManager::getter() const                                                               \
    {                                                                                                        \
        return integerFlag(name, absent);                                                                    \
    }                                                                                                        \
    void KRUserDefaultsManager::setter(bool value)                                                           \
    {                                                                                                        \
        setCorvanIntegerDefault(value ? 1 : 0, name);                                                        \
    }

// The last argument is what an office without a row gets. Phone number formatting and the two
// ascending sort orders are on by default; the other flags made here are off.
CORVAN_OFFICE_FLAG(hidePatientHistoryHeadersPreference, setHidePatientHistoryHeadersPreference,
                   HidePatientHistoryHeadersName, false)
CORVAN_OFFICE_FLAG(fixedPatientHistoryPDFHeightPreference, setFixedPatientHistoryPDFHeightPreference,
                   FixedPatientHistoryPDFHeightName, false)
CORVAN_OFFICE_FLAG(automaticallyFormatPhoneNumbersPreference, setAutomaticallyFormatPhoneNumbersPreference,
                   AutomaticallyFormatPhoneNumbersName, true)
CORVAN_OFFICE_FLAG(diagnosisHistorySortAscendingPreference, setDiagnosisHistorySortAscendingPreference,
                   DiagnosisHistorySortAscendingName, true)
CORVAN_OFFICE_FLAG(productHistorySortAscendingPreference, setProductHistorySortAscendingPreference,
                   ProductHistorySortAscendingName, true)
CORVAN_OFFICE_FLAG(enableUSInsurancePreference, setEnableUSInsurancePreference, EnableUSInsuranceName, false)
CORVAN_OFFICE_FLAG(enableOHIPInsurancePreference, setEnableOHIPInsurancePreference, EnableOHIPInsuranceName,
                   false)
CORVAN_OFFICE_FLAG(allowGroupingNameTranslationPreference, setAllowGroupingNameTranslationPreference,
                   AllowGroupingNameTranslationName, false)

#undef CORVAN_OFFICE_FLAG

bool KRUserDefaultsManager::usesAnyInsurancePreference() const
{
    return enableUSInsurancePreference() || enableOHIPInsurancePreference();
}

// Written out instead of made by the macro, because its setter asks for a permission first and
// reports whether the value was stored.
bool KRUserDefaultsManager::enforceStrongPasswordPreference() const
{
    return integerFlag(EnforceStrongPasswordName, false);
}

bool KRUserDefaultsManager::setEnforceStrongPasswordPreference(bool value)
{
    // The preferences window offers the switch to administrators only; the
    // write asks again.
    if (!KRPermissionsManager::sharedInstance()->hasSuperuserPermissions())
        return false;
    return setCorvanIntegerDefault(value ? 1 : 0, EnforceStrongPasswordName);
}

quint64 KRUserDefaultsManager::defaultQuoteExpiryMonthsInterval() const
{
    // Three months apply while the office has no value of its own.
    return integerUnsigned(DefaultQuoteExpiryMonthsName, 3);
}

void KRUserDefaultsManager::setDefaultQuoteExpiryMonthsInterval(quint64 months)
{
    setCorvanIntegerDefault(qint64(months), DefaultQuoteExpiryMonthsName);
}

quint64 KRUserDefaultsManager::defaultApplicationAppearance() const
{
    // An office value wins over the workstation's. The local copy answers while the office rows
    // are not delivered or hold no value for this name, and 0 answers when there is no usable
    // local copy either.
    if (const auto office = corvanIntegerDefaultForKey(DefaultApplicationAppearanceName))
        return quint64(*office);
    bool ok = false;
    // Depending on the platform's storage, QSettings can give the number back as text;
    // toULongLong() accepts both and reports a missing value through ok.
    const qulonglong local = localSettings().value(LocalApplicationAppearanceKey).toULongLong(&ok);
    return ok ? local : 0;
}

void KRUserDefaultsManager::setDefaultApplicationAppearance(quint64 appearance)
{
    QSettings settings = localSettings();
    // The local copy is written whatever becomes of the office row, so a choice made without
    // delivered office rows is still kept on this workstation.
    settings.setValue(LocalApplicationAppearanceKey, qulonglong(appearance));
    settings.sync();
    // A successful office write sends the signal itself if the value changed. A failed one sends
    // none, and without the signal here the screens would miss the new local value.
    if (!setCorvanIntegerDefault(qint64(appearance), DefaultApplicationAppearanceName))
        emit integerDefaultsChanged(); // the workstation's copy changed
}

quint64 KRUserDefaultsManager::defaultBirthdayDayRangeIndicator() const
{
    return integerUnsigned(DefaultBirthdayDayRangeName, 10);
}

void KRUserDefaultsManager::setDefaultBirthdayDayRangeIndicator(quint64 days)
{
    setCorvanIntegerDefault(qint64(days), DefaultBirthdayDayRangeName);
}

std::optional<QString> KRUserDefaultsManager::diagnosisHistorySortKeyPreference() const
{
    return corvanStringDefaultForKey(DiagnosisHistorySortKeyName);
}

void KRUserDefaultsManager::setDiagnosisHistorySortKeyPreference(const std::optional<QString> &key)
{
    setCorvanStringDefault(key, DiagnosisHistorySortKeyName);
}

std::optional<QString> KRUserDefaultsManager::productHistorySortKeyPreference() const
{
    return corvanStringDefaultForKey(ProductHistorySortKeyName);
}

void KRUserDefaultsManager::setProductHistorySortKeyPreference(const std::optional<QString> &key)
{
    setCorvanStringDefault(key, ProductHistorySortKeyName);
}

QString KRUserDefaultsManager::tax1Name() const
{
    // The catalogue name applies when no value is stored. It is looked up at each call and not
    // saved, so it follows the language, while a name the office has entered stays the same in
    // every language.
    return corvanStringDefaultForKey(Tax1NameName).value_or(LocalizedStrings::sharedInstance()->tax1Name());
}

void KRUserDefaultsManager::setTax1Name(const QString &name)
{
    setCorvanStringDefault(name, Tax1NameName);
}

QString KRUserDefaultsManager::tax2Name() const
{
    return corvanStringDefaultForKey(Tax2NameName).value_or(LocalizedStrings::sharedInstance()->tax2Name());
}

void KRUserDefaultsManager::setTax2Name(const QString &name)
{
    setCorvanStringDefault(name, Tax2NameName);
}

QString KRUserDefaultsManager::appointmentEmailConfirmationSubject() const
{
    // Normalized on reading as well as on writing. A delivered row whose text normalizes to none
    // therefore gives the default subject and not an empty one; the tax names above have no such
    // second step.
    return CorvanStringAdditions::corvanNomalizedStringFromString(
               corvanStringDefaultForKey(ConfirmationSubjectName))
        .value_or(LocalizedStrings::sharedInstance()->defaultAppointmentEmailConfirmationSubject());
}

void KRUserDefaultsManager::setAppointmentEmailConfirmationSubject(const QString &subject)
{
    setCorvanStringDefault(subject, ConfirmationSubjectName);
}

QString KRUserDefaultsManager::appointmentEmailConfirmationMessage() const
{
    return CorvanStringAdditions::corvanNomalizedStringFromString(
               corvanStringDefaultForKey(ConfirmationMessageName))
        .value_or(LocalizedStrings::sharedInstance()->defaultAppointmentEmailConfirmationMessage());
}

void KRUserDefaultsManager::setAppointmentEmailConfirmationMessage(const QString &message)
{
    setCorvanStringDefault(message, ConfirmationMessageName);
}

void KRUserDefaultsManager::resetAppointmentEmailConfirmationValues()
{
    // No text is copied into the rows: both values are stored as none, and the getters then give
    // the default texts of the current language. These are two separate writes with a signal of
    // their own, so one can succeed without the other.
    setCorvanStringDefault(std::nullopt, ConfirmationSubjectName);
    setCorvanStringDefault(std::nullopt, ConfirmationMessageName);
}

Decimal KRUserDefaultsManager::tax1Rate() const
{
    return corvanFloatDefaultForKey(Tax1RateName).value_or(Decimal());
}

void KRUserDefaultsManager::setTax1Rate(const Decimal &rate)
{
    setCorvanFloatDefault(rate, Tax1RateName);
}

Decimal KRUserDefaultsManager::tax2Rate() const
{
    return corvanFloatDefaultForKey(Tax2RateName).value_or(Decimal());
}

void KRUserDefaultsManager::setTax2Rate(const Decimal &rate)
{
    setCorvanFloatDefault(rate, Tax2RateName);
}

QString KRUserDefaultsManager::tax1RatePercentString() const
{
    return taxRatePercentString(tax1Rate());
}

QString KRUserDefaultsManager::tax2RatePercentString() const
{
    return taxRatePercentString(tax2Rate());
}

Decimal KRUserDefaultsManager::scheduleTimeInterval() const
{
    // Five applies while the office has stored no interval.
    return corvanFloatDefaultForKey(ScheduleTimeIntervalName).value_or(Decimal(5));
}

void KRUserDefaultsManager::setScheduleTimeInterval(const Decimal &interval)
{
    setCorvanFloatDefault(interval, ScheduleTimeIntervalName);
}

// --- The practice record -------------------------------------------------------

std::optional<CorvanPracticeData> KRUserDefaultsManager::practiceData() const
{
    // This table is read and not written here, so there is no map of written rows to look at
    // first, and the record changes only with a delivery.
    const auto records = deliveredRecords<CorvanPracticeDataResult>(m_practiceDataQuery);
    if (records.isEmpty())
        return std::nullopt;
    // With several rows the last one counts, whereas the named defaults take the first match.
    return records.constLast();
}

std::optional<qint32> KRUserDefaultsManager::protocolVersion() const
{
    // None can mean that no practice row has been delivered or that the row has no value in this
    // field. A caller who needs the difference must ask practiceData(); the same goes for the
    // three functions that follow.
    const auto record = practiceData();
    return record ? record->protocolVersion : std::nullopt;
}

std::optional<QString> KRUserDefaultsManager::serverVersion() const
{
    const auto record = practiceData();
    return record ? record->serverVersion : std::nullopt;
}

std::optional<QString> KRUserDefaultsManager::installationUUID() const
{
    const auto record = practiceData();
    return record ? record->installationUUID : std::nullopt;
}

std::optional<QString> KRUserDefaultsManager::databaseUUID() const
{
    const auto record = practiceData();
    return record ? record->databaseUUID : std::nullopt;
}

// --- Database logins -------------------------------------------------------------

namespace {

// The one boolean of a login function's answer; false for an error, no row
// or anything but true.
template<class Result, class Member>
bool functionAnswered(const std::shared_ptr<QDQuery> &query, Member member, bool defaultSession)
{
    if (!query)
        return false;
    // The caller chooses the session: creating a login runs on the default session, while setting
    // a password and changing the active status use an available one.
    QDError error;
    const auto rows = defaultSession ? query->executeWithDefaultSessionUsingError(&error)
                                     : query->executeWithAvailableSessionUsingError(&error);
    // Exactly one row is expected. Two rows count as failure just like none, because it would be
    // unclear which of them is the answer.
    if (!rows || !error.isNull() || rows->size() != 1)
        return false;
    const auto *row = dynamic_cast<const Result *>(rows->constFirst().get());
    // A null answer from the function counts as false.
    return row && (row->*member).value_or(false);
}

} // namespace

// Makes the database login and nothing else; no staff row is touched. False stands both for input
// refused here and for a refusal or error of the database, so a caller cannot tell the user which
// it was from the result alone.
bool KRUserDefaultsManager::createUserWithUsername(const QString &userName, const QString &password)
{
    CorvanQueries *queries = queriesInstance();
    // A login nobody could type into the login sheet is never made.
    if (!queries || userName.isEmpty() || password.isEmpty()
        || userName != UsernameFormatter::convertString(userName))
        return false;
    return functionAnswered<CorvanCreateDatabaseUserResult>(
        queries->createDatabaseUserWithName(userName, password), &CorvanCreateDatabaseUserResult::createUser,
        true);
}

// Of the staff record just the user name is used, and it selects the login. The record is not
// compared with the database first, unlike in setStaff(), and no row kept by this store changes.
bool KRUserDefaultsManager::setPassword(const QString &password, const CorvanStaff &staff)
{
    CorvanQueries *queries = queriesInstance();
    if (!queries || password.isEmpty() || !staff.userName || staff.userName->isEmpty())
        return false;
    return functionAnswered<CorvanSetPasswordForDatabaseUserResult>(
        queries->setPasswordForDatabaseUserWithName(*staff.userName, password),
        &CorvanSetPasswordForDatabaseUserResult::setUserPassword, false);
}

bool KRUserDefaultsManager::setCurrentUserPassword(const QString &password)
{
    const auto staff = currentUserStaff();
    // Before the user's row has been delivered there is no name to set the password for, and the
    // result is false.
    return staff && setPassword(password, *staff);
}

// Switches a staff member on or off in four steps: open the transaction scope, read the row again
// and compare it, update the row and then the login, commit. An early return after the scope is
// open leaves without a commit, so a half-done change does not stay.
bool KRUserDefaultsManager::setStaff(const CorvanStaff &staff, bool asEnabled)
{
    CorvanQueries *queries = queriesInstance();
    if (!queries || !staff.rowID || !staff.userName || staff.userName->isEmpty())
        return false;
    // The row's flag and the login's right to log in change together or not
    // at all; inside a caller's transaction this is a savepoint of it.
    QDTransactionScope scope(*queries);
    if (!scope.isActive())
        return false;
    // The row must still be the one the caller read, also when its flag is
    // already the one asked for (the guarded update then sends nothing and
    // checks nothing): a staff member disabled meanwhile on another
    // workstation is not enabled again by a screen that still shows him
    // active.
    const auto current =
        queries->staffWithRowID(*staff.rowID, true)->executeWithDefaultSessionUsingError(nullptr);
    const auto *row = current && current->size() == 1
                          ? dynamic_cast<const CorvanStaffResult *>(current->constFirst().get())
                          : nullptr;
    // The whole record is compared, not just the active flag. A change to another field since the
    // caller read the row also gives false, and the caller has to read the row again before a new
    // attempt.
    if (!row || !row->staff() || !(*row->staff() == staff))
        return false;
    CorvanStaff changed = staff;
    changed.isActive = asEnabled;
    const std::optional<CorvanStaff> stored = queries->updateExistingStaff(staff, changed);
    // The login function is called only after the row update has succeeded, since && stops at the
    // first failure. Its own answer must be true as well; a stored row alone is not enough to go
    // on to the commit.
    const bool loginChanged = stored
                              && functionAnswered<CorvanSetDatabaseUserResult>(
                                  queries->setDatabaseUserWithActiveStatus(asEnabled, *staff.userName),
                                  &CorvanSetDatabaseUserResult::setUserIsActive, false);
    if (!loginChanged)
        return false; // the scope rolls back
    if (!scope.commit())
        return false;
    // Done after the commit, because a row that could still be rolled back must not become the
    // base of the next write. Just a copy already kept for this same staff member is replaced;
    // otherwise the live query supplies the new row.
    if (m_writtenUserStaff && m_writtenUserStaff->rowID == stored->rowID)
        m_writtenUserStaff = stored;
    return true;
}
