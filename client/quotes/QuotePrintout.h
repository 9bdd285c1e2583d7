#pragma once

#include "officefiles/TemplatePrintout.h"
#include "records/CorvanQuote.h"

#include <QHash>
#include <QMutex>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class CorvanQueries;
class QToolButton;
class QWidget;

// The printout of one quote from the office's quote templates, for the
// quote lists' print menus. Once the template file is here the user chooses
// between the totals alone and every charge's units and taxes; the quote
// merged is the one selected at that answer. The merged file opens in its
// program, and once the user has edited and saved it there (the program's
// lock file gone) "Save" attaches it to that same quote, whatever is
// selected by then; "Cancel" attaches nothing.
class QuotePrintout : public QObject
{
    Q_OBJECT

public:
    using SelectedQuote = std::function<std::optional<CorvanQuote>()>;
    using Queries = std::function<CorvanQueries *()>;

    // Makes the list's print button in the parent; its menu lists the quote
    // templates. window: where the sheets go.
    QuotePrintout(QWidget *parent, QObject *owner, SelectedQuote selected, Queries queries,
                  std::function<QWidget *()> window);
    ~QuotePrintout() override;

    QToolButton *button() const { return m_button; }
    // Enabled with one selected quote and a template to choose.
    void updateButton();
    TemplatePrintout *templatePrintout() const { return m_printout; }
    bool isProcessing() const;

    // The merge of the quote, run on the printout's worker thread.
    static TemplatePrintout::Merge merge(const CorvanQuote &quote, bool withDetails, CorvanQueries *queries);

signals:
    void processingChanged();
    // A merge ended: the merged file (empty when none was made) and the row
    // ID of the quote it was made for (0 when none).
    void printoutMerged(const QString &mergedPath, qint32 quoteID);
    // A merged file was handed to the media store as the quote's attachment.
    void attachmentImportStarted(const QString &mergedPath, qint32 quoteID);

private:
    void askForDetails(const QString &templatePath, const QString &languageCode,
                       std::function<void(TemplatePrintout::Merge)> run);
    void offerToSave(const QString &mergedPath, const CorvanQuote &quote);

    // The quote of each merged file, written on the worker thread.
    struct MergedQuotes
    {
        QMutex mutex;
        QHash<QString, CorvanQuote> byFile;
    };

    QToolButton *m_button = nullptr;
    TemplatePrintout *m_printout = nullptr;
    SelectedQuote m_selected;
    Queries m_queries;
    std::function<QWidget *()> m_window;
    std::shared_ptr<MergedQuotes> m_merged = std::make_shared<MergedQuotes>();
};
