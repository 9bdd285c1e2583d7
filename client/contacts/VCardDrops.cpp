/*
 * Recognises vCards in a drop, splits them into single cards and hands them to the shared import
 * panel. The test and the reading go in the same order, vCard data first and file links second, so
 * a drop that carries data never has its files read.
 */
#include "contacts/VCardDrops.h"

#include "contacts/VCardImportPanelController.h"
#include "interchange/KRAddressBookConversions.h"
#include "ui/Window.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeData>

namespace VCardDrops {

namespace {

const QString VCardType = QStringLiteral("text/vcard");
const QString OldVCardType = QStringLiteral("text/x-vcard");

// A vCard file larger than this is no list of contacts anybody meant to
// import.
constexpr qint64 MaximumVCardFileSize = 32 * 1024 * 1024;

bool carriesVCardData(const QMimeData *data)
{
    return data->hasFormat(VCardType) || data->hasFormat(OldVCardType);
}

} // namespace

bool isVCardFile(const QUrl &url)
{
    // Only the part after the last dot counts: "a.b.VCF" passes, "a.vcf.txt" does not.
    return url.isLocalFile()
           && QFileInfo(url.toLocalFile()).suffix().compare(QLatin1String("vcf"), Qt::CaseInsensitive) == 0;
}

bool offersVCards(const QMimeData *data)
{
    if (!data)
        return false;
    if (carriesVCardData(data))
        return true;
    const QList<QUrl> urls = data->urls();
    // Goes by file names alone, so an accepted drop can still yield no cards.
    return std::any_of(urls.begin(), urls.end(), isVCardFile);
}

QList<QByteArray> cardsOfDrop(const QMimeData *data)
{
    if (!data)
        return {};
    if (carriesVCardData(data)) {
        QByteArray vCard = data->data(VCardType);
        // The first type may be absent or empty; the older one is read then.
        if (vCard.isEmpty())
            vCard = data->data(OldVCardType);
        return KRAddressBookConversions::vCardsBySplittingData(vCard);
    }
    QList<QByteArray> cards;
    for (const QUrl &url : data->urls()) {
        if (!isVCardFile(url))
            continue;
        QFile file(url.toLocalFile());
        // The size is tested before anything is read into memory. A file too large or impossible
        // to open is skipped, and the others still count.
        if (file.size() > MaximumVCardFileSize || !file.open(QIODevice::ReadOnly))
            continue;
        cards << KRAddressBookConversions::vCardsBySplittingData(file.readAll());
    }
    return cards;
}

void openImportPanel(const QList<QByteArray> &cards, quint32 contactType)
{
    auto *panel = KRWindowController::sharedInstance<VCardImportPanelController>();
    panel->window()->show();
    panel->window()->raise();
    panel->updatePanelWithVCardArray(cards, contactType);
}

} // namespace VCardDrops
