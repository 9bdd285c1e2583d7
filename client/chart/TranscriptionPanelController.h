#pragma once

#include "ui/KRWindowController.h"

#include <QString>

#include <optional>

class QPlainTextEdit;
class QPushButton;

// The one sheet in which a transcription or a typed note is written or
// corrected. Callers reset it, fill it, run it as a sheet and read the text
// in their completion block.
class TranscriptionPanelController : public KRWindowController
{
    Q_OBJECT

public:
    static QString windowNibIdentifier() { return QStringLiteral("TranscriptionPanelController"); }

    explicit TranscriptionPanelController(QObject *parent = nullptr);
    ~TranscriptionPanelController() override;

    void resetPanel() override;
    // Shows the sheet with the caret in its text, after the text already
    // there, ready for typing.
    void runSheetForWindow(QWidget *parent, CompletionBlock block) override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    // The text with spaces and tabs trimmed at both ends; none when nothing
    // is left (line breaks count as text).
    std::optional<QString> corvanStringValue() const;
    void setCorvanStringValue(const std::optional<QString> &text);

    QPlainTextEdit *textView() const { return m_textView; }

protected:
    void loadWindow() override;

private:
    QPlainTextEdit *m_textView = nullptr;
};
