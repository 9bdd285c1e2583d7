/*
 * Turns dropped persons and vCards into recipient rows and keeps the list free of repeated
 * addresses. A drop is tested by canAcceptDrop, read by acceptDrop on the calling thread and
 * handed to one of the two startAdding methods, which build rows on a worker. The worker's rows
 * come back through addDataObjects, which compares them with the addresses already listed.
 * m_isProcessing is raised before the worker starts and lowered after its rows are in, and drops
 * are refused in between. Columns, sort choices and search reach the rows by key, so the key names
 * here must match those in the row's valueForKey.
 */
#include "messaging/VCardEmailTableViewController.h"

#include "database/QDQuery.h"
#include "interchange/ABPerson.h"
#include "interchange/KRAddressBookConversions.h"
#include "interchange/KRContactManager.h"
#include "messaging/OffMainThread.h"
#include "messaging/VCardEmailTableViewController_DataObject.h"
#include "records/CorvanEmail.h"
#include "text/LocalizedStrings.h"
#include "ui/ExecutionErrorAlert.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"
#include "uilists/Predicate.h"
#include "uilists/SortButtonBinding.h"
#include "uistrings/CorvanStringAdditions.h"
#include "uistrings/KRDataToString.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QSet>
#include <QUrl>

using RecipientRow = VCardEmailTableViewController_DataObject;

// The data under this format is an archived list of persons, which acceptDrop decodes with
// CorvanPerson::unarchiveArray.
const QString VCardEmailTableViewController::PersonArchivedArrayPboardType =
    QStringLiteral("com.corvan.Corvan.CorvanPersonArchivedArrayPboardType");
// The order is a preference: acceptDrop takes the first format present and stops, so a source
// offering both forms of the same cards is read once.
const QStringList VCardEmailTableViewController::VCardMimeTypes = {QStringLiteral("text/vcard"),
                                                                   QStringLiteral("text/x-vcard")};

namespace {

// The .vcf files among the dropped ones.
QStringList vCardFiles(const QMimeData *data)
{
    // The suffix alone decides and the file is not opened here: a local "Team.VCF" passes, a web
    // address ending in .vcf does not.
    QStringList paths;
    for (const QUrl &url : data->urls())
        if (url.isLocalFile()
            && QFileInfo(url.toLocalFile()).suffix().compare(QLatin1String("vcf"), Qt::CaseInsensitive) == 0)
            paths << url.toLocalFile();
    return paths;
}

} // namespace

VCardEmailTableViewController::VCardEmailTableViewController(QObject *parent)
    : MemoryListTableViewController(parent)
{ }

VCardEmailTableViewController::~VCardEmailTableViewController() = default;

// The URI list is announced as a whole format, so it also covers files of other kinds;
// canAcceptDrop then looks for a .vcf among them.
QStringList VCardEmailTableViewController::dropTypes() const
{
    return QStringList {PersonArchivedArrayPboardType} + VCardMimeTypes
           + QStringList {QStringLiteral("text/uri-list")};
}

QList<Predicate> VCardEmailTableViewController::predicateTemplates() const
{
    // Built on the first call and shared by later ones. VALUE stands for the search text. The key
    // yields name and address as one text, so a single pattern can match either.
    static const QList<Predicate> templates {
        Predicate::comparison(Predicate::Expression::keyPath(QStringLiteral("self.nameAndEmailString")),
                              Predicate::Like, Predicate::Expression::variable(QStringLiteral("VALUE")),
                              Predicate::CaseInsensitive),
    };
    return templates;
}

void VCardEmailTableViewController::setSortButton(KRSortTypeAndOrderPopUpButton *button)
{
    // Cuts the connections from the previous button to this object, so its choices no longer sort
    // this list and setting the same button again does not connect it twice. The QPointer reads as
    // null once the button is destroyed, so a dead button is skipped.
    if (m_sortButton)
        m_sortButton->disconnect(this);
    m_sortButton = button;
    if (!button)
        return;
    SortButtonBinding::bind(this, button);
    loadSortButton();
}

void VCardEmailTableViewController::loadSortButton()
{
    if (!m_sortButton)
        return;
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    // Sorting by name uses personLabel, not the displayName of the column, so a row without a name
    // sorts as an empty value and not under the letters of the placeholder text.
    SortButtonBinding::fill(
        this, m_sortButton,
        {{strings->textForKey(QStringLiteral("nameLabel")), QStringLiteral("personLabel"),
          KRSortDescriptor::Comparison::LocalizedStandard},
         {strings->textForKey(QStringLiteral("emailLabel")), QStringLiteral("emailString"),
          KRSortDescriptor::Comparison::LocalizedStandard}});
}

std::shared_ptr<KRDataObject> VCardEmailTableViewController::dataObjectInstance() const
{
    // A blank row with neither name nor address; addDataObjects would skip it as it stands.
    return std::make_shared<RecipientRow>(std::nullopt, std::nullopt);
}

void VCardEmailTableViewController::retitle()
{
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    // The last entry of a column is the key asked of the row. The name column takes displayName so
    // that a nameless recipient shows the placeholder.
    setColumns({{QStringLiteral("name"), strings->textForKey(QStringLiteral("nameLabel")),
                 QStringLiteral("displayName")},
                {QStringLiteral("email"), strings->textForKey(QStringLiteral("emailLabel")),
                 QStringLiteral("emailString")}});
}

QString VCardEmailTableViewController::processingMessage() const
{
    return m_isProcessing
               ? LocalizedStrings::sharedInstance()->textForKey(QStringLiteral("processingCardsLabel"))
               : QString();
}

void VCardEmailTableViewController::setProcessing(bool processing)
{
    // Setting the same state again emits nothing, so processingChanged stands for a real change.
    if (m_isProcessing == processing)
        return;
    m_isProcessing = processing;
    emit processingChanged();
}

std::optional<QString>
VCardEmailTableViewController::normalizedEmailFromAddress(const std::optional<QString> &address)
{
    if (!address)
        return std::nullopt;
    const QString normalized = address->trimmed().remove(QLatin1Char(' ')).toLower();
    if (!CorvanStringAdditions::isValidEmailAddress(normalized))
        return std::nullopt;
    return normalized;
}

KRDataObjectList VCardEmailTableViewController::tableViewDataObjectsFromABPerson(const ABPerson &person,
                                                                                 bool includeMultiple)
{
    // Called on the worker thread by startAddingABPersonsFromVCards; being static, it cannot reach
    // the list or the processing flag.
    const KRAddressBookConversions &conversions = KRAddressBookConversions::sharedInstance();
    QStringList addresses = conversions.emailAddressesForPerson(person).value_or(QStringList());
    // The cut to one address comes before validation: if the first address turns out invalid, the
    // person gives no row.
    if (!includeMultiple && !addresses.isEmpty())
        addresses = {addresses.first()};
    const QString name = conversions.bestNameLabelForPerson(person);
    KRDataObjectList rows;
    for (const QString &address : std::as_const(addresses))
        if (const std::optional<QString> normalized = normalizedEmailFromAddress(address))
            rows.append(std::make_shared<RecipientRow>(
                name.isEmpty() ? std::nullopt : std::optional<QString>(name), normalized));
    return rows;
}

KRDataObjectList VCardEmailTableViewController::addDataObjects(const KRDataObjectList &rows)
{
    // The comparison is exact, so rows handed in must already carry normalized addresses, as both
    // startAdding methods ensure.
    QSet<QString> listed;
    for (const auto &recipient : recipients())
        if (recipient->emailString())
            listed.insert(*recipient->emailString());
    QList<std::shared_ptr<MemoryListRow>> appended;
    KRDataObjectList added;
    for (const std::shared_ptr<KRDataObject> &object : rows) {
        const auto row = std::dynamic_pointer_cast<RecipientRow>(object);
        if (!row || !row->emailString() || listed.contains(*row->emailString()))
            continue;
        // Noting the address at once catches repeats within the batch: with b listed, a batch of
        // a, b, a appends only the first a.
        listed.insert(*row->emailString());
        appended.append(row);
        added.append(row);
    }
    appendRows(appended);
    return added;
}

QList<std::shared_ptr<VCardEmailTableViewController_DataObject>>
VCardEmailTableViewController::recipients() const
{
    QList<std::shared_ptr<RecipientRow>> rows;
    // Keeps the order of the items; an item of another row class is left out.
    for (const std::shared_ptr<KRDataObject> &object : items())
        if (auto row = std::dynamic_pointer_cast<RecipientRow>(object))
            rows.append(row);
    return rows;
}

bool VCardEmailTableViewController::startAddingCorvanPersons(const QList<CorvanPerson> &persons,
                                                             bool includeMultiple)
{
    // The queries are made here, with the data layer of the main thread; the
    // worker runs them on a pooled session.
    struct Person
    {
        std::optional<QString> name;
        std::shared_ptr<QDQuery> emails;
    };
    // Holds just what the worker needs, the name text and the query, so the person records are not
    // used off the main thread.
    QList<Person> work;
    for (const CorvanPerson &person : persons) {
        // A person without a row ID is passed over; if that leaves no work, the method returns
        // false before processing begins.
        if (!person.rowID)
            continue;
        const QString name = KRDataToString::lastNameFirstNameCompanyNameStringForCorvanContact(person);
        work.append({name.isEmpty() ? std::nullopt : std::optional<QString>(name),
                     KRContactManager::contactEmailViewDataQueryWithContact(&person)});
    }
    if (work.isEmpty())
        return false;
    // Raised before the worker starts, so that a second drop is refused from this moment on.
    setProcessing(true);
    // The work is captured by value because this method returns while the worker may still be
    // running; the shared pointers keep the queries alive until then.
    runOffMainThread(
        this,
        [work, includeMultiple] {
            std::pair<KRDataObjectList, bool> found; // the rows; whether a read failed
            for (const Person &person : work) {
                QDError error;
                const std::optional<QDResultList> results =
                    person.emails ? person.emails->executeWithAvailableSessionUsingError(&error)
                                  : std::nullopt;
                // A missing query counts as a failed read. The loop stops at the first failure,
                // but rows of the persons before it are still returned and added.
                if (!results) {
                    found.second = true;
                    break;
                }
                QList<std::optional<QString>> addresses;
                for (const std::shared_ptr<QDResult> &result : *results)
                    if (const auto email =
                            KRContactManager::corvanEmailFromContactEmailViewDataWithContactFetchResult(
                                result.get()))
                        addresses.append(email->email);
                if (!includeMultiple && !addresses.isEmpty())
                    addresses = {addresses.first()};
                for (const std::optional<QString> &address : std::as_const(addresses))
                    if (const std::optional<QString> normalized = normalizedEmailFromAddress(address))
                        found.first.append(std::make_shared<RecipientRow>(person.name, normalized));
            }
            return found;
        },
        [this](const std::pair<KRDataObjectList, bool> &found) {
            // The rows go in before the flag falls, so whoever reacts to processingChanged finds
            // the list filled. The alert comes last, so the list is no longer marked as processing
            // while it runs.
            addDataObjects(found.first);
            setProcessing(false);
            if (found.second)
                ExecutionErrorAlert::run();
        });
    return true;
}

bool VCardEmailTableViewController::startAddingABPersonsFromVCards(const QList<QByteArray> &blocks,
                                                                   bool includeMultiple)
{
    if (blocks.isEmpty())
        return false;
    setProcessing(true);
    runOffMainThread(
        this,
        [blocks, includeMultiple] {
            KRDataObjectList rows;
            // One block may hold several cards. A card that cannot be parsed is skipped without an
            // alert, and the cards after it are still read.
            for (const QByteArray &block : blocks)
                for (const QByteArray &card : KRAddressBookConversions::vCardsBySplittingData(block))
                    if (const std::optional<ABPerson> person = ABPerson::fromVCard(card))
                        rows += tableViewDataObjectsFromABPerson(*person, includeMultiple);
            return rows;
        },
        [this](const KRDataObjectList &rows) {
            addDataObjects(rows);
            setProcessing(false);
        });
    return true;
}

bool VCardEmailTableViewController::canAcceptDrop(const QMimeData *data, bool onRow) const
{
    if (!data || onRow || m_isProcessing)
        return false;
    // Only the presence of the format is tested here; the archive is decoded in acceptDrop, which
    // can still return false for a drop accepted at this point.
    if (data->hasFormat(PersonArchivedArrayPboardType))
        return true;
    for (const QString &type : VCardMimeTypes)
        if (data->hasFormat(type))
            return true;
    return !vCardFiles(data).isEmpty();
}

bool VCardEmailTableViewController::acceptDrop(const QMimeData *data, bool onRow)
{
    if (!canAcceptDrop(data, onRow))
        return false;
    if (data->hasFormat(PersonArchivedArrayPboardType)) {
        // Outside input: the archive is checked record by record.
        const std::optional<QList<CorvanPerson>> persons =
            CorvanPerson::unarchiveArray(data->data(PersonArchivedArrayPboardType));
        // False both when the archive cannot be decoded and when it holds no person with a row ID.
        // The vCard formats are not tried as a fallback.
        return persons && startAddingCorvanPersons(*persons, m_includeMultiple);
    }
    QList<QByteArray> blocks;
    for (const QString &type : VCardMimeTypes)
        if (data->hasFormat(type)) {
            blocks << data->data(type);
            break;
        }
    // Files are read only when the drop carries no vCard data itself. A file that cannot be opened
    // is left out; if none can, the empty list makes the call below return false.
    if (blocks.isEmpty())
        for (const QString &path : vCardFiles(data)) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                blocks << file.readAll();
        }
    return startAddingABPersonsFromVCards(blocks, m_includeMultiple);
}
