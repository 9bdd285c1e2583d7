#pragma once

#include "contacts/EditorPopoverController.h"
#include "shortcuts/ShortcutTextView.h"
#include "ui/TitledTextViewController.h"
#include "uicontrols/TextContentPopoverController.h"

#include <QPointer>
#include <QString>

// A titled plain text with OK and Cancel: the content of the free-text
// popover (a person's note, medications, histories).
class TextEditorViewController : public TitledTextViewController
{
    Q_OBJECT

public:
    explicit TextEditorViewController(QObject *parent = nullptr);
    ~TextEditorViewController() override;

    QString titleString() const { return m_titleString; }
    void setTitleString(const QString &title);
    // The text as typed; a null text shows an empty field and reads back as
    // the empty text.
    QString stringValue() const;
    void setStringValue(const QString &value);

    // The text, with the office's text shortcuts on a right-click.
    ShortcutTextView *textView() const { return m_textView; }

protected:
    void loadView() override;

private:
    QString m_titleString;
    ShortcutTextView *m_textView = nullptr;
};
