#pragma once

#include "access/CorvanOfficeFileNodeResult.h"
#include "database/QDTypedQuery.h"
#include "officefiles/OfficeFilesTableViewController.h"
#include "officefiles/TemplateDownloadPickerTableViewController_DataObject.h"
#include "records/CorvanOfficeFileNode.h"
#include "ui/KRWindowController.h"
#include "uilists/KRDataObject.h"
#include "uilists/KRTableViewController.h"

#include <QImage>
#include <QPointer>
#include <QVariantMap>

#include <optional>

class OfficeFilesTemplatesManager;

// The catalogue's downloadable templates of one template folder (all of
// them without a folder), searched by name and language, each with a
// preview of its sample and its download state (with the progress of a
// download under way). The rows follow the catalogue: a template whose entry
// is unchanged keeps its row, preview and state when the catalogue is stored
// again. The space bar shows the selected templates' samples in the preview
// panel.
class TemplateDownloadPickerTableViewController : public KRTableViewController
{
    Q_OBJECT

public:
    using Row = TemplateDownloadPickerTableViewController_DataObject;

    explicit TemplateDownloadPickerTableViewController(QObject *parent = nullptr);

    // The manager whose catalogue is shown (the shared one unless set).
    OfficeFilesTemplatesManager &templatesManager() const;
    void setTemplatesManager(OfficeFilesTemplatesManager *manager);

    const std::optional<CorvanOfficeFileNode> &currentSystemDirectoryNode() const { return m_folder; }
    void setCurrentSystemDirectoryNode(const std::optional<CorvanOfficeFileNode> &folder);
    void setDownloadableTemplatesPListMetadata(const QVariantList &templates);

    std::shared_ptr<Row> rowAt(int index) const;
    // Starts the download of the row's template (nothing for a row that
    // cannot be downloaded); whether it started.
    bool downloadTemplateFromRow(const std::shared_ptr<Row> &row);
    bool downloadSelectedTemplate();
    // What the sheet says instead of templates: empty while there is a
    // stored catalogue; the manager's progress while it downloads one; else
    // that the template server has not been reached.
    QString catalogueNotice() const;

    void setUp() override;
    void loadSortButton() override;
    QList<Predicate> predicateTemplates() const override;
    void setCurrentLanguageCode(const QString &languageCode) override;
    QList<std::shared_ptr<PreviewItem>> selectedQuicklookItems() const override;
    // A sample's download reported: its preview is made once it has
    // arrived, and a failed one is fetched again at the next chance.
    void blobDidUpdate(const std::shared_ptr<Blob> &blob, const QVariant &userInfo) override;

signals:
    void downloadStatesChanged();
    // A row's picture changed (its sample's preview arrived).
    void templateImagesChanged();

protected:
    KRDataSourceArrayController *createDataSource() override;

private:
    void followManager();
    void downloadStatesMayHaveChanged();
    void fetchThumbnails();
    void followDownloadProgress();
    void rowChanged(const std::shared_ptr<Row> &row);

    QPointer<OfficeFilesTemplatesManager> m_manager;
    std::optional<CorvanOfficeFileNode> m_folder;
    QList<QMetaObject::Connection> m_managerConnections;
    QList<QMetaObject::Connection> m_progressConnections;
};
