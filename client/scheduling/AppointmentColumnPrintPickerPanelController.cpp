/*
 * Builds a panel of check boxes from one table of text keys and first states, and turns the boxes
 * into the options of a day sheet. A choice's enum value is its index both in that table and in
 * the list of boxes, so the three must keep one order. Until the window is loaded there are no
 * boxes: reading a choice then gives the table's default, and setting one has no effect.
 */
#include "scheduling/AppointmentColumnPrintPickerPanelController.h"

#include "scheduling/ScheduleTimePicking.h"
#include "ui/Window.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The key serves both as the check box's object name and as the catalogue key of its text. The
// array below is sized by ChoiceCount, so a choice added to the enum without a row here still
// compiles, with a null key and false.
struct ChoiceText
{
    const char *key;
    bool selectedByDefault;
};

// The check boxes' texts and first states, in the order of the choices.
constexpr ChoiceText choiceTexts[AppointmentColumnPrintPickerPanelController::ChoiceCount] = {
    {"trash", false},
    {"dateLabel", false},
    {"staffNameLabel", false},
    {"patientNameLabel", true},
    {"patientPhoneLabel", true},
    {"appointmentLocationLabel", false},
    {"appointmentReasonLabel", true},
    {"appointmentCommentLabel", false},
    {"appointmentStatusLabel", false},
};

} // namespace

AppointmentColumnPrintPickerPanelController::AppointmentColumnPrintPickerPanelController(QObject *parent)
    : KRWindowController(parent)
{ }

AppointmentColumnPrintPickerPanelController::~AppointmentColumnPrintPickerPanelController() = default;

void AppointmentColumnPrintPickerPanelController::loadWindow()
{
    Window *panel = window();
    panel->setObjectName(QStringLiteral("AppointmentColumnPrintPickerPanelController"));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(18, 16, 18, 14);
    layout->setSpacing(8);
    m_titleLabel = new QLabel(panel);
    // Plain text, so that a character such as < in a translation is shown and not read as markup.
    m_titleLabel->setTextFormat(Qt::PlainText);
    QFont bold = m_titleLabel->font();
    bold.setBold(true);
    m_titleLabel->setFont(bold);
    layout->addWidget(m_titleLabel);
    // Appending in enum order makes the list's index the choice itself: index 3 is PatientName.
    for (int i = 0; i < ChoiceCount; ++i) {
        auto *box = new QCheckBox(panel);
        box->setObjectName(QString::fromLatin1(choiceTexts[i].key));
        box->setChecked(choiceTexts[i].selectedByDefault);
        m_checkBoxes.append(box);
        layout->addWidget(box);
        // The trash choice says which rows, the others which columns.
        if (i == TrashColumn)
            layout->addSpacing(6);
    }
    layout->addSpacing(6);
    addSheetButtons(layout);
    panel->resize(panel->sizeHint().expandedTo(QSize(300, 0)));
}

void AppointmentColumnPrintPickerPanelController::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    // The label is made in loadWindow(); without it there is nothing to put texts on yet, though
    // the base class has already been given the language.
    if (!m_titleLabel)
        return;
    m_titleLabel->setText(ScheduleTimePicking::scheduleText("columnsLabel"));
    for (int i = 0; i < m_checkBoxes.size(); ++i)
        m_checkBoxes.at(i)->setText(ScheduleTimePicking::scheduleText(choiceTexts[i].key));
    window()->setWindowTitle(ScheduleTimePicking::scheduleText("appointmentDaySheetLabel"));
}

bool AppointmentColumnPrintPickerPanelController::isSelected(Choice choice) const
{
    // value() gives null for an index outside the list, so a window not yet loaded ends up at the
    // default below, where the range test guards the table. Before loading, PatientPhone gives
    // true and DateColumn false.
    if (QCheckBox *box = m_checkBoxes.value(choice))
        return box->isChecked();
    return choice >= 0 && choice < ChoiceCount && choiceTexts[choice].selectedByDefault;
}

void AppointmentColumnPrintPickerPanelController::setSelected(Choice choice, bool selected)
{
    if (QCheckBox *box = m_checkBoxes.value(choice))
        box->setChecked(selected);
}

KRTokenDataConversion::DaySheetOptions AppointmentColumnPrintPickerPanelController::daySheetOptions() const
{
    KRTokenDataConversion::DaySheetOptions options;
    options.showTrashedAppointments = trashColumnSelected();
    options.showDate = dateColumnSelected();
    options.showStaff = staffColumnSelected();
    options.showPatientName = patientNameSelected();
    options.showPatientPhone = patientPhoneSelected();
    options.showAppointmentLocation = appointmentLocationSelected();
    options.showAppointmentReason = appointmentReasonSelected();
    options.showAppointmentNotes = appointmentCommentSelected();
    options.showAppointmentStatus = appointmentStatusSelected();
    return options;
}
