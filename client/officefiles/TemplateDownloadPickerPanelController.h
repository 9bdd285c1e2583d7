#pragma once

#include "access/CorvanOfficeFileNodeResult.h"
#include "database/QDTypedQuery.h"
#include "officefiles/OfficeFilesTableViewController.h"
#include "records/CorvanOfficeFileNode.h"
#include "ui/KRWindowController.h"
#include "uilists/KRDataObject.h"
#include "uilists/KRTableViewController.h"

#include <QImage>
#include <QPointer>
#include <QVariantMap>

#include <optional>

class OfficeFilesTemplatesManager;
class QLineEdit;
class QPushButton;

// One downloadable template of the catalogue in the download picker: its
// name, language and target folder, its sample's type icon, and whether it
// is being downloaded or already lies in the office file tree. It stands for
// no database row.
class TemplateDownloadPickerTableViewController_DataObject : public KRDataObject
{
public:
    explicit TemplateDownloadPickerTableViewController_DataObject(OfficeFilesTemplatesManager &manager);

    const QVariantMap &templateMetadata() const { return m_templateMetadata; }
    void setTemplateMetadata(const QVariantMap &metadata);

    QString templateLabel() const;
    QString templateUUID() const;
    QString templateParentDirectoryNodeLabel() const;
    QString localizedTemplateParentDirectoryNodeLabel() const;
    QString templateLanguageCode() const;
    // The language's name, "Default" without one.
    QString templateLanguage() const;
    QString multilineMetadataInfo() const;
    bool isDownloading() const;
    bool isAlreadyDownloaded() const;
    bool canDownload() const { return !isDownloading() && !isAlreadyDownloaded(); }
    QString downloadButtonTitle() const;
    // The type icon of the template's sample; null without a sample.
    const QImage &templateImage() const { return m_templateImage; }

    std::optional<qint64> rowID() const override { return std::nullopt; }
    bool acceptsDataResult(const QDResult &) const override { return false; }
    std::optional<QStringList> csvFriendlyStringData() const override;
    QVariant valueForKey(const QString &key) const override;

private:
    OfficeFilesTemplatesManager &m_manager;
    QVariantMap m_templateMetadata;
    QImage m_templateImage;
};

// The catalogue's downloadable templates of one template folder (all of
// them without a folder), searched by name and language, each with its
// download state. The rows follow the catalogue: a template whose entry is
// unchanged keeps its row when the catalogue is stored again.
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

    void setUp() override;
    void loadSortButton() override;
    QList<Predicate> predicateTemplates() const override;
    void setCurrentLanguageCode(const QString &languageCode) override;

signals:
    void downloadStatesChanged();

protected:
    KRDataSourceArrayController *createDataSource() override;

private:
    void followManager();
    void downloadStatesMayHaveChanged();

    QPointer<OfficeFilesTemplatesManager> m_manager;
    std::optional<CorvanOfficeFileNode> m_folder;
    QList<QMetaObject::Connection> m_managerConnections;
};

// The template folders below "$Templates$": an office files list fixed on
// that system folder, found through the live query of every system folder,
// so it shows nothing while the folder is missing.
class TemplateNodeTableViewController : public OfficeFilesTableViewController
{
    Q_OBJECT

public:
    explicit TemplateNodeTableViewController(QObject *parent = nullptr);

    std::optional<CorvanOfficeFileNode> templatesDirectoryNode() const { return m_templatesDirectoryNode; }
    void refreshInterface() override;
    void resetPanel() override;
    // Reads the system folders and the template folders at once, for a
    // caller that selects one of them right away.
    void loadTemplateFoldersNow();

private:
    void startSystemFolderQuery();
    void showTemplatesDirectoryNodeFrom(const QDTypedQuery<CorvanOfficeFileNodeResult>::Rows &rows);

    QDTypedQuery<CorvanOfficeFileNodeResult> m_systemFolderQuery;
    std::optional<CorvanOfficeFileNode> m_templatesDirectoryNode;
};

// The download picker window: the template folders on the left, the
// chosen folder's downloadable templates on the right, with a search field
// and the download button of the selected template.
class TemplateDownloadPickerPanelController : public KRWindowController
{
    Q_OBJECT

public:
    explicit TemplateDownloadPickerPanelController(QObject *parent = nullptr);

    TemplateNodeTableViewController *templateNodeTableViewController() const { return m_folders; }
    TemplateDownloadPickerTableViewController *templateDownloadPickerTableViewController() const
    {
        return m_templates;
    }
    QPushButton *downloadButton() const { return m_downloadButton; }
    QLineEdit *searchField() const { return m_searchField; }

    // Selects the folder alone in the folder list.
    void selectTemplateFolder(const CorvanOfficeFileNode &folder);
    void setCurrentLanguageCode(const QString &languageCode) override;

protected:
    void loadWindow() override;

private:
    void updateDownloadButton();

    TemplateNodeTableViewController *m_folders = nullptr;
    TemplateDownloadPickerTableViewController *m_templates = nullptr;
    QLineEdit *m_searchField = nullptr;
    QPushButton *m_downloadButton = nullptr;
    QPushButton *m_closeButton = nullptr;
};
