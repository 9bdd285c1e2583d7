#pragma once

#include "access/CorvanAppointmentTemplateResult.h"
#include "access/CorvanScheduleDateInfoResult.h"
#include "access/CorvanStaffResult.h"
#include "database/QDTypedQuery.h"
#include "records/CorvanAppointment.h"
#include "records/CorvanAppointmentTemplate.h"
#include "records/CorvanScheduleDateInfo.h"
#include "records/CorvanStaff.h"

#include <QColor>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class CorvanQueries;
class KRPopUpButton;
class PersonSmallContactViewController;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QObject;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QToolButton;
class QVBoxLayout;
class QWidget;

// The rows an appointment's forms share: the entry sheet of a new
// appointment, the editor of a stored one and the editor of a recall all ask
// for a staff member, a date, a duration, a reason and notes in the same
// grid, the two appointment forms also for a template, a status and a
// colour. A form keeps one of these, builds it into its layout, puts its
// record into the controls with the show functions and hears the user's
// changes through the handlers. The static functions are the rules the
// forms share (titles, bounds, templates, pickers).
class AppointmentFormRows
{
public:
    static constexpr int minDuration() { return 5; }
    static constexpr int wholeDay() { return 1440; }

    struct Options
    {
        QString dateObjectName = QStringLiteral("date");
        // The Templates menu beside the reason.
        bool templates = false;
        // The status pop-up and the colour toggle with its well.
        bool statusAndColor = false;
        // The duration field reads "min" after its number.
        bool minuteSuffix = true;
    };

    // The user's changes. Those made while the form shows its record (its
    // showing flag raised) are not edits and reach no handler.
    struct Handlers
    {
        std::function<void(QWidget *)> pickStaff;
        std::function<void(QWidget *)> pickDate;
        std::function<void(int)> durationChanged;
        std::function<void(const QString &)> reasonEdited;
        std::function<void(const QString &)> notesChanged;
        std::function<void(bool)> colorToggled;
        // The colour the well's dialog starts from, and the one chosen.
        std::function<QColor()> color;
        std::function<void(const QColor &)> colorChosen;
        // A template's item chosen; whether its item is enabled; the form's
        // own items after the templates (none when not given).
        std::function<void(const CorvanAppointmentTemplate &)> chooseTemplate;
        std::function<bool(const CorvanAppointmentTemplate &)> templateEnabled;
        std::function<void(QMenu *)> extendTemplateMenu;
    };

    // The handlers of the two appointment forms (the entry sheet, the
    // editor), whose controllers give the rows' edits the same names; the
    // notes, the templates' rule and the menu's own items stay the form's.
    template<class Controller> static Handlers appointmentHandlers(Controller *controller)
    {
        Handlers handlers;
        handlers.pickStaff = [controller](QWidget *sender) { controller->showStaffPickerPopover(sender); };
        handlers.pickDate = [controller](QWidget *sender) { controller->showDatePickerPopover(sender); };
        handlers.durationChanged = [controller](int value) { controller->setDuration(value); };
        handlers.reasonEdited = [controller](const QString &reason) { controller->setReason(reason); };
        handlers.colorToggled = [controller](bool on) { controller->setColorButtonState(on); };
        handlers.color = [controller] { return controller->appointmentColor(); };
        handlers.colorChosen = [controller](const QColor &color) { controller->setAppointmentColor(color); };
        handlers.chooseTemplate = [controller](const CorvanAppointmentTemplate &chosen) {
            controller->chooseAppointmentTemplate(chosen);
        };
        return handlers;
    }

    // Builds the rows in a grid added to the layout. `showing` is the form's
    // own flag, raised while it fills the controls; the connections live as
    // long as `context`.
    void build(QWidget *parent, QVBoxLayout *layout, QObject *context, bool *showing, const Options &options,
               const Handlers &handlers);
    // The labels in the current language; the date row's label is the key.
    void retranslate(const char *dateLabelKey);

    void showStaffTitle(const std::optional<QString> &title);
    // The value within 5 and the maximum, both widened to hold it.
    void showDuration(const std::optional<qint32> &duration, int maximum, const QString &text);
    void showReason(const std::optional<QString> &reason);
    void showNotes(const std::optional<QString> &notes);
    void showColor(bool on, bool enabled, const std::optional<QColor> &color);
    static void markMissing(QLabel *label, bool missing);

    // The Templates menu follows the office's templates through a live query
    // on the data layer (none without one): on each delivery and on
    // reloadTemplates() it holds the templates in their order, each item
    // choosing its template, then the form's own items; the templates' items
    // are the menu's first actions. enableTemplates() (also when the menu
    // opens) enables each by the handlers' rule.
    void followTemplates(CorvanQueries *queries);
    void reloadTemplates();
    QList<QAction *> templateActions() const;
    void enableTemplates();
    const QList<CorvanAppointmentTemplate> &templates() const { return m_templates; }

    // The width of a form with a patient's pane: its row of toggles and
    // buttons shows whole.
    static constexpr int ContactPaneFormWidth = 700;

    // The form's column of rows on its root, which takes the name.
    static QVBoxLayout *formLayout(QWidget *root, const QString &objectName, int sideMargin);
    // The contact pane of the form's patient (with the person picker or
    // without), made for the owner, in a space of its own added to the
    // layout (`space`).
    static PersonSmallContactViewController *addContactHeader(QObject *owner, QWidget *parent,
                                                              QVBoxLayout *layout, bool personPicker,
                                                              QWidget **space);
    // Holds the pane at its full height.
    static void fitContactPane(PersonSmallContactViewController *pane);
    // Grows the form's view to the height its layout now asks for (a
    // patient's pane shown, a pane grown), also when a popover holds it at a
    // fixed size, and its window with it; a window that would then reach
    // past the screen's edge is lifted, so its buttons stay in reach. Never
    // shrinks.
    static void fitHeight(QWidget *root, QWidget *headerSpace);

    // The staff button's title: none without a record, "Select Staff"
    // without a member, "name not set" for a blank label.
    static std::optional<QString> staffTitle(bool hasRecord, const std::optional<CorvanStaff> &staff);
    // Hours and minutes; "duration not set" without a duration.
    static QString durationString(const std::optional<qint32> &minutes, const QString &languageCode);
    // The live row of the staff member (a null query without one), started,
    // `changed` running on each delivery while `context` lives; and the
    // member it delivered last.
    static QDTypedQuery<CorvanStaffResult> staffQuery(CorvanQueries *queries, std::optional<qint32> staffID,
                                                      QObject *context, const std::function<void()> &changed);
    static std::optional<CorvanStaff> lastStaff(const QDTypedQuery<CorvanStaffResult> &query);
    // The live schedule of the date (a null query without one), started: a
    // date without a stored schedule gets one, which the query then brings;
    // `changed` runs on each delivery while `context` lives. And the
    // schedule it delivered last.
    static QDTypedQuery<CorvanScheduleDateInfoResult> scheduleQuery(CorvanQueries *queries,
                                                                    const std::optional<QDate> &date,
                                                                    QObject *context,
                                                                    const std::function<void()> &changed);
    static std::optional<CorvanScheduleDateInfo>
    lastSchedule(const QDTypedQuery<CorvanScheduleDateInfoResult> &query);
    // The close of the date's schedule less the start time when both are
    // known (negative for a start after the close); 1440 otherwise.
    static int maxDuration(const std::optional<CorvanScheduleDateInfo> &schedule,
                           const std::optional<qint32> &startTime);
    // A template fits when its duration (at least 5) ends by the maximum.
    static bool templateFits(const CorvanAppointmentTemplate &appointmentTemplate, int maxDuration);
    // Takes the template's reason, duration and colour (its own components,
    // so that the colour is stored exactly); true when it has a colour.
    static bool applyTemplate(CorvanAppointment &appointment,
                              const CorvanAppointmentTemplate &appointmentTemplate);
    // Date, start, a duration of at least 5 and a reason.
    static bool isComplete(const CorvanAppointment &appointment);

    QLabel *staffLabel = nullptr;
    QPushButton *staffButton = nullptr;
    QLabel *dateLabel = nullptr;
    QPushButton *dateButton = nullptr;
    QLabel *durationLabel = nullptr;
    QSpinBox *durationField = nullptr;
    QLabel *durationText = nullptr;
    QLabel *reasonLabel = nullptr;
    QLineEdit *reasonField = nullptr;
    QPushButton *templateButton = nullptr;
    QMenu *templateMenu = nullptr;
    QLabel *statusLabel = nullptr;
    KRPopUpButton *statusButton = nullptr;
    QCheckBox *colorCheckBox = nullptr;
    QToolButton *colorButton = nullptr;
    QLabel *notesLabel = nullptr;
    QPlainTextEdit *notesField = nullptr;

private:
    bool *m_showing = nullptr;
    bool m_minuteSuffix = true;
    QObject *m_context = nullptr;
    std::function<void(const CorvanAppointmentTemplate &)> m_chooseTemplate;
    std::function<bool(const CorvanAppointmentTemplate &)> m_templateEnabled;
    std::function<void(QMenu *)> m_extendTemplateMenu;
    QDTypedQuery<CorvanAppointmentTemplateResult> m_templateQuery;
    QList<CorvanAppointmentTemplate> m_templates;
};
