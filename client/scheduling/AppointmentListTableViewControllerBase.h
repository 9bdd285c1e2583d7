#pragma once

#include "contacts/EmailSenderPopoverController.h"
#include "contacts/SMSSenderPopoverController.h"
#include "records/CorvanAppointment.h"
#include "scheduling/AppointmentEditorPopoverController.h"
#include "scheduling/AppointmentListSummaryTableViewController_DataObject.h"
#include "scheduling/AppointmentListTableCellView.h"
#include "uilists/KRTableViewControllerOf.h"
#include "uilists/Predicate.h"

#include <QList>
#include <QPointer>
#include <QRect>

#include <memory>
#include <optional>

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
    // A search template: the key path's text is like the typed value, in any
    // case and with any accents.
    static Predicate likeTemplate(const char *keyPath);

private:
    // Opens the sender popover (made on first use) on the row's appointment.
    template<typename Popover>
    void showSenderPopover(QPointer<Popover> &popover, int index, QWidget *anchor, const QRect &rect);

    AppointmentListTableCellView *m_cellView = nullptr;
    bool m_sizingRows = false;
    QPointer<AppointmentEditorPopoverController> m_editorPopover;
    QPointer<EmailSenderPopoverController> m_emailPopover;
    QPointer<SMSSenderPopoverController> m_smsPopover;
};
