/*
 * Runs the toolbar of the appointment editor panel, whose buttons leave the panel and show the
 * appointment's patient in a view of the main window. The table in items() drives the creation of
 * the actions, their labels and the list of allowed items. A click passes through
 * showPatientView(), which finds the patient, closes the panel after offering to save, selects the
 * person in the main view and calls the matching MainToolbarController method. The buttons are
 * enabled only while the fetched appointment has a patient, and the user's layout is kept in
 * QSettings.
 */
#include "shell/AppointmentToolbarController.h"

#include "contacts/PersonSmallContactViewController.h"
#include "scheduling/AppointmentEditorPanelController.h"
#include "scheduling/AppointmentEditorViewController.h"
#include "shell/CorvanAppDelegate.h"
#include "shell/MainToolbarController.h"

#include "contacts/ContactInfoViewController.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "ui/Beeper.h"
#include "ui/Window.h"
#include "uiimages/ImageResources.h"

#include <QAction>
#include <QApplication>
#include <QSettings>

// Each identifier also serves as the action's object name and as its key in m_masterItems, so no
// two may be equal.
const QString AppointmentToolbarController::PatientInfoView = QStringLiteral("PatientInfoView");
const QString AppointmentToolbarController::PatientQuoteView = QStringLiteral("PatientQuoteView");
const QString AppointmentToolbarController::PatientHistoryView = QStringLiteral("PatientHistoryView");
const QString AppointmentToolbarController::PatientBillingView = QStringLiteral("PatientBillingView");
const QString AppointmentToolbarController::PatientMediaView = QStringLiteral("PatientMediaView");
const QString AppointmentToolbarController::PatientUSInsuranceView = QStringLiteral("PatientUSInsuranceView");

namespace {

const QString AppointmentToolbarIdentifier = QStringLiteral("appointmentToolbar");

// Where the layout the user chose is kept.
QString appointmentToolbarSettingsKey()
{
    // Gives "Toolbars/appointmentToolbar". Changing either part would make layouts saved under the
    // old key go unread.
    return QStringLiteral("Toolbars/") + AppointmentToolbarIdentifier;
}

} // namespace

// Each row holds the identifier, the label key, the palette label key, the image name and the
// slot. A new button needs a row here, and also an entry in toolbarDefaultItemIdentifiers() if it
// is to show without the user adding it.
const QList<AppointmentToolbarController::Item> &AppointmentToolbarController::items()
{
    static const QList<Item> all = {
        {PatientInfoView, "patientInfoToolbarLabel", "patientInfoToolbarPaletteLabel", "vCard_image",
         &AppointmentToolbarController::showPatientInfoView},
        {PatientQuoteView, "patientQuoteToolbarLabel", "patientQuoteToolbarPaletteLabel", "quotes_tb_image",
         &AppointmentToolbarController::showPatientQuoteView},
        {PatientHistoryView, "patientHistoryToolbarLabel", "patientHistoryToolbarPaletteLabel",
         "clipboard_paper_image", &AppointmentToolbarController::showPatientHistoryView},
        {PatientBillingView, "patientBillingToolbarLabel", "patientBillingToolbarPaletteLabel",
         "billing_tb_image", &AppointmentToolbarController::showPatientBillingView},
        {PatientMediaView, "patientMediaToolbarLabel", "patientMediaToolbarPaletteLabel", "media_tb_image",
         &AppointmentToolbarController::showPatientMediaView},
        {PatientUSInsuranceView, "patientUSInsuranceToolbarLabel", "patientUSInsuranceToolbarPaletteLabel",
         "insurance_us_tb_image", &AppointmentToolbarController::showPatientUSInsuranceView},
    };
    return all;
}

AppointmentToolbarController::AppointmentToolbarController(AppointmentEditorPanelController &panel,
                                                           CorvanAppDelegate &delegate)
    : m_panel(&panel)
    , m_delegate(&delegate)
{
    m_toolbar = new CustomizableToolbar(AppointmentToolbarIdentifier);
    // The actions are made first, because prepareToolbar() sets the delegate and applies a saved
    // layout, both of which refer to the items by identifier.
    prepareMasterItems();
    prepareToolbar();
    panel.setToolbar(m_toolbar);
    panel.setToolbarController(this);
    connect(LocalizedStrings::sharedInstance(), &LocalizedStrings::currentLanguageCodeChanged, this,
            &AppointmentToolbarController::localizeToolbarItems);
    if (AppointmentEditorViewController *editor = panel.appointmentEditorViewController())
        connect(editor, &AppointmentEditorViewController::editedAppointmentChanged, this,
                &AppointmentToolbarController::validateToolbarItems);
    // The signal connected above reports only later changes, so the state for the appointment
    // already loaded is set here.
    validateToolbarItems();
}

AppointmentToolbarController::~AppointmentToolbarController() = default;

AppointmentEditorPanelController *AppointmentToolbarController::appointmentEditorPanelController() const
{
    return m_panel;
}

QWidget *AppointmentToolbarController::mainWindow() const
{
    return m_panel ? m_panel->window() : nullptr;
}

void AppointmentToolbarController::prepareMasterItems()
{
    m_masterItems.clear();
    for (const Item &item : items()) {
        QAction *action = m_toolbar->addItem(item.identifier, false);
        action->setObjectName(item.identifier);
        action->setIcon(ImageResources::iconNamed(QString::fromLatin1(item.imageName)));
        connect(action, &QAction::triggered, this, item.action);
        m_masterItems.insert(item.identifier, action);
    }
    localizeToolbarItems();
}

void AppointmentToolbarController::prepareToolbar()
{
    m_toolbar->setDisplayMode(CustomizableToolbar::DisplayMode::IconAndLabel);
    m_toolbar->setDelegate(this);
    const QVariantMap saved = QSettings().value(appointmentToolbarSettingsKey()).toMap();
    if (!saved.isEmpty())
        m_toolbar->setConfigurationFromDictionary(saved);
    // Saving is connected only after the stored layout has been applied, so that restoring it does
    // not write it straight back. With nothing stored, no configuration is applied at all.
    connect(m_toolbar, &CustomizableToolbar::itemIdentifiersChanged, this,
            &AppointmentToolbarController::saveConfiguration);
    connect(m_toolbar, &CustomizableToolbar::displayModeChanged, this,
            &AppointmentToolbarController::saveConfiguration);
}

void AppointmentToolbarController::saveConfiguration()
{
    if (m_toolbar)
        QSettings().setValue(appointmentToolbarSettingsKey(), m_toolbar->configurationDictionary());
}

// All buttons of the table are allowed, along with the separator and the two kinds of space.
QStringList AppointmentToolbarController::toolbarAllowedItemIdentifiers(const CustomizableToolbar *) const
{
    QStringList identifiers;
    for (const Item &item : items())
        identifiers.append(item.identifier);
    identifiers << CustomizableToolbar::SeparatorItemIdentifier << CustomizableToolbar::SpaceItemIdentifier
                << CustomizableToolbar::FlexibleSpaceItemIdentifier;
    return identifiers;
}

// The US insurance button is left out here but remains an allowed item, so the user can add it.
QStringList AppointmentToolbarController::toolbarDefaultItemIdentifiers(const CustomizableToolbar *) const
{
    return {CustomizableToolbar::FlexibleSpaceItemIdentifier,
            PatientInfoView,
            PatientQuoteView,
            PatientHistoryView,
            PatientBillingView,
            PatientMediaView,
            CustomizableToolbar::FlexibleSpaceItemIdentifier};
}

// Runs when the items are made and again whenever the language changes, so texts must be set here
// and not where the actions are created. The tool tip uses the palette label.
void AppointmentToolbarController::localizeToolbarItems()
{
    if (!m_toolbar)
        return;
    for (const Item &item : items()) {
        QAction *action = m_masterItems.value(item.identifier);
        if (!action)
            continue;
        action->setText(shellCatalogueText(item.labelKey));
        m_toolbar->setPaletteLabel(item.identifier, shellCatalogueText(item.paletteLabelKey));
        action->setToolTip(shellCatalogueText(item.paletteLabelKey));
    }
    m_toolbar->localizeLayoutItems();
}

void AppointmentToolbarController::validateToolbarItems()
{
    AppointmentEditorViewController *editor = m_panel ? m_panel->appointmentEditorViewController() : nullptr;
    // A missing panel, editor, appointment or patient number each disables the buttons. They share
    // this one condition, since each of them leads to a patient's view.
    const bool hasPatient = editor && editor->fetchedAppointment() && editor->fetchedAppointment()->patientID;
    for (QAction *action : std::as_const(m_masterItems))
        action->setEnabled(hasPatient);
}

// Tries the sources from the fullest to the barest: the contact pane's fetched person, then its
// current person, then a person made from the appointment's patientID. In the last case only rowID
// is filled, so callers can't count on a name or other fields.
std::optional<CorvanPerson> AppointmentToolbarController::appointmentPatient() const
{
    AppointmentEditorViewController *editor = m_panel ? m_panel->appointmentEditorViewController() : nullptr;
    if (!editor)
        return std::nullopt;
    if (const ContactInfoViewController *pane = editor->personSmallContactViewController()) {
        if (const CorvanPerson *fetched = pane->fetchedPerson())
            return *fetched;
        if (const CorvanPerson *current = pane->currentPerson())
            return *current;
    }
    if (editor->fetchedAppointment() && editor->fetchedAppointment()->patientID) {
        CorvanPerson person;
        person.rowID = editor->fetchedAppointment()->patientID;
        return person;
    }
    return std::nullopt;
}

// True means that the panel has been closed, and callers go on only then. An editor without
// unsaved changes is closed without a question.
bool AppointmentToolbarController::appointmentEditorPanelClosedForPatient()
{
    if (!m_panel)
        return false;
    AppointmentEditorViewController *editor = m_panel->appointmentEditorViewController();
    if (editor && editor->hasUnsavedChanges()) {
        AlertPresenter::Alert alert;
        alert.messageText = shellCatalogueText("unsavedChangesTitle");
        alert.informativeText = shellCatalogueText("saveAppointmentChangesConfirmationAlert");
        alert.buttonTitles = {shellCatalogueText("yes"), shellCatalogueText("no")};
        // The save runs only after Yes. If it fails, a beep sounds and the panel stays open with
        // the changes still in it; after No the save is skipped and the panel closes without
        // storing them.
        if (AlertPresenter::shared().runModal(alert) == AlertPresenter::FirstButtonReturn
            && !editor->saveChangesToDatabase()) {
            Beeper::shared().beep();
            return false;
        }
    }
    m_panel->closeWithCode(0);
    return true;
}

void AppointmentToolbarController::updateMainViewPersonSelection(const std::optional<CorvanPerson> &person)
{
    // Without a person the main view keeps its present selection.
    if (m_delegate && person)
        m_delegate->updateMainViewPersonSelectionTo(person);
}

// Takes the main toolbar's method as a member pointer, so that the six slots below share one
// sequence of steps.
void AppointmentToolbarController::showPatientView(void (MainToolbarController::*show)(QObject *))
{
    // The person is copied out before the panel closes, because it is read from the panel's own
    // editor. Without a patient the panel stays open.
    const std::optional<CorvanPerson> person = appointmentPatient();
    if (!person || !appointmentEditorPanelClosedForPatient())
        return;
    // The person is selected before the view is switched, so the view is called up with this
    // patient already selected. If there is no main toolbar, the selection still changes but no
    // view is called up.
    updateMainViewPersonSelection(person);
    if (MainToolbarController *main = m_delegate ? m_delegate->toolbarController() : nullptr)
        (main->*show)(this);
}

// This slot and the five after it are the targets named in items() and differ only in the method
// they pass on.
void AppointmentToolbarController::showPatientInfoView()
{
    showPatientView(&MainToolbarController::showPatientInfoView);
}

void AppointmentToolbarController::showPatientQuoteView()
{
    showPatientView(&MainToolbarController::showPatientQuoteView);
}

void AppointmentToolbarController::showPatientHistoryView()
{
    showPatientView(&MainToolbarController::showPatientHistoryView);
}

void AppointmentToolbarController::showPatientBillingView()
{
    showPatientView(&MainToolbarController::showPatientBillingView);
}

void AppointmentToolbarController::showPatientMediaView()
{
    showPatientView(&MainToolbarController::showPatientMediaView);
}

void AppointmentToolbarController::showPatientUSInsuranceView()
{
    showPatientView(&MainToolbarController::showPatientUSInsuranceView);
}
