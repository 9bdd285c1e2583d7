#pragma once

#include "calendar/GridViewController.h"
#include "records/CorvanAppointment.h"
#include "ui/KRWindowController.h"

#include <QPointer>

#include <optional>

class AppointmentRepeatTableViewController;
class KRTableViewController;

// The window of the repeat list: the calendar hands it the appointment in
// its well and shows it. Choosing a date in the list turns the calendar to
// that date, so the day can be looked at before accepting; accepting saves
// the copies and closes the window only when they are stored. An ordinary
// window, neither modal nor a sheet; one per process.
class AppointmentRepeatPanelController : public KRWindowController
{
    Q_OBJECT

public:
    explicit AppointmentRepeatPanelController(QObject *parent = nullptr);
    ~AppointmentRepeatPanelController() override;

    void refreshInterface() override;
    // Clears the appointment (after every close).
    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    const std::optional<CorvanAppointment> &currentAppointment() const { return m_currentAppointment; }
    void setCurrentAppointment(const std::optional<CorvanAppointment> &appointment);
    AppointmentRepeatTableViewController *appointmentRepeatTableViewController() const { return m_list; }
    QWidget *tableViewSpace() const { return m_tableViewSpace; }

    // The calendar whose date a chosen row sets (the one that opened the
    // panel; not owned).
    GridViewController *gridViewController() const { return m_gridViewController; }
    void setGridViewController(GridViewController *controller) { m_gridViewController = controller; }

    bool canAccept() const override;
    // Saves; closes with 1 only when every copy was stored.
    void acceptRepeat();

protected:
    void loadWindow() override;

private:
    void controllerTableViewSelectionDidChange(KRTableViewController *controller);

    QPointer<QWidget> m_tableViewSpace;
    AppointmentRepeatTableViewController *m_list = nullptr;
    std::optional<CorvanAppointment> m_currentAppointment;
    QPointer<GridViewController> m_gridViewController;
};
