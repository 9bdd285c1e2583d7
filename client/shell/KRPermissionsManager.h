#pragma once

#include "records/CorvanPermission.h"
#include "records/CorvanStaff.h"
#include "ui/MobileObject.h"

#include <QImage>
#include <QList>

#include <memory>
#include <optional>

class QDQuery;

// The permission model of the logged-in staff member: which permissions he
// holds (by tag, never by row ID), whether he is a superuser, and one
// read-only check per guarded action.
//
// Who holds what is the database's: grants are rows of staff_permission,
// and the server lets only a superuser (by the same rule as below) change
// them, so a staff member with a plain SQL client cannot grant himself
// anything. This model follows the database through three live queries
// (the user's staff row, his grants, the office's administrators), so a
// grant made on any workstation changes the checks here at once. Screens
// hide or disable controls by these checks and ask them again at the moment
// they write.
//
// Superuser rule, in order: no staff row, no; staff row 1, yes; once the
// list of administrators has been delivered and is empty (an office without
// an administrator), yes; otherwise yes exactly when he holds tag 1. Every
// other check is the superuser rule or the check's own tag.
//
// Main thread only.
class KRPermissionsManager : public MobileObject
{
    Q_OBJECT
    Q_PROPERTY(qint64 permissionsUpdateCount READ permissionsUpdateCount WRITE setPermissionsUpdateCount
                   NOTIFY permissionsUpdateCountChanged)
    Q_PROPERTY(bool didFetchPermissions READ didFetchPermissions NOTIFY permissionsChanged)
    Q_PROPERTY(bool hasSuperuserPermissions READ hasSuperuserPermissions NOTIFY permissionsChanged)
    Q_PROPERTY(bool canAccessPatientCharts READ canAccessPatientCharts NOTIFY permissionsChanged)
    Q_PROPERTY(bool canAccessPatientQuoteView READ canAccessPatientQuoteView NOTIFY permissionsChanged)
    Q_PROPERTY(bool canAccessPatientMediaView READ canAccessPatientMediaView NOTIFY permissionsChanged)
    Q_PROPERTY(bool canTrashPatientMediaEntries READ canTrashPatientMediaEntries NOTIFY permissionsChanged)
    Q_PROPERTY(bool canAccessPatientHistoryView READ canAccessPatientHistoryView NOTIFY permissionsChanged)
    Q_PROPERTY(
        bool canTrashPatientHistoryEntries READ canTrashPatientHistoryEntries NOTIFY permissionsChanged)
    Q_PROPERTY(bool canAccessPatientBillingView READ canAccessPatientBillingView NOTIFY permissionsChanged)
    Q_PROPERTY(bool canDeleteBillingRows READ canDeleteBillingRows NOTIFY permissionsChanged)
    Q_PROPERTY(bool canReimburseBillingRows READ canReimburseBillingRows NOTIFY permissionsChanged)
    Q_PROPERTY(bool canModifyBilling READ canModifyBilling NOTIFY permissionsChanged)
    Q_PROPERTY(
        bool canAccessPatientInsuranceView READ canAccessPatientInsuranceView NOTIFY permissionsChanged)
    Q_PROPERTY(bool canAccessOfficeQuoteView READ canAccessOfficeQuoteView NOTIFY permissionsChanged)
    Q_PROPERTY(bool canAccessOfficeMediaView READ canAccessOfficeMediaView NOTIFY permissionsChanged)
    Q_PROPERTY(bool canTrashOfficeMediaEntries READ canTrashOfficeMediaEntries NOTIFY permissionsChanged)
    Q_PROPERTY(bool canAccessOfficeBillingView READ canAccessOfficeBillingView NOTIFY permissionsChanged)
    Q_PROPERTY(bool canAccessOfficeInsuranceView READ canAccessOfficeInsuranceView NOTIFY permissionsChanged)
    Q_PROPERTY(bool canAccessOfficeStatsView READ canAccessOfficeStatsView NOTIFY permissionsChanged)
    Q_PROPERTY(bool canDeleteOfficeFiles READ canDeleteOfficeFiles NOTIFY permissionsChanged)
    Q_PROPERTY(bool canAccessOfficeInventoryView READ canAccessOfficeInventoryView NOTIFY permissionsChanged)
    Q_PROPERTY(
        bool canAccessOfficeMassEmailerView READ canAccessOfficeMassEmailerView NOTIFY permissionsChanged)
    Q_PROPERTY(bool canAccessOfficeDictationView READ canAccessOfficeDictationView NOTIFY permissionsChanged)
    Q_PROPERTY(bool canAccessOfficeRemindersView READ canAccessOfficeRemindersView NOTIFY permissionsChanged)
    Q_PROPERTY(bool canAccessOfficeCalendarView READ canAccessOfficeCalendarView NOTIFY permissionsChanged)
    Q_PROPERTY(bool canEditOfficeDiagnosis READ canEditOfficeDiagnosis NOTIFY permissionsChanged)
    Q_PROPERTY(bool canEditOfficeProduct READ canEditOfficeProduct NOTIFY permissionsChanged)
    Q_PROPERTY(bool canEditOfficePriceList READ canEditOfficePriceList NOTIFY permissionsChanged)
    Q_PROPERTY(bool canLoginWithMobileDevice READ canLoginWithMobileDevice NOTIFY permissionsChanged)

public:
    // The permission tags the code tests.
    enum Tag : quint32 {
        AdministratorTag = 1,
        OfficeBillingTag = 2,
        OfficeDictationTag = 4,
        PatientMediaTag = 8,
        OfficeInsuranceTag = 9,
        OfficeInventoryTag = 10,
        PatientHistoryTag = 13,
        TrashPatientHistoryTag = 14,
        PatientQuoteTag = 16,
        ReimburseBillingTag = 17,
        OfficeCalendarTag = 18,
        OfficeRemindersTag = 19,
        DeleteOfficeFilesTag = 20,
        PatientChartTag = 21,
        PatientBillingTag = 22,
        DeleteBillingTag = 23,
        PatientInsuranceTag = 24,
        OfficeQuoteTag = 25,
        OfficeMediaTag = 26,
        OfficeStatisticsTag = 27,
        OfficeMassEmailerTag = 28,
        EditDiagnosisTag = 31,
        EditProductTag = 32,
        EditPriceListTag = 33,
        ModifyBillingTag = 34,
        TrashPatientMediaTag = 35,
        TrashOfficeMediaTag = 36,
        MobileDeviceLoginTag = 50,
    };
    // Every tag, ascending.
    static const QList<quint32> &allTags();

    // The one model, made on first use (main thread).
    static KRPermissionsManager *sharedInstance();
    // Made by sharedInstance(); other instances are for tests only.
    explicit KRPermissionsManager(QObject *parent = nullptr);
    ~KRPermissionsManager() override;

    void setUp() override;
    void resetActiveQueries() override;
    void abortActiveQueries() override;
    // Builds and starts the queries on the current data layer.
    void initializeQuery();
    void queryDidUpdate(const std::shared_ptr<QDQuery> &query);

    // The logged-in staff member; none until the user query has delivered.
    const std::optional<CorvanStaff> &currentUserStaff() const { return m_currentUserStaff; }
    // Stores the staff member and (re)builds the grants' query.
    void setCurrentUserStaff(const std::optional<CorvanStaff> &staff);

    const std::shared_ptr<QDQuery> &userQuery() const { return m_userQuery; }
    const std::shared_ptr<QDQuery> &permissionsQuery() const { return m_permissionsQuery; }
    const std::shared_ptr<QDQuery> &superusersQuery() const { return m_superusersQuery; }

    // 1 after creation, one more for every delivery of the user or grants
    // query (screens re-apply their gates when it grows).
    qint64 permissionsUpdateCount() const { return m_permissionsUpdateCount; }
    void setPermissionsUpdateCount(qint64 count);

    // The grants as last delivered ("office_inventory" never among them).
    bool didFetchPermissions() const;
    std::optional<QList<CorvanPermission>> currentPermissions() const;
    std::optional<QList<qint32>> currentPermissionRowIDs() const;
    std::optional<QList<qint32>> currentPermissionTags() const;
    // Whether the user holds the tag himself (no superuser rule).
    bool isInGroup(quint32 tag) const;

    bool hasSuperuserPermissions() const;
    // The check of a tag: the superuser rule, else the tag held; false for a
    // number that is no permission's tag.
    bool hasPermissionForTag(quint32 tag) const;

    bool canAccessPatientCharts() const { return hasPermissionForTag(PatientChartTag); }
    bool canAccessPatientQuoteView() const { return hasPermissionForTag(PatientQuoteTag); }
    bool canAccessPatientMediaView() const { return hasPermissionForTag(PatientMediaTag); }
    bool canTrashPatientMediaEntries() const { return hasPermissionForTag(TrashPatientMediaTag); }
    bool canAccessPatientHistoryView() const { return hasPermissionForTag(PatientHistoryTag); }
    bool canTrashPatientHistoryEntries() const { return hasPermissionForTag(TrashPatientHistoryTag); }
    bool canAccessPatientBillingView() const { return hasPermissionForTag(PatientBillingTag); }
    bool canDeleteBillingRows() const { return hasPermissionForTag(DeleteBillingTag); }
    bool canReimburseBillingRows() const { return hasPermissionForTag(ReimburseBillingTag); }
    bool canModifyBilling() const { return hasPermissionForTag(ModifyBillingTag); }
    bool canAccessPatientInsuranceView() const { return hasPermissionForTag(PatientInsuranceTag); }
    bool canAccessOfficeQuoteView() const { return hasPermissionForTag(OfficeQuoteTag); }
    bool canAccessOfficeMediaView() const { return hasPermissionForTag(OfficeMediaTag); }
    bool canTrashOfficeMediaEntries() const { return hasPermissionForTag(TrashOfficeMediaTag); }
    bool canAccessOfficeBillingView() const { return hasPermissionForTag(OfficeBillingTag); }
    bool canAccessOfficeInsuranceView() const { return hasPermissionForTag(OfficeInsuranceTag); }
    bool canAccessOfficeStatsView() const { return hasPermissionForTag(OfficeStatisticsTag); }
    bool canDeleteOfficeFiles() const { return hasPermissionForTag(DeleteOfficeFilesTag); }
    bool canAccessOfficeInventoryView() const { return hasPermissionForTag(OfficeInventoryTag); }
    bool canAccessOfficeMassEmailerView() const { return hasPermissionForTag(OfficeMassEmailerTag); }
    bool canAccessOfficeDictationView() const { return hasPermissionForTag(OfficeDictationTag); }
    bool canAccessOfficeRemindersView() const { return hasPermissionForTag(OfficeRemindersTag); }
    bool canAccessOfficeCalendarView() const { return hasPermissionForTag(OfficeCalendarTag); }
    bool canEditOfficeDiagnosis() const { return hasPermissionForTag(EditDiagnosisTag); }
    bool canEditOfficeProduct() const { return hasPermissionForTag(EditProductTag); }
    bool canEditOfficePriceList() const { return hasPermissionForTag(EditPriceListTag); }
    bool canLoginWithMobileDevice() const { return hasPermissionForTag(MobileDeviceLoginTag); }

    // The image of a permission's tag, badged with the folder icon for the
    // office-wide modules; the image "question_document_image" for a tag
    // without one (or when the image is missing).
    static QImage iconForType(quint32 tag);
    // The image name of a tag and whether it is badged; empty for none.
    static QString iconNameForType(quint32 tag, bool *badged = nullptr);

signals:
    void permissionsUpdateCountChanged(qint64 count);
    // Any check may have changed: the user, his grants or the office's
    // administrators.
    void permissionsChanged();

private:
    void replaceQuery(std::shared_ptr<QDQuery> &slot, std::shared_ptr<QDQuery> query);

    std::optional<CorvanStaff> m_currentUserStaff;
    std::shared_ptr<QDQuery> m_userQuery;
    std::shared_ptr<QDQuery> m_permissionsQuery;
    std::shared_ptr<QDQuery> m_superusersQuery;
    QMetaObject::Connection m_superusersConnection;
    QMetaObject::Connection m_permissionsConnection;
    qint64 m_permissionsUpdateCount = 0;
};
