/*
 * Wraps a date picker in a panel with sheet buttons and passes the picker's date through as its
 * own. loadWindow creates the picker, reduces it to the calendar and reserves a fixed space for
 * its view. Until that has run there is no picker, so selectedDate is null and setSelectedDate has
 * no effect.
 */
#include "uicontrols/DatePickerPanelController.h"

#include "text/LocalizedStrings.h"
#include "ui/KRViewController.h"
#include "ui/ViewSpace.h"
#include "ui/Window.h"
#include "uicontrols/DatePickerViewController.h"

#include <QPushButton>
#include <QVBoxLayout>

DatePickerPanelController::DatePickerPanelController(QObject *parent)
    : KRWindowController(parent)
{ }

DatePickerPanelController::~DatePickerPanelController()
{
    // The picker's view sits in the panel's window, which goes after this.
    deleteEmbeddedViewController(m_datePickerViewController);
}

void DatePickerPanelController::loadWindow()
{
    Window *panel = window();
    panel->setObjectName(QStringLiteral("DatePickerPanelController"));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(12, 12, 12, 12);

    m_datePickerViewController = create<DatePickerViewController>();
    // These options hide their rows, and hidden rows take no room. They have to be set before the
    // view is measured below, or the fixed space would include them.
    m_datePickerViewController->setCanCancelValue(false);
    m_datePickerViewController->setCanSelectNilValue(false);
    m_datePickerViewController->setCanSelectTimeValue(false);
    // The panel accepts and cancels with its own buttons.
    m_datePickerViewController->acceptButton()->hide();
    connect(m_datePickerViewController, &DatePickerViewController::selectedDateChanged, this,
            &DatePickerPanelController::selectedDateChanged);

    QWidget *pickerView = m_datePickerViewController->view();
    m_datePickerViewSpace = addViewSpace(layout, pickerView);
    m_datePickerViewSpace->setFixedSize(pickerView->sizeHint());

    addSheetButtons(layout);
}

void DatePickerPanelController::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    const LocalizedStrings *strings = sharedLocalizedStrings();
    // The base has taken the language by now; the title alone needs both a window and a catalogue.
    if (window() == nullptr || strings == nullptr)
        return;
    window()->setWindowTitle(strings->textForKey(QStringLiteral("selectDateTitle")));
}

QDateTime DatePickerPanelController::selectedDate() const
{
    return m_datePickerViewController == nullptr ? QDateTime() : m_datePickerViewController->selectedDate();
}

void DatePickerPanelController::setSelectedDate(const QDateTime &date)
{
    // The time of day given here survives a choice in the calendar, which replaces the day alone:
    // after 3 May 14:30, a click on 9 May gives 9 May 14:30.
    if (m_datePickerViewController != nullptr)
        m_datePickerViewController->setDateValue(date);
}
