#pragma once

#include "billing/screens/BillingScreensHost.h"

class ShellBillingScreensHost : public BillingScreensHost
{
public:
    Rights rights() const override;
    QString taxName(int tax) const override;
    bool restockAlertSuppressed() const override;
    void setRestockAlertSuppressed(bool suppressed) override;
    bool usInsuranceModuleEnabled() const override;
    void observeUSInsuranceModule(QObject *context, std::function<void()> changed) const override;
};
