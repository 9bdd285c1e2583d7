#include "officefiles/TemplateDownloadViewController.h"

#include "officefiles/TemplateDownloadPickerTableViewController.h"
#include "officefiles/TemplateNodeTableViewController.h"
#include "ui/KRViewController.h"

#include <QHBoxLayout>
#include <QSplitter>
#include <QVBoxLayout>

#include <utility>

TemplateDownloadViewController::TemplateDownloadViewController(QObject *parent)
    : KRViewController(parent)
{
    // Hosted by a popover, the view stays open while the catalogue and the
    // folders change under it.
    setRespondsToDatabaseUpdates(true);
}

TemplateDownloadViewController::~TemplateDownloadViewController()
{
    QObject::disconnect(m_folderBinding);
    // Each list's view goes with its list, not with the spaces it was lent;
    // the lists go in the order they were made.
    deleteEmbeddedViewController(m_templates);
    deleteEmbeddedViewController(m_folders);
}

void TemplateDownloadViewController::loadView()
{
    QWidget *root = view();
    root->setObjectName(QStringLiteral("TemplateDownloadViewController"));
    auto *layout = new QHBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *split = new QSplitter(Qt::Horizontal, root);
    split->setChildrenCollapsible(false);
    m_templateNodeTableSpace = new QWidget(split);
    m_templateNodeTableSpace->setObjectName(QStringLiteral("templateNodeTableSpace"));
    m_templateNodeTableSpace->setMinimumWidth(180);
    m_templateDownloadTableSpace = new QWidget(split);
    m_templateDownloadTableSpace->setObjectName(QStringLiteral("templateDownloadTableSpace"));
    m_templateDownloadTableSpace->setMinimumWidth(420);
    split->addWidget(m_templateNodeTableSpace);
    split->addWidget(m_templateDownloadTableSpace);
    split->setStretchFactor(1, 1);
    layout->addWidget(split);

    m_templates = create<TemplateDownloadPickerTableViewController>(this);
    m_folders = create<TemplateNodeTableViewController>(this);
    // Each list fills its space, as wide and tall as the space becomes.
    for (const auto &[list, space] :
         {std::pair<KRTableViewController *, QWidget *>(m_templates, m_templateDownloadTableSpace),
          std::pair<KRTableViewController *, QWidget *>(m_folders, m_templateNodeTableSpace)}) {
        auto *fill = new QVBoxLayout(space);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(list->view());
    }

    m_folderBinding = connect(m_folders, &KRTableViewController::selectedDataObjectsChanged, this,
                              &TemplateDownloadViewController::followFolderSelection);
    followFolderSelection();
}

void TemplateDownloadViewController::followFolderSelection()
{
    // None or several folders: no folder, so no folder filter.
    m_templates->setCurrentSystemDirectoryNode(m_folders->onlySelectedOfficeFileNode());
}
