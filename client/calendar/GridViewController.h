#pragma once

#include "calendar/AppointmentWell.h"
#include "calendar/GridView.h"
#include "calendar/GridViewDataGroup.h"
#include "calendar/StaffHolidayTableViewController.h"
#include "calendar/TextLabelView.h"
#include "database/QDTypedQuery.h"
#include "records/CorvanPersonAddress.h"
#include "records/CorvanQuote.h"
#include "records/CorvanStaff.h"
#include "results/CorvanContactAddressViewDataWithPersonIDResult.h"
#include "ui/KRViewController.h"

#include <QCheckBox>
#include <QDate>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QSlider>
#include <QString>
#include <QStringList>
#include <QToolButton>
#include <QVariant>

#include <optional>

class AppointmentEditorPanelController;
class AppointmentRecallListTableViewController;
class QAbstractButton;
class QLabel;

// The controller of the day and week calendar. For the day or week shown it
// keeps four live queries (the schedule columns with the user's order, the
// schedule of each date, the columns enabled on each date, the appointment
// summaries), makes sure every shown date has its schedule row, and rebuilds
// the grid from the four result sets whenever one of them changes. While a
// gesture or an entry sheet is under way the rebuild waits (needsReload)
// and runs when it ends; the selected box is found again by row ID.
//
// Display settings (column width, hour height, visible hours, size to fit,
// each apart for the day and the week; patient names, e-mail and text
// buttons) live in this workstation's settings; the side panel's mode
// belongs to the user. Main thread only.
class GridViewController : public KRViewController, public GridViewDelegate, public AppointmentWellDelegate
{
    Q_OBJECT
    Q_PROPERTY(QDate currentDate READ currentDateValue WRITE setCurrentDateValue NOTIFY currentDateChanged)
    Q_PROPERTY(bool showAsWeek READ showAsWeek WRITE setShowAsWeek NOTIFY showAsWeekChanged)
    Q_PROPERTY(bool showTrashedAppointments READ showTrashedAppointments WRITE setShowTrashedAppointments
                   NOTIFY displayOptionsChanged)
    Q_PROPERTY(bool showOrphanedAppointments READ showOrphanedAppointments WRITE setShowOrphanedAppointments
                   NOTIFY displayOptionsChanged)
    Q_PROPERTY(bool usesCustomSortOrdering READ usesCustomSortOrdering WRITE setUsesCustomSortOrdering NOTIFY
                   displayOptionsChanged)
    Q_PROPERTY(int showTrashedAppointmentsState READ showTrashedAppointmentsState WRITE
                   setShowTrashedAppointmentsState NOTIFY displayOptionsChanged)
    Q_PROPERTY(int showOrphanedAppointmentsState READ showOrphanedAppointmentsState WRITE
                   setShowOrphanedAppointmentsState NOTIFY displayOptionsChanged)
    Q_PROPERTY(bool sizeToFit READ sizeToFit WRITE setSizeToFit NOTIFY sizesChanged)
    Q_PROPERTY(int sizeToFitState READ sizeToFitState WRITE setSizeToFitState NOTIFY sizesChanged)
    Q_PROPERTY(QString sizeToFitString READ sizeToFitString NOTIFY sizesChanged)
    Q_PROPERTY(double columnWidth READ columnWidth WRITE setColumnWidth NOTIFY sizesChanged)
    Q_PROPERTY(double hourHeight READ hourHeight WRITE setHourHeight NOTIFY sizesChanged)
    Q_PROPERTY(double minColumnWidth READ minColumnWidth WRITE setMinColumnWidth NOTIFY sizesChanged)
    Q_PROPERTY(double maxColumnWidth READ maxColumnWidth WRITE setMaxColumnWidth NOTIFY sizesChanged)
    Q_PROPERTY(double minHourHeight READ minHourHeight WRITE setMinHourHeight NOTIFY sizesChanged)
    Q_PROPERTY(double maxHourHeight READ maxHourHeight WRITE setMaxHourHeight NOTIFY sizesChanged)
    Q_PROPERTY(
        bool showsPatientNames READ showsPatientNames WRITE setShowsPatientNames NOTIFY boxSwitchesChanged)
    Q_PROPERTY(
        bool showsEmailButton READ showsEmailButton WRITE setShowsEmailButton NOTIFY boxSwitchesChanged)
    Q_PROPERTY(bool showsSMSButton READ showsSMSButton WRITE setShowsSMSButton NOTIFY boxSwitchesChanged)
    Q_PROPERTY(int hidePatientNamesState READ hidePatientNamesState WRITE setHidePatientNamesState NOTIFY
                   boxSwitchesChanged)
    Q_PROPERTY(int hideEmailButtonState READ hideEmailButtonState WRITE setHideEmailButtonState NOTIFY
                   boxSwitchesChanged)
    Q_PROPERTY(
        int hideSMSButtonState READ hideSMSButtonState WRITE setHideSMSButtonState NOTIFY boxSwitchesChanged)
    Q_PROPERTY(quint64 numberOfAppointments READ numberOfAppointments NOTIFY appointmentsChanged)
    Q_PROPERTY(
        quint64 numberOfTrashedAppointments READ numberOfTrashedAppointments NOTIFY appointmentsChanged)
    Q_PROPERTY(QString trashButtonTitle READ trashButtonTitle NOTIFY appointmentsChanged)
    Q_PROPERTY(QIcon trashImage READ trashImage NOTIFY appointmentsChanged)
    Q_PROPERTY(QString closedViewString READ closedViewString NOTIFY closedViewStringChanged)
    Q_PROPERTY(quint64 selectedCalendarAuxiliaryMode READ selectedCalendarAuxiliaryMode WRITE
                   setSelectedCalendarAuxiliaryMode NOTIFY auxiliaryModeChanged)

public:
    // The workstation's settings keys and their defaults.
    static const QString SingleDaySizeToFitKey, SingleDayVisibleHoursKey, SingleDayColumnWidthKey,
        SingleDayHourHeightKey, MultiDaySizeToFitKey, MultiDayVisibleHoursKey, MultiDayColumnWidthKey,
        MultiDayHourHeightKey, ShowsPatientNamesKey, ShowsEmailButtonKey, ShowsSMSButtonKey;
    static QVariant defaultValueForKey(const QString &key);

    explicit GridViewController(QObject *parent = nullptr);
    ~GridViewController() override;

    void refreshInterface() override;
    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;
    void setIsConnected(bool value) override;

    // The day shown, or any day of the week shown.
    const std::optional<QDate> &currentDate() const { return m_currentDate; }
    void setCurrentDate(const std::optional<QDate> &date);
    QDate currentDateValue() const { return m_currentDate.value_or(QDate()); }
    void setCurrentDateValue(const QDate &date)
    {
        setCurrentDate(date.isValid() ? std::optional(date) : std::nullopt);
    }
    bool showAsWeek() const { return m_showAsWeek; }
    void setShowAsWeek(bool showAsWeek);
    const std::optional<CorvanStaff> &currentStaff() const { return m_currentStaff; }
    void setCurrentStaff(const std::optional<CorvanStaff> &staff);
    const std::optional<CorvanStaff> &filteredStaff() const { return m_filteredStaff; }
    void setFilteredStaff(const std::optional<CorvanStaff> &staff);
    bool showTrashedAppointments() const { return m_options.showTrashedAppointments; }
    void setShowTrashedAppointments(bool show);
    bool showOrphanedAppointments() const { return m_options.showOrphanedAppointments; }
    void setShowOrphanedAppointments(bool show);
    bool usesCustomSortOrdering() const { return m_options.usesCustomSortOrdering; }
    void setUsesCustomSortOrdering(bool uses);
    int showTrashedAppointmentsState() const { return showTrashedAppointments() ? 1 : 0; }
    void setShowTrashedAppointmentsState(int state) { setShowTrashedAppointments(state != 0); }
    int showOrphanedAppointmentsState() const { return showOrphanedAppointments() ? 1 : 0; }
    void setShowOrphanedAppointmentsState(int state) { setShowOrphanedAppointments(state != 0); }

    // An appointment placed on the grid has its entry sheet open; rebuilds
    // wait. Clearing it runs a rebuild that waited.
    bool isBusyEditing() const { return m_isBusyEditing; }
    void setIsBusyEditing(bool busy);
    bool needsReload() const { return m_needsReload; }
    // An edit on the grid is being written: the schedule's update that the
    // write causes skips its rebuild, the appointments' update makes it.
    bool didMoveAppointment() const { return m_didMoveAppointment; }
    void setDidMoveAppointment(bool moved) { m_didMoveAppointment = moved; }

    QList<QDate> datesToFetch() const;
    GridViewData::Options options() const { return m_options; }
    std::optional<QList<GridViewDataGroup>> displayedGridViewDataGroups() const;
    quint64 displayedCorvanScheduleColumnCount() const;
    qint64 minOpenTime() const;
    qint64 maxCloseTime() const;
    QList<CorvanStaff> staffForCurrentAppointments() const;

    // The dates' missing schedules, stored in one transaction scope (all or
    // none); a date another workstation stored first counts as stored.
    // True when every date has its schedule.
    bool synchronizeScheduleDateInfoForDates(const QList<QDate> &dates,
                                             const GridViewData::DateInfoRows &dateInfos);

    // Rebuilds from what the queries hold; waits while busy.
    void updateGridView();
    // Runs the four queries at once and rebuilds from their answers. False,
    // after an alert that says what failed, with the grid left as it was.
    bool updateGridViewSynchronously();
    void updateGridViewWithResults(const GridViewData::ColumnRows &columns,
                                   const GridViewData::DateInfoRows &dateInfos,
                                   const GridViewData::ColumnDateRows &columnDates,
                                   const GridViewData::AppointmentRows &appointments);
    void showClosedInterface(bool closed);
    bool showsClosedInterface() const;
    QString closedViewString() const;

    // Settings keys of the view shown (day or week).
    QString sizeToFitDefaultKey() const
    {
        return m_showAsWeek ? MultiDaySizeToFitKey : SingleDaySizeToFitKey;
    }
    QString visibleHoursDefaultKey() const
    {
        return m_showAsWeek ? MultiDayVisibleHoursKey : SingleDayVisibleHoursKey;
    }
    QString columnWidthDefaultKey() const
    {
        return m_showAsWeek ? MultiDayColumnWidthKey : SingleDayColumnWidthKey;
    }
    QString hourHeightDefaultKey() const
    {
        return m_showAsWeek ? MultiDayHourHeightKey : SingleDayHourHeightKey;
    }

    bool sizeToFit() const;
    void setSizeToFit(bool fit);
    int sizeToFitState() const { return sizeToFit() ? 1 : 0; }
    void setSizeToFitState(int state) { setSizeToFit(state != 0); }
    QString sizeToFitString() const;
    double columnWidth() const;
    void setColumnWidth(double width);
    double hourHeight() const;
    void setHourHeight(double height);
    double minColumnWidth() const;
    void setMinColumnWidth(double value);
    double maxColumnWidth() const;
    void setMaxColumnWidth(double value);
    double minHourHeight() const;
    void setMinHourHeight(double value);
    double maxHourHeight() const;
    void setMaxHourHeight(double value);
    bool showsPatientNames() const;
    void setShowsPatientNames(bool shows);
    bool showsEmailButton() const;
    void setShowsEmailButton(bool shows);
    bool showsSMSButton() const;
    void setShowsSMSButton(bool shows);
    int hidePatientNamesState() const { return showsPatientNames() ? 0 : 1; }
    void setHidePatientNamesState(int state) { setShowsPatientNames(state == 0); }
    int hideEmailButtonState() const { return showsEmailButton() ? 0 : 1; }
    void setHideEmailButtonState(int state) { setShowsEmailButton(state == 0); }
    int hideSMSButtonState() const { return showsSMSButton() ? 0 : 1; }
    void setHideSMSButtonState(int state) { setShowsSMSButton(state == 0); }

    quint64 numberOfAppointments() const;
    quint64 numberOfTrashedAppointments() const;
    QString trashButtonTitle() const;
    QIcon trashImage() const;

    // Side panel: 1 staff availability (also any mode but 2), 2 recalls.
    quint64 selectedCalendarAuxiliaryMode() const { return m_selectedAuxiliaryMode; }
    void setSelectedCalendarAuxiliaryMode(quint64 mode);
    void setCalendarAuxiliaryModePreference(quint64 preference);
    void auxiliaryModeButtonPressed(QObject *sender);
    // Puts the list of the selected mode into staffHolidaySpace.
    void updateAuxiliaryView();
    // The side panel's staff availability list of the current date; its
    // selected member is the grid's staff filter.
    StaffHolidayTableViewController *staffHolidayTableViewController() const
    {
        return m_staffHolidayTableViewController;
    }

    // The repeat panel for the appointment in the well; nothing while the
    // well is empty.
    void showRepeatAppointmentPanel();
    QToolButton *repeatButton() const { return m_repeatButton; }

    GridView *gridView() const { return m_gridView; }
    TextLabelView *closedView() const { return m_closedView; }
    // The side area the office calendar puts into its side space.
    QWidget *auxiliaryView() const { return m_auxiliaryView; }
    QWidget *staffHolidaySpace() const { return m_staffHolidaySpace; }
    QWidget *appointmentWellSpace() const { return m_appointmentWellSpace; }
    AppointmentWell *appointmentWell() const { return m_appointmentWell; }
    QToolButton *staffButton() const { return m_staffButton; }
    QToolButton *recallButton() const { return m_recallButton; }
    QToolButton *trashButton() const { return m_trashButton; }
    // Opens the appointment list of the dates shown, as a sheet.
    QToolButton *appointmentListButton() const { return m_appointmentListButton; }
    void showAppointmentList();
    // The calendar screen's one recall list, made with the grid and shown in
    // the side panel's recall mode.
    AppointmentRecallListTableViewController *appointmentRecallListTableViewController() const;
    QCheckBox *sizeToFitCheckBox() const { return m_sizeToFitCheckBox; }
    // The chosen sizes of the view shown (each turns size to fit off) and
    // the boxes' switches, under the size-to-fit check box.
    QSlider *columnWidthSlider() const { return m_columnWidthSlider; }
    QSlider *hourHeightSlider() const { return m_hourHeightSlider; }
    QCheckBox *hideNamesCheckBox() const { return m_hideNamesCheckBox; }
    QCheckBox *hideEmailCheckBox() const { return m_hideEmailCheckBox; }
    QCheckBox *hideSMSCheckBox() const { return m_hideSMSCheckBox; }

    // Whether one of the four queries is running.
    bool anyQueryPending() const;
    // The addresses of the shown boxes' patients, read in the background
    // for the tool tips: whether their query is running, and the address a
    // tool tip shows (home, else the first), none when the patient has none.
    bool patientAddressesPending() const;
    std::optional<CorvanPersonAddress> patientAddress(qint32 patientID) const;
    // How many rebuilds ran (made new groups and boxes) since the start.
    quint64 rebuildCount() const { return m_rebuildCount; }

    // Entry points for the rest of the program. showAppointment goes to the
    // appointment's date (the trash view on for a trashed one), rebuilds at
    // once and scrolls its box into view; a null date stands for today.
    void showAppointment(const CorvanAppointment &appointment);
    void setCurrentDate(const std::optional<QDate> &date, bool updateSynchronously);
    // The status menu's choice for the selected box.
    void changeSelectedAppointmentStatus(qint64 status);
    // The status menu's last item: a copy of the selected box's appointment
    // (no row ID, not trashed) beside it, with its entry sheet open.
    void newAppointment();
    // Places an unsaved appointment (date, start, duration and schedule
    // column required) on the grid, its column switched on for the date,
    // and opens the entry sheet for it, to be linked to the quote when one
    // is given. A cancelled sheet, or one that cannot open, removes the box,
    // ends the busy state and runs the rebuild that waited.
    void addAndShowEntryPanelNewAppointment(const std::optional<CorvanAppointment> &appointment,
                                            const std::optional<CorvanQuote> &quote);
    // The editor a double click on a box runs as a sheet; made on first use.
    AppointmentEditorPanelController *appointmentEditorPanelController();

    // Grid delegate.
    void selectedGridObjectDidChangeForGridView(GridView *gridView) override;
    void gridViewDidResizeDocument(GridView *gridView) override;
    void gridViewDidSizeToFit(GridView *gridView) override;
    void magnificationDidChangeForGridView(GridView *gridView) override;
    void gridViewEditedGridObject(GridView *gridView, GridObject *object) override;
    void gridViewDeleteGridObject(GridView *gridView, GridObject *object) override;
    void gridViewInspectGridObject(GridView *gridView, GridObject *object) override;
    void gridViewCycleStatusForGridObject(GridView *gridView, GridObject *object) override;
    QMenu *gridViewStatusMenuForGridObject(GridView *gridView, GridObject *object) override;
    QString gridViewToolTipForGridObject(GridView *gridView, GridObject *object) override;
    void gridViewDidHandleMouseUp(GridView *gridView, QMouseEvent *event) override;
    void gridViewColumnHeaderDoubleClicked(GridView *gridView, GridColumn *column) override;
    std::shared_ptr<GridObject> gridViewGridObjectForDrop(GridView *gridView,
                                                          std::shared_ptr<GridObject> emptyObject,
                                                          const QVariant &draggingInfo) override;
    bool gridViewFilterExcludesGridObject(GridView *gridView, GridObject *object) override;

    // Well delegate.
    QPixmap imageForAppointmentWellDragOperation(AppointmentWell *well) override;
    void appointmentWellClicked(AppointmentWell *well) override;
    void appointmentWellDoubleClicked(AppointmentWell *well) override;

signals:
    void currentDateChanged();
    void showAsWeekChanged();
    void displayOptionsChanged();
    void sizesChanged();
    void boxSwitchesChanged();
    void appointmentsChanged();
    void closedViewStringChanged();
    void auxiliaryModeChanged();
    // A rebuild made new groups and boxes.
    void gridRebuilt();

protected:
    void loadView() override;

private:
    // A width or height the user chose: kept under key (sizing to fit goes
    // off) and shown at once.
    void keepChosenSize(const QString &key, void (GridView::*setter)(double), double value);
    // The grid's size bounds: a default until the view is made.
    double sizeBound(double (GridView::*getter)() const, double fallback) const;
    void setSizeBound(void (GridView::*setter)(double), double value);
    // A switch of the boxes (patient names, e-mail and text buttons): off
    // until the view is made; a choice is kept under key.
    bool boxSwitch(bool (GridView::*getter)() const) const;
    void setBoxSwitch(const QString &key, void (GridView::*setter)(bool), bool on);
    void updateAllScheduleColumnsQuery();
    void updateScheduleDateInfoQuery();
    void scheduleColumnsDidUpdate();
    void scheduleDateInfoDidUpdate();
    void scheduleColumnDatesDidUpdate();
    void appointmentsDidUpdate();
    void queryPendingDidChange();
    void requestGridUpdate();
    // What a rebuild takes from the date-info rows, to tell whether their
    // update changes the grid.
    QString dateInfoKey(const GridViewData::DateInfoRows &dateInfos) const;
    bool gridIsBusy() const;
    // Restarts the addresses' query when the shown patients changed.
    void followShownPatientsAddresses(const GridViewData::AppointmentRows &appointments);
    void applyStoredSizes();
    void followPreferences();
    void updateClosedView();
    void retitleControls();
    // A guarded write of the appointment's new status; the live query
    // redraws the box whatever the answer.
    void writeStatus(const CorvanAppointment &appointment, qint64 status);
    void alertAndRebuild(const char *titleKey, const char *textKey);
    // Completes the box's appointment from the box (drawn boxes get the main
    // window's patient and his doctor) and runs the entry sheet on it.
    void runEntrySheetForGridObject(GridObject *object, const std::optional<CorvanQuote> &quote,
                                    std::optional<qint32> columnID, const GridColumn *column);

    std::optional<QDate> m_currentDate;
    bool m_showAsWeek = false;
    bool m_isBusyEditing = false;
    bool m_needsReload = false;
    bool m_gridUpdateRequested = false;
    bool m_didMoveAppointment = false;
    bool m_didLoadCalendarAuxiliaryModePreference = false;
    GridViewData::Options m_options;
    std::optional<CorvanStaff> m_currentStaff;
    std::optional<CorvanStaff> m_filteredStaff;
    quint64 m_selectedAuxiliaryMode = 1;
    quint64 m_calendarAuxiliaryModePreference = 0;
    quint64 m_rebuildCount = 0;
    QString m_builtDateInfoKey;

    QDTypedQuery<CorvanScheduleColumnTableViewDataResult> m_allScheduleColumnsQuery;
    QDTypedQuery<CorvanSummarizedScheduleDateInfoResult> m_scheduleDateInfoQuery;
    QDTypedQuery<CorvanScheduleColumnDateResult> m_scheduleColumnDateQuery;
    QDTypedQuery<CorvanSummarizedAppointmentRowResult> m_appointmentsQuery;
    QDTypedQuery<CorvanContactAddressViewDataWithPersonIDResult> m_patientAddressesQuery;
    QString m_patientAddressIDs;
    QHash<qint32, CorvanPersonAddress> m_patientAddresses;

    QPointer<GridView> m_gridView;
    QPointer<TextLabelView> m_closedView;
    QPointer<QWidget> m_auxiliaryView;
    QPointer<QWidget> m_staffHolidaySpace;
    QPointer<QWidget> m_appointmentWellSpace;
    QPointer<AppointmentWell> m_appointmentWell;
    QPointer<AppointmentEditorPanelController> m_editorPanel;
    QPointer<QToolButton> m_staffButton, m_recallButton, m_trashButton, m_repeatButton;
    QPointer<QToolButton> m_appointmentListButton;
    QPointer<StaffHolidayTableViewController> m_staffHolidayTableViewController;
    QPointer<AppointmentRecallListTableViewController> m_recallList;
    QPointer<QCheckBox> m_sizeToFitCheckBox;
    QPointer<QSlider> m_columnWidthSlider, m_hourHeightSlider;
    QPointer<QLabel> m_columnWidthLabel, m_hourHeightLabel;
    QPointer<QCheckBox> m_hideNamesCheckBox, m_hideEmailCheckBox, m_hideSMSCheckBox;
    QList<QAbstractButton *> m_auxiliaryModeButtons; // index = mode; 0 holds none
};
