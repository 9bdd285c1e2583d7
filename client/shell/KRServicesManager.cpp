/*
 * Receives named file requests over the services channel and hands the files either to the
 * attachment import or to a PDF opener. The constructor installs the two default lookups for the
 * selected transaction and quote and creates the channel's server, whose callback leads to
 * handle(); listen() then starts the answering. handle() looks the target up when the request
 * arrives, so the selection of that moment counts, and returns an empty string for files handed on
 * or a text for a refusal. runServiceRequest() is the requesting side and needs no instance.
 */
#include "shell/KRServicesManager.h"

#include "billing/screens/PatientBillingTableViewController.h"
#include "billing/screens/PatientBillingViewController.h"
#include "media/KRMetablobManager.h"
#include "platform/ServicesChannel.h"
#include "quotes/PatientQuoteTableViewController.h"
#include "quotes/PatientQuoteViewController.h"
#include "shell/MainToolbarController.h"
#include "text/LocalizedStrings.h"

#include <QTextStream>
#include <QUrl>

#include <cstdio>

const QString KRServicesManager::AttachFileToCurrentSelectedTransaction =
    QStringLiteral("attachFileToCurrentSelectedTransaction");
const QString KRServicesManager::AttachFileToCurrentSelectedQuote =
    QStringLiteral("attachFileToCurrentSelectedQuote");
const QString KRServicesManager::OpenPrintedPDF = QStringLiteral("openPrintedPDF");

namespace {

// One quote target is shared by the whole process, because setQuoteTarget() is static.
// Constructing another KRServicesManager replaces it.
KRServicesManager::QuoteTarget &quoteTarget()
{
    static KRServicesManager::QuoteTarget target;
    return target;
}

} // namespace

KRServicesManager::KRServicesManager(MainToolbarController *toolbar, QObject *parent)
    : QObject(parent)
    , m_toolbar(toolbar)
{
    // Capturing this is possible here because the function is a member. m_toolbar reads as null
    // once the toolbar is gone, and a missing toolbar, screen or ledger gives no target, which
    // handle() answers with a refusal.
    m_transactionTarget = [this]() -> std::optional<CorvanPatientTransaction> {
        const auto *screen =
            m_toolbar
                ? qobject_cast<PatientBillingViewController *>(m_toolbar->patientBillingViewController())
                : nullptr;
        const PatientBillingTableViewController *ledger =
            screen ? screen->patientBillingTableViewController() : nullptr;
        return ledger ? ledger->onlySelectedPatientTransaction() : std::nullopt;
    };
    // The patient quote screen's quote selected alone, as the ledger's
    // transaction above.
    setQuoteTarget([toolbar = QPointer<MainToolbarController>(toolbar)]() -> std::optional<CorvanQuote> {
        // This function holds its own guarded pointer and not this: it is kept in the static
        // target, which can outlive the manager.
        const auto *screen =
            toolbar ? qobject_cast<PatientQuoteViewController *>(toolbar->patientQuoteViewController())
                    : nullptr;
        const PatientQuoteTableViewController *quotes =
            screen ? screen->patientQuoteTableViewController() : nullptr;
        return quotes ? quotes->onlySelectedQuote() : std::nullopt;
    });
    m_server = new ServicesChannel::Server(
        [this](const QString &service, const QStringList &files) { return handle(service, files); }, this);
}

KRServicesManager::~KRServicesManager() = default;

void KRServicesManager::setQuoteTarget(QuoteTarget target)
{
    quoteTarget() = std::move(target);
}

bool KRServicesManager::listen()
{
    return m_server->listen();
}

QString KRServicesManager::fullServerName() const
{
    return m_server->fullServerName();
}

QString KRServicesManager::text(const char *key)
{
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    return strings
               ? strings->localizedStringForProperty(QString::fromLatin1(key), strings->currentLanguageCode())
               : QString::fromLatin1(key);
}

QString KRServicesManager::handle(const QString &service, const QStringList &files)
{
    // This test comes before the service name is looked at, so a request without files gets this
    // answer for an unknown service too.
    if (files.isEmpty())
        return text("fileURLNotFound");
    KRMetablobManager &media = KRMetablobManager::sharedInstance();
    if (service == AttachFileToCurrentSelectedTransaction) {
        const std::optional<CorvanPatientTransaction> target =
            m_transactionTarget ? m_transactionTarget() : std::nullopt;
        if (!target)
            return text("noSingleTransactionTargetForAttachingWasSelected");
        // The target was looked up once before the loop, so all files of a request go to the same
        // transaction even if the selection changes meanwhile.
        for (const QString &file : files)
            media.importAttachmentFile(QUrl::fromLocalFile(file), *target, true, {});
        return {};
    }
    if (service == AttachFileToCurrentSelectedQuote) {
        const std::optional<CorvanQuote> target = quoteTarget() ? quoteTarget()() : std::nullopt;
        if (!target)
            return text("noSingleQuoteTargetForAttachingWasSelected");
        for (const QString &file : files)
            media.importAttachmentFile(QUrl::fromLocalFile(file), *target, true, {});
        return {};
    }
    // Without an opener the request falls through to the answer for an unknown service.
    if (service == OpenPrintedPDF && m_pdfOpener) {
        for (const QString &file : files)
            m_pdfOpener(file);
        return {};
    }
    return text("unknown");
}

int KRServicesManager::runServiceRequest(const QString &service, const QStringList &files)
{
    QTextStream err(stderr);
    // Without a running client there is nothing to attach to; the
    // helper's own words, as a command-line tool's.
    return ServicesChannel::request(service, files, err, text("fileURLNotFound"),
                                    QStringLiteral("Corvan: no running client of this user to attach to."));
}
