/*
 * Gives the catalogue's tax names as the default; any number but 1 gets the second name.
 */
#include "billing/screens/BillingScreensHost.h"

#include "text/LocalizedStrings.h"

BillingScreensHost::~BillingScreensHost() = default;

QString BillingScreensHost::taxName(int tax) const
{
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    return tax == 1 ? strings->tax1Name() : strings->tax2Name();
}
