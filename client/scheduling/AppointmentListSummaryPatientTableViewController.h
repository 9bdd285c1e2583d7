/*
 * Declares a list controller whose content follows one optional patient: setting the person
 * decides which appointments are shown, and the overrides tell the shared base list which columns
 * hold the location and the actions.
 */
#pragma once

#include "records/CorvanPerson.h"
#include "scheduling/AppointmentListTableViewControllerBase.h"

#include <optional>

class KRSortTypeAndOrderPopUpButton;
class QLineEdit;

// The appointments of one patient.
class AppointmentListSummaryPatientTableViewController : public AppointmentListTableViewControllerBase
{
    Q_OBJECT

public:
    // The values are the column positions, counted from 0: the two index overrides below hand
    // ActionsColumn (5) and LocationColumn (1) to the base, so the order here must match the order
    // in which the columns are set.
    enum Column { TimeColumn, LocationColumn, ReasonColumn, StaffColumn, StatusColumn, ActionsColumn };

    explicit AppointmentListSummaryPatientTableViewController(QObject *parent = nullptr);
    ~AppointmentListSummaryPatientTableViewController() override;

    void refreshInterface() override;
    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;
    QList<Predicate> predicateTemplates() const override;
    // Date, Location or Row ID.
    void loadSortButton() override;
    KRSortTypeAndOrderPopUpButton *sortButton() const { return m_sortButton; }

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
    // Without a value no patient is chosen, which is also the initial state.
    std::optional<CorvanPerson> m_currentPerson;
    QLineEdit *m_searchField = nullptr;
    KRSortTypeAndOrderPopUpButton *m_sortButton = nullptr;
};
