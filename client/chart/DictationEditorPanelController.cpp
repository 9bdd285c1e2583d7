#include "chart/DictationEditorPanelController.h"

#include "chart/AudioPlaybackViewController.h"
#include "chart/DictationEditorViewController.h"
#include "text/LocalizedStrings.h"
#include "ui/Window.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

DictationEditorPanelController::DictationEditorPanelController(QObject *parent)
    : KRWindowController(parent)
{ }

DictationEditorPanelController::~DictationEditorPanelController() = default;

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
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancelButton = new QPushButton(window);
    m_acceptButton = new QPushButton(window);
    m_acceptButton->setDefault(true);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_acceptButton);
    layout->addLayout(buttons);
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { closeWithCode(0); });
    connect(m_acceptButton, &QPushButton::clicked, this, [this] { closeWithCode(1); });
    window->installEventFilter(this);
    setTitle(QString());
}

void DictationEditorPanelController::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!strings || !m_acceptButton)
        return;
    m_acceptButton->setText(strings->localizedStringForProperty(QStringLiteral("ok"), languageCode));
    m_cancelButton->setText(strings->localizedStringForProperty(QStringLiteral("cancel"), languageCode));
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
