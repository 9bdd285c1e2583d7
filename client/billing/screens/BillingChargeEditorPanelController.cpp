#include "billing/screens/BillingChargeEditorPanelController.h"

#include "billing/screens/BillingChargeEditorViewController.h"
#include "ui/Window.h"

#include <QVBoxLayout>

BillingChargeEditorPanelController::BillingChargeEditorPanelController(QObject *parent)
    : KRWindowController(parent)
{ }

BillingChargeEditorPanelController::~BillingChargeEditorPanelController()
{
    if (m_editor) {
        m_editor->setDelegate(nullptr);
        if (m_editor->view())
            m_editor->view()->setParent(nullptr);
        delete m_editor;
    }
}

void BillingChargeEditorPanelController::loadWindow()
{
    Window *panel = window();
    panel->setObjectName(QStringLiteral("BillingChargeEditorPanelController"));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    m_editorViewSpace = new QWidget(panel);
    layout->addWidget(m_editorViewSpace);
    auto *spaceLayout = new QVBoxLayout(m_editorViewSpace);
    spaceLayout->setContentsMargins(0, 0, 0, 0);
    m_editor = create<BillingChargeEditorViewController>();
    m_editor->setDelegate(this);
    spaceLayout->addWidget(m_editor->view());
    panel->adjustSize();
}

void BillingChargeEditorPanelController::loadWithValuesFromDataObject(
    const BillingChargeEntryTableViewController_DataObject &row)
{
    if (m_editor)
        m_editor->loadWithValuesFromDataObject(row);
}

void BillingChargeEditorPanelController::loadValuesToDataObject(
    BillingChargeEntryTableViewController_DataObject &row) const
{
    if (m_editor)
        m_editor->loadValuesToDataObject(row);
}
