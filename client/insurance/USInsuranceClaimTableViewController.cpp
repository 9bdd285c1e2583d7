/*
 * Lists insurance claims with their sums, for a patient, a batch or a range of dates. The setters
 * for mode, person, batch and dates store their value and call updateQueries(), which picks the
 * matching query or sets none. The claim type works apart from that, as an extra predicate on the
 * loaded rows, and the totals cover only the rows left after filtering. The selection feeds the
 * printout menu, deletion and drags, while the table model near the top hands drags and drops to
 * the controller. A form merged from a template comes back through a queued call and is imported
 * as the claim's printout.
 */
#include "insurance/USInsuranceClaimTableViewController.h"
#include "insurance/ClaimPrintoutPreviewItems.h"

#include "insurance/InsuranceClaimEntryPanelController.h"
#include "insurance/InsuranceCompanyStaffPanelController.h"
#include "insurance/InsurancePolicyEditing.h"

#include "access/CorvanInsuranceClaimAttachmentResult.h"
#include "access/CorvanInsuranceClaimChargeResult.h"
#include "access/CorvanQueries.h"
#include "contacts/ContactListBar.h"
#include "contacts/PersonSearchHost.h"
#include "database/QDTransactionScope.h"
#include "documents/KRMailMergeManager.h"
#include "insurance/InsuranceHost.h"
#include "insurance/USInsuranceClaimBatching.h"
#include "media/KRMetablobManager.h"
#include "media/MediaRowOperations.h"
#include "media/OpenPanelPresenter.h"
#include "officefiles/TemplatePrintout.h"
#include "results/CorvanEarliestUSInsuranceClaimDateResult.h"
#include "results/CorvanLatestUSInsuranceClaimDateResult.h"
#include "text/LocalizedStrings.h"
#include "ui/MenuToolButton.h"
#include "uilists/KRDataSourceArrayController.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"
#include "uilists/KRTableView.h"
#include "uilists/RowDropDataSourceOf.h"
#include "uilists/TitledColumns.h"
#include "uipreview/PreviewPanel.h"
#include "uistrings/DateAdditions.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QPalette>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace DateAdditions;

namespace {

// The kinds of document a claim form printout is: merged from a template,
// saved by an office program or printed to PDF.
const QStringList PrintoutFileTypes = {QStringLiteral("pages"), QStringLiteral("docx"), QStringLiteral("odt"),
                                       QStringLiteral("rtf"), QStringLiteral("pdf")};

// The claim list's table model: drags carry the selected claims no batch
// holds; drops between rows go to the list's batch.
class ClaimRowsDataSource : public RowDropDataSourceOf<USInsuranceClaimTableViewController>
{
    static constexpr int StatusImageSize = 18;

public:
    // With BetweenRows a drop is meant for the list as a whole, not for a claim in it;
    // canDropData() accordingly refuses any row number from 0 up.
    explicit ClaimRowsDataSource(USInsuranceClaimTableViewController *list)
        : RowDropDataSourceOf(list, USInsuranceClaimBatching::UnbatchedClaimsType, Where::BetweenRows)
    { }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags flags = RowDropDataSourceOf::flags(index);
        // Dragging is added to whatever the base allows, and only for real rows: the invalid index
        // stands for the space outside them.
        if (index.isValid())
            flags |= Qt::ItemIsDragEnabled;
        return flags;
    }
    // The claims stay in the list they are dragged from. With a move action Qt's item view would
    // remove the dragged rows from the model after the drop.
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }
    // The claim's number carries its status picture: the printout's
    // thumbnail, the electronic picture or that of no status.
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Only the picture in the first column is made here; every other role and column is left
        // to the base.
        if (role != Qt::DecorationRole || index.column() != 0)
            return RowDropDataSourceOf::data(index, role);
        const auto row = std::dynamic_pointer_cast<USInsuranceClaimTableViewController_DataObject>(
            dataObjectAtRow(index.row()));
        // The text colour is read at each request, so the picture follows a change of palette. A
        // row that cannot be had gives a null image and with it no decoration.
        const QImage image =
            row ? row->processStatusImageInInk(QGuiApplication::palette().color(QPalette::Text)) : QImage();
        if (image.isNull())
            return {};
        // The picture is fitted into the square with its proportions kept: one of 36 by 72 becomes
        // 9 by 18.
        return image.scaled(StatusImageSize, StatusImageSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    // The dragged rows do not matter: the selection's unbatched claims
    // travel, or nothing.
    QMimeData *mimeData(const QModelIndexList &) const override
    {
        return list() ? list()->unbatchedClaimsMimeData() : nullptr;
    }
};

// A catalogue text; the shared catalogue in its current language without
// one given.
QString localizedText(const LocalizedStrings *strings, const char *key, const QString &language)
{
    // In this fallback the language passed in is not used; the shared catalogue's own current
    // language decides.
    if (!strings) {
        LocalizedStrings *shared = LocalizedStrings::sharedInstance();
        return shared->localizedStringForProperty(QString::fromLatin1(key), shared->currentLanguageCode());
    }
    return strings->localizedStringForProperty(QString::fromLatin1(key), language);
}

// Turns a claim type into a test on one flag of the row. The type is the index into the table,
// whose slot 0 is a filler, so the range must be checked before the lookup. Type 1 asks for the
// flag to be false and the others for true: 1 gives isProcessed equal to false, 3 gives
// sentElectronically equal to true. Any number outside 1 to 5 gives an empty predicate.
Predicate claimTypePredicate(quint32 type)
{
    static const char *const keys[] = {nullptr,
                                       "isProcessed",
                                       "hasPrintout",
                                       "sentElectronically",
                                       "isProcessedAndUnpaid",
                                       "isProcessedAndPaid"};
    if (type < 1 || type > 5)
        return {};
    return Predicate::comparison(QStringLiteral("self.") + QString::fromLatin1(keys[type]),
                                 Predicate::EqualTo, type != 1);
}

} // namespace

USInsuranceClaimTableViewController::USInsuranceClaimTableViewController(QObject *parent)
    : DateRangeListOf(parent)
    , m_printouts(std::make_unique<ClaimPrintoutPreviewItems>())
{
    // As in the printout strip: the space bar previews the selected claims'
    // printouts, the delete key deletes the claims after asking.
    connect(this, &KRTableViewController::controllerTableViewSpacebarPressed, this,
            &KRTableViewController::togglePreviewPanel);
    connect(this, &KRTableViewController::controllerTableViewDeleteKeyPressed, this,
            [this] { deleteSelectedClaims(); });
}

USInsuranceClaimTableViewController::~USInsuranceClaimTableViewController() = default;

QList<std::shared_ptr<PreviewItem>> USInsuranceClaimTableViewController::selectedQuicklookItems() const
{
    return m_printouts->itemsForClaims(selectedInsuranceClaims());
}

KRDataSourceArrayController *USInsuranceClaimTableViewController::createDataSource()
{
    // The model keeps a way back to this list, through which it asks for drag data and passes on
    // drops.
    return new ClaimRowsDataSource(this);
}

void USInsuranceClaimTableViewController::loadView()
{
    // The base builds the view and the table that the rest of this method works on.
    KRTableViewControllerOf::loadView();
    QWidget *root = view();
    root->setObjectName(QStringLiteral("USInsuranceClaimTableViewController"));
    // The bar may come without a sort button; loadSortButton() allows for that as well.
    m_sortButton = ContactListBar::install(this, false).sortButton;
    if (m_sortButton)
        m_sortButton->setVisible(true);

    // The printout actions of the one selected claim.
    auto *actions = new QHBoxLayout;
    actions->setContentsMargins(6, 2, 6, 4);
    m_printoutButton = new MenuToolButton(root);
    m_printoutButton->setObjectName(QStringLiteral("claimPrintoutButton"));
    // Two parties fill this menu: TemplatePrintout puts in the templates, and
    // updatePrintoutButton() adds the actions on an existing printout.
    m_printoutButton->setMenu(new QMenu(m_printoutButton));
    actions->addStretch(1);
    actions->addWidget(m_printoutButton);
    if (auto *layout = qobject_cast<QVBoxLayout *>(root->layout()))
        layout->addLayout(actions);

    KRTableView *table = tableView();
    table->setDragEnabled(true);
    table->setAcceptDrops(true);
    table->setDragDropMode(QAbstractItemView::DragDrop);
    table->setDefaultDropAction(Qt::CopyAction);
    table->setDropIndicatorShown(true);
    tableView()->horizontalHeader()->setStretchLastSection(true);

    // The totals are added up on request from the arranged rows, so a change of those rows is when
    // they must be read again.
    connect(this, &KRTableViewController::controllerArrangedObjectsChanged, this,
            &USInsuranceClaimTableViewController::totalsChanged);
    // Takes back the mark set by unbatchedClaimsMimeData(). If it stayed, the list would refuse
    // every later drop, including those from other lists.
    connect(table, &KRTableView::dragDidEnd, this, [this] { m_isDraggingOut = false; });
    connect(this, &KRTableViewController::selectedDataObjectsChanged, this,
            &USInsuranceClaimTableViewController::updatePrintoutButton);
    connect(this, &KRTableViewController::controllerTableViewDoubleClicked, this,
            &USInsuranceClaimTableViewController::openSelectedClaimsPatient);
    // The office's claim form templates head the print menu, followed for
    // as long as the list lives; the printout actions come after them.
    m_printout = create<TemplatePrintout>(OfficeFilesTemplatesManager::CMS1500Templates,
                                          m_printoutButton->menu(), this);
    m_printout->setSnapshot([this] { return claimPrintoutMerge(); });
    // After the templates are put in anew, the list's own entries have to be added behind them
    // again and the templates enabled or disabled for the selection.
    connect(m_printout, &TemplatePrintout::menuRebuilt, this,
            &USInsuranceClaimTableViewController::updatePrintoutButton);
    // Called once the sort button and m_printout exist, because it fills the one and rebuilds the
    // menu of the other.
    setCurrentLanguageCode(currentLanguageCode());
    // A range chosen before the view was loaded is kept; only a missing or half-set one is
    // replaced.
    if (!startDate().isValid() || !endDate().isValid())
        setToThisMonth();
}

void USInsuranceClaimTableViewController::setControllerMode(quint32 mode)
{
    m_controllerMode = mode;
    // A new mode starts without the claim type and search text of the former one, which could
    // otherwise hide its rows. Person, batch and dates are kept, and updateQueries() uses those
    // that the mode needs.
    setTargetedClaimType(AllClaims);
    setPredicateSearchString(QString());
    updateQueries();
}

void USInsuranceClaimTableViewController::setCurrentPerson(const std::optional<CorvanPerson> &person)
{
    m_currentPerson = person;
    updateQueries();
}

void USInsuranceClaimTableViewController::setCurrentBatch(const std::optional<CorvanBatch> &batch)
{
    m_currentBatch = batch;
    updateQueries();
}

void USInsuranceClaimTableViewController::dateRangeDidChange()
{
    // The query changes before the signal goes out, so listeners find the list already set to the
    // new range.
    updateQueries();
    emit datesChanged();
}

void USInsuranceClaimTableViewController::setTargetedClaimType(quint32 type)
{
    // The predicate is set every time, but the signal is sent only for a real change. A control
    // that answers the signal by setting the same type again therefore starts no endless exchange.
    const bool changed = type != m_targetedClaimType;
    m_targetedClaimType = type;
    // The search text and the claim state must both hold.
    setAuxiliaryPredicate(claimTypePredicate(type));
    if (changed)
        emit targetedClaimTypeChanged(type);
}

// Picks the query for the current mode. If what the mode needs is missing, such as a saved person
// or batch or a full range, the switch is left and the null query at the end replaces the former
// one, so the list does not go on following a patient or batch that was left.
void USInsuranceClaimTableViewController::updateQueries()
{
    CorvanQueries *queries = queriesInstance();
    if (!queries) {
        setViewQuery(std::shared_ptr<QDQuery>());
        return;
    }
    switch (m_controllerMode) {
    case PatientClaims:
        if (m_currentPerson && m_currentPerson->rowID)
            return setViewQuery(
                queries->typedUsInsuranceClaimTableViewDataWithPatientID(*m_currentPerson->rowID));
        break;
    case BatchClaims:
        if (m_currentBatch && m_currentBatch->rowID)
            return setViewQuery(
                queries->typedUsInsuranceClaimTableViewDataWithBatchID(*m_currentBatch->rowID));
        break;
    case DateRangeClaims:
        // The query takes the end date first and the start date second. Only the calendar days are
        // passed; the times of day are dropped.
        if (startDate().isValid() && endDate().isValid())
            return setViewQuery(
                queries->typedUsInsuranceClaimTableViewDataWithEndDate(endDate().date(), startDate().date()));
        break;
    default:
        break;
    }
    setViewQuery(std::shared_ptr<QDQuery>());
}

void USInsuranceClaimTableViewController::refreshInterface()
{
    KRTableViewControllerOf::refreshInterface();
    CorvanQueries *queries = queriesInstance();
    // The earliest and latest claim dates come from two queries of their own, whatever the mode
    // and the rows loaded. Without a database the bounds are given nothing to follow.
    if (queries)
        m_dateBounds.follow(queries->typedEarliestUSInsuranceClaimDate(),
                            queries->typedLatestUSInsuranceClaimDate(), this,
                            [this] { emit claimDatesChanged(); });
    else
        m_dateBounds.follow({}, {});
    updateQueries();
}

void USInsuranceClaimTableViewController::resetPanel()
{
    KRTableViewControllerOf::resetPanel();
    // Both are cleared before the refresh, so that updateQueries() finds neither. The mode and the
    // dates stay, which means that a list in date range mode loads its range again.
    m_currentBatch.reset();
    m_currentPerson.reset();
    refreshInterface();
}

std::optional<QDateTime> USInsuranceClaimTableViewController::earliestClaimDate() const
{
    return m_dateBounds.earliest();
}

std::optional<QDateTime> USInsuranceClaimTableViewController::latestClaimDate() const
{
    return m_dateBounds.latest();
}

namespace {

// Adds up the total charge of the rows that the given test accepts. A row without a sum counts as
// zero: 100.00, none and 50.25 make 150.25. The cast is unchecked, so the rows must be this list's
// own data objects.
template<class Wanted> Decimal totalOf(const KRDataObjectList &rows, Wanted wanted)
{
    Decimal total;
    for (const auto &object : rows) {
        const auto &row = static_cast<const USInsuranceClaimTableViewController_DataObject &>(*object);
        if (wanted(row))
            total += row.sumChargesTotalCharge().value_or(Decimal());
    }
    return total;
}

} // namespace

Decimal USInsuranceClaimTableViewController::totalClaims() const
{
    // Every arranged row counts, so this total shrinks when a search text or claim type hides
    // rows.
    return totalOf(controllerArrangedObjects(), [](const auto &) { return true; });
}

Decimal USInsuranceClaimTableViewController::totalPrintedClaims() const
{
    return totalOf(controllerArrangedObjects(), [](const auto &row) { return row.hasPrintout(); });
}

Decimal USInsuranceClaimTableViewController::totalElectronicClaims() const
{
    return totalOf(controllerArrangedObjects(), [](const auto &row) { return row.sentElectronically(); });
}

Decimal USInsuranceClaimTableViewController::totalUnsentClaims() const
{
    // The two flags are tested separately. A row with both would count as printed and as
    // electronic, so the three partial totals need not add up to totalClaims().
    return totalOf(controllerArrangedObjects(),
                   [](const auto &row) { return !row.hasPrintout() && !row.sentElectronically(); });
}

bool USInsuranceClaimTableViewController::hasCulledDataSet() const
{
    // Fewer arranged rows than loaded ones means that a filter is hiding some, and that the totals
    // do not cover them.
    return controllerArrangedObjects().size() != items().size();
}

QList<CorvanInsuranceClaim> USInsuranceClaimTableViewController::selectedInsuranceClaims() const
{
    QList<CorvanInsuranceClaim> claims;
    // Rows that hold no claim are passed over, so the result may be shorter than the selection.
    for (const auto &row : selectedDataObjects())
        if (const auto claim = cast(row)->insuranceClaim())
            claims << *claim;
    return claims;
}

std::optional<CorvanInsuranceClaim> USInsuranceClaimTableViewController::onlySelectedInsuranceClaim() const
{
    const QList<CorvanInsuranceClaim> claims = selectedInsuranceClaims();
    // With several claims selected the answer is none, not the first of them; the printout actions
    // rely on this to never pick one by chance.
    return claims.size() == 1 ? std::optional(claims.first()) : std::nullopt;
}

bool USInsuranceClaimTableViewController::onlySelectedClaimHasPrintout() const
{
    const std::optional<CorvanInsuranceClaim> claim = onlySelectedInsuranceClaim();
    return claim && claim->cms1500PrintoutMetablobID;
}

QList<CorvanInsuranceClaim> USInsuranceClaimTableViewController::selectedUnbatchedInsuranceClaims() const
{
    QList<CorvanInsuranceClaim> claims;
    for (const auto &object : selectedDataObjects()) {
        const auto row = cast(object);
        // The row's sentElectronically() is what stands for being in a batch here.
        // addClaimsToBatch() does not rely on it and reads the links from the database again at
        // the drop.
        if (row->sentElectronically())
            continue;
        if (const auto claim = row->insuranceClaim())
            claims << *claim;
    }
    return claims;
}

std::optional<CorvanInsuranceClaim>
USInsuranceClaimTableViewController::onlySelectedUnbatchedInsuranceClaim() const
{
    // Counted after the batched claims are left out: of three selected claims with two batched,
    // the third is returned although the selection holds more than one.
    const QList<CorvanInsuranceClaim> claims = selectedUnbatchedInsuranceClaims();
    return claims.size() == 1 ? std::optional(claims.first()) : std::nullopt;
}

// Collects what a drag carries and marks this list as its source. The model asks for it through
// Qt's const mimeData(), which is why the mark is set in a const method.
QMimeData *USInsuranceClaimTableViewController::unbatchedClaimsMimeData() const
{
    QList<qint32> ids;
    for (const CorvanInsuranceClaim &claim : selectedUnbatchedInsuranceClaims())
        if (claim.rowID)
            ids << *claim.rowID;
    // Qt's item view starts no drag without mime data, so this return must come before the mark is
    // set.
    if (ids.isEmpty()) {
        qWarning("Error: No Unbatched CorvanInsuranceClaims were found in the dragged items");
        return nullptr;
    }
    // Until the drag ends, this list takes none of its own claims.
    m_isDraggingOut = true;
    return USInsuranceClaimBatching::mimeDataForClaims(ids);
}

bool USInsuranceClaimTableViewController::canDropData(const QMimeData *data, int row) const
{
    // A drag out of this very list never lands in it.
    if (row >= 0 || m_controllerMode != BatchClaims || !m_currentBatch || !m_currentBatch->rowID)
        return false;
    // The list's own data carries this process's token and would pass the check below; only the
    // mark tells that it started here.
    if (m_isDraggingOut)
        return false;
    return USInsuranceClaimBatching::claimRowIDs(data).has_value();
}

bool USInsuranceClaimTableViewController::dropData(const QMimeData *data, int row)
{
    // Besides refusing foreign data, this guarantees that m_currentBatch and its row ID are set
    // when they are dereferenced below.
    if (!canDropData(data, row))
        return false;
    CorvanQueries *queries = queriesInstance();
    const std::optional<QList<qint32>> ids = USInsuranceClaimBatching::claimRowIDs(data);
    if (!queries || !ids)
        return false;
    // False means that the whole drop was undone. Claims left out because a batch already held
    // them do not make it false.
    return USInsuranceClaimBatching::addClaimsToBatch(*queries, *ids, *m_currentBatch->rowID).succeeded;
}

void USInsuranceClaimTableViewController::exportPrintoutFromSelectedClaim()
{
    // The selection is read when the action runs, not when the menu was filled, so this and the
    // next two methods test for the printout themselves.
    if (const auto claim = onlySelectedInsuranceClaim(); claim && claim->cms1500PrintoutMetablobID)
        KRMetablobManager::sharedInstance().exportCMS1500PrintoutFromInsuranceClaim(*claim);
}

void USInsuranceClaimTableViewController::copyPrintoutFromSelectedClaimToAttachments()
{
    if (const auto claim = onlySelectedInsuranceClaim(); claim && claim->cms1500PrintoutMetablobID)
        KRMetablobManager::sharedInstance().copyCMS1500PrintoutToAttachmentsForInsuranceClaim(*claim);
}

void USInsuranceClaimTableViewController::deletePrintoutFromSelectedClaim()
{
    if (const auto claim = onlySelectedInsuranceClaim(); claim && claim->cms1500PrintoutMetablobID)
        KRMetablobManager::sharedInstance().deleteCMS1500PrintoutFromInsuranceClaim(*claim);
}

void USInsuranceClaimTableViewController::importPrintoutToSelectedClaim()
{
    const std::optional<CorvanInsuranceClaim> claim = onlySelectedInsuranceClaim();
    // Unlike the other printout actions, this one asks only for a saved claim; whether it already
    // has a printout is tested where the menu entry is enabled.
    if (!claim || !claim->rowID)
        return;
    OpenPanelPresenter::Request request;
    request.title = localizedText(sharedLocalizedStrings(), "importPrintoutTitle", currentLanguageCode());
    // The documents a claim form printout is made as.
    request.allowedFileTypes = PrintoutFileTypes;
    const QStringList chosen =
        OpenPanelPresenter::shared().runModal(request, view() ? view()->window() : nullptr);
    // An empty list is what a cancelled dialog leaves, and the claim then stays as it is.
    if (chosen.isEmpty())
        return;

    // A claim has one printout field, so a single file is taken even if several were chosen. No
    // callback is given, so the file is not opened afterwards as a merged form is.
    KRMetablobManager::sharedInstance().importCMS1500PrintoutFile(QUrl::fromLocalFile(chosen.last()), *claim,
                                                                  false, nullptr);
}

std::function<QString(const QString &, const QString &)>
USInsuranceClaimTableViewController::claimPrintoutMerge() const
{
    // The claim chosen at the click is the claim of the whole printout.
    const QList<CorvanInsuranceClaim> selected = selectedInsuranceClaims();
    CorvanQueries *queries = queriesInstance();
    // Without exactly one saved claim and a database there is nothing to merge for, and the caller
    // gets an empty function.
    if (selected.size() != 1 || !selected.first().rowID || !queries)
        return {};
    const CorvanInsuranceClaim claim = selected.first();
    // The environment is read now and copied into the function, which may run later and away from
    // the main thread.
    const MergeEnvironment environment = InsuranceHost::shared().mergeEnvironment();
    // Both pointers turn null when their object is deleted, and either object may go before the
    // function has finished. The cast is needed because this method is const while importing the
    // result is not.
    QPointer<CorvanQueries> data(queries);
    QPointer<USInsuranceClaimTableViewController> self(
        const_cast<USInsuranceClaimTableViewController *>(this));
    // The merged form goes to the claim it was made for, on the main
    // thread; the printout's own finish has nothing left to open.
    return [data, claim, environment, self](const QString &templatePath, const QString &languageCode) {
        if (!data)
            return QString();
        KRMailMergeManager manager(*data);
        const QString merged =
            manager.mailMergeCorvanCMS1500Template(templatePath, true, languageCode, claim, environment);
        // An empty path means that the merge gave no file, and then nothing is queued. Otherwise
        // the import runs from the event loop of the application object's thread, and only there
        // is it tested whether the list still exists.
        if (!merged.isEmpty())
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, claim, merged] {
                    if (self)
                        self->importMergedPrintout(claim, merged);
                },
                Qt::QueuedConnection);
        return QString();
    };
}

void USInsuranceClaimTableViewController::importMergedPrintout(const CorvanInsuranceClaim &claim,
                                                               const QString &mergedPath)
{
    if (mergedPath.isEmpty())
        return;
    // The form opens once it is the claim's printout: after a failed or
    // declined import it would show a form the claim does not hold.
    const QUrl merged = QUrl::fromLocalFile(mergedPath);
    // The callback holds its own copy of the URL, so it does not depend on this method still
    // running when the import ends.
    KRMetablobManager::sharedInstance().importCMS1500PrintoutFile(
        merged, claim, false, [merged](const MediaImportResult &result) {
            if (result.success)
                PreviewPanel::openMadeDocumentWithDefaultApplication(merged);
        });
}

bool USInsuranceClaimTableViewController::deleteSelectedClaims()
{
    const QList<CorvanInsuranceClaim> claims = selectedInsuranceClaims();
    // With no claim selected the delete key does nothing, and no question appears.
    if (claims.isEmpty())
        return false;
    return MediaRowOperations::deleteForGoodAsConfirmed(
        true, QString(), [&] { return permanentlyDeleteCorvanInsuranceClaims(claims); });
}

// Deletes the claims with their attachment links and charges in one transaction. Every return
// before commit() gives up the whole run: if the third of three claims fails, the first two stay
// as well.
bool USInsuranceClaimTableViewController::permanentlyDeleteCorvanInsuranceClaims(
    const QList<CorvanInsuranceClaim> &claims)
{
    CorvanQueries *queries = queriesInstance();
    if (!queries)
        return false;
    QDTransactionScope scope(*queries);
    for (const CorvanInsuranceClaim &claim : claims) {
        // A claim without a row ID is not skipped; it ends the run for all of them.
        if (!claim.rowID)
            return false;
        // Its attachment links and charges first: they refer to it.
        const auto attachments =
            queries->typedInsuranceClaimAttachmentWithInsuranceClaimID(*claim.rowID).execute();
        const auto charges = queries->typedInsuranceClaimChargesWithInsuranceClaimID(*claim.rowID).execute();
        // A failed read must not pass for a claim without attachments or charges, or the claim
        // would be deleted while rows still refer to it.
        if (!attachments || !charges)
            return false;
        for (const auto &attachment : *attachments)
            if (!attachment->record()
                || !queries->deleteRowForInsuranceClaimAttachment(*attachment->record()))
                return false;
        for (const auto &charge : *charges)
            if (!charge->record() || !queries->deleteRowForInsuranceClaimCharge(*charge->record()))
                return false;
        // The claim goes last, when the rows read above no longer refer to it.
        if (!queries->deleteRowForInsuranceClaim(claim))
            return false;
    }
    return scope.commit();
}

void USInsuranceClaimTableViewController::openSelectedClaimsPatient()
{
    const QList<CorvanInsuranceClaim> claims = selectedInsuranceClaims();
    // With several claims selected the first one decides. A claim that is unsaved or has no
    // patient opens nothing.
    if (claims.isEmpty() || !claims.first().rowID || !claims.first().patientID)
        return;
    // The person carries only its row ID, the one thing the claim knows of its patient.
    CorvanPerson person;
    person.rowID = claims.first().patientID;
    // The main selection moves before the signal is sent, so a listener opening the claim finds
    // its patient already chosen.
    PersonSearchHost::shared().updateMainViewPersonSelectionTo(person);
    emit patientClaimRequested(person, *claims.first().rowID);
}

void USInsuranceClaimTableViewController::updatePrintoutButton()
{
    if (!m_printoutButton)
        return;
    LocalizedStrings *strings = sharedLocalizedStrings();
    const QString language = currentLanguageCode();
    QMenu *menu = m_printoutButton->menu();
    // The entries of the last run go first, or each change of selection would add another set.
    // They are held by QPointer because the menu may have been rebuilt, and the entries deleted,
    // in the meantime.
    for (const QPointer<QAction> &own : std::as_const(m_printoutItems))
        if (own) {
            // Removing the action at once keeps it out of the loop over the template items below.
            // Its deletion waits for the event loop, since this can run while the action's own
            // signal is still being handled.
            menu->removeAction(own);
            own->deleteLater();
        }
    m_printoutItems.clear();
    // What is left are the template items.
    const bool canMerge = canMergeClaimFile();
    for (QAction *templateItem : menu->actions())
        templateItem->setEnabled(canMerge);
    const bool hasPrintout = onlySelectedClaimHasPrintout();
    // Without templates there is nothing to set apart. The separator is recorded with the entries
    // so that the next run removes it too.
    if (!menu->actions().isEmpty())
        m_printoutItems << menu->addSeparator();
    // Adds one entry bound to a method of this list. All four share the hasPrintout state read
    // above, so they are enabled or disabled together.
    const auto item = [&](const char *key, void (USInsuranceClaimTableViewController::*action)()) {
        QAction *entry = menu->addAction(localizedText(strings, key, language), this, action);
        entry->setEnabled(hasPrintout);
        m_printoutItems << entry;
    };
    item("exportPrintoutTitle", &USInsuranceClaimTableViewController::exportPrintoutFromSelectedClaim);
    item("copyPrintoutToAttachmentsTitle",
         &USInsuranceClaimTableViewController::copyPrintoutFromSelectedClaimToAttachments);
    item("deletePrintoutTitle", &USInsuranceClaimTableViewController::deletePrintoutFromSelectedClaim);
    // Replaces a printout the claim has; offered, as the others, only then.
    item("importPrintoutTitle", &USInsuranceClaimTableViewController::importPrintoutToSelectedClaim);
    m_printoutButton->setText(localizedText(strings, "printTitle", language));
}

void USInsuranceClaimTableViewController::loadSortButton()
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!m_sortButton || !strings)
        return;
    const QString language = currentLanguageCode();
    // Each pair is a title and the row key to sort by. The titles are translated, so this is
    // filled again at every change of language.
    ContactListBar::fill(
        this, m_sortButton,
        {{localizedText(strings, "rowIDLabel", language), QStringLiteral("rowID")},
         {localizedText(strings, "paymentStatusLabel", language), QStringLiteral("isPaid")}});
}

void USInsuranceClaimTableViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRTableViewControllerOf::setCurrentLanguageCode(languageCode);
    LocalizedStrings *strings = sharedLocalizedStrings();
    // The order of these entries is the order of the columns. The widths set below go by position,
    // counted from 0: 1 is the patient and 3 the company, so they must move along when a column is
    // added or moved.
    if (!setTitledColumns(this, strings, languageCode,
                          {{"claim", "claimHeaderTitle", "claimNumberString"},
                           {"patient", "patientLabel", "patientNameString"},
                           {"doctor", "doctorLabel", "staffLabelString"},
                           {"company", "insuranceCompanyLabel", "insuranceCompanyNameString"},
                           {"total", "totalCharge", "sumChargesTotalChargeString"},
                           {"paid", "paidTitle", "sumChargesAmountPaidString"},
                           {"adjustments", "adjustmentsHeaderTitle", "sumChargesAdjustmentString"},
                           {"transferred", "transferredHeaderTitle", "sumChargesTransferredString"},
                           {"outstanding", "outstandingHeaderTitle", "outstandingBalanceString"}}))
        return;
    // The company's title is the longest; the default width cut it, and
    // a patient's whole name.
    tableView()->setColumnWidth(1, 160);
    tableView()->setColumnWidth(3, 170);
    loadSortButton();
    // menuRebuilt is connected to updatePrintoutButton() in loadView(), so a rebuild brings the
    // list's own entries up to date as well. The direct call serves the time before the templates
    // are set up.
    if (m_printout)
        m_printout->rebuild();
    else
        updatePrintoutButton();
}

QList<Predicate> USInsuranceClaimTableViewController::predicateTemplates() const
{
    // Eight of these keys are also columns. The location and the claim's comment are searched too
    // although no column shows them, so a hit may have no visible reason in its row.
    static const QList<Predicate> templates = ContactListBar::searchTemplates(
        {"self.prefixedRowIDString", "self.locationNameString", "self.staffLabelString",
         "self.patientNameString", "self.insuranceCompanyNameString", "self.sumChargesTotalChargeString",
         "self.sumChargesAmountPaidString", "self.sumChargesAdjustmentString",
         "self.sumChargesTransferredString", "self.outstandingBalanceString", "self.insuranceClaim.comment"});
    return templates;
}

void USInsuranceClaimTableViewController::newInsuranceClaim()
{
    std::optional<CorvanPerson> patient;
    // For a patient's list the new claim is for that patient, whatever is selected. In the other
    // modes the first selected claim lends its patient, and without a selection the panel opens
    // with none.
    if (m_controllerMode == PatientClaims) {
        patient = m_currentPerson;
    } else if (const QList<CorvanInsuranceClaim> claims = selectedInsuranceClaims(); !claims.isEmpty()) {
        patient = CorvanPerson();
        // Only the row ID is filled in, and it stays empty if the selected claim names no patient.
        patient->rowID = claims.first().patientID;
    }
    InsuranceClaimEntryPanelController::showNewClaim(patient);
}

void USInsuranceClaimTableViewController::duplicateSelectedInsuranceClaim()
{
    // Nothing happens unless exactly one claim is selected, since a duplicate needs a single
    // source.
    if (const std::optional<CorvanInsuranceClaim> claim = onlySelectedInsuranceClaim())
        InsuranceClaimEntryPanelController::showDuplicateOfClaim(*claim);
}

void USInsuranceClaimTableViewController::showInsuranceCompanyStaffPanel()
{
    auto *panel = KRWindowController::sharedInstance<InsuranceCompanyStaffPanelController>();
    // The sheet belongs to the list's window; while the view is not loaded, a null window is
    // passed.
    panel->runSheetForWindow(view() ? view()->window() : nullptr, {});
}
