#include "chart/FileImportPanelController.h"

#include <QBoxLayout>
#include <QLabel>
#include <QListView>
#include <QThreadPool>

FileImportPanelController::FileImportPanelController(QObject *parent)
    : KRWindowController(parent)
{
    m_pool = new QThreadPool(this);
    m_pool->setMaxThreadCount(1);
}

FileImportPanelController::~FileImportPanelController()
{
    m_pool->waitForDone();
}

KRMetablobManager &FileImportPanelController::metablobManager() const
{
    return m_manager ? *m_manager : KRMetablobManager::sharedInstance();
}

QLabel *FileImportPanelController::addMessageLabel(QBoxLayout *layout)
{
    m_messageLabel = boldLabel(layout->parentWidget());
    layout->addWidget(m_messageLabel);
    return m_messageLabel;
}

void FileImportPanelController::setUpItemBrowser(QListView *browser, const QSize &iconSize,
                                                 const QSize &gridSize)
{
    browser->setViewMode(QListView::IconMode);
    browser->setResizeMode(QListView::Adjust);
    browser->setMovement(QListView::Static);
    browser->setUniformItemSizes(true);
    browser->setIconSize(iconSize);
    browser->setGridSize(gridSize);
    browser->setWordWrap(true);
    browser->setSelectionMode(QAbstractItemView::ExtendedSelection);
}
