#include "charges/ChargeEditorPanelController.h"

#include "charges/ChargeEditorViewController.h"
#include "ui/Window.h"

#include <QVBoxLayout>
#include <QWidget>

ChargeEditorPanelController::ChargeEditorPanelController(QObject *parent)
    : KRWindowController(parent)
{ }

ChargeEditorPanelController::~ChargeEditorPanelController()
{
    if (m_editor) {
        m_editor->setDelegate(nullptr);
        if (m_editor->view())
            m_editor->view()->setParent(nullptr);
        delete m_editor;
    }
}

void ChargeEditorPanelController::loadWindow()
{
    Window *panel = window();
    panel->setObjectName(QString::fromLatin1(metaObject()->className()));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    m_editorViewSpace = new QWidget(panel);
    layout->addWidget(m_editorViewSpace);
    auto *spaceLayout = new QVBoxLayout(m_editorViewSpace);
    spaceLayout->setContentsMargins(0, 0, 0, 0);
    m_editor = makeChargeEditor();
    m_editor->setDelegate(this);
    spaceLayout->addWidget(m_editor->view());
    panel->adjustSize();
}
