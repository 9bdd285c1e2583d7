#pragma once

#include "records/CorvanPerson.h"
#include "ui/KRWindowController.h"

#include <optional>

class AppointmentListSummaryPatientTableViewController;
class KRTableViewController;
class PersonSmallContactViewController;

// The appointments of one patient under the patient's small contact pane, in
// a window of its own. A double click on an appointment shows it in the
// calendar; the window stays open.
class AppointmentListSummaryPatientPanelController : public KRWindowController
{
    Q_OBJECT

public:
    explicit AppointmentListSummaryPatientPanelController(QObject *parent = nullptr);
    ~AppointmentListSummaryPatientPanelController() override;

    void refreshInterface() override;
    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    AppointmentListSummaryPatientTableViewController *appointmentListSummaryPatientTableViewController() const
    {
        return m_list;
    }
    PersonSmallContactViewController *personSmallContactViewController() const { return m_contactPane; }
    QWidget *headerViewSpace() const { return m_headerViewSpace; }
    QWidget *tableViewSpace() const { return m_tableViewSpace; }

    // The person the pane has fetched, which the list follows.
    std::optional<CorvanPerson> currentPerson() const;
    void setCurrentPerson(const std::optional<CorvanPerson> &person);

    void controllerTableViewDoubleClicked(KRTableViewController *controller);

protected:
    void loadWindow() override;

private:
    void followFetchedPerson();

    AppointmentListSummaryPatientTableViewController *m_list = nullptr;
    PersonSmallContactViewController *m_contactPane = nullptr;
    QWidget *m_headerViewSpace = nullptr;
    QWidget *m_tableViewSpace = nullptr;
};
