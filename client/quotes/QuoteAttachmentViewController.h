#pragma once

#include "charges/RecordAttachmentViewController.h"
#include "records/CorvanQuote.h"

#include <optional>

// The documents attached to one stored quote: a printout saved for it,
// files dropped or chosen, copies of the patient's media items.
class QuoteAttachmentViewController : public RecordAttachmentViewController
{
    Q_OBJECT

public:
    explicit QuoteAttachmentViewController(QObject *parent = nullptr);
    ~QuoteAttachmentViewController() override;

    const std::optional<CorvanQuote> &currentQuote() const { return m_quote; }
    void setCurrentQuote(const std::optional<CorvanQuote> &quote);

protected:
    bool hasStoredRecord() const override { return m_quote && m_quote->rowID; }
    std::optional<qint32> recordPatientID() const override;
    std::shared_ptr<QDQuery> makeAttachmentQuery() const override;
    void importFiles(const QStringList &paths, std::function<void(bool, const QString &)> done) override;
    void showFilePicker() override;
    void copyMetablobs(const QList<CorvanMetablob> &metablobs) override;
    void forgetRecord() override { m_quote.reset(); }

private:
    std::optional<CorvanQuote> m_quote;
};
