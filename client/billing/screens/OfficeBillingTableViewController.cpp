#include "billing/screens/OfficeBillingTableViewController.h"

#include "access/CorvanQueries.h"
#include "billing/screens/BillingScreensHost.h"
#include "billing/screens/LedgerFileDropDataSource.h"
#include "billing/screens/LedgerPrintouts.h"
#include "billing/screens/LedgerSelection.h"
#include "billing/screens/PatientTransactionEditorPopoverController.h"
#include "catalogue/ProductPickerPopoverController.h"
#include "catalogue/ProductPickerViewController.h"
#include "contacts/ContactListBar.h"
#include "officefiles/TemplatePrintout.h"
#include "results/CorvanEarliestPatientTransactionDateResult.h"
#include "results/CorvanLatestPatientTransactionDateResult.h"
#include "support/PlaceholderFormatter.h"
#include "text/LocalizedStrings.h"
#include "ui/MenuToolButton.h"
#include "ui/StaffPicking.h"
#include "uicontrols/KRPopUpButton.h"
#include "uilists/KRTableView.h"
#include "uilists/LiveRowSetBase.h"
#include "uipreview/PreviewPanel.h"
#include "uistrings/DateAdditions.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

using namespace DateAdditions;

OfficeBillingTableViewController::OfficeBillingTableViewController(QObject *parent)
    : DateRangeListOf(parent)
{
    // Every change of the rows ends in an arrangement: the running balances
    // are hidden or shown once it is there. Asked as the rows change, before
    // they are arranged, the arranged rows would be the old ones, and a
    // merged insert would hide every balance and show it again a moment
    // later.
    connect(this, &KRTableViewController::controllerArrangedObjectsChanged, this,
            &OfficeBillingTableViewController::arrangedRowsChanged);
    connect(this, &KRTableViewController::itemsChanged, this,
            &OfficeBillingTableViewController::scheduleCachedTexts);
    connect(this, &KRTableViewController::selectedDataObjectsChanged, this,
            &OfficeBillingTableViewController::onlySelectedPatientTransactionChanged);
}

OfficeBillingTableViewController::~OfficeBillingTableViewController() = default;

std::shared_ptr<KRDataObject> OfficeBillingTableViewController::dataObjectInstance() const
{
    auto row = std::make_shared<OfficeBillingTableViewController_DataObject>();
    row->followListHidesRunningBalance(m_hidesRunningBalance);
    return row;
}

QString OfficeBillingTableViewController::text(const char *key) const
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    return strings ? strings->localizedStringForProperty(QString::fromLatin1(key), currentLanguageCode())
                   : QString::fromLatin1(key);
}

void OfficeBillingTableViewController::loadView()
{
    KRTableViewControllerOf::loadView();
    QWidget *root = view();
    root->setObjectName(QStringLiteral("OfficeBillingTableViewController"));
    // Searched, never sorted: the rows keep the order their running balance
    // adds them up in.
    const ContactListBar::Bar bar = ContactListBar::install(this, false);
    if (bar.sortButton)
        bar.sortButton->hide();
    setSortDescriptors({{QStringLiteral("dateSortKey")}, {QStringLiteral("rowID")}});

    // The filters on the bar, left of the search field.
    m_staffButton = new QPushButton(root);
    m_staffButton->setObjectName(QStringLiteral("officeBillingStaffButton"));
    m_productButton = new QPushButton(root);
    m_productButton->setObjectName(QStringLiteral("officeBillingProductButton"));
    m_typeButton = ::create<KRPopUpButton>(root);
    m_typeButton->setObjectName(QStringLiteral("officeBillingTypeButton"));
    m_typeButton->setRemovesNullItemIfNotSelected(false);
    m_typeButton->setAction(KRPopUpButton::Action::None);
    m_typeButton->loadAllTransactionTypeItems();
    m_typeButton->selectItemWithTag(0);
    m_createdByButton = new QPushButton(root);
    m_createdByButton->setObjectName(QStringLiteral("officeBillingCreatedByButton"));
    m_resetButton = new QPushButton(root);
    m_resetButton->setObjectName(QStringLiteral("officeBillingResetButton"));
    m_editButton = new QPushButton(root);
    m_editButton->setObjectName(QStringLiteral("officeBillingEditButton"));
    m_editButton->setEnabled(false);
    m_printoutButton = new MenuToolButton(root);
    m_printoutButton->setObjectName(QStringLiteral("printoutButton"));
    // The office's ledger templates, then a separator and the export item
    // (the bar has no room for a button of its own) last. The printout keeps
    // the two through its rebuilds, putting the templates after them: they
    // go back to the end each time.
    auto *printoutMenu = new QMenu(m_printoutButton);
    m_exportAction = printoutMenu->addAction(QString(), this, [this] { exportCSVFile(); });
    m_exportAction->setObjectName(QStringLiteral("exportAction"));
    QAction *exportSeparator = printoutMenu->insertSeparator(m_exportAction);
    m_printoutButton->setMenu(printoutMenu);
    m_printout = create<TemplatePrintout>(OfficeFilesTemplatesManager::LedgerTemplates,
                                          m_printoutButton->menu(), this);
    const auto exportLast = [printoutMenu, exportSeparator, this] {
        for (QAction *own : {exportSeparator, m_exportAction}) {
            printoutMenu->removeAction(own);
            printoutMenu->addAction(own);
        }
    };
    connect(m_printout, &TemplatePrintout::menuRebuilt, this, exportLast);
    exportLast();
    // The rows, dates and totals shown at the click.
    m_printout->setSnapshot([this] { return printoutMerge(); });
    m_printout->setFinished([this](const QString &merged) {
        emit printoutFinished(merged);
        if (!merged.isEmpty())
            PreviewPanel::openMadeDocumentWithDefaultApplication(QUrl::fromLocalFile(merged));
    });
    connect(m_printout, &TemplatePrintout::processingChanged, this,
            &OfficeBillingTableViewController::isProcessingPrintoutChanged);
    if (bar.searchField) {
        bar.searchField->setMaximumWidth(240);
        bar.searchField->setMinimumWidth(140);
        ContactListBar::putControlsFirst(bar,
                                         {m_staffButton, m_productButton, m_typeButton, m_createdByButton,
                                          m_resetButton, m_editButton, m_printoutButton});
    }
    KRTableView *table = tableView();
    table->horizontalHeader()->setStretchLastSection(true);
    // Files dropped on a row become attachments of its transaction; the
    // comment is edited in its cell (a click on a selected row's comment,
    // or the edit key), a double click opens the patient's ledger.
    LedgerFileDropDataSource::acceptDropsOn(this);
    if (auto *source = qobject_cast<LedgerFileDropDataSource *>(dataSource()))
        source->setCommentColumnKeyPath(QStringLiteral("officeCommentString"));
    table->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);

    connect(m_staffButton, &QPushButton::clicked, this, [this] { showStaffPickerPopover(m_staffButton); });
    connect(m_productButton, &QPushButton::clicked, this,
            [this] { showProductPickerPopover(m_productButton); });
    connect(m_createdByButton, &QPushButton::clicked, this,
            [this] { showCreatedByStaffPickerPopover(m_createdByButton); });
    connect(m_resetButton, &QPushButton::clicked, this, &OfficeBillingTableViewController::resetPredicate);
    connect(m_editButton, &QPushButton::clicked, this,
            [this] { showPatientTransactionEditorPopover(m_editButton); });
    connect(m_typeButton, &KRPopUpButton::itemPicked, this, [this](qint64 tag) { setTransactionType(tag); });
    connect(this, &KRTableViewController::selectedDataObjectsChanged, this,
            [this] { m_editButton->setEnabled(onlySelectedPatientTransaction().has_value()); });
    // The row double-clicked, as the view found it under the pointer: on a
    // window system the list's selection may not have followed the first
    // click yet.
    connect(table, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        const KRDataObjectList &rows = visibleItems();
        if (!index.isValid() || index.row() >= rows.size())
            return;
        const std::optional<CorvanPatientTransaction> transaction =
            cast(rows.at(index.row()))->patientTransaction();
        if (transaction && transaction->rowID && transaction->patientID)
            emit patientTransactionOpened(*transaction);
    });
    setCurrentLanguageCode(currentLanguageCode());
    if (!startDate().isValid() || !endDate().isValid())
        setToThisMonth();
}

void OfficeBillingTableViewController::dateRangeDidChange()
{
    emit datesChanged();
    updateQueries();
}

QDTypedQuery<CorvanStaffResult>
OfficeBillingTableViewController::followedStaff(const std::optional<CorvanStaff> &staff)
{
    CorvanQueries *queries = queriesInstance();
    if (!queries || !staff || !staff->rowID)
        return {};
    QDTypedQuery<CorvanStaffResult> query = queries->typedStaffWithRowID(*staff->rowID, false);
    query.onUpdate(this, [this](const auto &, const QDError &) { updateButtonTitles(); });
    query.start();
    return query;
}

void OfficeBillingTableViewController::setCurrentStaff(const std::optional<CorvanStaff> &staff)
{
    m_currentStaff = staff;
    m_staffQuery = followedStaff(staff);
    updateButtonTitles();
    updateQueries();
}

void OfficeBillingTableViewController::setCurrentProduct(const std::optional<CorvanProduct> &product)
{
    m_currentProduct = product;
    CorvanQueries *queries = queriesInstance();
    if (queries && product && product->rowID) {
        m_productQuery = queries->typedProductWithRowID(*product->rowID, false);
        m_productQuery.onUpdate(this, [this](const auto &, const QDError &) { updateButtonTitles(); });
        m_productQuery.start();
    } else {
        m_productQuery = {};
    }
    updateButtonTitles();
    updateAuxiliaryPredicate();
}

void OfficeBillingTableViewController::setCreatedByStaff(const std::optional<CorvanStaff> &staff)
{
    m_createdByStaff = staff;
    m_createdByStaffQuery = followedStaff(staff);
    updateButtonTitles();
    updateAuxiliaryPredicate();
}

qint64 OfficeBillingTableViewController::transactionType() const
{
    return m_transactionType;
}

void OfficeBillingTableViewController::setTransactionType(qint64 type)
{
    m_transactionType = type > 0 ? type : 0;
    if (m_typeButton && m_typeButton->selectedTag() != m_transactionType)
        m_typeButton->selectItemWithTag(m_transactionType);
    updateAuxiliaryPredicate();
}

void OfficeBillingTableViewController::updateQueries()
{
    CorvanQueries *queries = queriesInstance();
    if (!queries || !startDate().isValid() || !endDate().isValid()) {
        KRTableViewController::setViewQuery(std::shared_ptr<QDQuery>());
        return;
    }
    const QDate start = startDate().date();
    const QDate end = endDate().date();
    if (m_currentStaff && m_currentStaff->rowID)
        setViewQuery(
            queries->typedPatientBillingTableViewDataWithDoctorID(*m_currentStaff->rowID, end, start));
    else
        setViewQuery(queries->typedPatientBillingTableViewDataWithEndDate(end, start));
}

void OfficeBillingTableViewController::updateAuxiliaryPredicate()
{
    QList<Predicate> parts;
    if (m_currentProduct && m_currentProduct->rowID)
        parts << Predicate::comparison(QStringLiteral("patientTransaction.productID"), Predicate::EqualTo,
                                       QVariant(qint64(*m_currentProduct->rowID)));
    if (m_transactionType > 0)
        parts << Predicate::comparison(QStringLiteral("patientTransaction.transactionType"),
                                       Predicate::EqualTo, QVariant(m_transactionType));
    if (m_createdByStaff)
        parts << Predicate::comparison(QStringLiteral("patientTransaction.createdBy"), Predicate::EqualTo,
                                       QVariant(m_createdByStaff->userName.value_or(QString())));
    setAuxiliaryPredicate(parts.isEmpty()     ? Predicate()
                          : parts.size() == 1 ? parts.first()
                                              : Predicate::andPredicate(parts));
    updateViewPredicate();
}

void OfficeBillingTableViewController::resetPredicate()
{
    m_transactionType = 0;
    if (m_typeButton)
        m_typeButton->selectItemWithTag(0);
    setPredicateSearchString(QString());
    if (searchField())
        searchField()->clear();
    setCurrentProduct(std::nullopt);
    setCurrentStaff(std::nullopt);
}

std::optional<QDateTime> OfficeBillingTableViewController::earliestPatientTransactionDate() const
{
    return m_dateBounds.earliest();
}

std::optional<QDateTime> OfficeBillingTableViewController::latestPatientTransactionDate() const
{
    return m_dateBounds.latest();
}

namespace {

using LedgerResult = CorvanPatientBillingTableViewDataResult;

// The sum of one amount over the rows; a per-unit amount counts the row's
// units times.
Decimal sumOverRows(const KRDataObjectList &rows,
                    const std::optional<Decimal> &(*amount)(const LedgerResult &), bool perUnit)
{
    Decimal total;
    for (const auto &object : rows) {
        const auto *row = OfficeBillingTableViewController::cast(object)->billingDataResult();
        const std::optional<Decimal> *value = row ? &amount(*row) : nullptr;
        if (!value || !*value)
            continue;
        total += perUnit ? **value * Decimal(qint64(row->patientTransaction.units.value_or(0))) : **value;
    }
    return total;
}

} // namespace

Decimal OfficeBillingTableViewController::totalTax1() const
{
    return sumOverRows(
        controllerArrangedObjects(),
        [](const LedgerResult &row) -> const std::optional<Decimal> & { return row.patientTransaction.tax1; },
        true);
}

Decimal OfficeBillingTableViewController::totalTax2() const
{
    return sumOverRows(
        controllerArrangedObjects(),
        [](const LedgerResult &row) -> const std::optional<Decimal> & { return row.patientTransaction.tax2; },
        true);
}

Decimal OfficeBillingTableViewController::totalBilled() const
{
    return sumOverRows(
               controllerArrangedObjects(),
               [](const LedgerResult &row) -> const std::optional<Decimal> & { return row.debit; }, true)
           + totalTax1() + totalTax2();
}

Decimal OfficeBillingTableViewController::totalReceived() const
{
    return sumOverRows(
        controllerArrangedObjects(),
        [](const LedgerResult &row) -> const std::optional<Decimal> & { return row.credit; }, true);
}

Decimal OfficeBillingTableViewController::totalReceivables() const
{
    // The row totals hold the units already.
    return sumOverRows(
        controllerArrangedObjects(),
        [](const LedgerResult &row) -> const std::optional<Decimal> & { return row.total; }, false);
}

bool OfficeBillingTableViewController::hasCulledDataSet() const
{
    return controllerArrangedObjects().size() != items().size();
}

void OfficeBillingTableViewController::arrangedRowsChanged()
{
    // A running balance holds only while every row of the query shows.
    const bool culled = hasCulledDataSet();
    // One state of the list that every row reads, told to the table as one
    // change: a ledger of a year would otherwise tell tens of thousands of
    // rows, each its observers.
    if (culled != *m_hidesRunningBalance) {
        *m_hidesRunningBalance = culled;
        rowSet()->everyRowChanged();
    }
    emit totalsChanged();
}

void OfficeBillingTableViewController::scheduleCachedTexts()
{
    // On the next turn of the event loop: a merge of tens of thousands of
    // new results (another workstation's insert moves every later running
    // balance) has taken its own turn's time. Meanwhile the list counts as
    // processing, and a text read is formatted then.
    if (!m_cachedTextsTimer) {
        // A timer, not a queued call: posted calls run before the event
        // loop's other work.
        m_cachedTextsTimer = new QTimer(this);
        m_cachedTextsTimer->setSingleShot(true);
        m_cachedTextsTimer->setInterval(0);
        connect(m_cachedTextsTimer, &QTimer::timeout, this, [this] {
            computeCachedTexts();
            if (--m_pendingTextBatches == 0)
                emit isProcessingDataChanged();
        });
    }
    if (m_cachedTextsTimer->isActive())
        return;
    if (++m_pendingTextBatches == 1)
        emit isProcessingDataChanged();
    m_cachedTextsTimer->start();
}

void OfficeBillingTableViewController::computeCachedTexts()
{
    // Copies of the rows' results (immutable, shared) go to a worker, each
    // with the texts of the row's previous result when it has some; the
    // texts come back to the main thread, where each row takes those of the
    // result it still holds.
    using Row = OfficeBillingTableViewController_DataObject;
    struct Job
    {
        std::weak_ptr<KRDataObject> row;
        std::shared_ptr<const QDResult> result;
        std::optional<std::pair<std::shared_ptr<const Row::CachedTexts>, std::shared_ptr<const QDResult>>>
            previous;
        std::shared_ptr<const Row::CachedTexts> texts;
    };
    auto jobs = std::make_shared<std::vector<Job>>();
    // The type names and the language's texts are looked up here, once, for
    // the rows' kinds of transaction (a handful).
    QList<const CorvanPatientBillingTableViewDataResult *> kinds;
    QSet<qint32> kindsSeen;
    for (const auto &object : items()) {
        const Row &row = static_cast<const Row &>(*object);
        const CorvanPatientBillingTableViewDataResult *result = row.billingDataResult();
        if (row.hasCurrentCachedTexts() || !result)
            continue;
        jobs->push_back({object, row.dataResult(), row.previousCachedTexts(), {}});
        const std::optional<qint32> &type = result->patientTransaction.transactionType;
        if (type && !kindsSeen.contains(*type)) {
            kindsSeen.insert(*type);
            kinds << result;
        }
    }
    if (jobs->empty())
        return;
    ++m_pendingTextBatches;
    if (m_pendingTextBatches == 1)
        emit isProcessingDataChanged();
    QPointer<OfficeBillingTableViewController> self(this);
    const auto vocabulary = Row::vocabularyForResults(kinds);
    // A year's rows are shared out among the pool's threads, each its own
    // stretch of the jobs (every thread keeps its own formatters); the last
    // to finish hands the texts to the main thread.
    constexpr size_t LeastJobsPerThread = 4000;
    const size_t threads = std::clamp<size_t>(jobs->size() / LeastJobsPerThread, 1,
                                              size_t(std::max(1, QThread::idealThreadCount() / 2)));
    const auto unfinished = std::make_shared<std::atomic<size_t>>(threads);
    for (size_t part = 0; part < threads; ++part) {
        const size_t first = jobs->size() * part / threads;
        const size_t last = jobs->size() * (part + 1) / threads;
        QThreadPool::globalInstance()->start([self, jobs, vocabulary, unfinished, first, last] {
            for (size_t index = first; index < last; ++index) {
                Job &job = (*jobs)[index];
                // The rows took these results (of their class) alone.
                const auto *row =
                    static_cast<const CorvanPatientBillingTableViewDataResult *>(job.result.get());
                const auto *previous = job.previous
                                           ? static_cast<const CorvanPatientBillingTableViewDataResult *>(
                                               job.previous->second.get())
                                           : nullptr;
                job.texts = std::make_shared<const Row::CachedTexts>(
                    previous ? Row::cachedTextsForResult(*row, vocabulary, *job.previous->first, *previous)
                             : Row::cachedTextsForResult(*row, vocabulary));
                // The earlier texts are let go here, not on the main thread.
                job.previous.reset();
            }
            if (--*unfinished > 0)
                return;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, jobs] {
                    if (!self)
                        return;
                    // Each row hands back the texts and result it held; they
                    // are let go on a worker with the batch, not here (a
                    // re-merge replaces tens of thousands of them).
                    for (Job &job : *jobs)
                        if (const auto row = job.row.lock())
                            job.previous =
                                static_cast<Row &>(*row).assignCachedTexts(job.result, std::move(job.texts));
                    QThreadPool::globalInstance()->start([released = std::move(*jobs)] {});
                    if (--self->m_pendingTextBatches == 0)
                        emit self->isProcessingDataChanged();
                },
                Qt::QueuedConnection);
        });
    }
}

QList<CorvanPatientTransaction> OfficeBillingTableViewController::selectedPatientTransactions() const
{
    return LedgerSelection::selectedTransactions(*this);
}

std::optional<CorvanPatientTransaction>
OfficeBillingTableViewController::onlySelectedPatientTransaction() const
{
    return LedgerSelection::onlySelectedTransaction(*this);
}

namespace {

// The name a filter button shows for a chosen record: the stored row's, once
// its query has delivered (none when the row is gone), the chosen record's
// until then.
template<class Result, class Name>
std::optional<QString> storedName(const QDTypedQuery<Result> &query, const std::optional<QString> &chosen,
                                  Name name)
{
    const std::optional<typename QDTypedQuery<Result>::Rows> rows = query.rows();
    if (!rows)
        return chosen;
    return rows->isEmpty() ? std::nullopt : name(*rows->last());
}

std::optional<QString> staffLabel(const CorvanStaffResult &row)
{
    return row.staff() ? row.staff()->label : std::nullopt;
}

} // namespace

QString OfficeBillingTableViewController::staffButtonTitle() const
{
    if (!m_currentStaff)
        return text("selectStaffTitle");
    const std::optional<QString> label = storedName(m_staffQuery, m_currentStaff->label, staffLabel);
    return label && !label->isEmpty() ? *label : text("nameNotSet");
}

QString OfficeBillingTableViewController::productButtonTitle() const
{
    if (!m_currentProduct)
        return text("selectProductTitle");
    const std::optional<QString> name =
        storedName(m_productQuery, m_currentProduct->name, [](const CorvanProductResult &row) {
            return row.product() ? row.product()->name : std::nullopt;
        });
    return name && !name->isEmpty() ? *name : text("nameNotSet");
}

QString OfficeBillingTableViewController::createdByStaffButtonTitle() const
{
    if (!m_createdByStaff)
        return text("createdBy");
    const std::optional<QString> stored =
        storedName(m_createdByStaffQuery, m_createdByStaff->label, staffLabel);
    const QString label = stored && !stored->isEmpty() ? *stored : text("nameNotSet");
    return PlaceholderFormatter::format(QStringLiteral("%@: %@"), {text("createdBy"), label});
}

void OfficeBillingTableViewController::updateButtonTitles()
{
    if (!m_staffButton)
        return;
    m_staffButton->setText(staffButtonTitle());
    m_productButton->setText(productButtonTitle());
    m_createdByButton->setText(createdByStaffButtonTitle());
}

void OfficeBillingTableViewController::showStaffPickerPopover(QWidget *sender)
{
    if (!sender)
        return;
    QPointer<OfficeBillingTableViewController> self(this);
    StaffPicking::pickActive(sender, m_currentStaff, [self](const std::optional<CorvanStaff> &staff) {
        if (self)
            self->setCurrentStaff(staff);
    });
}

void OfficeBillingTableViewController::showCreatedByStaffPickerPopover(QWidget *sender)
{
    if (!sender)
        return;
    QPointer<OfficeBillingTableViewController> self(this);
    StaffPicking::pickActive(sender, m_createdByStaff, [self](const std::optional<CorvanStaff> &staff) {
        if (self)
            self->setCreatedByStaff(staff);
    });
}

void OfficeBillingTableViewController::showProductPickerPopover(QWidget *sender)
{
    if (!sender)
        return;
    if (!m_productPicker)
        m_productPicker = new ProductPickerPopoverController(this);
    // The picker opens on the product filtered by, or on none.
    m_productPicker->productPickerViewController()->selectProductWithRowID(
        m_currentProduct && m_currentProduct->rowID ? std::optional<qint64>(*m_currentProduct->rowID)
                                                    : std::nullopt);
    QPointer<OfficeBillingTableViewController> self(this);
    m_productPicker->popInAttachedToCenterOfView(sender, [self](int code) {
        if (self && code != 0)
            self->setCurrentProduct(self->m_productPicker->selectedProduct());
    });
}

void OfficeBillingTableViewController::showPatientTransactionEditorPopover(QWidget *sender)
{
    LedgerSelection::showEditorPopover(*this, m_editorPopover, sender);
}

void OfficeBillingTableViewController::refreshInterface()
{
    KRTableViewControllerOf::refreshInterface();
    CorvanQueries *queries = queriesInstance();
    if (queries)
        m_dateBounds.follow(queries->typedEarliestPatientTransactionDate(),
                            queries->typedLatestPatientTransactionDate());
    else
        m_dateBounds.follow({}, {});
    // The filters again on the new data layer: their stored rows, the list's
    // query and the list-side filter.
    m_createdByStaffQuery = followedStaff(m_createdByStaff);
    setCurrentProduct(m_currentProduct);
    setCurrentStaff(m_currentStaff);
}

void OfficeBillingTableViewController::resetPanel()
{
    KRTableViewControllerOf::resetPanel();
    m_currentStaff.reset();
    m_currentProduct.reset();
    refreshInterface();
}

void OfficeBillingTableViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRTableViewControllerOf::setCurrentLanguageCode(languageCode);
    if (!tableView())
        return;
    retitleColumns();
    if (m_resetButton) {
        m_resetButton->setText(text("reset"));
        m_editButton->setText(text("editMenuItemTitle"));
        m_printoutButton->setText(text("printTitle"));
        m_exportAction->setText(text("exportTableDataMenuItemTitle"));
    }
    updateButtonTitles();
    // The texts of every row in the new language, formatted off the main
    // thread; meanwhile they are formatted when read.
    for (const auto &object : items())
        cast(object)->invalidateCachedTexts();
    computeCachedTexts();
}

void OfficeBillingTableViewController::retitleColumns()
{
    if (!tableView())
        return;
    const BillingScreensHost &host = BillingScreensHost::shared();
    setColumns(
        {{QStringLiteral("date"), text("dateLabel"), QStringLiteral("officeDateString")},
         {QStringLiteral("staff"), text("doctorLabel"), QStringLiteral("officeStaffString")},
         {QStringLiteral("patient"), text("patientLabel"), QStringLiteral("officePatientNameString")},
         {QStringLiteral("type"), text("transactionTypeLabel"),
          QStringLiteral("officeTransactionTypeString")},
         {QStringLiteral("product"), text("productLabel"), QStringLiteral("officeProductString")},
         {QStringLiteral("received"), text("receivedPerUnitHeaderTitle"),
          QStringLiteral("officeAmountReceivedStringValue")},
         {QStringLiteral("billed"), text("billedPerUnitHeaderTitle"),
          QStringLiteral("officeAmountBilledStringValue")},
         {QStringLiteral("tax1"), host.taxName(1), QStringLiteral("officeTax1StringValue")},
         {QStringLiteral("tax2"), host.taxName(2), QStringLiteral("officeTax2StringValue")},
         {QStringLiteral("units"), text("units"), QStringLiteral("officeUnitsStringValue")},
         {QStringLiteral("total"), text("total"), QStringLiteral("officeTotalChargeStringValue")},
         {QStringLiteral("balance"), text("newBalance"), QStringLiteral("officeRunningBalanceStringValue")},
         {QStringLiteral("comment"), text("commentLabel"), QStringLiteral("officeCommentString")}});
}

QList<Predicate> OfficeBillingTableViewController::predicateTemplates() const
{
    static const QList<Predicate> templates =
        ContactListBar::searchTemplates(OfficeBillingTableViewController_DataObject::searchKeyPaths());
    return templates;
}

KRDataSourceArrayController *OfficeBillingTableViewController::createDataSource()
{
    return new LedgerFileDropDataSource(this);
}

bool OfficeBillingTableViewController::isProcessingPrintout() const
{
    return m_printout && m_printout->isProcessing();
}

std::function<QString(const QString &, const QString &)>
OfficeBillingTableViewController::printoutMerge() const
{
    QList<CorvanPatientTransaction> shown;
    for (const std::shared_ptr<KRDataObject> &object : controllerArrangedObjects())
        if (const auto transaction = cast(object)->patientTransaction())
            shown << *transaction;
    KRMailMergeManager::LedgerFigures figures;
    figures.startDate = startDate().date();
    figures.endDate = endDate().date();
    figures.totalBilled = totalBilled();
    figures.totalReceived = totalReceived();
    figures.totalTax1 = totalTax1();
    figures.totalTax2 = totalTax2();
    return LedgerPrintouts::officeLedger(shown, figures, queriesInstance());
}

void OfficeBillingTableViewController::generatePrintoutWithFile(const QUrl &file, const QString &languageCode)
{
    if (m_printout)
        m_printout->mergeInBackground(file, languageCode, printoutMerge());
}
