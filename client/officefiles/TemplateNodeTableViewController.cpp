/*
 * Keeps an office files list on the system folder that holds the templates. Both refreshInterface
 * and resetPanel start the query of the system folders anew, and its results go through
 * showTemplatesDirectoryNodeFrom, which moves the list when another folder is found.
 * loadTemplateFoldersNow takes the same path without waiting for an update.
 */
#include "officefiles/TemplateNodeTableViewController.h"

#include "access/CorvanQueries.h"
#include "officefiles/OfficeFileNodeTableViewController_DataObject.h"
#include "officefiles/OfficeFilesTemplatesManager.h"
#include "text/LocalizedStrings.h"
#include "ui/Window.h"
#include "uilists/KRDataSourceArrayController.h"
#include "uilists/KRTableView.h"
#include "uistrings/CorvanStringAdditions.h"
#include "uistrings/KRDataToString.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

TemplateNodeTableViewController::TemplateNodeTableViewController(QObject *parent)
    : OfficeFilesTableViewController(parent)
{
    setAllowsDragging(false);
}

void TemplateNodeTableViewController::refreshInterface()
{
    OfficeFilesTableViewController::refreshInterface();
    startSystemFolderQuery();
}

void TemplateNodeTableViewController::resetPanel()
{
    OfficeFilesTableViewController::resetPanel();
    startSystemFolderQuery();
}

void TemplateNodeTableViewController::startSystemFolderQuery()
{
    CorvanQueries *queries = queriesInstance();
    // Without a queries object a null query replaces the old one, which loadTemplateFoldersNow
    // recognizes by isNull.
    m_systemFolderQuery =
        queries ? queries->typedOfficeFileSystemDirectoryNodes() : QDTypedQuery<CorvanOfficeFileNodeResult>();
    m_systemFolderQuery.onUpdate(this, [this](const auto &rows, const QDError &error) {
        // After an error the folder found last stays in place.
        if (error.isNull())
            showTemplatesDirectoryNodeFrom(rows);
    });
    m_systemFolderQuery.start();
}

void TemplateNodeTableViewController::showTemplatesDirectoryNodeFrom(
    const QDTypedQuery<CorvanOfficeFileNodeResult>::Rows &rows)
{
    // Cleared first, so that a result without the folder also empties the list.
    m_templatesDirectoryNode.reset();
    for (const auto &row : rows)
        if (row && row->officeFileNode()
            && row->officeFileNode()->label == OfficeFilesTemplatesManager::TemplatesFolderLabel) {
            m_templatesDirectoryNode = row->officeFileNode();
            break;
        }
    const std::optional<CorvanOfficeFileNode> &shown = currentParentNode();
    // Only row IDs are compared, so an update that finds the same folder does not set the parent
    // again. With 12 shown and 12 found nothing happens; with 12 shown and none found the parent
    // is cleared.
    if ((shown ? shown->rowID : std::nullopt)
        != (m_templatesDirectoryNode ? m_templatesDirectoryNode->rowID : std::nullopt))
        setCurrentParentNode(m_templatesDirectoryNode);
}

void TemplateNodeTableViewController::loadTemplateFoldersNow()
{
    if (m_systemFolderQuery.isNull())
        startSystemFolderQuery();
    if (const auto rows = m_systemFolderQuery.execute())
        showTemplatesDirectoryNodeFrom(*rows);
    // This comes after the parent is set, so that the rows read are those of the folder just
    // found.
    synchronouslyUpdateQueryResults();
}
