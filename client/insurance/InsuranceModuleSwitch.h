#pragma once

#include <QStackedWidget>

class InsuranceModuleDisabledPage;

// The two pages of an insurance screen: while its module is off, the offer
// to switch it on; while on, the screen itself, built by the screen in
// enabledPage().
class InsuranceModuleSwitch : public QStackedWidget
{
public:
    explicit InsuranceModuleSwitch(QWidget *parent = nullptr);
    ~InsuranceModuleSwitch() override;

    InsuranceModuleDisabledPage *disabledPage() const { return m_disabledPage; }
    QWidget *enabledPage() const { return m_enabledPage; }
    // Shows the page that fits the module's switch.
    void showModule(bool enabled);

private:
    InsuranceModuleDisabledPage *m_disabledPage = nullptr;
    QWidget *m_enabledPage = nullptr;
};
