/*
 * Shows a centred notice that names a screen and says it is not available. The title key serves
 * both as the view's object name and as the key under which the heading's text is looked up, and
 * the message carries that same heading inside it. loadView() makes the labels and fills them
 * through retranslate(), which a change of language runs again.
 */
#include "shell/UnbuiltScreenViewController.h"

#include "support/PlaceholderFormatter.h"
#include "text/LocalizedStrings.h"
#include "ui/PlainLabels.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

UnbuiltScreenViewController::UnbuiltScreenViewController(const QString &titleKey, QObject *parent)
    : KRViewController(parent)
    , m_titleKey(titleKey)
{ }

UnbuiltScreenViewController::~UnbuiltScreenViewController() = default;

void UnbuiltScreenViewController::loadView()
{
    QWidget *screen = view();
    screen->setObjectName(m_titleKey);
    auto *layout = new QVBoxLayout(screen);
    layout->setContentsMargins(24, 24, 24, 24);
    m_title = boldLabel(screen);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setAlignment(Qt::AlignCenter);
    QFont font = m_title->font();
    // The size is scaled from the label's own font: 10 points become 15.
    font.setPointSizeF(font.pointSizeF() * 1.5);
    m_title->setFont(font);
    m_message = plainLabel(screen);
    m_message->setObjectName(QStringLiteral("message"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setEnabled(false);
    // This stretch and the one below share the spare height, which keeps the labels in the middle.
    layout->addStretch();
    layout->addWidget(m_title);
    layout->addWidget(m_message);
    layout->addStretch();
    retranslate();
}

QString UnbuiltScreenViewController::title() const
{
    return LocalizedStrings::sharedInstance()->textForKey(m_titleKey);
}

QString UnbuiltScreenViewController::message() const
{
    return PlaceholderFormatter::format(
        LocalizedStrings::sharedInstance()->textForKey(QStringLiteral("screenNotAvailableAlert")), {title()});
}

void UnbuiltScreenViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRViewController::setCurrentLanguageCode(languageCode);
    retranslate();
}

void UnbuiltScreenViewController::retranslate()
{
    // A language can be set before loadView() has made the labels; loadView() then fills them
    // itself.
    if (!m_title)
        return;
    m_title->setText(title());
    m_message->setText(message());
}
