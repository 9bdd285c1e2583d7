#include "officefiles/TemplateDownloadPickerTableViewController.h"

#include "access/CorvanQueries.h"
#include "blobs/Blob.h"
#include "blobs/BlobManager.h"
#include "blobs/HTTPBlob.h"
#include "officefiles/OfficeFileNodeTableViewController_DataObject.h"
#include "officefiles/OfficeFilesTemplatesManager.h"
#include "officefiles/QuicklookItemsOfRows.h"
#include "officefiles/TemplatePickerTexts.h"
#include "support/QuickLook.h"
#include "text/LocalizedStrings.h"
#include "ui/Window.h"
#include "uiimages/ImageBadge.h"
#include "uilists/KRDataSourceArrayController.h"
#include "uilists/KRTableView.h"
#include "uipreview/KRQuicklookItem.h"
#include "uistrings/CorvanStringAdditions.h"
#include "uistrings/KRDataToString.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QStyleOptionProgressBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

using namespace TemplatePickerTexts;

namespace {

using Row = TemplateDownloadPickerTableViewController_DataObject;

constexpr int StateColumn = 3;
// The size of a sample's preview.
constexpr int PreviewSide = 256;

std::shared_ptr<Row> rowOfIndex(const QModelIndex &index)
{
    const auto *model = qobject_cast<const KRDataSourceArrayController *>(index.model());
    return model ? std::dynamic_pointer_cast<Row>(model->dataObjectAtRow(index.row())) : nullptr;
}

// The picker's model: the sample's picture beside the name.
class TemplateDownloadPickerDataSource : public KRDataSourceArrayController
{
public:
    using KRDataSourceArrayController::KRDataSourceArrayController;

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DecorationRole && index.column() == 0)
            if (const auto row = std::dynamic_pointer_cast<Row>(dataObjectAtRow(index.row())))
                return row->templateRowImage();
        return KRDataSourceArrayController::data(index, role);
    }
};

// The state column: a download under way draws its progress, under its
// title.
class DownloadStateDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const std::shared_ptr<Row> row = rowOfIndex(index);
        const std::optional<int> progress = row ? row->downloadProgress() : std::nullopt;
        if (!progress)
            return QStyledItemDelegate::paint(painter, option, index);
        QStyleOptionProgressBar bar;
        bar.initFrom(option.widget);
        bar.rect = option.rect.adjusted(2, 2, -2, -2);
        bar.state = option.state | QStyle::State_Horizontal;
        bar.minimum = 0;
        bar.maximum = 100;
        bar.progress = *progress;
        bar.text = row->downloadButtonTitle();
        bar.textVisible = true;
        bar.textAlignment = Qt::AlignCenter;
        QStyle *style = option.widget ? option.widget->style() : nullptr;
        if (style)
            style->drawControl(QStyle::CE_ProgressBar, &bar, painter, option.widget);
    }
};

} // namespace

TemplateDownloadPickerTableViewController::TemplateDownloadPickerTableViewController(QObject *parent)
    : KRTableViewController(parent)
{ }

OfficeFilesTemplatesManager &TemplateDownloadPickerTableViewController::templatesManager() const
{
    return m_manager ? *m_manager : OfficeFilesTemplatesManager::sharedInstance();
}

void TemplateDownloadPickerTableViewController::setTemplatesManager(OfficeFilesTemplatesManager *manager)
{
    m_manager = manager;
    followManager();
}

KRDataSourceArrayController *TemplateDownloadPickerTableViewController::createDataSource()
{
    return new TemplateDownloadPickerDataSource(this);
}

void TemplateDownloadPickerTableViewController::setUp()
{
    KRTableViewController::setUp();
    if (KRTableView *table = tableView())
        table->setItemDelegateForColumn(StateColumn, new DownloadStateDelegate(table));
    connect(this, &KRTableViewController::controllerTableViewSpacebarPressed, this,
            &KRTableViewController::togglePreviewPanel);
    followManager();
}

void TemplateDownloadPickerTableViewController::followManager()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_managerConnections))
        disconnect(connection);
    m_managerConnections.clear();
    OfficeFilesTemplatesManager *manager = &templatesManager();
    const auto rebuild = [this] {
        setDownloadableTemplatesPListMetadata(templatesManager().downloadableTemplatesPListMetadata());
    };
    for (auto signal : {&OfficeFilesTemplatesManager::currentPListChanged,
                        &OfficeFilesTemplatesManager::downloadedPListChanged,
                        &OfficeFilesTemplatesManager::templateNodeDescendentsChanged})
        m_managerConnections << connect(manager, signal, this, rebuild);
    m_managerConnections << connect(manager,
                                    &OfficeFilesTemplatesManager::templateDownloadBlobOperationsChanged, this,
                                    [this] { downloadStatesMayHaveChanged(); });
    m_managerConnections << connect(manager, &OfficeFilesTemplatesManager::processingChanged, this,
                                    [this] { emit downloadStatesChanged(); });
    m_managerConnections << connect(manager, &OfficeFilesTemplatesManager::sampleFetchingChanged, this,
                                    [this] { fetchThumbnails(); });
    rebuild();
}

void TemplateDownloadPickerTableViewController::fetchThumbnails()
{
    BlobManager *blobs = templatesManager().blobManagerInstance();
    for (const std::shared_ptr<KRDataObject> &each : items())
        if (const auto row = std::dynamic_pointer_cast<Row>(each)) {
            // A sample fetched through another connection's blob manager
            // is fetched again through the new one.
            if (row->thumbnailBlob() && row->thumbnailBlob()->blobManager() != blobs)
                row->forgetThumbnailBlob();
            row->fetchThumbnailIfNeeded(this);
        }
}

void TemplateDownloadPickerTableViewController::blobDidUpdate(const std::shared_ptr<Blob> &blob,
                                                              const QVariant &userInfo)
{
    KRTableViewController::blobDidUpdate(blob, userInfo);
    if (!blob || blob->pending())
        return;
    for (const std::shared_ptr<KRDataObject> &each : items()) {
        const auto row = std::dynamic_pointer_cast<Row>(each);
        if (!row || row->thumbnailBlob() != blob)
            continue;
        const QUrl sample = row->quicklookURL();
        if (sample.isEmpty()) {
            // Fetched again at the next chance.
            row->forgetThumbnailBlob();
            return;
        }
        const std::weak_ptr<Row> weakRow = row;
        QPointer<TemplateDownloadPickerTableViewController> self(this);
        QuickLook::makeImageWithPreviewOfFileAtURL(
            sample, QSize(PreviewSide, PreviewSide), false, false, [self, weakRow](const QImage &preview) {
                const std::shared_ptr<Row> shown = weakRow.lock();
                if (!self || !shown || preview.isNull())
                    return;
                shown->setTemplateImage(ImageBadge::imageWithShadowedBorder(preview));
                self->rowChanged(shown);
                emit self->templateImagesChanged();
            });
        return;
    }
}

void TemplateDownloadPickerTableViewController::rowChanged(const std::shared_ptr<Row> &row)
{
    KRDataSourceArrayController *model = dataSource();
    if (!model)
        return;
    const KRDataObjectList &rows = controllerArrangedObjects();
    const qsizetype at = rows.indexOf(row);
    if (at >= 0)
        emit model->dataChanged(model->index(int(at), 0),
                                model->index(int(at), std::max(0, model->columnCount() - 1)));
}

void TemplateDownloadPickerTableViewController::followDownloadProgress()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_progressConnections))
        disconnect(connection);
    m_progressConnections.clear();
    for (const std::shared_ptr<TemplateDownloadOperation> &operation :
         templatesManager().templateDownloadBlobOperations()) {
        if (!operation || !operation->blob)
            continue;
        const QString uuid = operation->templateUUID;
        const auto redraw = [this, uuid] {
            for (const std::shared_ptr<KRDataObject> &each : items())
                if (const auto row = std::dynamic_pointer_cast<Row>(each); row && row->templateUUID() == uuid)
                    rowChanged(row);
        };
        m_progressConnections << connect(operation->blob.get(), &Blob::transferredBytesChanged, this, redraw);
        m_progressConnections << connect(operation->blob.get(), &Blob::totalBytesChanged, this, redraw);
    }
}

void TemplateDownloadPickerTableViewController::setDownloadableTemplatesPListMetadata(
    const QVariantList &templates)
{
    // A template whose entry is unchanged keeps its row (and its place in
    // the selection); a changed or new entry gets a new row.
    KRDataObjectList old = items();
    KRDataObjectList rows;
    for (const QVariant &entry : templates) {
        const QVariantMap metadata = entry.toMap();
        std::shared_ptr<KRDataObject> kept;
        for (qsizetype i = 0; i < old.size(); ++i) {
            const auto row = std::dynamic_pointer_cast<Row>(old.at(i));
            if (row && row->templateMetadata() == metadata) {
                kept = old.takeAt(i);
                break;
            }
        }
        if (!kept) {
            auto row = std::make_shared<Row>(templatesManager());
            row->setTemplateMetadata(metadata);
            row->fetchThumbnailIfNeeded(this);
            kept = row;
        }
        rows << kept;
    }
    setItems(rows);
    downloadStatesMayHaveChanged();
}

QList<std::shared_ptr<PreviewItem>> TemplateDownloadPickerTableViewController::selectedQuicklookItems() const
{
    return quicklookItemsOfRows<Row>(selectedDataObjects());
}

QString TemplateDownloadPickerTableViewController::catalogueNotice() const
{
    OfficeFilesTemplatesManager &manager = templatesManager();
    if (manager.allTemplatesPListMetadata())
        return QString();
    if (manager.isProcessing())
        return manager.processString();
    LocalizedStrings *strings = sharedLocalizedStrings();
    return strings ? strings->textForKey(QStringLiteral("templateCatalogueNotReceivedLabel")) : QString();
}

void TemplateDownloadPickerTableViewController::downloadStatesMayHaveChanged()
{
    followDownloadProgress();
    if (KRDataSourceArrayController *model = dataSource(); model && model->rowCount() > 0)
        emit model->dataChanged(model->index(0, 0),
                                model->index(model->rowCount() - 1, std::max(0, model->columnCount() - 1)));
    emit downloadStatesChanged();
}

void TemplateDownloadPickerTableViewController::setCurrentSystemDirectoryNode(
    const std::optional<CorvanOfficeFileNode> &folder)
{
    m_folder = folder;
    const QString label = folder ? folder->label.value_or(QString()) : QString();
    setAuxiliaryPredicate(label.isEmpty()
                              ? Predicate()
                              : Predicate::comparison(QStringLiteral("templateParentDirectoryNodeLabel"),
                                                      Predicate::EqualTo, label));
}

std::shared_ptr<TemplateDownloadPickerTableViewController::Row>
TemplateDownloadPickerTableViewController::rowAt(int index) const
{
    const KRDataObjectList &rows = controllerArrangedObjects();
    return index >= 0 && index < rows.size() ? std::dynamic_pointer_cast<Row>(rows.at(index)) : nullptr;
}

bool TemplateDownloadPickerTableViewController::downloadTemplateFromRow(const std::shared_ptr<Row> &row)
{
    if (!row || !row->canDownload())
        return false;
    const bool started = templatesManager().startDownloadingTemplate(row->templateUUID());
    downloadStatesMayHaveChanged();
    return started;
}

bool TemplateDownloadPickerTableViewController::downloadSelectedTemplate()
{
    return downloadTemplateFromRow(std::dynamic_pointer_cast<Row>(onlySelectedDataObject()));
}

void TemplateDownloadPickerTableViewController::loadSortButton()
{
    setSortDescriptors(
        {{QStringLiteral("unaccentedTemplateLabel"), true, KRSortDescriptor::Comparison::LocalizedStandard},
         {QStringLiteral("unaccentedTemplateLanguage"), true,
          KRSortDescriptor::Comparison::LocalizedStandard}});
}

QList<Predicate> TemplateDownloadPickerTableViewController::predicateTemplates() const
{
    const auto like = [](const char *keyPath) {
        return Predicate::comparison(
            Predicate::Expression::keyPath(QString::fromLatin1(keyPath)), Predicate::Like,
            Predicate::Expression::variable(QStringLiteral("VALUE")), Predicate::CaseInsensitive);
    };
    return {like("templateLabel"), like("templateLanguage")};
}

void TemplateDownloadPickerTableViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRTableViewController::setCurrentLanguageCode(languageCode);
    if (!sharedLocalizedStrings())
        return;
    setColumns({{QStringLiteral("name"), pickerText("nameLabel"), QStringLiteral("templateLabel")},
                {QStringLiteral("info"), pickerText("languageLabel"), QStringLiteral("templateLanguage")},
                {QStringLiteral("target"), pickerText("targetLabel"),
                 QStringLiteral("localizedTemplateParentDirectoryNodeLabel")},
                {QStringLiteral("state"), QString(), QStringLiteral("downloadButtonTitle")}});
    // The name takes the room the other columns leave.
    if (KRTableView *table = tableView())
        table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    loadSortButton();
}
