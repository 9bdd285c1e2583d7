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
// started). The import itself reports nothing back.
class KRServicesManager : public QObject
{
    Q_OBJECT

public:
    static const QString AttachFileToCurrentSelectedTransaction;
    static const QString AttachFileToCurrentSelectedQuote;

    using TransactionTarget = std::function<std::optional<CorvanPatientTransaction>()>;
    using QuoteTarget = std::function<std::optional<CorvanQuote>()>;

    // The targets default to the toolbar's patient billing screen (its one
    // selected transaction) and to no quote, until the quote screens
    // install theirs.
    explicit KRServicesManager(MainToolbarController *toolbar, QObject *parent = nullptr);
    ~KRServicesManager() override;

    void setTransactionTarget(TransactionTarget target) { m_transactionTarget = std::move(target); }
    static void setQuoteTarget(QuoteTarget target);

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
    ServicesChannel::Server *m_server = nullptr;
};
