#include "scheduling/CalendarSettingsPanelController.h"

#include "scheduling/AppointmentTemplateTableViewController.h"
#include "scheduling/ColorSettingsViewController.h"
#include "scheduling/ScheduleColumnTableViewController.h"
#include "scheduling/SchedulingPreferences.h"

#include "scheduling/ScheduleTimePicking.h"

#include "scheduling/ScheduleDateInfoViewController.h"
#include "scheduling/ScheduleTemplateViewController.h"
#include "text/LocalizedStrings.h"
#include "ui/SheetButtons.h"
#include "ui/Window.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

using ScheduleTimePicking::scheduleText;

// The buttons' labels by mode.
constexpr const char *ModeLabelKeys[] = {"templatesLabel", "columnsLabel", "colorsLabel", "defaultsLabel",
                                         "thisDayLabel"};
constexpr int ModeCount = 5;

// A page that shows one view filling it.
QWidget *calendarSettingsPage(QWidget *parent, QWidget *content)
{
    auto *page = new QWidget(parent);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    if (content)
        layout->addWidget(content);
    return page;
}

} // namespace

CalendarSettingsPanelController::CalendarSettingsPanelController(QObject *parent)
    : KRWindowController(parent)
{ }

CalendarSettingsPanelController::~CalendarSettingsPanelController() = default;

void CalendarSettingsPanelController::loadWindow()
{
    Window *panel = window();
    panel->setObjectName(QStringLiteral("CalendarSettingsPanelController"));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);

    auto *selectorRow = new QHBoxLayout;
    selectorRow->setSpacing(0);
    selectorRow->addStretch(1);
    m_viewSelector = new QButtonGroup(this);
    m_viewSelector->setExclusive(true);
    for (int mode = 0; mode < ModeCount; ++mode) {
        auto *button = new QPushButton(panel);
        button->setObjectName(QStringLiteral("modeButton%1").arg(mode));
        button->setCheckable(true);
        button->setAutoDefault(false);
        m_viewSelector->addButton(button, mode);
        selectorRow->addWidget(button);
    }
    selectorRow->addStretch(1);
    connect(m_viewSelector, &QButtonGroup::idClicked, this,
            [this](int mode) { setSelectedCalendarSettingsMode(mode); });
    layout->addLayout(selectorRow);

    m_mainViewSpace = new QStackedWidget(panel);
    m_mainViewSpace->setObjectName(QStringLiteral("mainViewSpace"));
    // The pages of the lists and colours built elsewhere: a label each until
    // their view is placed.
    for (int mode = TemplatesMode; mode <= ColorsMode; ++mode) {
        auto *label = new QLabel(panel);
        label->setAlignment(Qt::AlignCenter);
        label->setEnabled(false);
        label->setMinimumSize(420, 300);
        m_hostLabels.append(label);
        m_pages.append(calendarSettingsPage(m_mainViewSpace, label));
    }
    m_scheduleTemplate = create<ScheduleTemplateViewController>(this);
    m_scheduleTemplate->setDelegate(this);
    m_pages.append(calendarSettingsPage(m_mainViewSpace, m_scheduleTemplate->view()));
    m_scheduleDateInfo = create<ScheduleDateInfoViewController>(this);
    m_scheduleDateInfo->setDelegate(this);
    m_pages.append(calendarSettingsPage(m_mainViewSpace, m_scheduleDateInfo->view()));
    m_emptyPage = new QWidget(m_mainViewSpace);
    for (QWidget *page : std::as_const(m_pages))
        m_mainViewSpace->addWidget(page);
    m_mainViewSpace->addWidget(m_emptyPage);
    layout->addWidget(m_mainViewSpace, 1);

    m_appointmentTemplates = create<AppointmentTemplateTableViewController>(this);
    setAppointmentTemplateView(m_appointmentTemplates->view());
    m_scheduleColumns = create<ScheduleColumnTableViewController>(this);
    connect(m_scheduleColumns, &ScheduleColumnTableViewController::sortOrderingChangeRequested, this,
            [this](bool custom) {
                if (SchedulingPreferences::shared().setUsesCustomScheduleColumnOrder(custom))
                    m_scheduleColumns->setUsesCustomSortOrdering(custom);
            });
    setScheduleColumnView(m_scheduleColumns->view());
    m_colorSettings = create<ColorSettingsViewController>(this);
    setColorSettingsView(m_colorSettings->view());
    refreshUserSettings();
    // The column list follows the logged-in user and her choice of order
    // while the window is open: another login on this workstation, her staff
    // row delivered after a data layer of another server (whose reset left
    // the list without a user), or the choice changed on another workstation.
    connect(&SchedulingPreferences::shared(), &SchedulingPreferences::preferencesChanged, this,
            &CalendarSettingsPanelController::refreshUserSettings);

    m_doneButton = SheetButtons::add(layout, this, [this] { closeWithCode(1); }, {}).accept;
    m_doneButton->setObjectName(QStringLiteral("doneButton"));

    setCurrentLanguageCode(LocalizedStrings::sharedInstance()->currentLanguageCode());
    // The first opening shows the date it was opened for.
    setSelectedCalendarSettingsMode(std::nullopt);
}

void CalendarSettingsPanelController::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    if (!window() || !m_viewSelector)
        return;
    window()->setWindowTitle(scheduleText("calendarSettingsTitle"));
    for (int mode = 0; mode < ModeCount; ++mode)
        m_viewSelector->button(mode)->setText(scheduleText(ModeLabelKeys[mode]));
    for (int mode = 0; mode < m_hostLabels.size(); ++mode)
        m_hostLabels[mode]->setText(scheduleText(ModeLabelKeys[mode]));
    m_doneButton->setText(scheduleText("doneLabel"));
}

QPushButton *CalendarSettingsPanelController::modeButton(int mode) const
{
    return m_viewSelector ? qobject_cast<QPushButton *>(m_viewSelector->button(mode)) : nullptr;
}

void CalendarSettingsPanelController::setSelectedCalendarSettingsMode(std::optional<int> mode)
{
    setCalendarSettingsMode(mode.value_or(ThisDayMode));
}

void CalendarSettingsPanelController::setCalendarSettingsMode(int mode)
{
    m_calendarSettingsMode = mode;
    if (m_viewSelector) {
        if (QAbstractButton *button = m_viewSelector->button(mode))
            button->setChecked(true);
        else if (QAbstractButton *checked = m_viewSelector->checkedButton()) {
            m_viewSelector->setExclusive(false);
            checked->setChecked(false);
            m_viewSelector->setExclusive(true);
        }
    }
    showPage(pageForMode(mode));
}

QWidget *CalendarSettingsPanelController::pageForMode(int mode) const
{
    return mode >= 0 && mode < m_pages.size() ? m_pages.at(mode) : nullptr;
}

void CalendarSettingsPanelController::showPage(QWidget *page)
{
    if (!m_mainViewSpace)
        return;
    if (!page) {
        // Nothing to show: the space is emptied, the window keeps its size.
        m_mainViewSpace->setCurrentWidget(m_emptyPage);
        return;
    }
    if (m_mainViewSpace->currentWidget() == page)
        return;
    // Only the page shown counts for the space's size, so the window can
    // shrink to a smaller page.
    for (int index = 0; index < m_mainViewSpace->count(); ++index) {
        QWidget *each = m_mainViewSpace->widget(index);
        each->setSizePolicy(each == page ? QSizePolicy::Preferred : QSizePolicy::Ignored,
                            each == page ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    }
    Window *panel = window();
    const QSize space = m_mainViewSpace->size();
    const QSize wanted = page->sizeHint().expandedTo(page->minimumSizeHint());
    const QRect frame = panel->geometry();
    m_mainViewSpace->setCurrentWidget(page);
    if (!panel->isVisible() || space.isEmpty()) {
        panel->adjustSize();
        return;
    }
    // The window grows or shrinks by what the page needs, about its top edge
    // and its horizontal centre. It never gets smaller than its own content
    // allows (the row of page buttons): centring on a width the window will
    // not take would walk it sideways at every change of page.
    const QSize size = (wanted + (frame.size() - space))
                           .expandedTo(panel->minimumSizeHint())
                           .expandedTo(panel->minimumSize())
                           .boundedTo(panel->maximumSize());
    const int x = frame.x() + frame.width() / 2 - size.width() / 2;
    panel->setGeometry(QRect(QPoint(x, frame.y()), size));
}

std::optional<QDate> CalendarSettingsPanelController::currentDate() const
{
    return m_scheduleDateInfo ? m_scheduleDateInfo->currentDate() : std::nullopt;
}

void CalendarSettingsPanelController::refreshUserSettings()
{
    if (!m_scheduleColumns)
        return;
    const SchedulingPreferences &preferences = SchedulingPreferences::shared();
    m_scheduleColumns->setCurrentStaff(preferences.currentUserStaff());
    m_scheduleColumns->setUsesCustomSortOrdering(preferences.usesCustomScheduleColumnOrder());
}

void CalendarSettingsPanelController::setCurrentDate(const std::optional<QDate> &date)
{
    if (m_scheduleDateInfo)
        m_scheduleDateInfo->setCurrentDate(date);
}

void CalendarSettingsPanelController::setAppointmentTemplateView(QWidget *view)
{
    placeView(TemplatesMode, view);
}

void CalendarSettingsPanelController::setScheduleColumnView(QWidget *view)
{
    placeView(ColumnsMode, view);
}

void CalendarSettingsPanelController::setColorSettingsView(QWidget *view)
{
    placeView(ColorsMode, view);
}

void CalendarSettingsPanelController::placeView(int mode, QWidget *view)
{
    QWidget *page = pageForMode(mode);
    if (!page)
        return;
    QLayout *layout = page->layout();
    // The view placed before goes back to its owner, out of the window.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *each = item->widget(); each && each != m_hostLabels.at(mode)) {
            each->hide();
            each->setParent(nullptr);
        }
        delete item;
    }
    m_hostLabels.at(mode)->setVisible(!view);
    layout->addWidget(view ? view : m_hostLabels.at(mode));
    if (view)
        view->show();
}
