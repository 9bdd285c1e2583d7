#include "quotes/QuoteChargeEditorPanelController.h"

#include "quotes/QuoteChargeEditorViewController.h"
#include "ui/Window.h"

#include <QVBoxLayout>

QuoteChargeEditorPanelController::QuoteChargeEditorPanelController(QObject *parent)
    : KRWindowController(parent)
{ }

QuoteChargeEditorPanelController::~QuoteChargeEditorPanelController()
{
    if (m_editor) {
        m_editor->setDelegate(nullptr);
        if (m_editor->view())
            m_editor->view()->setParent(nullptr);
        delete m_editor;
    }
}

void QuoteChargeEditorPanelController::loadWindow()
{
    Window *panel = window();
    panel->setObjectName(QStringLiteral("QuoteChargeEditorPanelController"));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    m_editorViewSpace = new QWidget(panel);
    layout->addWidget(m_editorViewSpace);
    auto *spaceLayout = new QVBoxLayout(m_editorViewSpace);
    spaceLayout->setContentsMargins(0, 0, 0, 0);
    m_editor = create<QuoteChargeEditorViewController>();
    m_editor->setDelegate(this);
    spaceLayout->addWidget(m_editor->view());
    panel->adjustSize();
}
