/*
 * Shows a sheet over the main window while the connection is broken, and decides when it opens and
 * closes. updateReconnectionState reads the data layer's flags and either runs the sheet or
 * accepts it, with m_running keeping a second sheet from opening. Both log out and a restored
 * connection end in accept, so the completion block tells them apart by m_logoutWasPressed. The
 * status text travels separately, from the login manager's signal through refreshStatus to the
 * label and to this class's own signal.
 */
#include "shell/ReconnectionPanelController.h"

#include "shell/ApplicationTermination.h"
#include "shell/ConnectionOverlayViewController.h"
#include "shell/ConnectionSheets.h"
#include "shell/LoginManager.h"

#include "text/LocalizedStrings.h"
#include "ui/PaddedTitleButton.h"
#include "ui/Window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ReconnectionPanelController::ReconnectionPanelController(QObject *parent)
    : KRWindowController(parent)
{ }

// Looked up anew on each call and possibly null, so both callers test it before use.
LoginManager *ReconnectionPanelController::manager() const
{
    return ConnectionSheets::loginManagerOf(*this);
}

void ReconnectionPanelController::loadWindow()
{
    Window *panel = window();
    panel->setObjectName(QStringLiteral("ReconnectionPanelController"));
    // Nothing of the main window can be done before the connection.
    setSheetBlocksItsWindow(true);
    QVBoxLayout *layout = ConnectionSheets::sheetLayout(panel, &m_titleLabel);
    // The status line with the spinner of a reconnection attempt.
    m_connectionOverlayViewController = create<ConnectionOverlayViewController>(this);
    layout->addWidget(m_connectionOverlayViewController->view());
    m_statusLabel = m_connectionOverlayViewController->textLabel();
    m_statusLabel->setMinimumWidth(320);
    m_statusLabel->setWordWrap(true);
    auto *buttons = new QHBoxLayout;
    // Short titles keep a space on each side within their bezels.
    m_quitButton = new PaddedTitleButton(panel);
    // In a Qt dialog the Return key can press an auto-default button. With this off on both
    // buttons, a stray key neither quits nor logs out.
    m_quitButton->setAutoDefault(false);
    m_logoutButton = new PaddedTitleButton(panel);
    m_logoutButton->setAutoDefault(false);
    buttons->addWidget(m_quitButton);
    buttons->addStretch(1);
    buttons->addWidget(m_logoutButton);
    layout->addLayout(buttons);
    connect(m_logoutButton, &QPushButton::clicked, this, &ReconnectionPanelController::logoutButtonPressed);
    connect(m_quitButton, &QPushButton::clicked, this, &ReconnectionPanelController::quit);
}

void ReconnectionPanelController::setUp()
{
    // A second pass would connect the status signal again, and each change would then run
    // refreshStatus twice.
    if (isSetUp())
        return;
    KRWindowController::setUp();
    if (LoginManager *loginManager = manager())
        connect(loginManager, &LoginManager::connectionStatusStringChanged, this,
                &ReconnectionPanelController::refreshStatus);
    retranslate();
    refreshStatus();
}

QString ReconnectionPanelController::connectionStatusString() const
{
    const LoginManager *loginManager = manager();
    return loginManager ? loginManager->connectionStatusString() : QString();
}

void ReconnectionPanelController::refreshStatus()
{
    const QString status = connectionStatusString();
    if (m_statusLabel)
        m_statusLabel->setText(status);
    // The label is written on every call, but the signal goes out only for a changed text.
    // m_lastStatus starts as a null string, which Qt compares as equal to an empty one, so an
    // empty first status emits nothing.
    if (status != m_lastStatus) {
        m_lastStatus = status;
        emit connectionStatusStringChanged();
    }
}

void ReconnectionPanelController::runSheetForWindow(QWidget *parent, CompletionBlock block)
{
    // Cleared before the sheet runs, because the completion block reads it at the end. A true left
    // from an earlier log out would turn the next restored connection into a log out.
    if (m_logoutWasPressed) {
        m_logoutWasPressed = false;
        emit logoutWasPressedChanged();
    }
    refreshStatus();
    KRWindowController::runSheetForWindow(parent, std::move(block));
}

void ReconnectionPanelController::logoutButtonPressed()
{
    // The flag has to be set before accept, since the completion block looks at it when the sheet
    // ends.
    if (!m_logoutWasPressed) {
        m_logoutWasPressed = true;
        emit logoutWasPressedChanged();
    }
    accept();
}

void ReconnectionPanelController::quit()
{
    ApplicationTermination::terminate();
}

bool ReconnectionPanelController::connectionIsGood(const DataLayerSource &source)
{
    if (!source.flag(DataLayerSource::HasAlreadyConnected))
        return true;
    return source.flag(DataLayerSource::IsConnected) && !source.flag(DataLayerSource::IsReconnecting)
           && source.flag(DataLayerSource::DatabaseIsReachable);
}

void ReconnectionPanelController::updateReconnectionState(QWidget *parentWindow, bool loginSheetShown)
{
    const DataLayerSource *source = loginManager();
    if (!source)
        return;
    if (connectionIsGood(*source)) {
        if (m_running)
            accept();
        return;
    }
    if (m_running || loginSheetShown || !parentWindow)
        return;
    // Set before the sheet runs, so that a further change of the connection while it is up finds
    // it running and opens no second one.
    m_running = true;
    runSheetForWindow(parentWindow, [this](int) {
        // Cleared before the signal, so that a receiver of logoutRequested already sees the sheet
        // as ended and a later break can open it again.
        m_running = false;
        if (m_logoutWasPressed)
            emit logoutRequested();
    });
}

void ReconnectionPanelController::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    retranslate();
    refreshStatus();
}

void ReconnectionPanelController::retranslate()
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    // The language can be set before the window is loaded. The log out button is the last of the
    // three translated widgets that loadWindow makes, so when it exists the title label and the
    // quit button do too.
    if (!strings || !m_logoutButton)
        return;
    window()->setWindowTitle(strings->connectionInfoLabel());
    m_titleLabel->setText(strings->connectionInfoLabel());
    m_logoutButton->setTitle(strings->logoutMenuItemTitle());
    m_quitButton->setTitle(strings->quitLabel());
}
