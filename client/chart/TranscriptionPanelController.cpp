/*
 * Builds and drives a sheet with one plain text editor above the buttons. The editor exists only
 * after loadWindow has run; until then the methods that use it test the pointer and do nothing
 * with the text. Text passes through the same normalization when it is set and when it is read.
 */
#include "chart/TranscriptionPanelController.h"

#include "text/LocalizedStrings.h"
#include "ui/Window.h"
#include "uistrings/CorvanStringAdditions.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TranscriptionPanelController::TranscriptionPanelController(QObject *parent)
    : KRWindowController(parent)
{ }

TranscriptionPanelController::~TranscriptionPanelController() = default;

void TranscriptionPanelController::loadWindow()
{
    Window *window = this->window();
    window->setObjectName(windowNibIdentifier());
    auto *layout = new QVBoxLayout(window);
    m_textView = new QPlainTextEdit(window);
    // The stretch of 1 lets the editor take the spare height when the sheet grows.
    layout->addWidget(m_textView, 1);
    addSheetButtons(layout, {}, "accept");
    window->resize(480, 320);
    // Comes after the editor is created, since resetPanel returns early without one.
    resetPanel();
}

void TranscriptionPanelController::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    // Without an accept button the title is left as it is.
    if (!strings || !acceptButton())
        return;
    window()->setWindowTitle(
        strings->localizedStringForProperty(QStringLiteral("addTranscriptionTitle"), languageCode));
}

void TranscriptionPanelController::resetPanel()
{
    if (!m_textView)
        return;
    m_textView->setPlainText(QString());
    m_textView->setFocus();
}

void TranscriptionPanelController::runSheetForWindow(QWidget *parent, CompletionBlock block)
{
    // The block is moved away here, so nothing below may use it.
    KRWindowController::runSheetForWindow(parent, std::move(block));
    // Putting the window under its parent took the focus its text had.
    if (!m_textView || !window()->isVisible())
        return;
    // Setting plain text leaves the caret at the start, so typing would go in front of a filled-in
    // text without this move.
    m_textView->moveCursor(QTextCursor::End);
    m_textView->setFocus(Qt::ActiveWindowFocusReason);
}

std::optional<QString> TranscriptionPanelController::corvanStringValue() const
{
    // None means either that the editor does not exist yet or that normalization left nothing.
    return m_textView ? CorvanStringAdditions::corvanNomalizedStringFromString(m_textView->toPlainText())
                      : std::nullopt;
}

void TranscriptionPanelController::setCorvanStringValue(const std::optional<QString> &text)
{
    // Without an editor the text is dropped, not kept for later, so the window must be loaded
    // before it is filled. Passing none clears the editor.
    if (m_textView)
        m_textView->setPlainText(
            CorvanStringAdditions::corvanNomalizedStringFromString(text).value_or(QString()));
}
