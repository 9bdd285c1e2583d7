#pragma once

#include "records/CorvanPatientTransaction.h"
#include "records/CorvanQuote.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class MainToolbarController;

namespace ServicesChannel {
class Server;
}

// The program's answer to the two attach services: a file chosen in another
// program is attached to the transaction selected alone in the patient
// ledger, or to the quote selected alone in the patient's quotes. Requests
// arrive through ServicesChannel from `Corvan --service <name> FILE...`;
// the answer is the error text the helper prints (empty when the import
// started). The import itself reports nothing back. The same channel takes
// the PDFs of a second start to the print-to-chart sheet.
class KRServicesManager : public QObject
{
    Q_OBJECT

public:
    static const QString AttachFileToCurrentSelectedTransaction;
    static const QString AttachFileToCurrentSelectedQuote;
    // A second start's PDFs (`Corvan file.pdf` while a client runs), for the
    // print-to-chart sheet of the running one.
    static const QString OpenPrintedPDF;

    using TransactionTarget = std::function<std::optional<CorvanPatientTransaction>()>;
    using QuoteTarget = std::function<std::optional<CorvanQuote>()>;
    using PDFOpener = std::function<void(const QString &path)>;

    // The targets default to the toolbar's patient billing screen (its one
    // selected transaction) and its patient quote screen (its one selected
    // quote).
    explicit KRServicesManager(MainToolbarController *toolbar, QObject *parent = nullptr);
    ~KRServicesManager() override;

    void setTransactionTarget(TransactionTarget target) { m_transactionTarget = std::move(target); }
    static void setQuoteTarget(QuoteTarget target);
    // Where handed PDFs go (the application delegate's openPrintedPDF);
    // without one they are refused.
    void setPDFOpener(PDFOpener opener) { m_pdfOpener = std::move(opener); }

    // Starts answering requests; false when another client of this user
    // already does.
    bool listen();
    QString fullServerName() const;

    // One request: the error text, empty when the files went to the import.
    QString handle(const QString &service, const QStringList &files);

    // The helper's side of `Corvan --service <service> FILE...`: the exit
    // status, the error text printed on stderr.
    static int runServiceRequest(const QString &service, const QStringList &files);

private:
    static QString text(const char *key);

    QPointer<MainToolbarController> m_toolbar;
    TransactionTarget m_transactionTarget;
    PDFOpener m_pdfOpener;
    ServicesChannel::Server *m_server = nullptr;
};
