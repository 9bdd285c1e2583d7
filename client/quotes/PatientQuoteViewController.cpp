/*
 * Builds the quote tab and keeps its parts on the same patient and quote. setCurrentPerson is the
 * centre: it replaces the live balance query, passes the patient to the list and brings the
 * attachments and the balance label up to date. Refreshing runs it again with the same patient,
 * and resetting runs it with none. A selection change in the list goes to the attachments through
 * followSelectedQuote. The patient may be set before the view is built; the methods skip the parts
 * that do not exist yet, and loadView catches up.
 */
#include "quotes/PatientQuoteViewController.h"

#include "access/CorvanQueries.h"
#include "database/QDQuery.h"
#include "database/QDTypedQuery.h"
#include "quotes/PatientQuoteTableViewController.h"
#include "quotes/QuoteText.h"
#include "quotes/QuoteThumbnailTableViewController.h"
#include "results/CorvanPatientTransactionBalanceDataResult.h"
#include "support/PlaceholderFormatter.h"
#include "text/LocalizedStrings.h"
#include "ui/KRViewController.h"
#include "uistrings/KRDataToString.h"

#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>

using Tab = PatientQuoteViewController;

using QuoteText::text;

Tab::PatientQuoteViewController(QObject *parent)
    : KRViewController(parent)
{ }

Tab::~PatientQuoteViewController()
{
    // The thumbnails stop following the list before either goes.
    if (m_thumbnails)
        m_thumbnails->setPatientQuoteTableViewController(nullptr);
    deleteEmbeddedViewController(m_thumbnails);
    deleteEmbeddedViewController(m_list);
}

void Tab::loadView()
{
    QWidget *root = view();
    root->setObjectName(QStringLiteral("PatientQuoteViewController"));
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 4, 0, 0);
    m_balanceLabel = new QLabel(root);
    m_balanceLabel->setObjectName(QStringLiteral("receivablesBalanceLabel"));
    // updateBalance hands this label HTML.
    m_balanceLabel->setTextFormat(Qt::RichText);
    m_balanceLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_balanceLabel);
    auto *split = new QSplitter(Qt::Vertical, root);
    m_list = create<PatientQuoteTableViewController>();
    // A patient set before the view was built was stored in the tab but had no list to go to, so
    // he is passed on here.
    m_list->setCurrentPerson(m_currentPerson);
    // The narrow list of the same quotes beside the list.
    auto *listAndThumbnails = new QSplitter(Qt::Horizontal, split);
    m_thumbnails = create<QuoteThumbnailTableViewController>();
    m_thumbnails->view()->setMinimumWidth(170);
    m_thumbnails->setPatientQuoteTableViewController(m_list);
    listAndThumbnails->addWidget(m_thumbnails->view());
    listAndThumbnails->addWidget(m_list->view());
    // With stretch 0 against 1, a wider window gives its extra width to the cards and the
    // thumbnails keep theirs.
    listAndThumbnails->setStretchFactor(0, 0);
    listAndThumbnails->setStretchFactor(1, 1);
    listAndThumbnails->setSizes({170, 800});
    // The quote buttons under the list and its thumbnails both: at that
    // width they take fewer lines, and the cards keep the height.
    auto *quotesArea = new QWidget(split);
    auto *quotesLayout = new QVBoxLayout(quotesArea);
    quotesLayout->setContentsMargins(0, 0, 0, 0);
    quotesLayout->setSpacing(0);
    quotesLayout->addWidget(listAndThumbnails, 1);
    // The list's bar pointer starts out null, so it is asked for after the list's view() above,
    // and still checked. Adding the bar to this layout moves it out of its former parent widget.
    if (QWidget *actions = m_list->actionBar())
        quotesLayout->addWidget(actions);
    split->addWidget(quotesArea);
    m_attachments = create<QuoteAttachmentViewController>(this);
    // On a short window the cards come first: the attachments start low
    // (their splitter handle gives them more).
    m_attachments->view()->setMinimumHeight(72);
    split->addWidget(m_attachments->view());
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 0);
    split->setSizes({1000, 110});
    layout->addWidget(split, 1);
    connect(m_list, &KRTableViewController::selectedDataObjectsChanged, this, &Tab::followSelectedQuote);
    // Fills the balance label too, which an earlier balance result could not do while there was no
    // label.
    setCurrentLanguageCode(currentLanguageCode());
}

void Tab::setCurrentLanguageCode(const QString &languageCode)
{
    KRViewController::setCurrentLanguageCode(languageCode);
    // The label's prefix is a localized text, so it is made again once the base class has taken
    // the new language.
    updateBalance();
}

void Tab::setCurrentPerson(const std::optional<CorvanPerson> &person)
{
    m_currentPerson = person;
    // Someone else may still hold the old query, and its results must no longer reach this tab.
    if (m_balanceQuery)
        disconnect(m_balanceQuery.get(), nullptr, this, nullptr);
    // Without a patient, a stored row ID or the queries, no new query follows and the balance
    // reads as 0.
    m_balanceQuery.reset();
    CorvanQueries *queries = queriesInstance();
    if (person && person->rowID && queries) {
        m_balanceQuery = queries->typedPatientTransactionBalanceDataWithPatientID(person->rowID).query();
        if (m_balanceQuery) {
            // Connected before the start, so that the first results are not missed.
            connect(m_balanceQuery.get(), &QDQuery::resultsChanged, this, &Tab::updateBalance);
            m_balanceQuery->registerForTableChanges();
            m_balanceQuery->start();
        }
    }
    if (m_list)
        m_list->setCurrentPerson(person);
    // Comes after the list has its patient, so the attachments follow the selection the list holds
    // then.
    followSelectedQuote();
    updateBalance();
}

// Takes the last row of the results. The 0 also stands for results that have not arrived, so it
// does not by itself mean a settled ledger.
Decimal Tab::receivablesBalance() const
{
    const std::optional<QDResultList> results = m_balanceQuery ? m_balanceQuery->results() : std::nullopt;
    if (!results || results->isEmpty())
        return Decimal(0);
    const auto *row = dynamic_cast<const CorvanPatientTransactionBalanceDataResult *>(results->last().get());
    return row ? row->balance.value_or(Decimal(0)) : Decimal(0);
}

QString Tab::receivablesBalanceString() const
{
    return KRDataToString::sharedInstance()
        .moneyStringWithPrefix(
            PlaceholderFormatter::format(QStringLiteral("%@: "), {text("receivablesBalanceLabel")}),
            receivablesBalance())
        .string();
}

void Tab::updateBalance()
{
    // Patient and language can change before loadView has made the label.
    if (!m_balanceLabel)
        return;
    m_balanceLabel->setText(
        KRDataToString::sharedInstance()
            .moneyStringWithPrefix(
                PlaceholderFormatter::format(QStringLiteral("%@: "), {text("receivablesBalanceLabel")}),
                receivablesBalance())
            .toHtml());
}

void Tab::followSelectedQuote()
{
    // The attachments of the one selected quote; none for none or several.
    if (m_attachments && m_list)
        m_attachments->setCurrentQuote(m_list->onlySelectedQuote());
}

void Tab::refreshInterface()
{
    KRViewController::refreshInterface();
    // Passes a copy, because setCurrentPerson takes a reference and assigns the member from it;
    // the member itself would be both source and target.
    setCurrentPerson(std::optional<CorvanPerson>(m_currentPerson));
}

void Tab::resetPanel()
{
    KRViewController::resetPanel();
    setCurrentPerson(std::nullopt);
}
