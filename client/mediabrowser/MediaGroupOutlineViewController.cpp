/*
 * Turns the rows of one outline query into the grouping and file nodes of the media source list,
 * and turns the selected nodes back into a filter or a list of groupings. A chart change leads to
 * a new query, while a change of sort order only rebuilds the sections from the results already
 * held. Each node carries both its data row and its predicate, so selection needs no further
 * look-up in the database. The smart searches by file type are built from predicates alone and do
 * not depend on the query's rows.
 */
#include "mediabrowser/MediaGroupOutlineViewController.h"

#include "access/CorvanQueries.h"
#include "media/MetablobDataObject.h"
#include "mediabrowser/MediaSortValues.h"
#include "support/ArrayAdditions.h"
#include "uiimages/ImageResources.h"
#include "uilists/KROutlineView.h"
#include "uistrings/CorvanStringAdditions.h"

#include <QApplication>
#include <QFileInfo>
#include <QHash>
#include <QStandardItem>
#include <QStyle>

#include <algorithm>
#include <utility>

namespace {

// The OR of one "blob.fileName like[c] *<type>" per extension; quoted type
// codes never match a file name.
Predicate typeFilter(const QStringList &types)
{
    // With "jpg" and a quoted code such as "'JPEG'" in the list, one comparison results, like
    // "*jpg"; the pattern has no dot of its own, so it matches by the end of the name.
    QList<Predicate> each;
    for (const QString &type : types)
        if (!type.startsWith(u'\''))
            each << Predicate::comparison(QStringLiteral("blob.fileName"), Predicate::Like, u'*' + type,
                                          Predicate::CaseInsensitive);
    return Predicate::orPredicate(each);
}

// The key by which rowsByGrouping() gathers the query's rows into one bundle per grouping.
std::optional<qint32> groupingRowIDOf(const CorvanPatientMediaOutlineViewDataResult &row)
{
    return row.grouping.rowID;
}

} // namespace

MediaGroupOutlineViewController::MediaGroupOutlineViewController(QObject *parent)
    : GroupingOutlineViewController(parent)
{
    // The base class's filter signal is passed on under this class's own name, so listeners here
    // need not know the base signal.
    connect(this, &GroupingOutlineViewController::generatedPredicateChanged, this,
            &MediaGroupOutlineViewController::generatedPatientMediaViewPredicateChanged);
}

MediaGroupOutlineViewController::~MediaGroupOutlineViewController() = default;

QList<QStandardItem *> MediaGroupOutlineViewController::makeTypeSearchNodes()
{
    // The extension serves only to pick an icon; what the search finds is decided by the
    // predicate.
    const auto search = [&](const char *key, const char *extension, const Predicate &predicate) {
        NodeInfo info(text(key), ImageResources::iconForFileExtension(QLatin1String(extension)), true, false);
        info.predicate = predicate;
        return makeNode(info);
    };
    const Predicate images = typeFilter(ArrayAdditions::corvanImageFileTypes());
    const Predicate pdfs = typeFilter(ArrayAdditions::corvanPDFFileTypes());
    const Predicate movies = typeFilter(ArrayAdditions::corvanMovieFileTypes());
    m_imageFilesNode = search("imageFiles", "jpg", images);
    m_pdfFilesNode = search("pdfFiles", "pdf", pdfs);
    m_movieFilesNode = search("movieFiles", "mp4", movies);
    // Documents are whatever the other three searches leave over, built from the same predicates
    // so that the sets stay complementary: "letter.odt" matches none of them and lands here. A
    // type added to one of the lists leaves the documents by itself.
    m_documentFilesNode = search("documentFiles", "odt",
                                 Predicate::notPredicate(Predicate::orPredicate({pdfs, images, movies})));
    return {m_imageFilesNode, m_pdfFilesNode, m_movieFilesNode, m_documentFilesNode};
}

void MediaGroupOutlineViewController::setShowOfficeMediaNode(bool show)
{
    // The flag must be set before the rebuild.
    m_showOfficeMediaNode = show;
    rebuildTreeForCurrentPerson();
}

// --- Person and query -------------------------------------------------------------------

void MediaGroupOutlineViewController::setCurrentPerson(const std::optional<CorvanPerson> &person)
{
    // Going from chart 7 to chart 9 counts as another chart; going from no chart to 7, or from 7
    // to none, does not, so neither deselects here but both still reach updateQuery().
    const bool other = person && m_currentPerson && person->rowID != m_currentPerson->rowID;
    const bool unchanged =
        person && person->rowID && m_currentPerson && m_currentPerson->rowID == person->rowID;
    if (other)
        deselectAll();
    // Stored even when the row ID is the same, since the record's other fields may have changed;
    // listeners are told before the query is touched.
    m_currentPerson = person;
    emit currentPersonChanged();
    // The same chart with a query in place keeps that query, and with it the rows shown.
    if (unchanged && m_viewQuery)
        return;
    updateQuery();
}

std::shared_ptr<QDQuery> MediaGroupOutlineViewController::makeViewQuery(CorvanQueries &queries,
                                                                        const QString &languageCode,
                                                                        qint32 personID)
{
    return queries.patientMediaOutlineViewDataWithJoinedLanguageCode(languageCode, personID);
}

void MediaGroupOutlineViewController::setMetablobSortDescriptors(const QList<KRSortDescriptor> &descriptors)
{
    // An equal order returns early and spares a rebuild of the whole tree.
    if (m_metablobSortDescriptors == descriptors)
        return;
    m_metablobSortDescriptors = descriptors;
    // Results already at hand are rebuilt in the new order without running the query again; before
    // the first results there is nothing to reorder, and the order is picked up when they arrive.
    if (m_viewQuery && m_viewQuery->results())
        rebuildGroupingSections(*m_viewQuery->results());
}

void MediaGroupOutlineViewController::buildGroupingNodes(const QDResultList &results,
                                                         const QSet<qint32> &expandedGroupings,
                                                         QList<QStandardItem *> &systemNodes,
                                                         QList<QStandardItem *> &localNodes)
{
    // Files inside a grouping follow the browser's order, key after key;
    // files that tie on every key keep the query's order, as do all files
    // where no browser gives an order (the import sheets).
    const QList<KRSortDescriptor> &fileOrder = m_metablobSortDescriptors;
    // Only the values that the sort keys name are asked for.
    const QSet<QString> keys = MediaSortValues::keysOf(fileOrder);
    // Each entry's values worked out once, not at every comparison (a name's
    // collation key, in particular).
    QHash<const CorvanPatientMediaOutlineViewDataResult *, MediaSortValues> values;
    // Keyed by the row's address, which holds because sorting moves the pointers in the bundle and
    // not the rows they point to.
    const auto valuesOf = [&values, &keys](const CorvanPatientMediaOutlineViewDataResult &row) {
        auto found = values.constFind(&row);
        if (found == values.constEnd()) {
            const auto unaccented = CorvanStringAdditions::corvanUnaccentedStringFromString;
            found = values.insert(
                &row,
                MediaSortValues::of(keys, row.metablob.eventDate, row.patientMedia.metablobID,
                                    unaccented(MetablobDataObject::fileTypeOfFileName(row.blob.fileName)),
                                    unaccented(row.blob.fileName)));
        }
        // Returned by value: one comparison calls this twice, and the second call may insert and
        // rehash, which would leave a reference from the first one dangling.
        return *found;
    };
    const auto fileLess = [&fileOrder, &valuesOf](const CorvanPatientMediaOutlineViewDataResult &a,
                                                  const CorvanPatientMediaOutlineViewDataResult &b) {
        return MediaSortValues::less(fileOrder, valuesOf(a), valuesOf(b));
    };

    const QIcon folder = standardIcon(QStyle::SP_DirIcon);
    QHash<QString, QIcon> icons;
    // The member starts empty and is filled again by this rebuild, while the old map stays at hand
    // so that view models can be carried over; those of files no longer listed go when it leaves
    // scope.
    const QHash<qint32, std::shared_ptr<MetablobDataObject>> previous = std::exchange(m_fileMetablobs, {});
    for (auto rows : rowsByGrouping<CorvanPatientMediaOutlineViewDataResult>(results, groupingRowIDOf)) {
        // Taken before the sort, so the grouping node's data row is the query's first one whatever
        // the browser's order.
        const auto first = rows.first();
        // A localized name that is missing or empty after normalizing gives way to the grouping's
        // stored name, and a missing stored name to an empty title.
        const std::optional<QString> localized = CorvanStringAdditions::corvanNomalizedStringFromString(
            first->localizedGroupingName.localizedName);
        NodeInfo info(localized && !localized->isEmpty() ? *localized
                                                         : first->grouping.name.value_or(QString()),
                      folder, true, true);
        info.dataResult = first;
        info.acceptsDrop = true;
        // Expansion is matched by row ID because the nodes themselves are new at each rebuild.
        info.expanded = expandedGroupings.contains(*first->grouping.rowID);
        // The sort has to be stable, or files that tie on every key would lose the query's order.
        if (!fileOrder.isEmpty())
            std::stable_sort(rows.begin(), rows.end(),
                             [&fileLess](const auto &a, const auto &b) { return fileLess(*a, *b); });
        // Filled in step with the file nodes: the grouping node receives the predicates of just
        // the files listed under it.
        QList<Predicate> filePredicates;
        QList<QStandardItem *> files;
        for (const auto &row : std::as_const(rows)) {
            // A linked entry not in the trash; an empty trash flag is not.
            if (!row->patientMedia.rowID || row->patientMedia.trash.value_or(false))
                continue;
            const QString name = row->blob.fileName.value_or(QString());
            // One look-up of the desktop's icon per type, not per file.
            const QString extension = QFileInfo(name).suffix().toLower();
            // "Scan.JPG" and "photo.jpg" share the entry "jpg"; names without a suffix share the
            // empty one.
            auto icon = icons.constFind(extension);
            if (icon == icons.constEnd())
                icon = icons.insert(extension, ImageResources::iconForFileExtension(extension));
            NodeInfo fileInfo(name, *icon, true, true);
            fileInfo.dataResult = row;
            // Matched by the media entry's own row ID, so a selected file row filters the browser
            // down to that single entry.
            fileInfo.predicate = Predicate::comparison(
                QStringLiteral("patientMedia.rowID"), Predicate::EqualTo, QVariant(*row->patientMedia.rowID));
            filePredicates.append(fileInfo.predicate);
            // The file type's icon until the item's own picture arrives.
            // An item filed in two groupings has one view model for both rows.
            shareFileMetablob(fileInfo, row->patientMedia.metablobID, previous);
            QStandardItem *file = makeNode(fileInfo);
            followFilePicture(fileInfo, file);
            files.append(file);
        }
        // Made even when no file was listed, so an empty grouping still shows and can take drops.
        // A patient ID on the grouping decides its section below.
        QStandardItem *node = makeGroupingNode(info, filePredicates, files);
        (first->grouping.patientID ? localNodes : systemNodes).append(node);
    }
}

// --- Selection --------------------------------------------------------------------------------

QList<CorvanGrouping> MediaGroupOutlineViewController::selectedCorvanGroupings() const
{
    // Nothing is merged here: two selected files of one grouping give that grouping twice.
    QList<CorvanGrouping> groupings;
    for (QStandardItem *node : selectedNodes())
        if (const NodeInfo *info = nodeInfoForItem(node); info && info->dataResult && info->grouping())
            groupings.append(*info->grouping());
    return groupings;
}

std::optional<CorvanGrouping> MediaGroupOutlineViewController::selectedCorvanGrouping() const
{
    const QList<CorvanGrouping> groupings = selectedCorvanGroupings();
    return groupings.isEmpty() ? std::nullopt : std::optional<CorvanGrouping>(groupings.first());
}

Predicate MediaGroupOutlineViewController::generatedPatientMediaViewPredicate() const
{
    // Outside the trash, an entry whose flag is empty counts as not
    // trashed: "not true" lets it through where "== false" would not.
    const Predicate trashed =
        Predicate::comparison(QStringLiteral("patientMedia.trash"), Predicate::EqualTo, QVariant(true));
    // The trash state applies to the selection as a whole: with the trash selected just trashed
    // entries pass, otherwise just the others.
    return selectedNodesPredicate(trashSelected() ? trashed : Predicate::notPredicate(trashed));
}
