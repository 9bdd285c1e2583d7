#pragma once

#include "quotes/PatientQuoteTableViewController.h"
#include "quotes/QuoteAttachmentViewController.h"
#include "quotes/QuoteThumbnailTableViewController.h"
#include "records/CorvanPerson.h"
#include "support/Decimal.h"
#include "ui/KRViewController.h"

#include <QPointer>

#include <memory>
#include <optional>

class QDQuery;
class QLabel;

// The patient quote tab: the receivables balance of the patient whose chart
// is open, the cards of his quotes with their charges beside a narrow list
// of the same quotes, and the attachments of the one selected quote.
class PatientQuoteViewController : public KRViewController
{
    Q_OBJECT

public:
    explicit PatientQuoteViewController(QObject *parent = nullptr);
    ~PatientQuoteViewController() override;

    const std::optional<CorvanPerson> &currentPerson() const { return m_currentPerson; }
    void setCurrentPerson(const std::optional<CorvanPerson> &person);
    // The patient's ledger balance; 0 without rows or patient.
    Decimal receivablesBalance() const;
    QString receivablesBalanceString() const;

    PatientQuoteTableViewController *patientQuoteTableViewController() const { return m_list; }
    // The attachments of the one selected quote.
    QuoteAttachmentViewController *quoteAttachmentViewController() const { return m_attachments; }
    QuoteThumbnailTableViewController *quoteThumbnailTableViewController() const { return m_thumbnails; }
    QLabel *receivablesBalanceLabel() const { return m_balanceLabel; }

    void refreshInterface() override;
    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

protected:
    void loadView() override;

private:
    void updateBalance();
    void followSelectedQuote();

    std::optional<CorvanPerson> m_currentPerson;
    std::shared_ptr<QDQuery> m_balanceQuery;
    QPointer<PatientQuoteTableViewController> m_list;
    QPointer<QuoteAttachmentViewController> m_attachments;
    QPointer<QuoteThumbnailTableViewController> m_thumbnails;
    QLabel *m_balanceLabel = nullptr;
};
