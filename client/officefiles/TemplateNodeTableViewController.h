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
