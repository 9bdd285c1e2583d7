/*
 * Reads vCard data into rows for an import list and runs the table that shows them.
 * VCardReading::start splits the data, parses the cards on a pool thread and posts each result to
 * the context's thread, where the rows are made and collected. The controller takes the finished
 * rows in showCards, makes itself their delegate, and then updates canImport and the order as the
 * rows report their counts. While a reading runs, m_isProcessing holds those reactions back; a
 * reading that was not cancelled catches up on both at its end.
 */
#include "contacts/VCardTableViewController.h"

#include "contacts/ContactListBar.h"
#include "interchange/ABPerson.h"
#include "interchange/KRAddressBookConversions.h"
#include "interchange/VCardCodec.h"
#include "text/LocalizedStrings.h"
#include "uilists/KRDataSourceArrayController.h"
#include "uilists/KRTableView.h"
#include "uipreview/KRQuicklookItem.h"
#include "uistrings/KRDataToString.h"

#include <QDebug>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QThreadPool>

namespace {

using CardRow = VCardTableViewController_DataObject;

// The status column shows the row's outcome image beside its text.
class VCardDataSource : public KRDataSourceArrayController
{
public:
    using KRDataSourceArrayController::KRDataSourceArrayController;

    // Column 0 gets its icon and tooltip here; other columns and roles, and a row with an empty
    // note, fall through to the base class. The casts need each row to be a CardRow, which is what
    // dataObjectInstance and VCardReading::start make.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DecorationRole && index.column() == 0) {
            const auto row = std::static_pointer_cast<CardRow>(dataObjectAtRow(index.row()));
            const QImage image = row ? row->importOutcomeImage() : QImage();
            // A null image, as for a valid card not yet processed and without duplicates, leaves
            // the cell without an icon.
            return image.isNull()
                       ? QVariant()
                       : QVariant(image.scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        }
        // After the summary has gone, the status still tells why a card was
        // not stored or what of it was not kept.
        if (role == Qt::ToolTipRole && index.column() == 0) {
            const auto row = std::static_pointer_cast<CardRow>(dataObjectAtRow(index.row()));
            if (row && !row->statusNote().isEmpty())
                return row->statusNote();
        }
        return KRDataSourceArrayController::data(index, role);
    }
};

} // namespace

QString VCardReading::processingText(const std::optional<CorvanPerson> &contact)
{
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    const QString name =
        contact ? KRDataToString::firstNameLastNameStringOrCompanyNameForCorvanContact(*contact) : QString();
    // For a card without a person the placeholder is replaced by an empty name, so the phrase
    // stays usable.
    return strings ? strings->processingContactNameTruncatedAlert().replace(QStringLiteral("%@"), name)
                   : name;
}

void VCardReading::start(const QList<QByteArray> &vCardArray, quint32 type, QObject *context,
                         std::shared_ptr<std::atomic_bool> cancelFlag,
                         std::function<void(int maximum)> started, ProgressHandler progress,
                         FinishedHandler finished)
{
    // Neither started nor finished runs in this case, so a caller must not wait for finished after
    // passing an empty list.
    if (vCardArray.isEmpty())
        return;
    // The same flag serves one reading after another: a cancel left over from the last one would
    // end this one before its first card.
    cancelFlag->store(false);
    QList<QByteArray> cards;
    // One entry may hold several cards, so the count is taken after splitting: two entries with 1
    // and 2 cards give 3 cards and a maximum of 4. If splitting yields no card, the maximum is 1
    // and finished still runs, with no rows.
    for (const QByteArray &data : vCardArray)
        cards << KRAddressBookConversions::vCardsBySplittingData(data);
    const int maximum = int(cards.size()) + 1;
    QPointer<QObject> guard(context);
    if (started)
        started(maximum);
    // The cards are read on a worker; each row is made on the main thread,
    // in card order, and the closing call comes after the last of them.
    auto kept = std::make_shared<KRDataObjectList>();
    // Both lists are touched only by the queued calls, which run one after another in the
    // context's thread, so they need no lock.
    auto refused = std::make_shared<QStringList>();
    QThreadPool::globalInstance()->start(
        [cards, type, guard, cancelFlag, progress, finished, maximum, kept, refused] {
            for (qsizetype i = 0; i < cards.size(); ++i) {
                // A cancel stops the parsing of the remaining cards but not the calls already
                // posted, and the closing call is still queued after the loop.
                if (cancelFlag->load()) {
                    qInfo("cancel conversion pressed");
                    break;
                }
                std::optional<CorvanPerson> contact;
                QString why;
                if (const std::optional<ABPerson> person = ABPerson::fromVCard(cards[i], &why))
                    contact =
                        KRAddressBookConversions::sharedInstance().corvanFromABPerson<CorvanPerson>(*person);
                // A refusal for size is recognised by comparing the reason with the codec's own
                // text. A card that fails for another reason ends up in neither list.
                const bool tooLarge = !contact && why == VCardCodec::tooLargeCardText();
                const QByteArray card = cards[i];
                // With 3 cards the messages begin with 1/4, 2/4 and 3/4; the progress calls never
                // reach the maximum themselves.
                const int index = int(i) + 1;
                QMetaObject::invokeMethod(
                    guard.data(),
                    [card, contact, type, index, maximum, progress, kept, refused, tooLarge, why] {
                        if (tooLarge)
                            refused->append(why);
                        auto row = std::make_shared<CardRow>();
                        // The parsed person is passed along so that the card is not parsed a
                        // second time here. This call also starts the row's duplicate count, while
                        // the row still has no delegate.
                        row->setCardData(card, contact);
                        row->setContactType(type);
                        if (progress)
                            progress({index, maximum,
                                      QStringLiteral("%1/%2 %3")
                                          .arg(index)
                                          .arg(maximum)
                                          .arg(processingText(contact))});
                        // Progress has been reported for an unreadable card as well; only its row
                        // is dropped.
                        if (row->contact())
                            kept->append(row);
                    },
                    Qt::QueuedConnection);
            }
            QMetaObject::invokeMethod(
                guard.data(),
                [cancelFlag, finished, kept, refused] {
                    // The flag is read again at this point, so a cancel that comes after the last
                    // card was parsed still counts. The rows kept so far are handed over either
                    // way, and the handler decides what to do with them.
                    if (finished)
                        finished(*kept, cancelFlag->load(), *refused);
                },
                Qt::QueuedConnection);
        });
}

VCardTableViewController::VCardTableViewController(QObject *parent)
    : KRTableViewController(parent)
{
    connect(this, &KRTableViewController::selectedDataObjectsChanged, this,
            &VCardTableViewController::selectedContactChanged);
    connect(this, &KRTableViewController::controllerTableViewDeleteKeyPressed, this,
            &VCardTableViewController::removeSelectedRows);
    connect(this, &KRTableViewController::controllerTableViewSpacebarPressed, this,
            &KRTableViewController::togglePreviewPanel);
}

VCardTableViewController::~VCardTableViewController() = default;

std::shared_ptr<KRDataObject> VCardTableViewController::dataObjectInstance() const
{
    return std::make_shared<CardRow>();
}

KRDataSourceArrayController *VCardTableViewController::createDataSource()
{
    return new VCardDataSource(this);
}

void VCardTableViewController::loadView()
{
    KRTableViewController::loadView();
    const ContactListBar::Bar bar = ContactListBar::install(this, false);
    // The dropped cards are few: sorting is all the list offers.
    bar.searchField->hide();
    // loadSortButton does nothing until this is set.
    m_sortButton = bar.sortButton;
    tableView()->setObjectName(QStringLiteral("vCardTable"));
    tableView()->horizontalHeader()->setStretchLastSection(true);
}

void VCardTableViewController::updateCanImport()
{
    bool can = false;
    // One importable row is enough; an empty list gives false.
    for (const auto &item : items())
        can = can || std::static_pointer_cast<CardRow>(item)->canImportCard();
    // Rows trigger this on each count result, so the signal is sent only when the answer really
    // changes.
    if (can == m_canImport)
        return;
    m_canImport = can;
    emit canImportChanged();
}

std::optional<CorvanPerson> VCardTableViewController::selectedContact() const
{
    const auto row = std::static_pointer_cast<CardRow>(selectedDataObject());
    return row ? row->contact() : std::nullopt;
}

void VCardTableViewController::dataObjectDidUpdate(VCardTableViewController_DataObject *)
{
    if (!m_isProcessing)
        updateCanImport();
}

void VCardTableViewController::dataObjectDuplicatesStatusDidChange(VCardTableViewController_DataObject *)
{
    // The count feeds the sort key "self.hasNoDuplicates", so a changed count can move the row.
    if (!m_isProcessing)
        rearrangeObjectsSafely();
}

void VCardTableViewController::startLoadingWithVCardArray(
    const QList<QByteArray> &vCardArray, quint32 type,
    std::function<void(VCardTableViewController *)> finished)
{
    VCardReading::start(
        vCardArray, type, this, m_cancelConversionPressed,
        [this](int maximum) {
            m_isProcessing = true;
            m_progressMaxValue = maximum;
            m_progressValue = 0;
        },
        [this](const VCardReading::Progress &progress) {
            m_progressValue = progress.index;
            m_progressMessage = progress.message;
        },
        [this, finished](const KRDataObjectList &rows, bool cancelled, const QStringList &) {
            // Reset before the cancel check, so that a cancelled reading also ends the processing
            // state. After a cancel the old list stays as it was and finished is not called.
            m_isProcessing = false;
            m_progressMessage.clear();
            if (cancelled)
                return;
            showCards(rows);
            // Counts may have arrived while the rows had no delegate, so the order is worked out
            // once for the whole list.
            rearrangeObjectsSafely();
            if (finished)
                finished(this);
        });
}

void VCardTableViewController::showCards(const KRDataObjectList &rows)
{
    // From here on a row's count reaches the controller; a count that came earlier is already
    // stored in the row.
    for (const auto &row : rows)
        std::static_pointer_cast<CardRow>(row)->setDelegate(this);
    setItems(rows);
    updateCanImport();
}

void VCardTableViewController::resetPanel()
{
    KRTableViewController::resetPanel();
    setItems({});
    updateCanImport();
}

void VCardTableViewController::loadSortButton()
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!m_sortButton || !strings)
        return;
    const auto localized = KRSortDescriptor::Comparison::LocalizedStandard;
    // The row's valueForKeyPath resolves these paths, so a path changed here must be changed there
    // too.
    ContactListBar::fill(
        this, m_sortButton,
        {{strings->duplicatesLabel(), QStringLiteral("self.hasNoDuplicates"),
          KRSortDescriptor::Comparison::Default},
         {strings->firstNameLabel(), QStringLiteral("self.contact.nameFirst"), localized},
         {strings->nameLastLabel(), QStringLiteral("self.contact.nameLast"), localized},
         {strings->nameCompanyLabel(), QStringLiteral("self.contact.nameCompany"), localized}});
}

void VCardTableViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRTableViewController::setCurrentLanguageCode(languageCode);
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!strings || !tableView())
        return;
    // The third entry of each column is a key that the row's valueForKey answers. The titles are
    // localized, so the columns are set again for each language.
    setColumns({{QStringLiteral("status"), QString(), QStringLiteral("alertString")},
                {QStringLiteral("name"), strings->nameLabel(), QStringLiteral("bigNameString")},
                {QStringLiteral("company"), strings->nameCompanyLabel(), QStringLiteral("smallNameString")}});
    // The status is read whole ("INVALID NAME FOR TYPE: INSURANCE COMPANY").
    tableView()->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    loadSortButton();
}

QList<std::shared_ptr<PreviewItem>> VCardTableViewController::selectedQuicklookItems() const
{
    QList<std::shared_ptr<PreviewItem>> previews;
    for (const auto &object : selectedDataObjects()) {
        // A row with no card data, or whose file could not be written, gives null; the result can
        // be shorter than the selection.
        if (auto item = std::static_pointer_cast<CardRow>(object)->quicklookItem())
            previews << item;
    }
    return previews;
}

void VCardTableViewController::removeSelectedRows()
{
    // The selection is fetched once, before the first removal, because removing rows can change
    // it.
    const KRDataObjectList selected = selectedDataObjects();
    for (const auto &row : selected)
        removeDataObject(row);
    // Removing the last importable row must turn canImport off.
    updateCanImport();
}
