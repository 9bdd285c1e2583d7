/*
 * Builds the grid of controls the appointment forms share and moves values both ways between them
 * and the form's record. The form calls build() first, since the other member functions use the
 * widgets, context and flag it stores. Values go in through the show functions while the form
 * holds its showing flag raised; user edits come back through the handlers. The template menu runs
 * on a live query whose sorted result is kept in step with the menu's leading actions. The static
 * functions keep no state: they size the form, open the staff and schedule queries, and decide
 * titles, duration limits, template fit and completeness.
 */
#include "scheduling/AppointmentFormRows.h"
#include "contacts/PersonSmallContactViewController.h"

#include "access/CorvanQueries.h"
#include "contacts/ContactInfoViewController.h"
#include "scheduling/DateSchedules.h"
#include "scheduling/ScheduleSetupForms.h"
#include "ui/CalendarColors.h"
#include "ui/ConnectionAware.h"
#include "uicontrols/KRPopUpButton.h"
#include "uiimages/CorvanColors.h"
#include "uistrings/CorvanStringAdditions.h"
#include "uistrings/KRDataToString.h"

#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSizePolicy>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// The lambdas capture `this` and the `showing` pointer, so this object and the flag must stay in
// place for as long as `context` lives. The handlers are copied here, so a form must fill them in
// before the call; a later change to its Handlers has no effect. The three template handlers are
// tested before use, the others are called directly and must be given for the rows that are built.
void AppointmentFormRows::build(QWidget *parent, QVBoxLayout *layout, QObject *context, bool *showing,
                                const Options &options, const Handlers &handlers)
{
    m_showing = showing;
    m_minuteSuffix = options.minuteSuffix;
    m_context = context;
    // True when a change is the user's. It reads the flag through the pointer at each signal, so
    // it sees the value of that moment, not the one at build time.
    const auto quiet = [showing] { return !*showing; };
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);
    int row = 0;
    // Fills the member passed as slot and returns it, so one expression both creates the label and
    // places it. Plain text keeps a label from being read as rich text.
    const auto label = [parent](QLabel *&slot) {
        slot = new QLabel(parent);
        slot->setTextFormat(Qt::PlainText);
        slot->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return slot;
    };

    grid->addWidget(label(staffLabel), row, 0);
    staffButton = new QPushButton(parent);
    staffButton->setObjectName(QStringLiteral("staff"));
    QObject::connect(staffButton, &QPushButton::clicked, context,
                     [this, pick = handlers.pickStaff] { pick(staffButton); });
    grid->addWidget(staffButton, row++, 1, 1, 2);

    grid->addWidget(label(dateLabel), row, 0);
    dateButton = new QPushButton(parent);
    dateButton->setObjectName(options.dateObjectName);
    QObject::connect(dateButton, &QPushButton::clicked, context,
                     [this, pick = handlers.pickDate] { pick(dateButton); });
    grid->addWidget(dateButton, row++, 1, 1, 2);

    grid->addWidget(label(durationLabel), row, 0);
    durationField = new QSpinBox(parent);
    durationField->setObjectName(QStringLiteral("duration"));
    durationField->setSingleStep(5);
    // valueChanged also fires for setRange and setValue in showDuration, hence the test of the
    // flag.
    QObject::connect(durationField, &QSpinBox::valueChanged, context,
                     [quiet, changed = handlers.durationChanged](int value) {
                         if (quiet())
                             changed(value);
                     });
    grid->addWidget(durationField, row, 1);
    durationText = new QLabel(parent);
    durationText->setTextFormat(Qt::PlainText);
    grid->addWidget(durationText, row++, 2);

    grid->addWidget(label(reasonLabel), row, 0);
    reasonField = new QLineEdit(parent);
    reasonField->setObjectName(QStringLiteral("reason"));
    // textEdited fires for typing but not for setText, so showReason needs no flag to stay silent.
    QObject::connect(reasonField, &QLineEdit::textEdited, context, handlers.reasonEdited);
    if (options.templates) {
        auto *reasonRow = new QHBoxLayout;
        reasonRow->addWidget(reasonField, 1);
        templateButton = new QPushButton(parent);
        templateButton->setObjectName(QStringLiteral("templates"));
        templateMenu = new QMenu(templateButton);
        // Kept as members because the menu is filled again on each delivery, long after build()
        // has returned.
        m_chooseTemplate = handlers.chooseTemplate;
        m_templateEnabled = handlers.templateEnabled;
        m_extendTemplateMenu = handlers.extendTemplateMenu;
        // The rule may depend on values edited since the last reload, so it is asked again each
        // time the menu opens.
        QObject::connect(templateMenu, &QMenu::aboutToShow, context, [this] { enableTemplates(); });
        templateButton->setMenu(templateMenu);
        reasonRow->addWidget(templateButton);
        grid->addLayout(reasonRow, row++, 1, 1, 2);
    } else {
        grid->addWidget(reasonField, row++, 1, 1, 2);
    }

    // Without this option the status and colour pointers stay null. retranslate tests for that;
    // showColor does not and may be called only when the option is on.
    if (options.statusAndColor) {
        grid->addWidget(label(statusLabel), row, 0);
        statusButton = create<KRPopUpButton>(parent);
        statusButton->setObjectName(QStringLiteral("status"));
        statusButton->loadAppointmentStatusTypeItems();
        grid->addWidget(statusButton, row, 1);
        auto *colorRow = new QHBoxLayout;
        colorCheckBox = new QCheckBox(parent);
        colorCheckBox->setObjectName(QStringLiteral("colorToggle"));
        QObject::connect(colorCheckBox, &QCheckBox::toggled, context,
                         [quiet, toggled = handlers.colorToggled](bool on) {
                             if (quiet())
                                 toggled(on);
                         });
        colorRow->addWidget(colorCheckBox);
        colorButton = new QToolButton(parent);
        colorButton->setObjectName(QStringLiteral("color"));
        colorButton->setFixedSize(32, 22);
        // The starting colour is asked for at the click, so the dialog opens on the current one. A
        // cancelled dialog returns an invalid colour, which is dropped.
        QObject::connect(colorButton, &QToolButton::clicked, context,
                         [parent, color = handlers.color, chosen = handlers.colorChosen] {
                             const QColor picked = QColorDialog::getColor(color(), parent);
                             if (picked.isValid())
                                 chosen(picked);
                         });
        colorRow->addWidget(colorButton);
        colorRow->addStretch(1);
        grid->addLayout(colorRow, row++, 2);
    }

    grid->addWidget(label(notesLabel), row, 0, Qt::AlignRight | Qt::AlignTop);
    notesField = new QPlainTextEdit(parent);
    notesField->setObjectName(QStringLiteral("notes"));
    // Tab moves on to the next control instead of typing a tab into the notes.
    notesField->setTabChangesFocus(true);
    // The comment takes the height a larger window gives, rather than the
    // space around the patient's pane or below the form; the form itself
    // opens with the comment at its least height.
    notesField->setMinimumHeight(80);
    // Ignored drops the editor's own height hint, so the minimum above is what it adds to the
    // height fitHeight works out.
    notesField->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    QObject::connect(notesField, &QPlainTextEdit::textChanged, context,
                     [this, quiet, changed = handlers.notesChanged] {
                         if (quiet())
                             changed(notesField->toPlainText());
                     });
    grid->addWidget(notesField, row, 1, 1, 2);
    // The notes row is the one row with a stretch, so it takes the spare height; the last column
    // takes the spare width.
    grid->setRowStretch(row++, 1);
    grid->setColumnStretch(2, 1);
    layout->addLayout(grid, 1);
}

// Also serves for the first texts, as build() sets none on the labels. The template and status
// widgets are tested because their options may be off.
void AppointmentFormRows::retranslate(const char *dateLabelKey)
{
    using ScheduleSetupForms::text;
    staffLabel->setText(text("staffLabel"));
    dateLabel->setText(text(dateLabelKey));
    durationLabel->setText(text("durationLabel"));
    if (m_minuteSuffix)
        durationField->setSuffix(QLatin1Char(' ') + text("abbreviatedMinuteSuffix"));
    reasonLabel->setText(text("reasonLabel"));
    if (templateButton)
        templateButton->setText(text("templatesLabel"));
    if (statusButton) {
        statusLabel->setText(text("statusTitle"));
        // The statuses are named in the new language; the pick it makes on
        // the way is not the user's.
        const bool wasShowing = *m_showing;
        *m_showing = true;
        // The flag is put back to its earlier value rather than to false, so a call made while the
        // form is already showing its record does not end that state early.
        statusButton->loadAppointmentStatusTypeItems();
        *m_showing = wasShowing;
        colorCheckBox->setText(text("colorsLabel"));
    }
    notesLabel->setText(text("commentLabel"));
}

void AppointmentFormRows::showStaffTitle(const std::optional<QString> &title)
{
    // No title gives an empty text, as when staffTitle finds no record.
    staffButton->setText(CorvanStringAdditions::menuTitleFromString(title.value_or(QString())));
}

// Call with the showing flag raised, since both the range and the value can emit valueChanged.
void AppointmentFormRows::showDuration(const std::optional<qint32> &duration, int maximum,
                                       const QString &text)
{
    const int value = duration.value_or(minDuration());
    // The range is set before the value, which would otherwise be clamped to the old range. It
    // stretches to hold what is stored: 90 with a maximum of 60 gives 5 to 90, and 3 gives 3 to
    // 60. A negative maximum with no duration gives 5 to 5.
    durationField->setRange(std::min(minDuration(), value), std::max({maximum, value, minDuration()}));
    durationField->setValue(value);
    durationText->setText(text);
    // Beside a field that names its minutes, the hours and minutes add
    // something only from an hour on ("35 min" would read twice).
    durationText->setVisible(!m_minuteSuffix || value >= 60);
}

void AppointmentFormRows::showReason(const std::optional<QString> &reason)
{
    // Setting an equal text would still move the cursor to the end while the user types.
    if (reasonField->text() != reason.value_or(QString()))
        reasonField->setText(reason.value_or(QString()));
}

// setPlainText emits textChanged, so the showing flag must be raised or the stored notes would
// return through notesChanged as an edit.
void AppointmentFormRows::showNotes(const std::optional<QString> &notes)
{
    // A field whose text stores as the notes keeps its cursor.
    if (CorvanStringAdditions::corvanNomalizedStringFromString(notesField->toPlainText()) != notes)
        notesField->setPlainText(notes.value_or(QString()));
}

// setChecked emits toggled when the state changes, so this too needs the showing flag raised.
void AppointmentFormRows::showColor(bool on, bool enabled, const std::optional<QColor> &color)
{
    colorCheckBox->setChecked(on);
    // The well opens only for a colour that is switched on. With `on` true and `enabled` false it
    // still shows the colour but cannot be clicked.
    colorButton->setEnabled(enabled && on);
    colorButton->setStyleSheet(
        color && on ? QStringLiteral("QToolButton { background: %1; border: 1px solid palette(mid); }")
                          .arg(color->name())
                    : QStringLiteral("QToolButton { border: 1px solid palette(mid); }"));
}

void AppointmentFormRows::markMissing(QLabel *label, bool missing)
{
    // The missing-data colour, else the window's own (also after a change of
    // appearance).
    QPalette palette;
    if (missing)
        palette.setColor(QPalette::WindowText, CorvanColors::corvanLabelMissingEssentialDataColor());
    // A palette with no role of its own set removes an earlier mark, and the label inherits its
    // colours again.
    label->setPalette(palette);
}

// Needs build() first for the context. Calling it again replaces the query; with null queries the
// menu is left with the form's own items alone.
void AppointmentFormRows::followTemplates(CorvanQueries *queries)
{
    m_templateQuery = queries ? queries->typedAllAppointmentTemplateRows()
                              : QDTypedQuery<CorvanAppointmentTemplateResult>();
    m_templateQuery.onUpdate(m_context, [this](const auto &, const QDError &) { reloadTemplates(); });
    m_templateQuery.start();
    // Fills the menu at once from whatever rows the query already has, without waiting for a
    // delivery.
    reloadTemplates();
}

void AppointmentFormRows::reloadTemplates()
{
    if (!templateMenu)
        return;
    // Clearing deletes the actions the menu owns, so pointers from an earlier templateActions()
    // must not be kept across a reload. The form's own items go too and are added again below.
    templateMenu->clear();
    QList<CorvanAppointmentTemplate> loaded;
    for (const auto &row :
         m_templateQuery.rows().value_or(QDTypedQuery<CorvanAppointmentTemplateResult>::Rows()))
        if (row->appointmentTemplate())
            loaded.append(*row->appointmentTemplate());
    // A missing order number counts as 0, so 2, none, 1 becomes none, 1, 2. The stable sort leaves
    // equal numbers in the order the query gave.
    std::stable_sort(loaded.begin(), loaded.end(), [](const auto &a, const auto &b) {
        return a.orderNum.value_or(0) < b.orderNum.value_or(0);
    });
    for (const CorvanAppointmentTemplate &appointmentTemplate : std::as_const(loaded)) {
        QAction *action = templateMenu->addAction(
            CorvanStringAdditions::menuTitleFromString(appointmentTemplate.reason.value_or(QString())));
        action->setData(QVariant::fromValue(appointmentTemplate.rowID.value_or(0)));
        // The action holds its own copy of the template, so a choice does not depend on
        // m_templates.
        QObject::connect(action, &QAction::triggered, m_context, [this, appointmentTemplate] {
            if (m_chooseTemplate)
                m_chooseTemplate(appointmentTemplate);
        });
    }
    // Set before the two calls below: templateActions() uses this list's size to tell the
    // templates' items from those the form appends.
    m_templates = loaded;
    if (m_extendTemplateMenu)
        m_extendTemplateMenu(templateMenu);
    enableTemplates();
}

QList<QAction *> AppointmentFormRows::templateActions() const
{
    // Correct only while the templates come first in the menu, so extendTemplateMenu must append
    // its items and not insert them ahead.
    return templateMenu ? templateMenu->actions().mid(0, m_templates.size()) : QList<QAction *>();
}

void AppointmentFormRows::enableTemplates()
{
    // Without a rule the items stay enabled, as they were created.
    if (!m_templateEnabled)
        return;
    const QList<QAction *> actions = templateActions();
    // Action i belongs to template i, because reloadTemplates fills both from the same sorted
    // list.
    for (int i = 0; i < actions.size(); ++i)
        actions.at(i)->setEnabled(m_templateEnabled(m_templates.at(i)));
}

QVBoxLayout *AppointmentFormRows::formLayout(QWidget *root, const QString &objectName, int sideMargin)
{
    root->setObjectName(objectName);
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(sideMargin, 12, sideMargin, 12);
    layout->setSpacing(10);
    return layout;
}

PersonSmallContactViewController *AppointmentFormRows::addContactHeader(QObject *owner, QWidget *parent,
                                                                        QVBoxLayout *layout,
                                                                        bool personPicker, QWidget **space)
{
    auto *pane = create<PersonSmallContactViewController>(owner);
    pane->setShowPersonPickerButton(personPicker);
    *space = new QWidget(parent);
    (*space)->setObjectName(QStringLiteral("headerViewSpace"));
    // The space needs a layout of its own: it takes in the pane's view here, and fitHeight later
    // reads it through headerSpace->layout().
    auto *headerLayout = new QVBoxLayout(*space);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->addWidget(pane->view());
    layout->addWidget(*space);
    return pane;
}

void AppointmentFormRows::fitContactPane(PersonSmallContactViewController *pane)
{
    const int height = int(pane->bestHeight());
    // The smaller of the pane's best height and its least height plus 8 is fixed: best 240 with a
    // least of 180 gives 188, best 150 gives 150. A best height of zero or less leaves the view as
    // it is.
    if (height > 0)
        pane->view()->setFixedHeight(qMin(height, pane->view()->minimumSizeHint().height() + 8));
}

void AppointmentFormRows::fitHeight(QWidget *root, QWidget *headerSpace)
{
    // The layout's own answer, its inner layouts run first: a widget's size
    // hint may still hold a child's height from before its last change.
    for (QLayout *inner : {headerSpace->layout(), root->layout()}) {
        inner->invalidate();
        inner->activate();
    }
    // The larger of the two, so the form is not made lower than its layout's minimum.
    const int wanted = std::max(root->layout()->sizeHint().height(), root->layout()->minimumSize().height());
    const int growth = wanted - root->height();
    if (growth <= 0)
        return;
    // A popover holds the form at a fixed size: a form grown by its
    // patient's pane is fixed again at its new height, and the popover's
    // window grows with it.
    if (root->minimumHeight() == root->maximumHeight())
        root->setFixedHeight(wanted);
    else
        root->resize(root->width(), wanted);
    QWidget *window = root->window();
    // A root that is its own window has already been resized above, and a window not on screen is
    // left alone.
    if (window == root || !window->isVisible())
        return;
    QRect frame = window->geometry();
    frame.setHeight(frame.height() + growth);
    if (const QScreen *screen = window->screen()) {
        // The bottom is corrected first and the top last, so a window taller than the screen keeps
        // its top in view. On a screen from 0 to 999, a frame at 500 with height 600 moves up to
        // 400; one of height 1100 ends at 0 and runs past the bottom.
        const QRect available = screen->availableGeometry();
        if (frame.bottom() > available.bottom())
            frame.moveBottom(available.bottom());
        if (frame.top() < available.top())
            frame.moveTop(available.top());
    }
    window->setGeometry(frame);
}

std::optional<QString> AppointmentFormRows::staffTitle(bool hasRecord,
                                                       const std::optional<CorvanStaff> &staff)
{
    if (!hasRecord)
        return std::nullopt;
    if (!staff)
        return ScheduleSetupForms::text("selectStaffTitle");
    if (!ScheduleSetupForms::isFilled(staff->label))
        return ScheduleSetupForms::text("nameNotSet");
    return *staff->label;
}

QString AppointmentFormRows::durationString(const std::optional<qint32> &minutes, const QString &languageCode)
{
    if (!minutes)
        return ScheduleSetupForms::text("durationNotSet");
    return KRDataToString::stringFromDurationInMinutes(qint64(*minutes), false, languageCode)
        .value_or(QString());
}

QDTypedQuery<CorvanStaffResult> AppointmentFormRows::staffQuery(CorvanQueries *queries,
                                                                std::optional<qint32> staffID,
                                                                QObject *context,
                                                                const std::function<void()> &changed)
{
    QDTypedQuery<CorvanStaffResult> query =
        queries && staffID ? queries->typedStaffWithRowID(staffID, false) : QDTypedQuery<CorvanStaffResult>();
    // The callback is registered before the start, so a delivery made during start() is heard as
    // well. The same steps run on a query without a staff member.
    query.onUpdate(context, [changed](const auto &, const QDError &) { changed(); });
    query.start();
    return query;
}

QDTypedQuery<CorvanScheduleDateInfoResult>
AppointmentFormRows::scheduleQuery(CorvanQueries *queries, const std::optional<QDate> &date, QObject *context,
                                   const std::function<void()> &changed)
{
    QDTypedQuery<CorvanScheduleDateInfoResult> query = queries && date
                                                           ? queries->typedScheduleDateInfoWithDate(date)
                                                           : QDTypedQuery<CorvanScheduleDateInfoResult>();
    query.onUpdate(context, [queries = QPointer<CorvanQueries>(queries), date,
                             changed](const auto &rows, const QDError &error) {
        // Empty rows mean a missing schedule only when there was no error; otherwise a failed read
        // would create one. The QPointer guards against a delivery that comes after the data layer
        // is gone.
        if (error.isNull() && rows.isEmpty() && queries)
            DateSchedules::createScheduleDateInfoForDate(*queries, date);
        // Runs for the empty delivery too. Until the new schedule arrives, lastSchedule returns
        // nothing and maxDuration falls back to the whole day.
        changed();
    });
    query.start();
    return query;
}

std::optional<CorvanStaff> AppointmentFormRows::lastStaff(const QDTypedQuery<CorvanStaffResult> &query)
{
    // The rows are an optional: no result yet and an empty result both mean no staff member.
    const auto rows = query.rows();
    if (!rows || rows->isEmpty())
        return std::nullopt;
    return rows->last()->staff();
}

std::optional<CorvanScheduleDateInfo>
AppointmentFormRows::lastSchedule(const QDTypedQuery<CorvanScheduleDateInfoResult> &query)
{
    const auto rows = query.rows();
    if (!rows || rows->isEmpty())
        return std::nullopt;
    return rows->last()->scheduleDateInfo();
}

int AppointmentFormRows::maxDuration(const std::optional<CorvanScheduleDateInfo> &schedule,
                                     const std::optional<qint32> &startTime)
{
    // A close of 1020 and a start of 990 leave 30. A negative result is passed on as it is:
    // templateFits then refuses each template, and showDuration widens its range.
    if (schedule && schedule->closeTime && startTime)
        return *schedule->closeTime - *startTime;
    return wholeDay();
}

bool AppointmentFormRows::templateFits(const CorvanAppointmentTemplate &appointmentTemplate, int maxDuration)
{
    // A template without a duration counts as 5, so it fits a maximum of 5 but not one of 4. With
    // 30 left, a 45-minute template does not fit.
    return std::max(appointmentTemplate.duration.value_or(0), minDuration()) <= maxDuration;
}

bool AppointmentFormRows::applyTemplate(CorvanAppointment &appointment,
                                        const CorvanAppointmentTemplate &appointmentTemplate)
{
    // The components are taken together or not at all, so a template without a colour clears the
    // one the appointment had. A missing reason or duration likewise overwrites the appointment's
    // own.
    const bool hasColor = ColorForAppointmentTemplate(&appointmentTemplate).has_value();
    appointment.reason = appointmentTemplate.reason;
    appointment.duration = appointmentTemplate.duration;
    appointment.colorRed = hasColor ? appointmentTemplate.colorRed : std::nullopt;
    appointment.colorGreen = hasColor ? appointmentTemplate.colorGreen : std::nullopt;
    appointment.colorBlue = hasColor ? appointmentTemplate.colorBlue : std::nullopt;
    return hasColor;
}

bool AppointmentFormRows::isComplete(const CorvanAppointment &appointment)
{
    // The optionals are tested for presence, not value, so a start time of 0 counts as given. A
    // duration of 5 passes and 4 does not, in line with minDuration().
    return appointment.date && appointment.startTime && appointment.duration && *appointment.duration > 4
           && ScheduleSetupForms::isFilled(appointment.reason);
}
