// Persons dragged out of the patient search list and vCards dropped on it.

#include "contacts/PersonSearchTableViewController.h"
#include "contacts/VCardDrops.h"
#include "ui/Window.h"

#include "interchange/KRAddressBookConversions.h"
#include "interchange/KRContactManager.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "uilists/KRDataSourceArrayController.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <QUuid>

namespace {

using Row = PersonSearchTableViewController_DataObject;

// A drag that left this list carries this list's mark, so that dropping it
// back on the list is refused.
const QString DragSourceType = QStringLiteral("application/x-corvan-person-search-source");

// The cards of persons, as the contact interchange writes them; empty when
// none could be written.
QByteArray vCardOfPersons(const QList<CorvanPerson> &persons)
{
    return KRContactManager::sharedInstance().vCardFromCorvanPersons(persons).value_or(QByteArray());
}

QByteArray listMark(const PersonSearchTableViewController *list)
{
    // One mark per list for the life of the process.
    static QHash<const void *, QByteArray> marks;
    QByteArray &mark = marks[list];
    if (mark.isEmpty())
        mark = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    return mark;
}

// What a drop offers, by the first of the list's types it carries: the
// person archive of another list, vCard data, or a list of files.
enum class Offer { None, PersonArchive, VCardData, Files };

Offer firstOffer(const QMimeData *data)
{
    if (!data)
        return Offer::None;
    if (data->hasFormat(PersonSearchTableViewController::PersonArchivedArrayPboardType))
        return Offer::PersonArchive;
    if (data->hasFormat(PersonSearchTableViewController::VCardMimeType)
        || data->hasFormat(QStringLiteral("text/x-vcard")))
        return Offer::VCardData;
    if (data->hasUrls())
        return Offer::Files;
    return Offer::None;
}

// A person's vCard in the preview panel: written anew on every request, into
// a folder of the item's own (0700) that goes with it.
class PersonPreviewItem : public PreviewItem
{
public:
    PersonPreviewItem(CorvanPerson person, QString title)
        : m_person(std::move(person))
        , m_title(std::move(title))
    { }

    QUrl previewItemURL() override
    {
        const QByteArray vCard = vCardOfPersons({m_person});
        if (vCard.isEmpty() || !m_folder.isValid())
            return {};
        QFile file(m_folder.filePath(QStringLiteral("%1.vcf").arg(++m_written)));
        if (!file.open(QIODevice::WriteOnly) || file.write(vCard) != vCard.size())
            return {};
        return QUrl::fromLocalFile(file.fileName());
    }
    QString previewItemTitle() override { return m_title; }

private:
    CorvanPerson m_person;
    QString m_title;
    QTemporaryDir m_folder;
    int m_written = 0;
};

} // namespace

QList<std::shared_ptr<PreviewItem>> PersonSearchTableViewController::selectedQuicklookItems() const
{
    QList<std::shared_ptr<PreviewItem>> items;
    for (const std::shared_ptr<KRDataObject> &row : selectedDataObjects()) {
        const Row &person = static_cast<const Row &>(*row);
        if (person.person())
            items << std::make_shared<PersonPreviewItem>(*person.person(), person.bigNameString());
    }
    return items;
}

void PersonSearchTableViewController::setCanExport(bool canExport)
{
    m_canExport = canExport;
    emit canExportChanged();
}

QString PersonSearchTableViewController::vCardFileName(const QList<CorvanPerson> &persons) const
{
    KRContactList contacts;
    for (const CorvanPerson &person : persons)
        contacts << std::make_shared<const CorvanPerson>(person);
    return KRContactManager::sharedInstance().vCardExportFileNameForCorvanContacts(contacts).value_or(
        QString());
}

QMimeData *PersonSearchTableViewController::mimeDataForDraggedRows(const KRDataObjectList &rows)
{
    if (!canAccessPatientCharts())
        return nullptr;
    QList<CorvanPerson> persons;
    QList<qint64> rowIDs;
    for (const std::shared_ptr<KRDataObject> &row : rows) {
        if (const CorvanPerson *person = static_cast<Row &>(*row).person()) {
            persons << *person;
            if (person->rowID)
                rowIDs << *person->rowID;
        }
    }
    if (persons.isEmpty())
        return nullptr;
    m_draggedPersonArray = persons;
    selectItemsWithRowIDs(rowIDs, false);

    auto *data = new QMimeData;
    data->setData(PersonArchivedArrayPboardType, CorvanPerson::archiveArray(persons));
    data->setData(DragSourceType, listMark(this));
    // Other programs get the vCard, as data and as a file written now.
    if (m_canExport) {
        const QByteArray vCard = vCardOfPersons(persons);
        const QString path =
            vCard.isEmpty() ? QString() : KRDragFiles::shared().writeFile(vCardFileName(persons), vCard);
        if (path.isEmpty()) {
            if (LocalizedStrings *strings = sharedLocalizedStrings())
                showAlert(strings->problemExporting(), strings->vCardCouldNotBeCreatedAlert());
        } else {
            data->setData(VCardMimeType, vCard);
            data->setUrls({QUrl::fromLocalFile(path)});
        }
    }
    return data;
}

bool PersonSearchTableViewController::canAcceptDrop(const QMimeData *data, bool onRow) const
{
    if (!data || onRow || !canAccessPatientCharts())
        return false;
    if (data->data(DragSourceType) == listMark(this))
        return false;
    switch (firstOffer(data)) {
    case Offer::VCardData:
        return true;
    case Offer::Files: {
        const QList<QUrl> urls = data->urls();
        return std::any_of(urls.begin(), urls.end(), VCardDrops::isVCardFile);
    }
    case Offer::PersonArchive:
    case Offer::None:
        break;
    }
    return false;
}

bool PersonSearchTableViewController::acceptDrop(const QMimeData *data, bool onRow)
{
    if (!canAccessPatientCharts()) {
        if (LocalizedStrings *strings = sharedLocalizedStrings())
            showAlert(strings->invalidPermissionsTitle(),
                      strings->invalidPermissionsToCreateNewPatientCharts());
        return false;
    }
    if (!canAcceptDrop(data, onRow))
        return false;
    const QList<QByteArray> cards = VCardDrops::cardsOfDrop(data);
    if (cards.isEmpty())
        return false;
    // Dropped cards become patients through the import panel.
    VCardDrops::openImportPanel(cards, 1);
    emit vCardsDropped(cards);
    return true;
}
