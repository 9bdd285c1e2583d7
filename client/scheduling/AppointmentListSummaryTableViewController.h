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
#include "scheduling/AppointmentListSummaryTableViewController_DataObject.h"
#include "scheduling/AppointmentListTableCellView.h"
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

// What the appointment lists have in common: the row class, the row's
// drawing and measuring cell, the row buttons (editor popover, confirmation
// composers) and the selection's appointments.
class AppointmentListTableViewControllerBase
    : public KRTableViewControllerOf<AppointmentListSummaryTableViewController_DataObject>
{
    Q_OBJECT

public:
    using Row = AppointmentListSummaryTableViewController_DataObject;

    explicit AppointmentListTableViewControllerBase(QObject *parent = nullptr);
    ~AppointmentListTableViewControllerBase() override;

    // The appointments of the selected rows (headings aside), and that of the
    // only selected row.
    QList<CorvanAppointment> selectedAppointments() const;
    std::optional<CorvanAppointment> onlySelectedAppointment() const;

    AppointmentListTableCellView *cellView() const { return m_cellView; }
    // The row buttons, for the row at that index of the shown rows; anchor
    // and rect say where the popover points (rect empty: the anchor's centre).
    void showAppointmentEditorPopover(int row, QWidget *anchor, const QRect &rect = QRect());
    void showEmailSenderPopover(int row, QWidget *anchor, const QRect &rect = QRect());
    void showSMSSenderPopover(int row, QWidget *anchor, const QRect &rect = QRect());
    AppointmentEditorPopoverController *appointmentEditorPopoverController() const { return m_editorPopover; }
    EmailSenderPopoverController *emailSenderPopoverController() const { return m_emailPopover; }
    SMSSenderPopoverController *smsSenderPopoverController() const { return m_smsPopover; }

    // Sets the headings' spans and measures the rows in view whose height is
    // unknown or was taken at another width (with force, every row is
    // measured again as it comes into view); the other rows are measured
    // when they are scrolled into view.
    void updateRowHeights(bool force = false);
    void updateRowHeightsInView();
    int heightOfRow(int row) const;

protected:
    void loadView() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    KRDataSourceArrayController *createDataSource() override;
    // The column whose width decides the rows' heights.
    virtual int phoneColumnIndex() const { return -1; }
    virtual int actionsColumnIndex() const { return -1; }
    // The column of the location and schedule column (-1: none).
    virtual int locationColumnIndex() const { return -1; }
    std::shared_ptr<Row> rowAt(int index) const;

private:
    AppointmentListTableCellView *m_cellView = nullptr;
    bool m_sizingRows = false;
    QPointer<AppointmentEditorPopoverController> m_editorPopover;
    QPointer<EmailSenderPopoverController> m_emailPopover;
    QPointer<SMSSenderPopoverController> m_smsPopover;
};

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
    ContactPickerPopoverController *locationPickerPopoverController() const { return m_locationPopover; }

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

// The appointments of one patient.
class AppointmentListSummaryPatientTableViewController : public AppointmentListTableViewControllerBase
{
    Q_OBJECT

public:
    enum Column { TimeColumn, LocationColumn, ReasonColumn, StaffColumn, StatusColumn, ActionsColumn };

    explicit AppointmentListSummaryPatientTableViewController(QObject *parent = nullptr);
    ~AppointmentListSummaryPatientTableViewController() override;

    void refreshInterface() override;
    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;
    QList<Predicate> predicateTemplates() const override;

    const std::optional<CorvanPerson> &currentPerson() const { return m_currentPerson; }
    // The list follows the person's appointments; none (or a person without
    // row ID) empties it.
    void setCurrentPerson(const std::optional<CorvanPerson> &person);

signals:
    void currentPersonChanged();

protected:
    void loadView() override;
    int actionsColumnIndex() const override { return ActionsColumn; }
    int locationColumnIndex() const override { return LocationColumn; }

private:
    std::optional<CorvanPerson> m_currentPerson;
    QLineEdit *m_searchField = nullptr;
};
