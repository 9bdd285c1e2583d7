#pragma once

#include "ui/KRWindowController.h"

#include <QDate>
#include <QList>

class AppointmentListSummaryTableViewController;
class KRTableViewController;

// The appointments of the dates the calendar shows, run as a sheet over the
// calendar's window. A double click on an appointment shows it in the
// calendar and closes the sheet.
class AppointmentListSummaryPanelController : public KRWindowController
{
    Q_OBJECT

public:
    explicit AppointmentListSummaryPanelController(QObject *parent = nullptr);
    ~AppointmentListSummaryPanelController() override;

    void refreshInterface() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    AppointmentListSummaryTableViewController *appointmentListSummaryTableViewController() const
    {
        return m_list;
    }
    QWidget *tableViewSpace() const { return m_tableViewSpace; }
    const QList<QDate> &datesToFetch() const;
    void setDatesToFetch(const QList<QDate> &dates);

    void controllerTableViewDoubleClicked(KRTableViewController *controller);

protected:
    void loadWindow() override;

private:
    AppointmentListSummaryTableViewController *m_list = nullptr;
    QWidget *m_tableViewSpace = nullptr;
};
