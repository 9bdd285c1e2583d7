/*
 * Shows the login manager's connection status as a text beside an indeterminate bar. Nothing is
 * stored as the truth here: text and activity are read from the login manager whenever asked for.
 * refresh() is the single path by which a change reaches the widgets and the two signals, and the
 * status signal, setShowActivity() and setIsConnecting() all lead to it. It may run before
 * loadView() has made the widgets.
 */
#include "shell/ConnectionOverlayViewController.h"

#include "shell/ConnectionSheets.h"
#include "shell/LoginManager.h"
#include "ui/PlainLabels.h"
#include "ui/RoundedRectangle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

ConnectionOverlayViewController::ConnectionOverlayViewController(QObject *parent)
    : MobileViewController(parent)
{ }

LoginManager *ConnectionOverlayViewController::manager() const
{
    return ConnectionSheets::loginManagerOf(*this);
}

void ConnectionOverlayViewController::loadView()
{
    QWidget *overlay = view();
    overlay->setObjectName(QStringLiteral("ConnectionOverlay"));
    auto *outer = new QHBoxLayout(overlay);
    outer->setContentsMargins(0, 0, 0, 0);
    // The status sits on a faint rounded backing, so that it reads as one
    // notice over whatever the window shows.
    m_backing = new RoundedRectangle(overlay);
    m_backing->setAlpha(0.15);
    outer->addWidget(m_backing);
    auto *layout = new QHBoxLayout(m_backing);
    layout->setContentsMargins(12, 8, 12, 8);
    // An indeterminate bar is the toolkit's spinner.
    m_spinner = new QProgressBar(m_backing);
    m_spinner->setRange(0, 0);
    m_spinner->setTextVisible(false);
    m_spinner->setFixedWidth(48);
    m_textLabel = plainLabel(m_backing);
    layout->addWidget(m_spinner);
    layout->addWidget(m_textLabel, 1);
}

void ConnectionOverlayViewController::setUp()
{
    if (isSetUp())
        return;
    // The guard above keeps a second call from connecting the status signal twice.
    MobileViewController::setUp();
    if (LoginManager *loginManager = manager())
        connect(loginManager, &LoginManager::connectionStatusStringChanged, this,
                &ConnectionOverlayViewController::refresh);
    // The signal reports later changes only, so the status already there is read once by hand.
    refresh();
}

void ConnectionOverlayViewController::setShowActivity(bool showActivity)
{
    m_showActivity = showActivity;
    refresh();
}

QString ConnectionOverlayViewController::informativeText() const
{
    const LoginManager *loginManager = manager();
    return loginManager ? loginManager->connectionStatusString() : QString();
}

bool ConnectionOverlayViewController::isProcessing() const
{
    const LoginManager *loginManager = manager();
    return m_showActivity && loginManager && loginManager->isConnecting();
}

void ConnectionOverlayViewController::setIsConnecting(bool value)
{
    MobileViewController::setIsConnecting(value);
    refresh();
}

void ConnectionOverlayViewController::refresh()
{
    const QString text = informativeText();
    const bool processing = isProcessing();
    // loadView() makes label and spinner together, so testing the label covers both.
    if (m_textLabel) {
        m_textLabel->setText(text);
        m_spinner->setVisible(processing);
    }
    if (text != m_lastText) {
        // Stored before the signal goes out, so a slot that causes another refresh() finds the new
        // text and does not emit again.
        m_lastText = text;
        emit informativeTextChanged();
    }
    if (processing != m_lastProcessing) {
        m_lastProcessing = processing;
        emit isProcessingChanged();
    }
}
