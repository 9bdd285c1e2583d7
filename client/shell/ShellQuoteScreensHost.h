#pragma once

#include "quotes/QuoteScreensHost.h"

class CorvanAppDelegate;

// The quote screens' rights, tax names and expiry preference, and the
// windows of other areas they open that the program has: the price lists,
// and a quote's appointment in the calendar or the free-slot search that
// books one.
class ShellQuoteScreensHost : public QuoteScreensHost
{
public:
    explicit ShellQuoteScreensHost(CorvanAppDelegate &delegate);
    Rights rights() const override;
    QString taxName(int tax) const override;
    qint64 defaultQuoteExpiryMonthsInterval() const override;

private:
    CorvanAppDelegate &m_delegate;
};
