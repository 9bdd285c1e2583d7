/*
 * Builds the sheet's two radio buttons and keeps the chosen tag in step with them. A click reaches
 * m_selectedTimeTag through the buttons' toggled handlers, while setSelectedTimeTag writes the tag
 * itself and then checks the matching button. The widgets exist only once loadWindow has run, so
 * the tag and language setters test for them first.
 */
#include "scheduling/RemindersNotificationPanelController.h"

#include "scheduling/ScheduleSetupForms.h"
#include "ui/Window.h"

#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

using RemindersNotification = RemindersNotificationPanelController;

RemindersNotification::RemindersNotificationPanelController(QObject *parent)
    : KRWindowController(parent)
{ }

RemindersNotification::~RemindersNotificationPanelController() = default;

void RemindersNotification::loadWindow()
{
    Window *panel = window();
    panel->setObjectName(QStringLiteral("RemindersNotificationPanelController"));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(20, 18, 20, 14);
    layout->setSpacing(8);
    m_titleLabel = new QLabel(panel);
    m_titleLabel->setTextFormat(Qt::PlainText);
    QFont bold = m_titleLabel->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.15);
    m_titleLabel->setFont(bold);
    layout->addWidget(m_titleLabel);
    layout->addSpacing(4);
    m_inOneHourButton = new QRadioButton(panel);
    m_inOneHourButton->setObjectName(QStringLiteral("remindMeInOneHour"));
    m_tomorrowMorningButton = new QRadioButton(panel);
    m_tomorrowMorningButton->setObjectName(QStringLiteral("remindMeTomorrowMorning"));
    layout->addWidget(m_inOneHourButton);
    layout->addWidget(m_tomorrowMorningButton);
    layout->addSpacing(6);
    addSheetButtons(layout);
    // Choosing one button toggles both. Only the one going on writes the tag, so the one going off
    // can't overwrite the new choice.
    connect(m_inOneHourButton, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            m_selectedTimeTag = InOneHourTag;
    });
    connect(m_tomorrowMorningButton, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            m_selectedTimeTag = TomorrowMorningTag;
    });
    // Runs once the buttons exist and are connected, so the default choice is checked in them too.
    resetPanel();
    // 340 is a least width; the 0 leaves the hint's own height.
    panel->resize(panel->sizeHint().expandedTo(QSize(340, 0)));
}

void RemindersNotification::setSelectedTimeTag(int tag)
{
    m_selectedTimeTag = tag;
    if (m_inOneHourButton) {
        // Qt ignores unchecking the checked button of an exclusive pair. Going from one hour to
        // tomorrow (tag 0), this call changes nothing; the next checks tomorrow, which unchecks
        // the other.
        m_inOneHourButton->setChecked(tag != TomorrowMorningTag);
        m_tomorrowMorningButton->setChecked(tag == TomorrowMorningTag);
    }
}

void RemindersNotification::resetPanel()
{
    KRWindowController::resetPanel();
    setSelectedTimeTag(InOneHourTag);
}

void RemindersNotification::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    // Before loadWindow there is nothing to caption.
    if (!m_titleLabel)
        return;
    window()->setWindowTitle(ScheduleSetupForms::text("remindersTitle"));
    m_titleLabel->setText(ScheduleSetupForms::text("someRemindersNeedAttentionTitle"));
    m_inOneHourButton->setText(ScheduleSetupForms::text("remindMeInOneHourTitle"));
    m_tomorrowMorningButton->setText(ScheduleSetupForms::text("remindMeTomorrowMorningTitle"));
}
