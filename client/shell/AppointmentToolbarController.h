#pragma once

#include "shell/CustomizableToolbar.h"

#include "records/CorvanPerson.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class AppointmentEditorPanelController;
class CorvanAppDelegate;
class MainToolbarController;
class QAction;

// The toolbar of the appointment editor panel: its buttons lead from the
// appointment to the patient's chart in the main window (Info, Quote,
// History, Billing and Media by default; US Insurance when the user adds
// it). A button first closes the editor, asking whether to save unsaved
// changes (a failed save keeps the editor open and goes no further), then
// selects the patient in the main window and shows the chosen view there
// through the main window's toolbar, as a click there would. Every button
// is off while the appointment has no patient. The layout the user chooses
// is kept in the settings under the toolbar's identifier.
class AppointmentToolbarController : public QObject, public CustomizableToolbarDelegate
{
    Q_OBJECT

public:
    static const QString PatientInfoView; // "PatientInfoView"
    static const QString PatientQuoteView;
    static const QString PatientHistoryView;
    static const QString PatientBillingView;
    static const QString PatientMediaView;
    static const QString PatientUSInsuranceView;

    // Builds the toolbar "appointmentToolbar" and puts it on the panel's
    // window; the panel keeps both.
    AppointmentToolbarController(AppointmentEditorPanelController &panel, CorvanAppDelegate &delegate);
    ~AppointmentToolbarController() override;

    CustomizableToolbar *toolbar() const { return m_toolbar.data(); }
    QWidget *mainWindow() const;
    AppointmentEditorPanelController *appointmentEditorPanelController() const;

    QStringList toolbarAllowedItemIdentifiers(const CustomizableToolbar *toolbar) const override;
    QStringList toolbarDefaultItemIdentifiers(const CustomizableToolbar *toolbar) const override;

    // Enables every item exactly when the appointment as read has a patient.
    void validateToolbarItems();
    void localizeToolbarItems();

    void showPatientInfoView();
    void showPatientQuoteView();
    void showPatientHistoryView();
    void showPatientBillingView();
    void showPatientMediaView();
    void showPatientUSInsuranceView();

    // Closes the editor: at once when nothing changed; otherwise after
    // "Unsaved Changes" (Yes saves first, No drops the changes). False when
    // the save failed and the editor stays.
    bool appointmentEditorPanelClosedForPatient();
    void updateMainViewPersonSelection(const std::optional<CorvanPerson> &person);

private:
    struct Item
    {
        QString identifier;
        const char *labelKey;
        const char *paletteLabelKey;
        // The application image the button shows.
        const char *imageName;
        void (AppointmentToolbarController::*action)();
    };
    static const QList<Item> &items();
    void prepareMasterItems();
    void prepareToolbar();
    void saveConfiguration();
    // Every button: close the editor, select the patient, then show the
    // view through the main toolbar's action of the same name.
    void showPatientView(void (MainToolbarController::*show)(QObject *));
    std::optional<CorvanPerson> appointmentPatient() const;

    QPointer<AppointmentEditorPanelController> m_panel;
    QPointer<CorvanAppDelegate> m_delegate;
    QPointer<CustomizableToolbar> m_toolbar;
    QHash<QString, QAction *> m_masterItems;
};
