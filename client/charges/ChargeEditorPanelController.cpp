/*
 * Builds the sheet's window around one charge editor, makes itself the editor's delegate, and
 * disposes of the editor at the end.
 */
#include "charges/ChargeEditorPanelController.h"

#include "charges/ChargeEditorViewController.h"
#include "ui/KRViewController.h"
#include "ui/ViewSpace.h"
#include "ui/Window.h"

#include <QVBoxLayout>
#include <QWidget>

ChargeEditorViewController *ChargeEditorPanelController::chargeEditorViewController() const
{
    return m_editor;
}

QWidget *ChargeEditorPanelController::editorViewSpace() const
{
    return m_editorViewSpace;
}

ChargeEditorPanelController::ChargeEditorPanelController(QObject *parent)
    : KRWindowController(parent)
{ }

ChargeEditorPanelController::~ChargeEditorPanelController()
{
    deleteEmbeddedViewController(m_editor);
}

void ChargeEditorPanelController::loadWindow()
{
    Window *panel = window();
    panel->setObjectName(QString::fromLatin1(metaObject()->className()));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    // The subclass makes the editor here and not in the constructor, where its override could not
    // be reached yet; until then chargeEditorViewController() is null.
    m_editor = makeChargeEditor();
    m_editor->setDelegate(this);
    m_editorViewSpace = addViewSpace(layout, m_editor->view());
    panel->adjustSize();
}
