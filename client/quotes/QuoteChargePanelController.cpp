/*
 * Shows the charges of one stored quote in a sheet, under the quote's number. setCurrentQuote()
 * hands the quote to the list and follows its record with a query. New results rewrite the number,
 * and charges may be added just while those results hold the quote. A quote may be set before the
 * window is loaded, as loadWindow() ends by setting it again.
 */
#include "quotes/QuoteChargePanelController.h"

#include "access/CorvanQueries.h"
#include "access/CorvanQuoteResult.h"
#include "database/QDQuery.h"
#include "database/QDTypedQuery.h"
#include "quotes/QuoteChargeTableViewController.h"
#include "quotes/QuoteScreensHost.h"
#include "support/PlaceholderFormatter.h"
#include "ui/KRViewController.h"
#include "ui/Window.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using ChargePanel = QuoteChargePanelController;

ChargePanel::QuoteChargePanelController(QObject *parent)
    : QuoteChargeAddingSheet(parent)
{ }

ChargePanel::~QuoteChargePanelController()
{
    deleteEmbeddedViewController(m_list);
}

void ChargePanel::loadWindow()
{
    Window *panel = window();
    panel->setObjectName(QStringLiteral("QuoteChargePanelController"));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(12, 10, 12, 10);
    m_numberLabel = new QLabel(panel);
    m_numberLabel->setObjectName(QStringLiteral("quoteNumberLabel"));
    m_numberLabel->setTextFormat(Qt::PlainText);
    QFont bold = m_numberLabel->font();
    bold.setBold(true);
    m_numberLabel->setFont(bold);
    layout->addWidget(m_numberLabel);
    addChargeButtons(layout);
    m_list = create<QuoteChargeTableViewController>();
    layout->addWidget(m_list->view(), 1);
    addSheetButtons(layout);
    panel->resize(820, 560);
    setCurrentLanguageCode(currentLanguageCode());
    // Needs the list to exist: a quote set earlier reached just m_currentQuote and the query, and
    // this hands it to the list.
    refreshInterface();
}

void ChargePanel::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    if (!productButton())
        return;
    window()->setWindowTitle(text("quoteChargesTitle"));
    setChargeButtonTitles();
    updateInterface();
}

void ChargePanel::setCurrentQuote(const std::optional<CorvanQuote> &quote)
{
    m_currentQuote = quote;
    CorvanQueries *queries = queriesInstance();
    // A quote without a row ID, or a missing data layer, gives a null query here, so there is no
    // fetched quote and no charges may be added.
    followQuery(m_viewQuery,
                quote && quote->rowID && queries ? queries->typedQuoteWithRowID(quote->rowID, false).query()
                                                 : nullptr,
                [this] { updateInterface(); });
    if (m_list)
        m_list->setCurrentQuote(quote);
    // The new query may not have answered yet, so the previous quote's number is replaced at once
    // rather than left standing until then.
    updateInterface();
}

std::optional<CorvanQuote> ChargePanel::fetchedQuote() const
{
    const std::optional<QDResultList> results = m_viewQuery ? m_viewQuery->results() : std::nullopt;
    if (!results || results->isEmpty())
        return std::nullopt;
    const auto *result = dynamic_cast<const CorvanQuoteResult *>(results->last().get());
    return result ? result->quote() : std::nullopt;
}

// Also false while the query has not answered, so adding stays off until the quote has been read.
bool ChargePanel::quoteStillExists() const
{
    const std::optional<CorvanQuote> quote = fetchedQuote();
    return quote && quote->rowID;
}

QString ChargePanel::quoteNumberString() const
{
    const std::optional<CorvanQuote> quote = fetchedQuote();
    if (!quote || !quote->rowID)
        return text("quoteNumberUnknown");
    return PlaceholderFormatter::format(QStringLiteral("%@: %@ "),
                                        {text("quote"), QString::number(*quote->rowID)});
}

void ChargePanel::refreshInterface()
{
    KRWindowController::refreshInterface();
    // Setting the same quote again takes a new query from the current data layer. A copy is
    // passed, as setCurrentQuote() takes a reference and assigns to m_currentQuote itself.
    setCurrentQuote(std::optional<CorvanQuote>(m_currentQuote));
    followBillingRule(queriesInstance());
}

void ChargePanel::resetPanel()
{
    KRWindowController::resetPanel();
    refreshInterface();
    // refreshInterface() has just set the old quote again; this clears it from the panel, the
    // query and the list.
    setCurrentQuote(std::nullopt);
}

void ChargePanel::updateInterface()
{
    if (m_numberLabel)
        m_numberLabel->setText(quoteNumberString());
}

QuoteChargeListController *ChargePanel::chargeList() const
{
    return m_list;
}

bool ChargePanel::mayAddCharges() const
{
    return quoteStillExists();
}
