/*
 * Builds the form for an appointment template and the controllers around it: a sheet that inserts
 * a new template, an editor for a stored one and a popover that hosts the editor. In both sheet
 * and editor an edit goes round one loop: the form emits edited, the controller applies the fields
 * to its record, shows the record again and emits canAcceptChanged, which sets the accept button.
 * The sheet starts from default values, while the editor works on a copy of the delivered row and
 * keeps its form disabled until it has one.
 */
#include "scheduling/AppointmentTemplateEditors.h"

#include "access/CorvanAppointmentTemplateResult.h"
#include "access/CorvanQueries.h"
#include "database/QDTypedQuery.h"
#include "results/CorvanMaximumAppointmentTemplateOrderNumberResult.h"
#include "scheduling/ColorWells.h"
#include "scheduling/ScheduleSetupForms.h"
#include "text/LocalizedStrings.h"
#include "ui/Window.h"
#include "uistrings/KRDataToString.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

using namespace ScheduleSetupForms;
using Template = CorvanAppointmentTemplate;

// Form.

AppointmentTemplateForm::AppointmentTemplateForm(QWidget *parent)
    : QWidget(parent)
    , m_reasonLabel(new QLabel(this))
    , m_durationLabel(new QLabel(this))
    , m_reasonField(new QLineEdit(this))
    , m_durationField(new QSpinBox(this))
    , m_durationText(new QLabel(this))
    , m_colorLabel(new QLabel(this))
    , m_colorWell(new QToolButton(this))
    , m_clearColorButton(new QToolButton(this))
{
    m_colorWell->setObjectName(QStringLiteral("colorWell"));
    m_clearColorButton->setText(QStringLiteral("\u2715"));
    m_colorWell->setIconSize(QSize(28, 14));
    m_colorLabel->setTextFormat(Qt::PlainText);
    m_reasonField->setObjectName(QStringLiteral("reasonField"));
    m_durationField->setObjectName(QStringLiteral("durationField"));
    // Minutes, up to a whole day (24 * 60 = 1440). Zero stays possible because an unset duration
    // is shown as 0.
    m_durationField->setRange(0, 1440);
    m_reasonField->setMinimumWidth(220);
    for (QLabel *label : {m_reasonLabel, m_durationLabel, m_durationText})
        label->setTextFormat(Qt::PlainText);
    auto *durationRow = new QHBoxLayout;
    durationRow->addWidget(m_durationField);
    durationRow->addWidget(m_durationText, 1);
    auto *layout = new QFormLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addRow(m_reasonLabel, m_reasonField);
    layout->addRow(m_durationLabel, durationRow);
    auto *colorRow = new QHBoxLayout;
    colorRow->addWidget(m_colorWell);
    colorRow->addWidget(m_clearColorButton);
    colorRow->addStretch(1);
    layout->addRow(m_colorLabel, colorRow);
    // A dialog that returns no colour changes nothing and reports nothing. The colour is set
    // before edited goes out, because the listener reads it back through applyTo.
    connect(m_colorWell, &QToolButton::clicked, this, [this] {
        if (const std::optional<QColor> chosen = ColorWells::chooseColor(this, m_color)) {
            setColor(chosen);
            emit edited();
        }
    });
    connect(m_clearColorButton, &QToolButton::clicked, this, [this] {
        setColor(std::nullopt);
        emit edited();
    });
    // textEdited comes only from typing, not from setText, so it needs no m_showing test.
    connect(m_reasonField, &QLineEdit::textEdited, this, &AppointmentTemplateForm::edited);
    // valueChanged also fires when showTemplate sets the value, hence the test of m_showing.
    connect(m_durationField, &QSpinBox::valueChanged, this, [this] {
        if (!m_showing)
            emit edited();
    });
    retranslate();
}

void AppointmentTemplateForm::retranslate()
{
    m_reasonLabel->setText(text("reasonLabel"));
    m_durationLabel->setText(text("durationLabel"));
    m_colorLabel->setText(text("colorLabel"));
}

// Emits nothing itself, so it serves both for showing a record and for the person's choice; the
// button handlers report the edit.
void AppointmentTemplateForm::setColor(const std::optional<QColor> &color)
{
    m_color = color;
    m_colorWell->setIcon(ColorWells::swatch(color));
    m_clearColorButton->setEnabled(color.has_value());
}

void AppointmentTemplateForm::showTemplate(const Template *record)
{
    // Held up to the last line, so that filling the spin box is not taken for an edit, which would
    // make the controller apply and show the half-filled form.
    m_showing = true;
    setEnabled(record != nullptr);
    const QString reason = record ? record->reason.value_or(QString()) : QString();
    // The form is shown again after each typed character, and setText would move the cursor to the
    // end, so matching text is left alone.
    if (m_reasonField->text() != reason)
        m_reasonField->setText(reason);
    m_durationField->setValue(record && record->duration ? *record->duration : 0);
    m_durationText->setText(record ? KRDataToString::stringFromDurationInMinutes(
                                         record->duration.value_or(0), false,
                                         LocalizedStrings::sharedInstance()->currentLanguageCode())
                                         .value_or(QString())
                                   : QString());
    setColor(ColorForAppointmentTemplate(record));
    showLabelColors(record);
    m_showing = false;
}

void AppointmentTemplateForm::applyTo(Template &record) const
{
    record.reason = typedValue(m_reasonField->text(), record.reason);
    // An unset duration is shown as 0, so a box still at 0 leaves it unset instead of storing 0.
    // With 15 in the record and 20 in the box, 20 is written.
    if (m_durationField->value() != record.duration.value_or(0))
        record.duration = m_durationField->value();
    // The colour is compared as a whole, and the record's colour is left untouched unless it
    // differs from the one in the form.
    if (ColorForAppointmentTemplate(&record) != m_color)
        SetColorForAppointmentTemplate(m_color, &record);
}

void AppointmentTemplateForm::showLabelColors(const Template *record)
{
    // These tests mirror appointmentTemplateCanBeStored and must change together with it, or the
    // marked labels and the accept button would disagree. Without a record both labels are marked.
    markMissing(m_reasonLabel, !record || !isFilled(record->reason));
    markMissing(m_durationLabel, !record || !record->duration || *record->duration <= 4);
}

bool appointmentTemplateCanBeStored(const Template &record)
{
    // The duration must be present before it is read. The limit lies between 4, which is refused,
    // and 5, which is accepted.
    return isFilled(record.reason) && record.duration && *record.duration > 4;
}

// Insert sheet.

AppointmentTemplateInsertPanelController::AppointmentTemplateInsertPanelController(QObject *parent)
    : KRWindowController(parent)
{ }

AppointmentTemplateInsertPanelController::~AppointmentTemplateInsertPanelController() = default;

void AppointmentTemplateInsertPanelController::setUp()
{
    // A repeated call must stop here, since resetPanel below would replace the record being filled
    // in with the defaults.
    if (isSetUp())
        return;
    KRWindowController::setUp();
    refreshInterface();
    resetPanel();
}

void AppointmentTemplateInsertPanelController::loadWindow()
{
    Window *panel = window();
    panel->setObjectName(QStringLiteral("AppointmentTemplateInsertPanelController"));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(20, 16, 20, 16);
    m_form = new AppointmentTemplateForm(panel);
    layout->addWidget(m_form);
    // This sets both button pointers, so it has to come before the connections that use them.
    addAcceptButtons(panel, layout, &m_acceptButton, &m_cancelButton);
    connect(m_form, &AppointmentTemplateForm::edited, this, [this] {
        m_form->applyTo(m_appointmentTemplate);
        showTemplate();
    });
    connect(this, &KRWindowController::canAcceptChanged, this,
            [this] { m_acceptButton->setEnabled(canAccept()); });
    connect(m_acceptButton, &QPushButton::clicked, this,
            &AppointmentTemplateInsertPanelController::acceptPressed);
    connect(m_cancelButton, &QPushButton::clicked, this, &KRWindowController::cancel);
}

void AppointmentTemplateInsertPanelController::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    // The language can be set before loadWindow has made the form and the buttons.
    if (!m_form)
        return;
    m_form->retranslate();
    m_acceptButton->setText(text("ok"));
    m_cancelButton->setText(text("cancel"));
    // Needed as well as retranslate, because the text beside the duration is written in the
    // current language when the record is shown.
    showTemplate();
}

void AppointmentTemplateInsertPanelController::resetPanel()
{
    KRWindowController::resetPanel();
    Template record;
    record.reason = text("defaultAppointmentReason");
    // Above the limit for storing, so the defaults can be accepted as they stand as long as the
    // reason text is not blank.
    record.duration = 15;
    setAppointmentTemplate(record);
}

void AppointmentTemplateInsertPanelController::refreshInterface()
{
    KRWindowController::refreshInterface();
    // The old query goes first, so that without query access no outdated maximum is left for
    // nextOrderNumber to read.
    m_maxOrderNumberQuery.reset();
    if (CorvanQueries *queries = queriesInstance()) {
        m_maxOrderNumberQuery =
            std::make_unique<QDTypedQuery<CorvanMaximumAppointmentTemplateOrderNumberResult>>(
                queries->typedMaximumAppointmentTemplateOrderNumber());
        m_maxOrderNumberQuery->start();
    }
}

void AppointmentTemplateInsertPanelController::setAppointmentTemplate(const Template &record)
{
    m_appointmentTemplate = record;
    showTemplate();
}

qint32 AppointmentTemplateInsertPanelController::nextOrderNumber() const
{
    return ScheduleSetupForms::nextOrderNumber(m_maxOrderNumberQuery);
}

void AppointmentTemplateInsertPanelController::showTemplate()
{
    if (m_form)
        m_form->showTemplate(&m_appointmentTemplate);
    // Sent for a replaced record as well as for an edited one, so the accept button follows both.
    emit canAcceptChanged();
}

bool AppointmentTemplateInsertPanelController::canAccept() const
{
    return appointmentTemplateCanBeStored(m_appointmentTemplate);
}

bool AppointmentTemplateInsertPanelController::saveToDatabase()
{
    // Worked out at the moment of saving and not when the sheet opens, so it rests on what the
    // maximum query holds by then.
    m_appointmentTemplate.orderNum = nextOrderNumber();
    return insertNewRow(m_appointmentTemplate, [this](const Template &record) {
        CorvanQueries *queries = queriesInstance();
        return queries && queries->insertRowForAppointmentTemplate(record);
    });
}

void AppointmentTemplateInsertPanelController::acceptPressed()
{
    // When the insert fails the sheet stays open with its values, and the person can try again.
    if (saveToDatabase())
        closeWithCode(1);
}

// Editor.

AppointmentTemplateEditorViewController::AppointmentTemplateEditorViewController(QObject *parent)
    : KRViewController(parent)
{
    setRespondsToDatabaseUpdates(true);
}

AppointmentTemplateEditorViewController::~AppointmentTemplateEditorViewController() = default;

void AppointmentTemplateEditorViewController::loadView()
{
    view()->setObjectName(QStringLiteral("AppointmentTemplateEditorViewController"));
    auto *layout = new QVBoxLayout(view());
    layout->setContentsMargins(14, 12, 14, 12);
    m_form = new AppointmentTemplateForm(view());
    layout->addWidget(m_form);
    addAcceptButtons(view(), layout, &m_acceptButton, &m_cancelButton);
    connect(m_form, &AppointmentTemplateForm::edited, this, [this] {
        // Until a row has been delivered there is no edited copy to write into.
        if (!m_editedAppointmentTemplate)
            return;
        m_form->applyTo(*m_editedAppointmentTemplate);
        showTemplate();
    });
    connect(this, &KRViewController::canAcceptChanged, this,
            [this] { m_acceptButton->setEnabled(canAccept()); });
    connect(m_acceptButton, &QPushButton::clicked, this,
            &AppointmentTemplateEditorViewController::acceptPressed);
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { cancel(m_cancelButton); });
    // Comes last, because the size hint depends on the form and the buttons already being in the
    // layout.
    view()->resize(view()->sizeHint());
}

void AppointmentTemplateEditorViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRViewController::setCurrentLanguageCode(languageCode);
    if (!m_form)
        return;
    m_form->retranslate();
    m_acceptButton->setText(text("ok"));
    m_cancelButton->setText(text("cancel"));
    showTemplate();
}

void AppointmentTemplateEditorViewController::setCurrentAppointmentTemplate(
    const std::optional<Template> &record)
{
    // Compared before the member is overwritten. An equal record keeps the fetched and edited
    // copies, so a refresh does not lose the person's changes; a different or empty one drops
    // both. Two empty optionals do not count as the same.
    const bool same = record && m_currentAppointmentTemplate && *record == *m_currentAppointmentTemplate;
    m_currentAppointmentTemplate = record;
    if (!same) {
        m_fetchedAppointmentTemplate.reset();
        m_editedAppointmentTemplate.reset();
    }
    m_viewQuery.reset();
    CorvanQueries *queries = queriesInstance();
    if (record && record->rowID && queries) {
        m_viewQuery = std::make_unique<QDTypedQuery<CorvanAppointmentTemplateResult>>(
            queries->typedAppointmentTemplateWithRowID(*record->rowID, false));
        // Connected before the start, so that the first delivery cannot be missed.
        connect(m_viewQuery->query().get(), &QDQuery::resultsChanged, this,
                &AppointmentTemplateEditorViewController::rowDelivered);
        m_viewQuery->start();
    }
    // For a newly chosen record the edited copy is still empty here, so the form shows blank and
    // disabled until rowDelivered fills it.
    showTemplate();
}

void AppointmentTemplateEditorViewController::rowDelivered()
{
    const auto rows = m_viewQuery ? m_viewQuery->rows() : std::nullopt;
    if (!rows)
        return; // a failed run keeps what is shown
    // Anything but exactly one row counts as no stored template. The listed members are the fields
    // the form can edit, with the colour as its three components; a field added to the form has to
    // be added here too.
    takeDeliveredRow(rows->size() == 1 ? rows->first()->appointmentTemplate() : std::nullopt,
                     m_fetchedAppointmentTemplate, m_editedAppointmentTemplate, &Template::reason,
                     &Template::duration, &Template::colorRed, &Template::colorGreen, &Template::colorBlue);
    showTemplate();
}

void AppointmentTemplateEditorViewController::showTemplate()
{
    // The edited copy is shown, not the fetched one, so a new delivery does not hide what the
    // person has changed.
    if (m_form)
        m_form->showTemplate(m_editedAppointmentTemplate ? &*m_editedAppointmentTemplate : nullptr);
    emit canAcceptChanged();
}

bool AppointmentTemplateEditorViewController::canAccept() const
{
    return m_editedAppointmentTemplate && appointmentTemplateCanBeStored(*m_editedAppointmentTemplate);
}

bool AppointmentTemplateEditorViewController::saveChangesToDatabase()
{
    // The fetched copy goes along as the state before the edit, which lets the update be guarded
    // by the values read. Without query access the callback returns nothing, the same as an update
    // that yields no record.
    return saveGuardedChanges(
        m_fetchedAppointmentTemplate, m_editedAppointmentTemplate,
        [this](const Template &before, const Template &after) -> std::optional<Template> {
            CorvanQueries *queries = queriesInstance();
            return queries ? queries->updateExistingAppointmentTemplate(before, after) : std::nullopt;
        });
}

void AppointmentTemplateEditorViewController::acceptPressed()
{
    // The editor is accepted only after a successful save; otherwise it stays open with the edits
    // in place.
    if (saveChangesToDatabase())
        accept(m_acceptButton);
}

void AppointmentTemplateEditorViewController::refreshInterface()
{
    KRViewController::refreshInterface();
    // Passing the current record again makes a new query, yet counts as the same record, so edits
    // under way survive.
    setCurrentAppointmentTemplate(m_currentAppointmentTemplate);
}

void AppointmentTemplateEditorViewController::resetPanel()
{
    KRViewController::resetPanel();
    // Drops the query and both copies, which leaves the form empty and disabled and the accept
    // button off.
    setCurrentAppointmentTemplate(std::nullopt);
}

// Popover.

AppointmentTemplateEditorPopoverController::AppointmentTemplateEditorPopoverController(QObject *parent)
    : KRPopoverController(parent)
{
    auto *editor = create<AppointmentTemplateEditorViewController>();
    // The popover owns the editor as its child, so the editor is deleted with it.
    editor->setParent(this);
    setPopoverViewController(editor);
}

AppointmentTemplateEditorPopoverController::~AppointmentTemplateEditorPopoverController()
{
    // Closed and detached while the editor still exists: as a child object it is deleted only
    // afterwards, by the QObject base destructor.
    closeWithReturnCode(Cancel);
    setPopoverViewController(nullptr);
}

void AppointmentTemplateEditorPopoverController::setCurrentAppointmentTemplate(
    const std::optional<Template> &record)
{
    // Does nothing when the popover holds no editor of this type.
    if (AppointmentTemplateEditorViewController *editor = popoverAppointmentTemplateEditorViewController())
        editor->setCurrentAppointmentTemplate(record);
}

AppointmentTemplateEditorViewController *
AppointmentTemplateEditorPopoverController::popoverAppointmentTemplateEditorViewController() const
{
    // Null when no view controller is set or when it is of another class, so callers have to test
    // the result.
    return qobject_cast<AppointmentTemplateEditorViewController *>(popoverViewController());
}
