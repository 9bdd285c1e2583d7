/*
 * Creates both pages up front and only flips between them, so what a screen built in the enabled
 * page survives a switch.
 */
#include "insurance/InsuranceModuleSwitch.h"

#include "insurance/InsuranceModuleDisabledPage.h"

InsuranceModuleSwitch::InsuranceModuleSwitch(QWidget *parent)
    : QStackedWidget(parent)
{
    m_disabledPage = new InsuranceModuleDisabledPage(this);
    // The first page added becomes current, so this one shows until showModule() is called.
    addWidget(m_disabledPage);
    m_enabledPage = new QWidget(this);
    m_enabledPage->setObjectName(QStringLiteral("moduleEnabledView"));
    addWidget(m_enabledPage);
}

InsuranceModuleSwitch::~InsuranceModuleSwitch() = default;

void InsuranceModuleSwitch::showModule(bool enabled)
{
    QWidget *page = enabled ? m_enabledPage : static_cast<QWidget *>(m_disabledPage);
    if (currentWidget() != page)
        setCurrentWidget(page);
}
