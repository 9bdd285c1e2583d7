#include "contacts/TextEditorPopoverController.h"

#include "text/LocalizedStrings.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TextEditorViewController::TextEditorViewController(QObject *parent)
    : KRViewController(parent)
{ }

TextEditorViewController::~TextEditorViewController() = default;

void TextEditorViewController::loadView()
{
    QWidget *view = this->view();
    view->setObjectName(QStringLiteral("TextEditorViewController"));
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(14, 12, 14, 10);
    m_titleLabel = new QLabel(view);
    m_titleLabel->setTextFormat(Qt::PlainText);
    QFont bold = m_titleLabel->font();
    bold.setBold(true);
    m_titleLabel->setFont(bold);
    m_textView = create<ShortcutTextView>(view);
    m_textView->setCanTypeTabs(false);
    m_textView->setAcceptRichText(false);
    m_textView->setMinimumSize(320, 140);
    // The popover opens with the caret in the text.
    view->setFocusProxy(m_textView);
    auto *buttons = new QDialogButtonBox(view);
    m_acceptButton = buttons->addButton(QString(), QDialogButtonBox::AcceptRole);
    m_cancelButton = buttons->addButton(QString(), QDialogButtonBox::RejectRole);
    m_acceptButton->setDefault(true);
    layout->addWidget(m_titleLabel);
    layout->addWidget(m_textView, 1);
    layout->addWidget(buttons);
    connect(m_acceptButton, &QPushButton::clicked, this, [this] { accept(m_acceptButton); });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { cancel(m_cancelButton); });
    view->resize(view->sizeHint().expandedTo(QSize(360, 0)));
}

void TextEditorViewController::setTitleString(const QString &title)
{
    m_titleString = title;
    if (m_titleLabel) {
        m_titleLabel->setText(title);
        m_titleLabel->setVisible(!title.isEmpty());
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
        m_textView->moveCursor(QTextCursor::End);
    }
}

void TextEditorViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRViewController::setCurrentLanguageCode(languageCode);
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!strings || !m_acceptButton)
        return;
    m_acceptButton->setText(strings->ok());
    m_cancelButton->setText(strings->cancel());
}
