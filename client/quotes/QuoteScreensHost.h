#pragma once

#include "records/CorvanPerson.h"
#include "records/CorvanQuote.h"
#include "ui/SharedHost.h"

#include <QString>

#include <functional>

class QWidget;

// What the quote screens need of the program above them: the logged-in
// staff member's rights, asked at the moment of every write, the office's
// tax names and quote expiry, and the windows of other areas they open.
// The shell installs it at start (setShared); until then nobody has any
// right, so nothing is written on a guess, and no other window is offered.
class QuoteScreensHost : public SharedHost<QuoteScreensHost>
{
public:
    struct Rights
    {
        bool superuser = false;
        // Change the money of charges, see every product.
        bool modifyBilling = false;
        // Delete quotes and their charges.
        bool accessPatientQuoteView = false;
    };

    virtual ~QuoteScreensHost();

    virtual Rights rights() const { return {}; }
    bool mayModifyBilling() const;
    bool mayDeleteQuotes() const;

    // The office's names of the two taxes (tax 1 or 2); the catalogue's
    // texts until the shell answers.
    virtual QString taxName(int tax) const;
    // Months of 30 days a new quote is valid for; 3 until the shell answers.
    virtual qint64 defaultQuoteExpiryMonthsInterval() const { return 3; }

    // The windows of other areas a quote goes to, each on the sender's
    // window. None is installed until the area exists in the program; a
    // button whose hook is missing is not offered.
    // The price-list window.
    std::function<void()> showPriceListPanel;
    // The billing charge entry window, filled from the quote.
    std::function<void(const CorvanQuote &quote, QWidget *sender)> copyToBilling;
    // A new insurance claim, filled from the quote.
    std::function<void(const CorvanQuote &quote, QWidget *sender)> copyToInsuranceClaim;
    // The deposit entry of the patient's ledger.
    std::function<void(const CorvanPerson &patient, QWidget *sender)> enterDeposit;
    // The quote's appointment in the calendar, or the free-slot search that
    // books one for it.
    std::function<void(const CorvanQuote &quote, QWidget *sender)> showOrBookAppointment;
};
