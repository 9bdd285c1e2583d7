/*
 * Prints the selected quote through a menu of templates and offers to attach the merged file to
 * that quote. Choosing a template leads to the question about details, then to a merge run by
 * TemplatePrintout, then to the finished handler. The selection can change in between, so the
 * merge records in m_merged which quote each file was made from, and the handler takes it from
 * there. That map is reached from the worker as well, so its mutex guards each access.
 */
#include "quotes/QuotePrintout.h"

#include "access/CorvanQueries.h"
#include "catalogue/CatalogueHost.h"
#include "documents/KRMailMergeManager.h"
#include "documents/MergeEnvironment.h"
#include "media/KRMetablobManager.h"
#include "officefiles/MergedFileAttachment.h"
#include "quotes/QuoteText.h"
#include "ui/AlertPresenter.h"
#include "ui/MenuToolButton.h"

#include <QMenu>
#include <QToolButton>
#include <QUrl>

using QuoteText::text;

QuotePrintout::QuotePrintout(QWidget *parent, QObject *owner, SelectedQuote selected, Queries queries,
                             std::function<QWidget *()> window)
    : QObject(owner)
    , m_selected(std::move(selected))
    , m_queries(std::move(queries))
    , m_window(std::move(window))
{
    // The button and its menu come first, since TemplatePrintout is given that menu.
    m_button = new MenuToolButton(parent);
    m_button->setObjectName(QStringLiteral("printoutButton"));
    m_button->setMenu(new QMenu(m_button));
    m_printout =
        create<TemplatePrintout>(OfficeFilesTemplatesManager::QuoteTemplates, m_button->menu(), this);
    connect(m_printout, &TemplatePrintout::menuRebuilt, this, &QuotePrintout::updateButton);
    // Without one selected quote a template makes no printout. The quote
    // merged is chosen with the details, once the template is here.
    m_printout->setSnapshot([this]() -> TemplatePrintout::Merge {
        const std::optional<CorvanQuote> quote = m_selected();
        return quote && quote->rowID ? merge(*quote, false, m_queries()) : TemplatePrintout::Merge();
    });
    // The merge made by the snapshot is ignored here; askForDetails() builds a new one that knows
    // the answer about details.
    m_printout->setBeforeMerge([this](const QString &templatePath, const QString &languageCode,
                                      TemplatePrintout::Merge,
                                      std::function<void(TemplatePrintout::Merge)> run) {
        askForDetails(templatePath, languageCode, std::move(run));
    });
    m_printout->setFinished([this](const QString &merged) {
        std::optional<CorvanQuote> quote;
        {
            // The lock ends with this block, before the signal and the offer to save, so neither
            // runs while the worker waits for the mutex.
            const QMutexLocker locked(&m_merged->mutex);
            // take() on a missing key would return a default quote, which would pass for a real
            // one. Without an entry, the signal carries 0 and nothing is offered.
            if (m_merged->byFile.contains(merged))
                quote = m_merged->byFile.take(merged);
        }
        emit printoutMerged(merged, quote ? quote->rowID.value_or(0) : 0);
        if (!merged.isEmpty() && quote)
            offerToSave(merged, *quote);
    });
    connect(m_printout, &TemplatePrintout::processingChanged, this, &QuotePrintout::processingChanged);
}

QuotePrintout::~QuotePrintout() = default;

void QuotePrintout::updateButton()
{
    const std::optional<CorvanQuote> quote = m_selected();
    // Needs both a stored quote and at least one template in the menu, so it is called again when
    // the menu is rebuilt.
    m_button->setEnabled(quote && quote->rowID && !m_button->menu()->actions().isEmpty());
}

bool QuotePrintout::isProcessing() const
{
    return m_printout->isProcessing();
}

TemplatePrintout::Merge QuotePrintout::merge(const CorvanQuote &quote, bool withDetails,
                                             CorvanQueries *queries)
{
    // The empty function means that there is nothing to merge; callers test for it before running.
    if (!quote.rowID || !queries)
        return {};
    // The data layer may be gone by the time the worker runs the merge.
    return
        [queries = QPointer<CorvanQueries>(queries), environment = CatalogueHost::shared().mergeEnvironment(),
         quote, withDetails](const QString &templatePath, const QString &languageCode) -> QString {
            CorvanQueries *current = queries.data();
            if (!current)
                return {};
            KRMailMergeManager manager(*current);
            return manager.mailMergeCorvanQuoteTemplate(templatePath, languageCode, quote, withDetails,
                                                        environment);
        };
}

void QuotePrintout::askForDetails(const QString &templatePath, const QString &languageCode,
                                  std::function<void(TemplatePrintout::Merge)> run)
{
    // No cancel: both answers print, the second with every charge's lines.
    QPointer<QuotePrintout> self(this);
    // The panel may be destroyed while the question is open, so the answer is handled through a
    // guarded pointer.
    AlertPresenter::shared().beginSheetModal(
        {text("printOptionsTitle"),
         text("printQuoteWithDetailedChargesConfirmation"),
         {text("noDetailsTitle"), text("withDetailsTitle")}},
        m_window(), [self, templatePath, languageCode, run](int answer) {
            if (!self)
                return;
            // The selection is read anew after the answer, so the quote printed is the one
            // selected at that moment. If none is selected any more, run is not called and no
            // printout is made.
            const std::optional<CorvanQuote> quote = self->m_selected();
            if (!quote || !quote->rowID)
                return;
            const TemplatePrintout::Merge merge =
                QuotePrintout::merge(*quote, answer != AlertPresenter::FirstButtonReturn, self->m_queries());
            if (!merge)
                return;
            // Holds copies of what it needs and does not touch this object from the worker. If
            // quote 41 is merged and 42 is selected meanwhile, the file is still recorded for 41.
            run([merge, quote = *quote, merged = self->m_merged](const QString &path,
                                                                 const QString &language) {
                const QString file = merge(path, language);
                // An empty name means that no file was made, and it must not become a key.
                if (!file.isEmpty()) {
                    const QMutexLocker locked(&merged->mutex);
                    merged->byFile.insert(file, quote);
                }
                return file;
            });
        });
}

void QuotePrintout::offerToSave(const QString &mergedPath, const CorvanQuote &quote)
{
    QPointer<QuotePrintout> self(this);
    // The import does not depend on this object and starts even if it is gone; only the signal
    // needs it.
    MergedFileAttachment::offerToSave(mergedPath, this, m_window, [self, mergedPath, quote] {
        KRMetablobManager::sharedInstance().importAttachmentFile(QUrl::fromLocalFile(mergedPath), quote,
                                                                 false, {});
        if (self)
            emit self->attachmentImportStarted(mergedPath, quote.rowID.value_or(0));
    });
}
