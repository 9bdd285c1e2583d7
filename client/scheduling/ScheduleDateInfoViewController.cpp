/*
 * Shows and edits the schedule of one date, with deliveries and edits meeting in m_record.
 * setCurrentDate() starts a query; its delivery replaces m_record, or creates a row where the date
 * has none. Edits go through the base class's update(), which writes one column and puts the
 * stored result in m_record. Both paths end in showRecord(), which fills the controls from
 * m_currentDate and m_record.
 */
#include "scheduling/ScheduleDateInfoViewController.h"

#include "access/CorvanQueries.h"
#include "contacts/TextEditorPopoverController.h"
#include "scheduling/DateSchedules.h"
#include "scheduling/ScheduleColumnMembershipTableViewController.h"
#include "scheduling/ScheduleTimePicking.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "uicontrols/DatePopoverController.h"
#include "uistrings/CorvanStringAdditions.h"
#include "uistrings/DateAdditions.h"
#include "uistrings/KRDataToString.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

using ScheduleTimePicking::scheduleText;

} // namespace

ScheduleDateInfoViewController::ScheduleDateInfoViewController(QObject *parent)
    : ScheduleHoursViewOf(parent)
{ }

ScheduleDateInfoViewController::~ScheduleDateInfoViewController() = default;

void ScheduleDateInfoViewController::loadView()
{
    QWidget *root = view();
    root->setObjectName(QStringLiteral("ScheduleDateInfoViewController"));
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(12);

    m_dateButton = new QPushButton(root);
    m_dateButton->setObjectName(QStringLiteral("dateButton"));
    connect(m_dateButton, &QPushButton::clicked, this, [this] { showDatePickerPopover(m_dateButton); });
    layout->addWidget(m_dateButton, 0, Qt::AlignHCenter);

    loadHoursBox(root);
    QFormLayout *form = m_hours.form;

    m_commentTitle = new QLabel(m_hours.box);
    auto *notesRow = new QHBoxLayout;
    m_commentLabel = new QLabel(m_hours.box);
    m_commentLabel->setObjectName(QStringLiteral("commentLabel"));
    m_commentLabel->setWordWrap(true);
    // Notes are free text, so anything in them that looks like markup is shown literally.
    m_commentLabel->setTextFormat(Qt::PlainText);
    m_notesButton = new QPushButton(m_hours.box);
    m_notesButton->setObjectName(QStringLiteral("notesButton"));
    connect(m_notesButton, &QPushButton::clicked, this, [this] { showNotesEditorPopover(m_notesButton); });
    notesRow->addWidget(m_commentLabel, 1);
    notesRow->addWidget(m_notesButton, 0, Qt::AlignTop);
    form->addRow(m_commentTitle, notesRow);
    m_columnsLabel = new QLabel(m_hours.box);
    m_columnList = create<ScheduleColumnDateTableViewController>(this);
    m_columnList->view()->setMinimumHeight(140);
    // The list takes the box's whole width under its title: column and
    // location names need it more than the form's label column does.
    form->addRow(m_columnsLabel);
    form->addRow(m_columnList->view());
    layout->addWidget(m_hours.box);
    layout->addStretch(1);

    // Has to follow the creation of the controls: it ends in showRecord(), and both methods check
    // only m_hours.box before they use the labels, the buttons and the column list.
    setCurrentLanguageCode(LocalizedStrings::sharedInstance()->currentLanguageCode());
    // Takes the larger value of each dimension: a hint of 380 by 350 gives 420 by 350. The texts
    // are set before this because they count in the size hint.
    root->resize(root->sizeHint().expandedTo(QSize(420, 300)));
    // Starts the first query, so loading the view also stores a schedule for today if the delivery
    // finds none.
    setCurrentDate(QDate::currentDate());
}

void ScheduleDateInfoViewController::refreshInterface()
{
    ScheduleHoursViewOf::refreshInterface();
    // Setting the same date again is what starts a fresh query.
    setCurrentDate(m_currentDate);
}

void ScheduleDateInfoViewController::resetPanel()
{
    ScheduleHoursViewOf::resetPanel();
    setCurrentDate(m_currentDate);
}

void ScheduleDateInfoViewController::setCurrentLanguageCode(const QString &languageCode)
{
    ScheduleHoursViewOf::setCurrentLanguageCode(languageCode);
    // The language can be set before the controls exist; loadView() applies it again once they do.
    if (!m_hours.box)
        return;
    m_hours.retitle();
    m_commentTitle->setText(scheduleText("commentLabel"));
    m_columnsLabel->setText(scheduleText("visibleColumnsLabel"));
    m_notesButton->setText(scheduleText("editLabel"));
    // The box title, the date and the placeholder for missing notes depend on the language too.
    showRecord();
}

void ScheduleDateInfoViewController::setCurrentDate(const std::optional<QDate> &date)
{
    // Compared before m_currentDate is replaced: the row of the old date must not be shown or
    // edited under the new one while the query runs. The same date keeps its row, so a refresh
    // leaves the values on screen until the delivery.
    if (date != m_currentDate)
        m_record.reset();
    // An invalid date becomes none, so the other methods need to test only whether a date is
    // present.
    m_currentDate = date && date->isValid() ? date : std::nullopt;
    startQuery();
    showRecord();
    emit scheduleDateInfoChanged();
}

void ScheduleDateInfoViewController::startQuery()
{
    CorvanQueries *queries = queriesInstance();
    // Without a session or a date an empty query replaces the previous one.
    m_viewQuery = queries && m_currentDate ? queries->typedScheduleDateInfoWithDate(m_currentDate, false)
                                           : QDTypedQuery<CorvanScheduleDateInfoResult>();
    m_viewQuery.onUpdate(this, [this](const auto &delivered, const QDError &error) {
        // None after a failed delivery, which leaves m_record and the controls as they are.
        const auto rows = currentRows(m_viewQuery, delivered, error);
        if (!rows)
            return;
        // Should several rows arrive, the last one is used.
        m_record = rows->isEmpty() ? std::nullopt : rows->constLast()->scheduleDateInfo();
        // A date first shown here gets its schedule (or the one another
        // workstation stored meanwhile).
        if (!m_record && m_currentDate && queriesInstance()) {
            m_record = DateSchedules::createScheduleDateInfoForDate(*queriesInstance(), m_currentDate);
            // Keeps a delivery computed before the insert from clearing the new row. If the last
            // run number is 7 here, a delivery of run 7 is read again, while one of run 8 is taken
            // as it comes.
            noteOwnWrite();
        }
        showRecord();
        emit scheduleDateInfoChanged();
    });
    m_viewQuery.start();
}

void ScheduleDateInfoViewController::showRecord()
{
    if (!m_hours.box)
        return;
    showHours(boxTitleString());
    // The column list follows the record and gets none while the date has no row.
    m_columnList->setCurrentScheduleDateInfo(m_record);
    m_dateButton->setText(dateButtonString());
    m_commentLabel->setText(commentString());
    m_commentLabel->setForegroundRole(commentStringIsDimmed() ? QPalette::PlaceholderText
                                                              : QPalette::WindowText);
    m_notesButton->setEnabled(m_record.has_value());
}

QString ScheduleDateInfoViewController::boxTitleString() const
{
    return m_currentDate ? hoursTitle(DateAdditions::corvanDayOfTheWeek(*m_currentDate)) : QString();
}

QString ScheduleDateInfoViewController::dateButtonString() const
{
    const QString text =
        m_currentDate ? KRDataToString::fullStyleDateStringForDate(
            m_currentDate->startOfDay(), LocalizedStrings::sharedInstance()->currentLanguageCode())
                      : QString();
    // The prompt also stands in when formatting yields an empty text, so the button is not left
    // blank.
    return text.isEmpty() ? scheduleText("selectDateTitle") : text;
}

QString ScheduleDateInfoViewController::commentString() const
{
    // A date whose row has not arrived yet gives an empty text, so that "no notes" is not claimed
    // before the row is known.
    if (m_record)
        return m_record->notes.value_or(scheduleText("noNotesFound"));
    return m_currentDate ? QString() : scheduleText("dateUnknownTitle");
}

bool ScheduleDateInfoViewController::commentStringIsDimmed() const
{
    return !(m_currentDate && m_record && m_record->notes);
}

void ScheduleDateInfoViewController::setNotes(const QString &notes)
{
    // update() dereferences m_record, hence the check. Notes change neither time, so none is
    // passed for both and there are no hours to compare.
    if (m_record)
        update(&CorvanScheduleDateInfo::notes, CorvanStringAdditions::corvanNomalizedStringFromString(notes),
               std::nullopt, std::nullopt);
}

void ScheduleDateInfoViewController::showDatePickerPopover(QWidget *sender)
{
    if (!sender)
        return;
    DatePopoverController::requiredDate(m_datePopover, this, false);
    m_datePopover->setDateValue((m_currentDate ? *m_currentDate : QDate::currentDate()).startOfDay());
    // Code 0 leaves the date as it was. The popover is checked again because this runs later, when
    // the pointer may have become null.
    m_datePopover->popInAttachedToCenterOfView(sender, [this](int code) {
        if (code != 0 && m_datePopover && m_datePopover->selectedDate().isValid())
            setCurrentDate(m_datePopover->selectedDate().date());
    });
}

void ScheduleDateInfoViewController::showNotesEditorPopover(QWidget *sender)
{
    // Notes are written to a stored row, so without one there is nothing to edit.
    if (!sender || !m_record)
        return;
    // Created once and reused, which is why the title and the text are set at each opening.
    if (!m_notesPopover)
        m_notesPopover = new TextEditorPopoverController(this);
    m_notesPopover->setTitleString(dateButtonString());
    // Starts from the stored notes and not from commentString(), whose placeholder could otherwise
    // be saved as a note.
    m_notesPopover->setStringValue(m_record->notes.value_or(QString()));
    m_notesPopover->popInAttachedToCenterOfView(sender, [this](int code) {
        if (code != 0 && m_notesPopover)
            setNotes(m_notesPopover->stringValue());
    });
}
