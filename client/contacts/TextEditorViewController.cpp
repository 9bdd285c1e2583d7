/*
 * Builds a plain-text field under a title and carries its text in and out. The field exists only
 * once loadView has run: before that, stringValue gives an empty text and setStringValue has no
 * effect, while the title is stored either way.
 */
#include "contacts/TextEditorViewController.h"

#include "contacts/TextEditorPopoverController.h"

#include <QLabel>

TextEditorViewController::TextEditorViewController(QObject *parent)
    : TitledTextViewController(parent)
{ }

TextEditorViewController::~TextEditorViewController() = default;

void TextEditorViewController::loadView()
{
    QWidget *view = this->view();
    view->setObjectName(QStringLiteral("TextEditorViewController"));
    m_textView = create<ShortcutTextView>(view);
    m_textView->setCanTypeTabs(false);
    // Formatting is dropped on paste, since stringValue reads back plain text only.
    m_textView->setAcceptRichText(false);
    m_textView->setMinimumSize(320, 140);
    // The popover opens with the caret in the text.
    view->setFocusProxy(m_textView);
    layOutTitledView({m_textView}, 0, 360);
}

void TextEditorViewController::setTitleString(const QString &title)
{
    m_titleString = title;
    if (titleLabel()) {
        titleLabel()->setText(title);
        titleLabel()->setVisible(!title.isEmpty());
    }
}

QString TextEditorViewController::stringValue() const
{
    return m_textView ? m_textView->toPlainText() : QString();
}

void TextEditorViewController::setStringValue(const QString &value)
{
    if (m_textView) {
        m_textView->setPlainText(value);
        // setPlainText leaves the caret at the start; typing continues after the existing text.
        m_textView->moveCursor(QTextCursor::End);
    }
}
