/*
 * Answers the permission questions from a fresh rights() call each time, and takes default tax
 * names from the localized strings.
 */
#include "quotes/QuoteScreensHost.h"

#include "text/LocalizedStrings.h"

QuoteScreensHost::~QuoteScreensHost()
{
    forget(this);
}

bool QuoteScreensHost::mayModifyBilling() const
{
    const Rights granted = rights();
    return granted.superuser || granted.modifyBilling;
}

bool QuoteScreensHost::mayDeleteQuotes() const
{
    const Rights granted = rights();
    return granted.superuser || granted.accessPatientQuoteView;
}

QString QuoteScreensHost::taxName(int tax) const
{
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    // Any number other than 1 gets the second tax's name.
    return tax == 1 ? strings->tax1Name() : strings->tax2Name();
}
