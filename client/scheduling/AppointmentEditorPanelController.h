#pragma once

#include "records/CorvanAppointment.h"
#include "ui/KRPopoverController.h"
#include "ui/KRWindowController.h"

#include <QPointer>

#include <functional>
#include <optional>

class AppointmentEditorViewController;
class QToolBar;
class QVBoxLayout;

// The window that edits one stored appointment: the calendar runs it as a
// sheet to inspect an appointment, and its toolbar leads from the
// appointment to the patient's chart in the main window. The editor's OK
// (after a successful save) closes it with 1, Cancel with 0.
//
// The toolbar belongs to the program's shell, which makes it through
// SchedulingHost; each panel window gets one when it is built, and the
// panels built before get a new one with every installation of a host.
class AppointmentEditorPanelController : public KRWindowController
{
    Q_OBJECT

public:
    explicit AppointmentEditorPanelController(QObject *parent = nullptr);
    ~AppointmentEditorPanelController() override;

    // After every close: what was not saved is dropped, so that the next
    // showing starts from the stored row.
    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    AppointmentEditorViewController *appointmentEditorViewController() const { return m_editor; }
    QWidget *editorViewSpace() const { return m_editorViewSpace; }
    const std::optional<CorvanAppointment> &currentAppointment() const;
    void setCurrentAppointment(const std::optional<CorvanAppointment> &appointment);

    // The toolbar above the editor (the panel owns it); null until the shell
    // installs one.
    QToolBar *toolbar() const;
    void setToolbar(QToolBar *toolbar);
    // The object that runs the toolbar, kept with the panel.
    QObject *toolbarController() const { return m_toolbarController; }
    void setToolbarController(QObject *controller);

    // Takes the toolbars of the panels built so far away and asks the
    // installed SchedulingHost for new ones.
    static void renewToolbars();

protected:
    void loadWindow() override;

private:
    AppointmentEditorViewController *m_editor = nullptr;
    QWidget *m_editorViewSpace = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QPointer<QToolBar> m_toolbar;
    QPointer<QObject> m_toolbarController;
};
