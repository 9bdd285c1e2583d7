/*
 * Lays out the colour page as three columns, each with a title above a list; the staff header also
 * holds the check box for showing disabled entries. loadView creates the labels, spaces and lists,
 * then puts each list's view into its space. The texts are set in setCurrentLanguageCode, which
 * has an effect on them only once the labels exist.
 */
#include "scheduling/ColorSettingsViewController.h"

#include "scheduling/ScheduleSetupForms.h"
#include "uilists/KRTableView.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

ColorSettingsViewController::ColorSettingsViewController(QObject *parent)
    : KRViewController(parent)
{
    setRespondsToDatabaseUpdates(true);
}

ColorSettingsViewController::~ColorSettingsViewController()
{
    // The element type is spelled out because the three pointers differ in type and need a common
    // base. A QPointer whose list is already gone gives null, and deleting null does nothing.
    for (KRTableViewController *list : std::initializer_list<KRTableViewController *> {
             m_staffList.data(), m_locationList.data(), m_templateList.data()})
        delete list;
}

void ColorSettingsViewController::loadView()
{
    view()->setObjectName(QStringLiteral("ColorSettingsViewController"));
    auto *layout = new QGridLayout(view());
    layout->setContentsMargins(12, 12, 12, 12);
    m_staffTitle = new QLabel(view());
    m_locationTitle = new QLabel(view());
    m_templateTitle = new QLabel(view());
    m_showDisabled = new QCheckBox(view());
    m_showDisabled->setObjectName(QStringLiteral("showDisabled"));
    m_staffSpace = new QWidget(view());
    m_locationSpace = new QWidget(view());
    m_templateSpace = new QWidget(view());
    // Plain text keeps Qt from reading markup in a translated title.
    for (QLabel *title : {m_staffTitle, m_locationTitle, m_templateTitle})
        title->setTextFormat(Qt::PlainText);
    auto *staffHeader = new QHBoxLayout;
    staffHeader->addWidget(m_staffTitle, 1);
    staffHeader->addWidget(m_showDisabled);
    layout->addLayout(staffHeader, 0, 0);
    layout->addWidget(m_locationTitle, 0, 1);
    layout->addWidget(m_templateTitle, 0, 2);
    layout->addWidget(m_staffSpace, 1, 0);
    layout->addWidget(m_locationSpace, 1, 1);
    layout->addWidget(m_templateSpace, 1, 2);
    layout->setRowStretch(1, 1);

    m_staffList = create<StaffColorTableViewController>();
    m_locationList = create<LocationColorTableViewController>();
    m_templateList = create<AppointmentTemplateColorTableViewController>();
    const std::pair<KRTableViewController *, QWidget *> placed[] = {
        {m_staffList, m_staffSpace}, {m_locationList, m_locationSpace}, {m_templateList, m_templateSpace}};
    for (const auto &[list, space] : placed) {
        auto *spaceLayout = new QVBoxLayout(space);
        spaceLayout->setContentsMargins(0, 0, 0, 0);
        spaceLayout->addWidget(list->view());
    }
    // The list is the context object, so the connection ends with it and the lambda does not run
    // on a null m_staffList.
    connect(m_showDisabled, &QCheckBox::toggled, m_staffList,
            [this](bool show) { m_staffList->setShowDisabled(show); });
}

void ColorSettingsViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRViewController::setCurrentLanguageCode(languageCode);
    // Before loadView there are no labels; it creates them together with the check box, so one
    // test covers all four texts.
    if (!m_staffTitle)
        return;
    using ScheduleSetupForms::text;
    m_staffTitle->setText(text("staffLabel"));
    m_locationTitle->setText(text("locations"));
    m_templateTitle->setText(text("appointmentTemplatesLabel"));
    m_showDisabled->setText(text("disabledTitle"));
}
