#pragma once

#include "contacts/ContactPickerPopoverController.h"
#include "contacts/EmailSenderPopoverController.h"
#include "contacts/SMSSenderPopoverController.h"
#include "records/CorvanAppointment.h"
#include "records/CorvanLocation.h"
#include "records/CorvanPerson.h"
#include "records/CorvanStaff.h"
#include "scheduling/AppointmentEditorPanelController.h"
#include "scheduling/AppointmentEditorPopoverController.h"
#include "scheduling/AppointmentListSummaryPatientTableViewController.h"
#include "scheduling/AppointmentListSummaryTableViewController_DataObject.h"
#include "scheduling/AppointmentListTableCellView.h"
#include "scheduling/AppointmentListTableViewControllerBase.h"
#include "uilists/KRTableViewControllerOf.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QUrl>

#include <memory>
#include <optional>

class ContactPickerPopoverController;
class EmailSenderPopoverController;
class KRPopUpButton;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QToolButton;
class SMSSenderPopoverController;
class TemplatePrintout;

// The appointments of a set of dates, optionally narrowed to one staff member
// and one location: each date opens with a heading, the status of the
// selected appointments changes in one step, and the list prints day sheets
// from the office's day-sheet templates.
class AppointmentListSummaryTableViewController : public AppointmentListTableViewControllerBase
{
    Q_OBJECT

public:
    // The columns of the list.
    enum Column {
        TimeColumn,
        PatientColumn,
        PhoneColumn,
        StaffColumn,
        LocationColumn,
        StatusColumn,
        ActionsColumn
    };

    explicit AppointmentListSummaryTableViewController(QObject *parent = nullptr);
    ~AppointmentListSummaryTableViewController() override;

    void refreshInterface() override;
    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;
    QList<Predicate> predicateTemplates() const override;

    const QList<QDate> &datesToFetch() const { return m_datesToFetch; }
    // Keeps the valid dates; with at least one, the list follows their
    // appointments, else it empties.
    void setDatesToFetch(const QList<QDate> &dates);
    const std::optional<CorvanStaff> &currentStaff() const { return m_currentStaff; }
    void setCurrentStaff(const std::optional<CorvanStaff> &staff);
    const std::optional<CorvanLocation> &currentLocation() const { return m_currentLocation; }
    void setCurrentLocation(const std::optional<CorvanLocation> &location);

    std::optional<QString> numAppointmentsSelectedString() const;
    QString staffButtonTitle() const;
    QString locationButtonTitle() const;
    std::optional<QString> dateRangeString() const;

    // Gives the selected appointments that are not in the trash the status
    // (an appointment status tag) in one transaction; headings are never
    // selected. False when nothing was written (nothing selected, a negative
    // tag, a refused update: then nothing of it stays).
    bool changeStatus(qint64 status);

    // The header's pickers.
    void showStaffPickerPopover(QWidget *sender);
    void showLocationPickerPopover(QWidget *sender);

    // Day sheets: the printout menu offers the office's day-sheet templates
    // (rebuilt with the language); a chosen template is fetched, the column
    // picker asked, and the merge runs on a worker thread over the dates,
    // staff member, location and columns as they were at Accept.
    void updatePrintButton();
    void mergeWithOfficeFileNodeFromRepresentedObject(QAction *item);
    // The printout with a template file already here: the column picker,
    // then the merge; nothing without a local file or without dates.
    void generatePrintoutWithFile(const QUrl &file, const QString &languageCode);
    QMenu *printoutMenu() const { return m_printoutMenu; }
    QToolButton *printoutButton() const { return m_printoutButton; }
    TemplatePrintout *printout() const { return m_printout; }
    int pendingTemplateDownloads() const;

    KRPopUpButton *appointmentStatusPopUpButton() const { return m_statusButton; }
    QToolButton *staffButton() const { return m_staffButton; }
    QToolButton *locationButton() const { return m_locationButton; }
    QLabel *dateRangeLabel() const { return m_dateRangeLabel; }
    ContactPickerPopoverController *locationPickerPopoverController() const;

signals:
    void datesToFetchChanged();
    void currentStaffChanged();
    void currentLocationChanged();
    void isProcessingPrintoutChanged();

protected:
    void loadView() override;
    int phoneColumnIndex() const override { return PhoneColumn; }
    int locationColumnIndex() const override { return LocationColumn; }
    int actionsColumnIndex() const override { return ActionsColumn; }

private:
    KRDataObjectList withGroupRows(const KRDataObjectList &arranged);
    void updateAuxiliaryPredicate();
    void updateHeader();
    void setProcessingPrintout(bool processing);

    QList<QDate> m_datesToFetch;
    std::optional<CorvanStaff> m_currentStaff;
    std::optional<CorvanLocation> m_currentLocation;
    // The headings shown, by date, kept while their date stays in the list.
    QHash<QDate, std::shared_ptr<Row>> m_groupRows;

    QLineEdit *m_searchField = nullptr;
    QLabel *m_dateRangeLabel = nullptr;
    QLabel *m_selectionLabel = nullptr;
    QToolButton *m_staffButton = nullptr;
    QToolButton *m_locationButton = nullptr;
    KRPopUpButton *m_statusButton = nullptr;
    QToolButton *m_printoutButton = nullptr;
    QMenu *m_printoutMenu = nullptr;
    QProgressBar *m_printoutProgress = nullptr;
    QPointer<ContactPickerPopoverController> m_locationPopover;
    TemplatePrintout *m_printout = nullptr;
};
