#include "quotes/QuoteChargePanelController.h"

#include "access/CorvanQueries.h"
#include "access/CorvanQuoteResult.h"
#include "catalogue/PriceListItemPickerPopoverController.h"
#include "catalogue/PriceListPackagePickerPopoverController.h"
#include "catalogue/ProductPickerPopoverController.h"
#include "catalogue/ProductPickerViewController.h"
#include "database/QDQuery.h"
#include "database/QDTypedQuery.h"
#include "quotes/QuoteChargePickers.h"
#include "quotes/QuoteChargeTableViewController.h"
#include "quotes/QuoteScreensHost.h"
#include "support/PlaceholderFormatter.h"
#include "ui/Window.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using ChargePanel = QuoteChargePanelController;

ChargePanel::QuoteChargePanelController(QObject *parent)
    : KRWindowController(parent)
{ }

ChargePanel::~QuoteChargePanelController()
{
    if (m_list) {
        if (m_list->view())
            m_list->view()->setParent(nullptr);
        delete m_list;
    }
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
    const QuoteChargePickers::Buttons adding = QuoteChargePickers::addButtons(layout, panel);
    m_productButton = adding.product;
    m_priceListItemButton = adding.priceListItem;
    m_packageButton = adding.package;
    m_list = create<QuoteChargeTableViewController>();
    layout->addWidget(m_list->view(), 1);
    addSheetButtons(layout);
    connect(m_productButton, &QPushButton::clicked, this,
            [this] { showProductPickerPopover(m_productButton); });
    connect(m_priceListItemButton, &QPushButton::clicked, this,
            [this] { showProductPriceListPickerPopover(m_priceListItemButton); });
    connect(m_packageButton, &QPushButton::clicked, this,
            [this] { showPackagePickerPopover(m_packageButton); });
    panel->resize(820, 560);
    setCurrentLanguageCode(currentLanguageCode());
    refreshInterface();
}

void ChargePanel::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    if (!m_productButton)
        return;
    window()->setWindowTitle(text("quoteChargesTitle"));
    QuoteChargePickers::setButtonTitles({m_productButton, m_priceListItemButton, m_packageButton});
    updateInterface();
}

void ChargePanel::setCurrentQuote(const std::optional<CorvanQuote> &quote)
{
    m_currentQuote = quote;
    if (m_viewQuery)
        disconnect(m_viewQuery.get(), nullptr, this, nullptr);
    m_viewQuery.reset();
    CorvanQueries *queries = queriesInstance();
    if (quote && quote->rowID && queries) {
        m_viewQuery = queries->typedQuoteWithRowID(quote->rowID, false).query();
        if (m_viewQuery) {
            connect(m_viewQuery.get(), &QDQuery::resultsChanged, this, &ChargePanel::updateInterface);
            m_viewQuery->registerForTableChanges();
            m_viewQuery->start();
        }
    }
    if (m_list)
        m_list->setCurrentQuote(quote);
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

bool ChargePanel::showOnlyProductsNotOnPriceList() const
{
    return !QuoteScreensHost::shared().mayModifyBilling();
}

void ChargePanel::refreshInterface()
{
    KRWindowController::refreshInterface();
    setCurrentQuote(std::optional<CorvanQuote>(m_currentQuote));
    CorvanQueries *queries = queriesInstance();
    if (m_productNotOnPriceListCountQuery)
        disconnect(m_productNotOnPriceListCountQuery.get(), nullptr, this, nullptr);
    m_productNotOnPriceListCountQuery =
        queries ? queries->typedProductNotOnPriceListCount().query() : nullptr;
    if (m_productNotOnPriceListCountQuery) {
        connect(m_productNotOnPriceListCountQuery.get(), &QDQuery::resultsChanged, this,
                &ChargePanel::applyBillingRule);
        m_productNotOnPriceListCountQuery->registerForTableChanges();
        m_productNotOnPriceListCountQuery->start();
    }
    applyBillingRule();
}

void ChargePanel::resetPanel()
{
    KRWindowController::resetPanel();
    refreshInterface();
    setCurrentQuote(std::nullopt);
}

void ChargePanel::applyBillingRule()
{
    if (!m_productButton)
        return;
    const std::optional<QDResultList> results =
        m_productNotOnPriceListCountQuery ? m_productNotOnPriceListCountQuery->results() : std::nullopt;
    const qint64 notOnPriceList =
        results && !results->isEmpty() ? results->first()->value(QStringLiteral("count")).toLongLong() : 0;
    const bool offered = !showOnlyProductsNotOnPriceList() || notOnPriceList > 0;
    if (!offered && m_productPicker)
        m_productPicker->closeWithReturnCode(KRPopoverController::Cancel);
    m_productButton->setVisible(offered);
}

void ChargePanel::updateInterface()
{
    if (m_numberLabel)
        m_numberLabel->setText(quoteNumberString());
}

void ChargePanel::showProductPickerPopover(QWidget *sender)
{
    if (!sender || !quoteStillExists() || !m_list)
        return;
    QuoteChargePickers::pickProduct(m_productPicker, this, sender, m_list, showOnlyProductsNotOnPriceList());
}

void ChargePanel::showProductPriceListPickerPopover(QWidget *sender)
{
    if (!sender || !quoteStillExists() || !m_list)
        return;
    QuoteChargePickers::pickPriceListItem(m_itemPicker, this, sender, m_list);
}

void ChargePanel::showPackagePickerPopover(QWidget *sender)
{
    if (!sender || !quoteStillExists() || !m_list)
        return;
    QuoteChargePickers::pickPackage(m_packagePicker, this, sender, m_list);
}
