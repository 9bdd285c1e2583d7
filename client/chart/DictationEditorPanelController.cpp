#include "chart/DictationEditorPanelController.h"

#include "chart/AudioPlaybackViewController.h"
#include "chart/DictationEditorViewController.h"
#include "ui/Window.h"

#include <QKeyEvent>
#include <QVBoxLayout>

DictationEditorPanelController::DictationEditorPanelController(QObject *parent)
    : KRWindowController(parent)
{ }

DictationEditorPanelController::~DictationEditorPanelController() = default;

void DictationEditorPanelController::setUp()
{
    if (!setUpOnce())
        return;
    // Escape and the close button end the window through its close handler:
    // they save as the buttons do.
    window()->setCloseHandler([this](int code) { closeWithCode(code); });
}

void DictationEditorPanelController::loadWindow()
{
    Window *window = this->window();
    auto *layout = new QVBoxLayout(window);
    m_holderView = new QWidget(window);
    auto *holderLayout = new QVBoxLayout(m_holderView);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    m_editor = create<DictationEditorViewController>();
    m_editor->setParent(this);
    holderLayout->addWidget(m_editor->view());
    layout->addWidget(m_holderView, 1);
    // Both buttons save.
    addSheetButtons(
        layout, [this] { closeWithCode(1); }, "ok", "cancel", [this] { closeWithCode(0); });
    window->installEventFilter(this);
    setTitle(QString());
}

void DictationEditorPanelController::closeWithCode(int code)
{
    if (m_editor) {
        m_editor->saveEdits();
    }
    KRWindowController::closeWithCode(code);
}

bool DictationEditorPanelController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window() && event->type() == QEvent::KeyPress && m_editor
        && m_editor->audioPlaybackViewController()->handleKeyEvent(static_cast<QKeyEvent *>(event)))
        return true;
    return KRWindowController::eventFilter(watched, event);
}
