#pragma once

#include "quotes/QuoteScreensHost.h"

class CorvanAppDelegate;

// The quote screens' rights, tax names and expiry preference, and the
// windows of other areas they open that the program has: the price lists,
// the charge entry window filled from a quote (with the offer to delete the
// billed quote), the deposit entry, a claim of the quote, and a quote's
// appointment in the calendar or the free-slot search that books one.
class ShellQuoteScreensHost : public QuoteScreensHost
{
public:
    explicit ShellQuoteScreensHost(CorvanAppDelegate &delegate);
    ~ShellQuoteScreensHost() override;
    Rights rights() const override;
    QString taxName(int tax) const override;
    qint64 defaultQuoteExpiryMonthsInterval() const override;

private:
    CorvanAppDelegate &m_delegate;
};
