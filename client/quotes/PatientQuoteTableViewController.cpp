#include "quotes/PatientQuoteTableViewController.h"

#include "access/CorvanQueries.h"
#include "contacts/ContactListBar.h"
#include "database/QDTransactionScope.h"
#include "quotes/QuoteChargeDeletion.h"
#include "quotes/QuoteChargePanelController.h"
#include "quotes/QuoteEntryPanelController.h"
#include "quotes/QuotePrintout.h"
#include "quotes/QuoteScreensHost.h"
#include "quotes/QuoteText.h"
#include "quotes/QuoteUpdates.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "ui/StaffPicking.h"
#include "uicontrols/DatePopoverController.h"
#include "uilists/KRTableView.h"
#include "uistrings/CorvanQueryAdditions.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QToolButton>

#include <iterator>

using QuoteList = PatientQuoteTableViewController;
using QuoteText::runAlert;
using QuoteText::SecondsPerMonth;
using QuoteText::text;

QuoteList::PatientQuoteTableViewController(QObject *parent)
    : KRTableViewControllerOf<PatientQuoteTableViewController_DataObject>(parent)
    , m_clock([] { return QDateTime::currentDateTime(); })
{
    connect(this, &KRTableViewController::controllerTableViewDeleteKeyPressed, this,
            [this] { tableViewDeleteKeyPressed(); });
    connect(this, &KRTableViewController::selectedDataObjectsChanged, this, &QuoteList::updateButtons);
    connect(this, &KRTableViewController::itemsChanged, this, &QuoteList::updateButtons);
}

QuoteList::~PatientQuoteTableViewController() = default;

void QuoteList::loadView()
{
    KRTableViewController::loadView();
    QWidget *root = view();
    root->setObjectName(QStringLiteral("PatientQuoteTableViewController"));
    m_sortButton = ContactListBar::install(this, false).sortButton;
    tableView()->horizontalHeader()->setStretchLastSection(true);
    connect(this, &KRTableViewController::controllerTableViewDoubleClicked, this, [this] {
        if (const std::optional<CorvanQuote> quote = onlySelectedQuote())
            showQuoteChargePanel(*quote);
    });
    const auto button = [root](const char *name) {
        auto *made = new QPushButton(root);
        made->setObjectName(QString::fromLatin1(name));
        return made;
    };
    m_newButton = button("newQuoteButton");
    m_chargesButton = button("quoteChargesButton");
    m_expiryButton = button("expiryButton");
    m_staffButton = button("staffButton");
    m_duplicateButton = button("duplicateQuoteButton");
    m_billingButton = button("copyToBillingButton");
    m_claimButton = button("copyToClaimButton");
    m_depositButton = button("depositButton");
    m_appointmentButton = button("appointmentButton");
    m_printout = new QuotePrintout(
        root, this, [this] { return onlySelectedQuote(); }, [this] { return queriesInstance(); },
        [this] { return view() ? view()->window() : nullptr; });
    auto *actions = new QHBoxLayout;
    actions->setContentsMargins(6, 2, 6, 4);
    for (QPushButton *each : {m_newButton, m_chargesButton, m_expiryButton, m_staffButton, m_duplicateButton,
                              m_appointmentButton, m_billingButton, m_claimButton, m_depositButton})
        actions->addWidget(each);
    actions->addWidget(m_printout->button());
    actions->addStretch(1);
    if (auto *layout = qobject_cast<QBoxLayout *>(root->layout()))
        layout->addLayout(actions);
    connect(m_newButton, &QPushButton::clicked, this, &QuoteList::showQuoteEntryPanel);
    connect(m_chargesButton, &QPushButton::clicked, this, [this] {
        if (const std::optional<CorvanQuote> quote = onlySelectedQuote())
            showQuoteChargePanel(*quote);
    });
    connect(m_expiryButton, &QPushButton::clicked, this,
            [this] { showExpiryDatePickerPopover(m_expiryButton); });
    connect(m_staffButton, &QPushButton::clicked, this, [this] { showStaffPickerPopover(m_staffButton); });
    connect(m_duplicateButton, &QPushButton::clicked, this, &QuoteList::makeDuplicateOfOnlySelectedQuote);
    connect(m_billingButton, &QPushButton::clicked, this, [this] {
        const std::optional<CorvanQuote> quote = onlySelectedQuote();
        if (const auto &hook = QuoteScreensHost::shared().copyToBilling; hook && quote)
            hook(*quote, m_billingButton);
    });
    connect(m_claimButton, &QPushButton::clicked, this, [this] {
        const std::optional<CorvanQuote> quote = onlySelectedQuote();
        if (const auto &hook = QuoteScreensHost::shared().copyToInsuranceClaim; hook && quote && quote->rowID)
            hook(*quote, m_claimButton);
    });
    connect(m_depositButton, &QPushButton::clicked, this, [this] {
        if (const auto &hook = QuoteScreensHost::shared().enterDeposit; hook && m_currentPerson)
            hook(*m_currentPerson, m_depositButton);
    });
    connect(m_appointmentButton, &QPushButton::clicked, this, [this] {
        const std::optional<CorvanQuote> quote = onlySelectedQuote();
        if (const auto &hook = QuoteScreensHost::shared().showOrBookAppointment;
            hook && quote && quote->rowID)
            hook(*quote, m_appointmentButton);
    });
    setCurrentLanguageCode(currentLanguageCode());
}

void QuoteList::setCurrentLanguageCode(const QString &languageCode)
{
    KRTableViewController::setCurrentLanguageCode(languageCode);
    if (!tableView() || !m_newButton)
        return;
    setColumns({{QStringLiteral("number"), text("quote"), QStringLiteral("quoteNumberString")},
                {QStringLiteral("date"), text("dateLabel"), QStringLiteral("dateString")},
                {QStringLiteral("staff"), text("staffLabel"), QStringLiteral("staffLabelString")},
                {QStringLiteral("expires"), text("expiresLabel"), QStringLiteral("expiryDateString")},
                {QStringLiteral("booked"), text("bookedLabel"), QStringLiteral("appointmentDateString")},
                {QStringLiteral("total"), text("totalLabel"), QStringLiteral("grandTotalString")},
                {QStringLiteral("outstanding"), text("outstandingAmountLabel"),
                 QStringLiteral("outstandingAmountString")}});
    // The sort choices follow the language with the columns.
    if (m_sortButton)
        ContactListBar::fill(
            this, m_sortButton,
            {{text("dateLabel"), QStringLiteral("date")}, {text("rowIDLabel"), QStringLiteral("rowID")}});
    const int widths[] = {90, 110, 120, 170, 180, 100};
    for (int column = 0; column < int(std::size(widths)); ++column)
        tableView()->setColumnWidth(column, widths[column]);
    m_newButton->setText(text("createNewQuoteTitle"));
    m_printout->button()->setText(text("printTitle"));
    m_chargesButton->setText(text("quoteChargesTitle"));
    m_expiryButton->setText(text("expiresLabel") + QStringLiteral("\u2026"));
    m_staffButton->setText(text("staffLabel") + QStringLiteral("\u2026"));
    m_duplicateButton->setText(text("duplicateSelectedQuoteTitle"));
    m_billingButton->setText(text("copyToBillingTitle"));
    m_claimButton->setText(text("copySelectedQuoteToUSInsuranceTitle"));
    m_depositButton->setText(text("enterDepositTitle"));
    m_appointmentButton->setText(text("bookAppointmentTitle"));
    updateButtons();
}

QList<Predicate> QuoteList::predicateTemplates() const
{
    static const QList<Predicate> templates = ContactListBar::searchTemplates(
        {"self.quoteNumberString", "self.staffLabelString", "self.expiryDateString",
         "self.appointmentDateString", "self.comment", "self.createdString", "self.modifiedString"});
    return templates;
}

void QuoteList::setCurrentPerson(const std::optional<CorvanPerson> &person)
{
    m_currentPerson = person;
    CorvanQueries *queries = queriesInstance();
    if (person && person->rowID && queries)
        setViewQuery(queries->typedPatientQuoteViewDataWithPatientID(person->rowID));
    else
        KRTableViewController::setViewQuery(std::shared_ptr<QDQuery>());
    updateButtons();
}

void QuoteList::refreshInterface()
{
    setCurrentPerson(std::optional<CorvanPerson>(m_currentPerson));
}

QList<CorvanQuote> QuoteList::selectedQuotes() const
{
    QList<CorvanQuote> quotes;
    for (const std::shared_ptr<KRDataObject> &object : selectedDataObjects())
        if (const std::optional<CorvanQuote> quote = cast(object)->quote())
            quotes << *quote;
    return quotes;
}

std::optional<CorvanQuote> QuoteList::onlySelectedQuote() const
{
    const std::shared_ptr<KRDataObject> only = onlySelectedDataObject();
    return only ? cast(only)->quote() : std::nullopt;
}

void QuoteList::updateButtons()
{
    if (!m_newButton)
        return;
    const QuoteScreensHost &host = QuoteScreensHost::shared();
    const std::optional<CorvanQuote> only = onlySelectedQuote();
    const bool one = only && only->rowID;
    m_newButton->setEnabled(m_currentPerson && m_currentPerson->rowID);
    for (QPushButton *each : {m_chargesButton, m_expiryButton, m_staffButton, m_duplicateButton})
        each->setEnabled(one);
    // The other areas' windows, only where the program offers them.
    m_billingButton->setVisible(bool(host.copyToBilling));
    m_claimButton->setVisible(bool(host.copyToInsuranceClaim));
    m_depositButton->setVisible(bool(host.enterDeposit));
    m_appointmentButton->setVisible(bool(host.showOrBookAppointment));
    m_billingButton->setEnabled(one);
    m_claimButton->setEnabled(one);
    m_appointmentButton->setEnabled(one);
    m_depositButton->setEnabled(m_currentPerson && m_currentPerson->rowID);
    if (m_printout)
        m_printout->updateButton();
}

void QuoteList::runExecutionError()
{
    runAlert("executionErrorTitle", "commandCouldNotBeCompleted");
}

void QuoteList::showQuoteEntryPanel()
{
    if (!m_currentPerson || !m_currentPerson->rowID)
        return;
    auto *panel = KRWindowController::sharedInstance<QuoteEntryPanelController>();
    panel->window();
    panel->resetPanel();
    panel->setCurrentPerson(m_currentPerson);
    panel->runModalSheetForWindow(view()->window());
}

void QuoteList::showQuoteChargePanel(const CorvanQuote &quote)
{
    if (!quote.rowID)
        return;
    auto *panel = KRWindowController::sharedInstance<QuoteChargePanelController>();
    panel->window();
    panel->setCurrentQuote(quote);
    panel->runModalSheetForWindow(view()->window());
}

void QuoteList::showExpiryDatePickerPopover(QWidget *sender)
{
    const std::optional<CorvanQuote> quote = onlySelectedQuote();
    if (!sender || !quote || !quote->rowID)
        return;
    if (!m_datePopover) {
        m_datePopover = new DatePopoverController(this);
        m_datePopover->setCanSelectNilValue(false);
        m_datePopover->setCanSelectTimeValue(false);
        m_datePopover->setCanCancelValue(true);
    }
    m_datePopover->setDateValue(quote->expires ? QDateTime(*quote->expires, QTime(12, 0)) : now());
    m_datePopover->popInAttachedToCenterOfView(sender, [this, quote](int code) {
        const QDateTime chosen = m_datePopover->selectedDate();
        if (code != 0 && chosen.isValid())
            setExpiryDateOfQuote(*quote, chosen.date());
    });
}

bool QuoteList::setExpiryDateOfQuote(const CorvanQuote &quote, const QDate &expiry)
{
    if (!QuoteUpdates::updateQuoteField(queriesInstance(), QuoteScreensHost::shared().mayDeleteQuotes(),
                                        quote, &CorvanQuote::expires, std::optional<QDate>(expiry))) {
        runExecutionError();
        return false;
    }
    return true;
}

void QuoteList::showStaffPickerPopover(QWidget *sender)
{
    const std::optional<CorvanQuote> quote = onlySelectedQuote();
    if (!sender || !quote || !quote->rowID)
        return;
    StaffPicking::Options options;
    options.canSelectNilValue = false;
    StaffPicking::pick(sender, quote->staffID ? std::optional<qint64>(*quote->staffID) : std::nullopt,
                       options, [this, quote](const std::optional<CorvanStaff> &staff) {
                           if (staff && staff->rowID)
                               setStaffOfQuote(*quote, staff->rowID);
                       });
}

bool QuoteList::setStaffOfQuote(const CorvanQuote &quote, const std::optional<qint32> &staffID)
{
    // A quote keeps a staff member: none changes nothing.
    if (!staffID)
        return true;
    if (!QuoteUpdates::updateQuoteField(queriesInstance(), QuoteScreensHost::shared().mayDeleteQuotes(),
                                        quote, &CorvanQuote::staffID, staffID)) {
        runExecutionError();
        return false;
    }
    return true;
}

void QuoteList::deleteSelectedQuotes()
{
    if (!selectedDataObjects().isEmpty())
        confirmAndPermanentlyDeleteCorvanQuotes(selectedQuotes());
}

void QuoteList::tableViewDeleteKeyPressed()
{
    deleteSelectedQuotes();
}

bool QuoteList::confirmAndPermanentlyDeleteCorvanQuotes(const QList<CorvanQuote> &quotes)
{
    if (quotes.isEmpty())
        return false;
    if (!QuoteScreensHost::shared().mayDeleteQuotes()) {
        runAlert("invalidPermissionsTitle", "invalidPermissionsToDeletePatientQuote");
        return false;
    }
    AlertPresenter::Alert question;
    question.messageText = text("irreversibleFileDeletion");
    question.informativeText = text("irreversibleFileDeletionAlert");
    question.buttonTitles = {text("cancel"), text("deleteString")};
    if (AlertPresenter::shared().runModal(question) == AlertPresenter::FirstButtonReturn)
        return false;
    if (permanentlyDeleteCorvanQuotes(quotes))
        return true;
    runAlert("fileDeletionProblem", "fileDeletionProblemAlert");
    return false;
}

bool QuoteList::permanentlyDeleteCorvanQuotes(const QList<CorvanQuote> &quotes)
{
    CorvanQueries *queries = queriesInstance();
    if (!queries || quotes.isEmpty() || !QuoteScreensHost::shared().mayDeleteQuotes())
        return false;
    QDTransactionScope scope(*queries);
    for (const CorvanQuote &quote : quotes) {
        // A quote's charges are part of it: they go with it, read inside
        // the same transaction.
        const std::optional<QList<CorvanQuoteCharge>> charges =
            CorvanQueryAdditions(*queries).corvanQuoteChargeRowsWithQuoteID(quote.rowID);
        if (!charges)
            return false;
        for (const CorvanQuoteCharge &charge : *charges)
            if (!queries->deleteRowForQuoteCharge(charge))
                return false;
        if (!queries->deleteRowForQuote(quote))
            return false;
    }
    return scope.commit();
}

void QuoteList::makeDuplicateOfOnlySelectedQuote()
{
    const std::optional<CorvanQuote> quote = onlySelectedQuote();
    if (quote && !makeDuplicateOfQuote(*quote))
        runExecutionError();
}

bool QuoteList::makeDuplicateOfQuote(const CorvanQuote &quote)
{
    CorvanQueries *queries = queriesInstance();
    if (!quote.rowID || !queries || !QuoteScreensHost::shared().mayDeleteQuotes())
        return false;
    QDError error;
    const std::optional<QList<CorvanQuoteCharge>> charges =
        CorvanQueryAdditions(*queries).corvanQuoteChargeRowsWithQuoteID(quote.rowID, &error);
    if (!charges) {
        CorvanQueryAdditions::runNoConnectionError(AlertPresenter::shared());
        return false;
    }
    QDTransactionScope scope(*queries);
    const qint64 months = std::max<qint64>(QuoteScreensHost::shared().defaultQuoteExpiryMonthsInterval(), 0);
    CorvanQuote copy;
    copy.patientID = quote.patientID;
    copy.staffID = quote.staffID;
    copy.expires = now().addSecs(months * SecondsPerMonth).date();
    const std::optional<CorvanQuote> inserted = queries->insertRowForQuote(copy);
    if (!inserted || !inserted->rowID)
        return false;
    for (const CorvanQuoteCharge &charge : *charges) {
        CorvanQuoteCharge line;
        line.quoteID = inserted->rowID;
        line.duration = charge.duration;
        line.productID = charge.productID;
        line.tax1Rate = charge.tax1Rate;
        line.tax2Rate = charge.tax2Rate;
        line.toCollect = charge.toCollect;
        line.transactionType = charge.transactionType;
        line.unitCharge = charge.unitCharge;
        line.unitRebate = charge.unitRebate;
        line.units = charge.units;
        const std::optional<CorvanQuoteCharge> stored = queries->insertRowForQuoteCharge(line);
        if (!stored || !stored->rowID)
            return false;
    }
    return scope.commit();
}
