#pragma once

#include "media/MediaPreferences.h"
#include "records/CorvanFloatDefault.h"
#include "records/CorvanIntegerDefault.h"
#include "records/CorvanPracticeData.h"
#include "records/CorvanStaff.h"
#include "records/CorvanStringDefault.h"
#include "support/Decimal.h"
#include "ui/MobileObject.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <optional>

class QDQuery;

// The client's one preferences store. It keeps no file of its own: what a
// staff member chose lives as an XML property list in his staff row
// (user_preferences_plist), what the office chose lives as rows of
// string_default, integer_default and float_default (found by name, made by
// their first write), and only the appearance is also kept on the
// workstation (QSettings "Corvan"/"Corvan",
// "KEY_DEFAULT_APPLICATION_APPEARANCE_PREFERENCE") so that it applies
// before a connection exists.
//
// It reads five live queries of the published data layer (the logged-in
// staff row with the person's name, the three default tables and the
// practice record), so every value follows a change made on any workstation
// once the server notifies it. Before any connection every getter answers
// its default; when the connection is lost the last values stay.
//
// Writes are optimistic: a write is built from the row as this store knows
// it and guarded by that row's values (the data layer's guarded update), so
// a write that races another workstation's change of the same row is
// refused and the store goes on showing the other workstation's value. A
// per-user write carries the row the server stored into the next write, so
// that several writes in a row build on one another; writing several keys
// at once is one statement (updateUserPreferencesWithValues).
//
// It is also the media store's preferences (the program's store installs
// itself as MediaPreferences).
//
// Main thread only; no lock.
class KRUserDefaultsManager : public MobileObject, public MediaPreferences
{
    Q_OBJECT
    // The logged-in staff member and the values derived from his row.
    Q_PROPERTY(QString currentUserNameString READ currentUserNameString NOTIFY userPreferencesChanged)
    Q_PROPERTY(bool hasSuppressedAlerts READ hasSuppressedAlerts NOTIFY userPreferencesChanged)
    Q_PROPERTY(
        bool usesCustomScheduleColumnOrder READ usesCustomScheduleColumnOrder NOTIFY userPreferencesChanged)
    // Per-user values (the staff row's property list).
    Q_PROPERTY(bool patientEventTableSortDirectionAscendingPreference READ
                   patientEventTableSortDirectionAscendingPreference WRITE
                       setPatientEventTableSortDirectionAscendingPreference NOTIFY userPreferencesChanged)
    Q_PROPERTY(qint64 fileSizeImportTolerancePreference READ fileSizeImportTolerancePreference WRITE
                   setFileSizeImportTolerancePreference NOTIFY userPreferencesChanged)
    Q_PROPERTY(quint64 calendarModePreference READ calendarModePreference WRITE setCalendarModePreference
                   NOTIFY userPreferencesChanged)
    Q_PROPERTY(quint64 calendarAuxiliaryModePreference READ calendarAuxiliaryModePreference WRITE
                   setCalendarAuxiliaryModePreference NOTIFY userPreferencesChanged)
    Q_PROPERTY(QString selectedToolbarItemIdentifier READ selectedToolbarItemIdentifier WRITE
                   setSelectedToolbarItemIdentifier NOTIFY userPreferencesChanged)
    // Office-wide integer defaults.
    Q_PROPERTY(bool hidePatientHistoryHeadersPreference READ hidePatientHistoryHeadersPreference WRITE
                   setHidePatientHistoryHeadersPreference NOTIFY integerDefaultsChanged)
    Q_PROPERTY(bool fixedPatientHistoryPDFHeightPreference READ fixedPatientHistoryPDFHeightPreference WRITE
                   setFixedPatientHistoryPDFHeightPreference NOTIFY integerDefaultsChanged)
    Q_PROPERTY(bool automaticallyFormatPhoneNumbersPreference READ automaticallyFormatPhoneNumbersPreference
                   WRITE setAutomaticallyFormatPhoneNumbersPreference NOTIFY integerDefaultsChanged)
    Q_PROPERTY(bool enableUSInsurancePreference READ enableUSInsurancePreference WRITE
                   setEnableUSInsurancePreference NOTIFY integerDefaultsChanged)
    Q_PROPERTY(bool enableOHIPInsurancePreference READ enableOHIPInsurancePreference WRITE
                   setEnableOHIPInsurancePreference NOTIFY integerDefaultsChanged)
    Q_PROPERTY(bool usesAnyInsurancePreference READ usesAnyInsurancePreference NOTIFY integerDefaultsChanged)
    Q_PROPERTY(bool allowGroupingNameTranslationPreference READ allowGroupingNameTranslationPreference WRITE
                   setAllowGroupingNameTranslationPreference NOTIFY integerDefaultsChanged)
    Q_PROPERTY(bool enforceStrongPasswordPreference READ enforceStrongPasswordPreference NOTIFY
                   integerDefaultsChanged)
    Q_PROPERTY(quint64 defaultQuoteExpiryMonthsInterval READ defaultQuoteExpiryMonthsInterval WRITE
                   setDefaultQuoteExpiryMonthsInterval NOTIFY integerDefaultsChanged)
    Q_PROPERTY(quint64 defaultApplicationAppearance READ defaultApplicationAppearance WRITE
                   setDefaultApplicationAppearance NOTIFY integerDefaultsChanged)
    Q_PROPERTY(quint64 defaultBirthdayDayRangeIndicator READ defaultBirthdayDayRangeIndicator WRITE
                   setDefaultBirthdayDayRangeIndicator NOTIFY integerDefaultsChanged)
    // Office-wide texts (those with a catalogue fallback follow the language).
    Q_PROPERTY(QString tax1Name READ tax1Name WRITE setTax1Name NOTIFY stringDefaultsChanged)
    Q_PROPERTY(QString tax2Name READ tax2Name WRITE setTax2Name NOTIFY stringDefaultsChanged)
    Q_PROPERTY(QString appointmentEmailConfirmationSubject READ appointmentEmailConfirmationSubject WRITE
                   setAppointmentEmailConfirmationSubject NOTIFY stringDefaultsChanged)
    Q_PROPERTY(QString appointmentEmailConfirmationMessage READ appointmentEmailConfirmationMessage WRITE
                   setAppointmentEmailConfirmationMessage NOTIFY stringDefaultsChanged)
    // Office-wide decimals.
    Q_PROPERTY(QString tax1RatePercentString READ tax1RatePercentString NOTIFY floatDefaultsChanged)
    Q_PROPERTY(QString tax2RatePercentString READ tax2RatePercentString NOTIFY floatDefaultsChanged)

public:
    // The one store, made on first use (main thread).
    static KRUserDefaultsManager *sharedInstance();
    // Made by sharedInstance(); other instances are for tests only.
    explicit KRUserDefaultsManager(QObject *parent = nullptr);
    ~KRUserDefaultsManager() override;

    // The workstation's own copy of the appearance.
    static const QString LocalApplicationAppearanceKey; // "KEY_DEFAULT_APPLICATION_APPEARANCE_PREFERENCE"

    void setUp() override;
    void resetActiveQueries() override;
    void abortActiveQueries() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    // The five live queries; null without a data layer.
    const std::shared_ptr<QDQuery> &userQuery() const { return m_userQuery; }
    const std::shared_ptr<QDQuery> &stringDefaultsQuery() const { return m_stringDefaultsQuery; }
    const std::shared_ptr<QDQuery> &floatDefaultsQuery() const { return m_floatDefaultsQuery; }
    const std::shared_ptr<QDQuery> &integerDefaultsQuery() const { return m_integerDefaultsQuery; }
    const std::shared_ptr<QDQuery> &practiceDataQuery() const { return m_practiceDataQuery; }

    // --- The logged-in staff member -------------------------------------
    // His staff row as the store knows it: the row last delivered, or the
    // row a per-user write of this store stored since; none before the user
    // query has delivered (or when the login has no staff row).
    std::optional<CorvanStaff> currentUserStaff() const;
    QString currentUserNameString() const; // empty without a user
    // "first last" when the person has both names; none otherwise.
    std::optional<QString> currentUserFullNameString() const;
    // The parsed per-user dictionary: empty for a NULL column, none when the
    // text is no property list (every per-user getter then answers its
    // default).
    std::optional<QVariantMap> userPreferences() const;
    bool hasSuppressedAlerts() const;

    bool usesCustomScheduleColumnOrder() const;
    // Writes only preferred_schedule_column_order of the user's row.
    bool setUsesCustomScheduleColumnOrder(bool uses);

    // --- Per-user values --------------------------------------------------
    bool patientEventTableSortDirectionAscendingPreference() const;
    void setPatientEventTableSortDirectionAscendingPreference(bool value);
    bool pdfToMediaCheckSuppressPreference() const override;
    void setPdfToMediaCheckSuppressPreference(bool value) override;
    bool downloadAlertSuppressPreference() const override;
    void setDownloadAlertSuppressPreference(bool value) override;
    bool dragFromPriceListAlertSuppressPreference() const;
    void setDragFromPriceListAlertSuppressPreference(bool value);
    bool moveInsurancePrintoutToAttachmentForNewPrintoutAlertSuppressPreference() const override;
    void setMoveInsurancePrintoutToAttachmentForNewPrintoutAlertSuppressPreference(bool value) override;
    bool deleteTransferredQuoteAlertCheckSuppressPreference() const;
    void setDeleteTransferredQuoteAlertCheckSuppressPreference(bool value);
    bool restockInventoryAfterTransactionCancelAlertSuppressPreference() const;
    void setRestockInventoryAfterTransactionCancelAlertSuppressPreference(bool value);
    bool transcriptionAutosaveAlertSuppressPreference() const;
    void setTranscriptionAutosaveAlertSuppressPreference(bool value);
    bool missingDataForHistoryEntryAlertSuppressPreference() const override;
    void setMissingDataForHistoryEntryAlertSuppressPreference(bool value) override;
    bool alwaysSavePrintedQuoteAsAttachmentAlertSuppressPreference() const;
    void setAlwaysSavePrintedQuoteAsAttachmentAlertSuppressPreference(bool value);
    bool alwaysConvertPagesTo09FormatAlertSuppressPreference() const;
    void setAlwaysConvertPagesTo09FormatAlertSuppressPreference(bool value);
    // Bytes; 0 means never ask.
    qint64 fileSizeImportTolerancePreference() const override;
    // The shared tolerance slider, editing this store's value.
    QWidget *fileSizeToleranceView() override;
    void setFileSizeImportTolerancePreference(qint64 bytes);
    quint64 calendarModePreference() const;
    void setCalendarModePreference(quint64 mode);
    quint64 calendarAuxiliaryModePreference() const;
    void setCalendarAuxiliaryModePreference(quint64 mode);
    std::optional<QVariantMap> lastMainToolbarConfiguration() const;
    void setLastMainToolbarConfiguration(const std::optional<QVariantMap> &configuration);
    QVariantMap personSearchTableViewControllerSearchSettings() const;
    void setPersonSearchTableViewControllerSearchSettings(const std::optional<QVariantMap> &settings);
    std::optional<qint64> lastCurrentPersonRowID() const;
    void setLastCurrentPersonRowID(std::optional<qint64> rowID);
    QString selectedToolbarItemIdentifier() const;
    void setSelectedToolbarItemIdentifier(const QString &identifier);
    qint64 selectedReminderBackgroundType() const;
    void setSelectedReminderBackgroundType(qint64 type);
    quint64 selectedPersonContactViewType() const;
    void setSelectedPersonContactViewType(quint64 type);
    // The stored code only when it names one of the program's language
    // folders; none (the computer's default) otherwise.
    std::optional<QString> applicationLanguagePreference() const;
    // An empty, missing or unknown code removes the choice.
    void setApplicationLanguagePreference(const std::optional<QString> &languageCode);

    // The one write path of the per-user values: sets the key (an invalid
    // value removes it) in one guarded update of the user's row. False for
    // an empty key, without a user, or when the row has changed since the
    // store read it (nothing is stored then). A write that changes nothing
    // sends no statement and answers true.
    bool updateUserPreferencesWithValue(const QVariant &value, const QString &key);
    // Several keys in one guarded update (invalid values remove their key);
    // what the shut-down uses to save its values together.
    bool updateUserPreferencesWithValues(const QVariantMap &values);
    // What quitting keeps of the session, in one guarded write: the patient
    // search list's settings, the current person's row ID and the toolbar's
    // layout (none removes the value, as the single setters do).
    bool setLastSessionState(const std::optional<QVariantMap> &searchSettings,
                             std::optional<qint64> currentPersonRowID,
                             const std::optional<QVariantMap> &toolbarConfiguration);
    // Removes the nine suppression flags that the preferences window resets
    // (the Pages conversion flag stays); tells the user when the write fails.
    bool resetSuppressedAlerts();

    // --- Office-wide integer defaults -------------------------------------
    bool hidePatientHistoryHeadersPreference() const;
    void setHidePatientHistoryHeadersPreference(bool value);
    bool fixedPatientHistoryPDFHeightPreference() const;
    void setFixedPatientHistoryPDFHeightPreference(bool value);
    bool automaticallyFormatPhoneNumbersPreference() const;
    void setAutomaticallyFormatPhoneNumbersPreference(bool value);
    bool diagnosisHistorySortAscendingPreference() const;
    void setDiagnosisHistorySortAscendingPreference(bool value);
    bool productHistorySortAscendingPreference() const;
    void setProductHistorySortAscendingPreference(bool value);
    bool enableUSInsurancePreference() const;
    void setEnableUSInsurancePreference(bool value);
    bool enableOHIPInsurancePreference() const;
    void setEnableOHIPInsurancePreference(bool value);
    bool usesAnyInsurancePreference() const;
    // Whether grouping names may be sent to the translation service: a name
    // can tell a patient's condition, so it is off unless the office turns
    // it on ("KEY_ALLOW_GROUPING_NAME_TRANSLATION_PREFERENCE").
    bool allowGroupingNameTranslationPreference() const;
    void setAllowGroupingNameTranslationPreference(bool value);
    bool enforceStrongPasswordPreference() const;
    // Only an administrator changes the office's password policy: false,
    // writing nothing, for anybody else (the database refuses it too).
    bool setEnforceStrongPasswordPreference(bool value);
    quint64 defaultQuoteExpiryMonthsInterval() const;
    void setDefaultQuoteExpiryMonthsInterval(quint64 months);
    // 0 follows the system, 1 light, 2 dark: the office's row, else the
    // workstation's copy, else 0. The setter also keeps the workstation's
    // copy, also without a connection.
    quint64 defaultApplicationAppearance() const;
    void setDefaultApplicationAppearance(quint64 appearance);
    quint64 defaultBirthdayDayRangeIndicator() const;
    void setDefaultBirthdayDayRangeIndicator(quint64 days);

    // --- Office-wide texts ------------------------------------------------
    std::optional<QString> diagnosisHistorySortKeyPreference() const;
    void setDiagnosisHistorySortKeyPreference(const std::optional<QString> &key);
    std::optional<QString> productHistorySortKeyPreference() const;
    void setProductHistorySortKeyPreference(const std::optional<QString> &key);
    // The stored names, else the catalogue's labels in the current language.
    QString tax1Name() const;
    void setTax1Name(const QString &name);
    QString tax2Name() const;
    void setTax2Name(const QString &name);
    // Merge templates of the confirmation e-mail; blank or missing texts
    // answer the catalogue's templates.
    QString appointmentEmailConfirmationSubject() const;
    void setAppointmentEmailConfirmationSubject(const QString &subject);
    QString appointmentEmailConfirmationMessage() const;
    void setAppointmentEmailConfirmationMessage(const QString &message);
    void resetAppointmentEmailConfirmationValues();

    // --- Office-wide decimals ---------------------------------------------
    Decimal tax1Rate() const; // percent; 0 when missing
    void setTax1Rate(const Decimal &rate);
    Decimal tax2Rate() const;
    void setTax2Rate(const Decimal &rate);
    QString tax1RatePercentString() const;
    QString tax2RatePercentString() const;
    Decimal scheduleTimeInterval() const; // 5 when missing
    void setScheduleTimeInterval(const Decimal &interval);

    // --- Generic office-wide access ---------------------------------------
    // The value of the first row of that name in the delivered rows; none
    // for no row, a NULL value or an empty name.
    std::optional<QString> corvanStringDefaultForKey(const QString &name) const;
    std::optional<Decimal> corvanFloatDefaultForKey(const QString &name) const;
    std::optional<qint64> corvanIntegerDefaultForKey(const QString &name) const;
    // Updates the first row of that name (guarded by its delivered value),
    // or inserts the row when there is none. Texts are trimmed, blank text
    // is stored as NULL. Nothing is written for an empty name or before the
    // table's rows have been delivered. True when the row was stored.
    bool setCorvanStringDefault(const std::optional<QString> &value, const QString &name);
    bool setCorvanFloatDefault(const std::optional<Decimal> &value, const QString &name);
    bool setCorvanIntegerDefault(const std::optional<qint64> &value, const QString &name);

    // --- The practice record ----------------------------------------------
    std::optional<CorvanPracticeData> practiceData() const;
    std::optional<qint32> protocolVersion() const;
    std::optional<QString> serverVersion() const;
    std::optional<QString> installationUUID() const;
    std::optional<QString> databaseUUID() const;

    // --- Database logins (at once, on the calling thread) -----------------
    // Each answers true only when the server function answered true; the
    // server decides who may (an administrator for everything but one's own
    // password).
    bool createUserWithUsername(const QString &userName, const QString &password);
    bool setPassword(const QString &password, const CorvanStaff &staff);
    bool setCurrentUserPassword(const QString &password);
    // Sets the staff row's active flag and the login's right to log in, in
    // one transaction (or inside the caller's).
    bool setStaff(const CorvanStaff &staff, bool asEnabled);

signals:
    // The user's row (and so every per-user value) may have changed.
    void userPreferencesChanged();
    void integerDefaultsChanged();
    // Also sent on a change of language (the catalogue fallbacks).
    void stringDefaultsChanged();
    void floatDefaultsChanged();
    void practiceDataChanged();

private:
    void initializeQuery();
    void replaceQuery(std::shared_ptr<QDQuery> &slot, std::shared_ptr<QDQuery> query,
                      void (KRUserDefaultsManager::*delivered)(), void (KRUserDefaultsManager::*signal)());
    // What this store wrote gives way to the rows delivered after it.
    void userQueryDidDeliver();
    void stringDefaultsDidDeliver();
    void floatDefaultsDidDeliver();
    void integerDefaultsDidDeliver();
    void practiceDataDidDeliver() { }

    QVariant userPreference(const QString &key) const;
    bool userFlag(const QString &key, bool absent) const;
    qint64 userInteger(const QString &key, qint64 absent) const;
    void setUserFlag(const QString &key, bool value);
    bool integerFlag(const QString &name, bool absent) const;
    quint64 integerUnsigned(const QString &name, quint64 absent) const;
    bool storeUserRow(const CorvanStaff &existing, const CorvanStaff &with);
    template<class Result, class Value>
    bool setDefault(const std::shared_ptr<QDQuery> &query, QHash<QString, typename Result::Record> &written,
                    const std::optional<Value> &value, const QString &name,
                    void (KRUserDefaultsManager::*signal)());

    std::shared_ptr<QDQuery> m_userQuery;
    std::shared_ptr<QDQuery> m_stringDefaultsQuery;
    std::shared_ptr<QDQuery> m_floatDefaultsQuery;
    std::shared_ptr<QDQuery> m_integerDefaultsQuery;
    std::shared_ptr<QDQuery> m_practiceDataQuery;
    // The user's row as this store last stored it, until the user query
    // delivers a row at least as new.
    std::optional<CorvanStaff> m_writtenUserStaff;
    // The office-wide rows this store wrote, by name, until their table's
    // rows are delivered again.
    QHash<QString, CorvanStringDefault> m_writtenStringDefaults;
    QHash<QString, CorvanFloatDefault> m_writtenFloatDefaults;
    QHash<QString, CorvanIntegerDefault> m_writtenIntegerDefaults;
};
