/*
 * Runs the login sheet, from the choice of a server to the valid connection that closes it.
 * Discovered services and saved addresses are merged into one list; the selected entry yields a
 * host, which goes to the login manager together with the user name and password as they are
 * typed. Connect only asks the manager to start, and the outcome comes back through the manager's
 * signals, which refresh the sheet, show the failure alert or close it. loadWindow has to create
 * the widgets before setUp fills them. In demo mode the list, the credentials and the start of the
 * connection all come from the demo controller instead.
 */
#include "shell/LoginPanelController.h"

#include "shell/ApplicationTermination.h"
#include "shell/ConnectionSheets.h"
#include "shell/DemoController.h"
#include "shell/LoginManager.h"
#include "shell/UsernameFormatter.h"

#include "access/CorvanQueries.h"
#include "blobs/BlobManager.h"
#include "database/QDSession.h"
#include "platform/ServerDiscovery.h"
#include "support/PlaceholderFormatter.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "ui/PlainLabels.h"
#include "ui/SheetButtons.h"
#include "ui/Window.h"

#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QSettings>
#include <QStandardItemModel>
#include <QStyle>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcLoginSheet, "corvan.shell.login")

namespace {

// KindRole tells what choosing an item does. IndexRole holds the entry's place in the list it came
// from, or -1 for an item without such a place.
constexpr int KindRole = Qt::UserRole + 1;
constexpr int IndexRole = Qt::UserRole + 2;

// A QSettings cannot be copied. Returning the temporary directly constructs it in the caller's
// variable, so it must not be put into a named local first.
QSettings userDefaults()
{
    return QSettings(QStringLiteral("Corvan"), QStringLiteral("Corvan"));
}

// The trace of the debugging switch; it never carries a password.
void trace(const char *what, const QString &detail = QString())
{
    if (CorvanCoreDebuggingEnabled)
        qCInfo(lcLoginSheet).noquote() << "Login sheet:" << what << detail;
}

} // namespace

// Only connects the discovery; browsing starts in setUp, when there is a list to fill.
LoginPanelController::LoginPanelController(std::unique_ptr<ServiceBrowser> browser, QObject *parent)
    : KRWindowController(parent)
    , m_discovery(new ServerDiscovery(std::move(browser), this))
{
    connect(m_discovery, &ServerDiscovery::servicesChanged, this, &LoginPanelController::updateServerPopUp);
    connect(m_discovery, &ServerDiscovery::serviceResolved, this, &LoginPanelController::serviceResolved);
    connect(m_discovery, &ServerDiscovery::serviceDidNotResolve, this,
            &LoginPanelController::serviceDidNotResolve);
}

// The discovery is a child object and is deleted only after this destructor body. It is stopped
// here, while the slots it calls still belong to a complete controller.
LoginPanelController::~LoginPanelController()
{
    m_discovery->stop();
}

// Looked up anew at each call and possibly null, so callers test the result before using it.
LoginManager *LoginPanelController::manager() const
{
    return ConnectionSheets::loginManagerOf(*this);
}

void LoginPanelController::loadWindow()
{
    Window *panel = window();
    panel->setObjectName(QStringLiteral("LoginPanelController"));
    // Nothing of the main window can be done before the connection.
    setSheetBlocksItsWindow(true);
    QVBoxLayout *layout = ConnectionSheets::sheetLayout(panel, &m_titleLabel);

    auto *form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_serverLabel = new QLabel(panel);
    m_serverPopUp = new QComboBox(panel);
    m_serverPopUp->setMinimumWidth(260);
    // addItem casts the model back to QStandardItemModel, so a model of another type must not be
    // set here.
    m_serverPopUp->setModel(new QStandardItemModel(m_serverPopUp));
    m_usernameLabel = new QLabel(panel);
    m_usernameField = new QLineEdit(panel);
    m_usernameField->setValidator(new UsernameFormatter(m_usernameField));
    m_passwordLabel = new QLabel(panel);
    m_passwordField = new QLineEdit(panel);
    m_passwordField->setEchoMode(QLineEdit::Password);
    form->addRow(m_serverLabel, m_serverPopUp);
    form->addRow(m_usernameLabel, m_usernameField);
    form->addRow(m_passwordLabel, m_passwordField);
    layout->addLayout(form);

    m_statusLabel = plainLabel(panel);
    m_statusLabel->setAlignment(Qt::AlignCenter);
    m_statusLabel->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(m_statusLabel);

    // Connect does not close the sheet: the valid connection does. Quit
    // ends the program; Escape only closes the sheet.
    addSheetButtons(
        layout,
        [this] {
            // The condition is tested again at the moment of the click, independently of the
            // button's enabled state.
            if (canAccept())
                startDatabaseConnection();
        },
        "connectLabel", "quitLabel", [this] { killApplication(); });
    m_connectButton = acceptButton();
    m_quitButton = cancelButton();
    // An auto-default button in a dialog can take over the Return key when it has the focus; Quit
    // must not.
    m_quitButton->setAutoDefault(false);
    panel->setMinimumWidth(420);

    // Typing reaches the setters through textChanged. They write back to a field only when its
    // text differs, which keeps the two from calling each other endlessly.
    connect(m_usernameField, &QLineEdit::textChanged, this, &LoginPanelController::setUsernameString);
    connect(m_passwordField, &QLineEdit::textChanged, this, &LoginPanelController::setPasswordString);
    // The activated signal reports only choices made by the user, not setCurrentIndex. Rebuilding
    // the list therefore cannot open the address window or the delete question.
    connect(m_serverPopUp, &QComboBox::activated, this, [this](int index) {
        switch (itemKind(index)) {
        case ItemKind::NewAddress:
            enterNewServerAddress();
            break;
        case ItemKind::DeleteAddress:
            deleteSelectedServer();
            break;
        default:
            serverPopUpChanged();
            break;
        }
    });

    // The small window in which a new address is typed.
    m_addressPanel = new Window;
    m_addressPanel->setObjectName(QStringLiteral("ServerAddressEntryPanel"));
    auto *addressLayout = new QVBoxLayout(m_addressPanel);
    addressLayout->setContentsMargins(20, 20, 20, 16);
    auto *addressForm = new QFormLayout;
    m_addressLabel = new QLabel(m_addressPanel);
    m_addressField = new QLineEdit(m_addressPanel);
    m_addressField->setMinimumWidth(240);
    addressForm->addRow(m_addressLabel, m_addressField);
    addressLayout->addLayout(addressForm);
    const SheetButtons addressButtons = SheetButtons::add(
        addressLayout, this,
        [this] {
            if (serverEntryValid())
                serverEntryOK();
        },
        [this] { serverEntryCancel(); });
    // OK follows serverEntryValid, which is asked again at each serverAddressEntryChanged. That
    // signal comes only when the text really changes, a point enterNewServerAddress has to allow
    // for.
    addressButtons.enableAcceptWhile(this, &LoginPanelController::serverAddressEntryChanged,
                                     [this] { return serverEntryValid(); });
    m_addressOKButton = addressButtons.accept;
    m_addressCancelButton = addressButtons.cancel;
    // Closing the window counts as Cancel, so nothing is saved.
    m_addressPanel->setCloseHandler([this](int) { serverEntryCancel(); });
    connect(m_addressField, &QLineEdit::textChanged, this, &LoginPanelController::setServerAddressEntry);
    // The address window is created without a parent, so its lifetime is tied to the sheet's
    // window here. Without this connection it would be left behind.
    connect(panel, &QObject::destroyed, m_addressPanel.data(), &QObject::deleteLater);
}

// Runs its body once; later calls return at the guard. The fields are used below without a null
// test, so the window must be loaded by the time the base class returns.
void LoginPanelController::setUp()
{
    if (isSetUp())
        return;
    KRWindowController::setUp();
    followManager();

    // The servers: those that announce themselves, then the saved ones.
    m_discovery->start();
    QSettings defaults = userDefaults();
    m_savedServers.clear();
    for (const QVariant &each : defaults.value(QLatin1String(ServersKey)).toList())
        m_savedServers.append(each.toMap());
    // The title must be restored before updateServerPopUp runs, because the list finds its
    // selection by comparing titles.
    m_selectedServerTitle = defaults.value(QLatin1String(SelectedServerNameKey)).toString();
    // A single address stored under its own key is used only when the server list is empty. It
    // then becomes both the one saved server and the selection.
    const QString oldAddress = defaults.value(QLatin1String(DatabaseIPAddressKey)).toString();
    if (m_savedServers.isEmpty() && !oldAddress.isEmpty()) {
        // In memory only: "Servers" is written at the next add or delete.
        m_savedServers.append({{QLatin1String(AddressKey), oldAddress}});
        m_selectedServerTitle = oldAddress;
    }
    if (LoginManager *loginManager = manager()) {
        // The member is set before the field. The textChanged that follows finds the name
        // unchanged, and usernameStringChanged is not emitted for the initial value.
        m_usernameString = loginManager->username();
        m_usernameField->setText(m_usernameString);
    }
    // The order matters: the list is built from the loaded servers, its selection can pass a host
    // to the manager, and the state read last then shows that host in the status line.
    retranslate();
    updateServerPopUp();
    refreshState();
}

// Can be called again for another manager: the connections made last time are dropped first, so no
// signal arrives twice or from the former manager. Without a manager the list of connections stays
// empty.
void LoginPanelController::followManager()
{
    for (const QMetaObject::Connection &each : std::as_const(m_managerConnections))
        disconnect(each);
    m_managerConnections.clear();
    m_followedManager = manager();
    LoginManager *loginManager = m_followedManager.data();
    if (!loginManager)
        return;
    m_managerConnections << connect(loginManager, &LoginManager::loginParametersChanged, this,
                                    &LoginPanelController::refreshState)
                         << connect(loginManager, &LoginManager::canConnectChanged, this,
                                    &LoginPanelController::refreshState)
                         << connect(loginManager,
                                    &LoginManager::loginManagerConnectionDidEstablishValidDatabaseConnection,
                                    this, &LoginPanelController::dismissAfterValidConnection)
                         << connect(loginManager, &LoginManager::loginManagerConnectionAttemptDidFail, this,
                                    &LoginPanelController::connectionAttemptFailed);
}

// An empty and a null QString compare equal, so isNull is compared separately and a change between
// the two is still announced.
void LoginPanelController::setHostString(const QString &host)
{
    if (host != m_hostString || host.isNull() != m_hostString.isNull()) {
        m_hostString = host;
        emit hostStringChanged(m_hostString);
    }
    trace("server", host);
    // The manager gets the address even when m_hostString already held it, so a manager with a
    // different address is brought into line.
    if (LoginManager *loginManager = manager())
        loginManager->setServerIP(host);
    refreshState();
}

// Keeps three copies in step: the field, the manager and the member. Each is written only if it
// differs. When code sets a new name, setText calls this method again through textChanged; that
// nested call updates the manager and the member and emits the signal, and the outer call then
// finds nothing left to do.
void LoginPanelController::setUsernameString(const QString &username)
{
    if (m_usernameField && m_usernameField->text() != username)
        m_usernameField->setText(username);
    if (LoginManager *loginManager = manager(); loginManager && loginManager->username() != username)
        loginManager->setUsername(username);
    if (username == m_usernameString)
        return;
    m_usernameString = username;
    emit usernameStringChanged(m_usernameString);
}

// Works like setUsernameString, but the signal carries no text, so receivers have to ask for the
// password.
void LoginPanelController::setPasswordString(const QString &password)
{
    if (m_passwordField && m_passwordField->text() != password)
        m_passwordField->setText(password);
    if (LoginManager *loginManager = manager(); loginManager && loginManager->password() != password)
        loginManager->setPassword(password);
    if (password == m_passwordString)
        return;
    m_passwordString = password;
    emit passwordStringChanged();
}

void LoginPanelController::setServerAddressEntry(const QString &entry)
{
    if (m_addressField && m_addressField->text() != entry)
        m_addressField->setText(entry);
    if (entry == m_serverAddressEntry)
        return;
    m_serverAddressEntry = entry;
    emit serverAddressEntryChanged();
}

// A null title stands for no selection and is kept distinct from an empty one, which would compare
// equal.
void LoginPanelController::setSelectedServerTitle(const QString &title)
{
    if (title == m_selectedServerTitle && title.isNull() == m_selectedServerTitle.isNull())
        return;
    m_selectedServerTitle = title;
    emit selectedServerTitleChanged();
}

// In a demo nothing has to be entered, so the manager's conditions do not apply. Otherwise the
// manager decides, and without one the answer is no.
bool LoginPanelController::canAccept() const
{
    if (DemoController::sharedInstance().isDemo())
        return true;
    const LoginManager *loginManager = manager();
    return loginManager && loginManager->canConnect();
}

// The fields are locked in a demo and as soon as a connection exists or is being made, so what
// they show stays the data in use.
bool LoginPanelController::canChangeSettings() const
{
    return !DemoController::sharedInstance().isDemo() && !isConnecting() && !isConnected()
           && !isReconnecting();
}

// A demo needs no click on Connect: the start follows as soon as the sheet is on screen. If the
// base class did not show it, nothing is started.
void LoginPanelController::runSheetForWindow(QWidget *parent, CompletionBlock block)
{
    KRWindowController::runSheetForWindow(parent, std::move(block));
    if (DemoController::sharedInstance().isDemo() && window()->isVisible())
        startDatabaseConnection();
}

// The order of the tests sets the priority: an unreachable database hides the other states, and
// connecting comes before connected. A reconnection has no text of its own here. With an empty
// host the wording without a host name is used.
QString LoginPanelController::connectionStatusString() const
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!strings)
        return {};
    if (!databaseIsReachable())
        return strings->databaseUnreachableLabel();
    const LoginManager *loginManager = manager();
    const QString host = loginManager ? loginManager->serverIP() : QString();
    if (isConnecting())
        return host.isEmpty()
                   ? strings->connectingTruncatedLabel()
                   : PlaceholderFormatter::format(strings->connectingToHostTruncatedLabel(), {host});
    if (isConnected())
        return host.isEmpty() ? strings->connectedLabel()
                              : PlaceholderFormatter::format(strings->connectedToHostLabel(), {host});
    return strings->notConnectedLabel();
}

// Brings the widgets in line with the current state and emits a change signal only for values that
// differ from the last ones sent. It can be called at any time and as often as needed.
void LoginPanelController::refreshState()
{
    // The Connect button is created after the list, the fields and the status label, so once it
    // exists they do too. Calls before loadWindow end here.
    if (!m_connectButton)
        return;
    const bool changeable = canChangeSettings();
    m_serverPopUp->setEnabled(changeable);
    m_usernameField->setEnabled(changeable);
    m_passwordField->setEnabled(changeable);
    const bool acceptable = canAccept();
    const QString status = connectionStatusString();
    m_statusLabel->setText(status);
    if (changeable != m_lastCanChangeSettings) {
        // The remembered value is updated before the signal, so a receiver that leads back into
        // this method does not cause the same signal again.
        m_lastCanChangeSettings = changeable;
        emit canChangeSettingsChanged();
    }
    if (acceptable != m_lastCanAccept) {
        m_lastCanAccept = acceptable;
        emit canAcceptChanged();
    }
    // After canAcceptChanged, which enables Connect by canAccept alone.
    m_connectButton->setEnabled(acceptable && changeable);
    if (status != m_lastStatus) {
        m_lastStatus = status;
        trace("status", status);
        emit connectionStatusStringChanged();
    }
}

// Here and in the three setters below, the base class stores the value first, because refreshState
// reads it back through the getters.
void LoginPanelController::setDatabaseIsReachable(bool value)
{
    KRWindowController::setDatabaseIsReachable(value);
    refreshState();
}

void LoginPanelController::setIsConnecting(bool value)
{
    KRWindowController::setIsConnecting(value);
    refreshState();
}

void LoginPanelController::setIsConnected(bool value)
{
    KRWindowController::setIsConnected(value);
    refreshState();
}

void LoginPanelController::setIsReconnecting(bool value)
{
    KRWindowController::setIsReconnecting(value);
    refreshState();
}

void LoginPanelController::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    retranslate();
    // The list's own items (no servers, new address, delete) are texts too.
    if (m_serverPopUp)
        updateServerPopUp();
    refreshState();
}

// Sets the fixed texts only. The status line comes from refreshState and the items of the list
// from updateServerPopUp, so a change of language needs all three.
void LoginPanelController::retranslate()
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!strings || !m_connectButton)
        return;
    window()->setWindowTitle(strings->loginPanelTitle());
    m_titleLabel->setText(strings->connectionInfoLabel());
    m_serverLabel->setText(strings->serverLabel());
    m_usernameLabel->setText(strings->usernameLabel());
    m_passwordLabel->setText(strings->passwordLabel());
    m_addressPanel->setWindowTitle(strings->enterHostAddressTitle());
    m_addressLabel->setText(strings->addressLabel());
    m_addressOKButton->setText(strings->ok());
    m_addressCancelButton->setText(strings->cancel());
}

LoginPanelController::ItemKind LoginPanelController::itemKind(int index) const
{
    // The current index of a list without a selection is -1, which is answered with None.
    if (!m_serverPopUp || index < 0 || index >= m_serverPopUp->count())
        return ItemKind::None;
    return m_serverPopUp->itemData(index, KindRole).value<ItemKind>();
}

// The index is the entry's place in its source list and can differ from its row. If the first of
// two services has no name and is skipped, the second stands in row 0 but carries index 1.
void LoginPanelController::addItem(const QString &title, ItemKind kind, int index, bool enabled)
{
    auto *model = static_cast<QStandardItemModel *>(m_serverPopUp->model());
    auto *item = new QStandardItem(title);
    item->setData(QVariant::fromValue(kind), KindRole);
    item->setData(index, IndexRole);
    if (kind == ItemKind::Service)
        item->setIcon(QApplication::style()->standardIcon(QStyle::SP_DriveNetIcon));
    if (!enabled)
        item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
    model->appendRow(item);
}

// Rebuilds the whole list from the discovered services and the saved addresses, then selects the
// entry whose title is m_selectedServerTitle. Callers that want another selection set the title
// first.
void LoginPanelController::updateServerPopUp()
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!m_serverPopUp || !strings)
        return;
    // Clearing and refilling moves the current index several times; none of these intermediate
    // positions may be reported.
    const QSignalBlocker blocker(m_serverPopUp);
    m_serverPopUp->clear();
    // The delete item went with the old list. serverPopUpChanged adds it again if a saved address
    // ends up selected.
    m_deleteIndex = -1;
    // A demo shows one disabled item and returns before the selection is handled, so the
    // remembered title and the host stay untouched.
    if (DemoController::sharedInstance().isDemo()) {
        addItem(strings->corvanDemoTitle(), ItemKind::None, -1, false);
        m_serverPopUp->setCurrentIndex(0);
        return;
    }
    const QList<NetService> &services = m_discovery->services();
    // Holds a row of the list, not a place in a source list. The count before an item is added is
    // the row it will get: after two services in rows 0 and 1 and a separator in row 2, the first
    // saved address gets row 3. If a title occurs more than once the last row wins, so a saved
    // address beats a service of that name.
    int remembered = -1;
    if (services.isEmpty() && m_savedServers.isEmpty()) {
        addItem(strings->noServersFoundLabel(), ItemKind::None, -1, false);
        m_serverPopUp->insertSeparator(m_serverPopUp->count());
    } else {
        for (qsizetype i = 0; i < services.size(); ++i) {
            if (services[i].name.isEmpty())
                continue;
            if (services[i].name == m_selectedServerTitle)
                remembered = m_serverPopUp->count();
            addItem(services[i].name, ItemKind::Service, int(i));
        }
        if (!services.isEmpty())
            m_serverPopUp->insertSeparator(m_serverPopUp->count());
        for (qsizetype i = 0; i < m_savedServers.size(); ++i) {
            const QString address = m_savedServers[i].value(QLatin1String(AddressKey)).toString();
            if (address.isEmpty())
                continue;
            if (address == m_selectedServerTitle)
                remembered = m_serverPopUp->count();
            addItem(address, ItemKind::SavedServer, int(i));
        }
        if (!m_savedServers.isEmpty())
            m_serverPopUp->insertSeparator(m_serverPopUp->count());
    }
    addItem(strings->enterNewHostAddressTruncatedLabel(), ItemKind::NewAddress, -1);
    // With no matching title the first row is taken if there are services. With saved addresses
    // alone, the index stays -1 and nothing is selected.
    if (remembered < 0 && !services.isEmpty())
        remembered = 0;
    m_serverPopUp->setCurrentIndex(remembered);
    // Setting the index does not emit activated, so the new selection has to be handled by a
    // direct call.
    serverPopUpChanged();
}

// Turns the current row into the selected title and, for a server, into the host passed to the
// manager. Both a choice by the user and a rebuild of the list end here.
void LoginPanelController::serverPopUpChanged()
{
    // The setters below emit signals. The flag turns away a call that comes back from one of their
    // receivers.
    if (m_isHandlingServerPopUpChanged || !m_serverPopUp)
        return;
    m_isHandlingServerPopUpChanged = true;
    const int index = m_serverPopUp->currentIndex();
    const ItemKind kind = itemKind(index);
    if (kind == ItemKind::Service || kind == ItemKind::SavedServer) {
        setSelectedServerTitle(m_serverPopUp->itemText(index));
        // Once the server is chosen, the next thing to type is the name or the password.
        makeInitialFirstResponderActiveResponder();
        const int place = m_serverPopUp->itemData(index, IndexRole).toInt();
        if (kind == ItemKind::Service) {
            const NetService service = m_discovery->services().value(place);
            // An address already known is used at once. Otherwise resolving is started, and
            // serviceResolved rebuilds the list, which leads back here with the address at hand.
            const QString address = m_discovery->addressOfService(service);
            if (!address.isEmpty())
                setHostString(address);
            else
                m_discovery->resolve(service);
        } else {
            setHostString(m_savedServers.value(place).value(QLatin1String(AddressKey)).toString());
            // One delete item, for the address selected.
            for (int i = m_serverPopUp->count() - 1; i >= 0; --i) {
                // The loop runs from the end, so removing a row does not shift the rows still to
                // be visited.
                if (itemKind(i) == ItemKind::DeleteAddress)
                    m_serverPopUp->removeItem(i);
            }
            if (LocalizedStrings *strings = sharedLocalizedStrings()) {
                const QSignalBlocker blocker(m_serverPopUp);
                addItem(PlaceholderFormatter::format(strings->deleteHostTruncatedLabel(),
                                                     {m_selectedServerTitle}),
                        ItemKind::DeleteAddress, place);
                // The place in m_savedServers is kept for deleteSelectedServer, which works from
                // this index and not from a row.
                m_deleteIndex = place;
            }
        }
    } else {
        setSelectedServerTitle(QString());
    }
    m_isHandlingServerPopUpChanged = false;
}

// The title is set before the rebuild, so the resolved service is the one selected and its address
// goes to the manager.
void LoginPanelController::serviceResolved(const NetService &service)
{
    m_discovery->stopResolving(service);
    setSelectedServerTitle(service.name);
    updateServerPopUp();
}

void LoginPanelController::serviceDidNotResolve(const NetService &)
{
    setSelectedServerTitle(QString());
    updateServerPopUp();
}

void LoginPanelController::enterNewServerAddress()
{
    // The command item must not stay selected.
    updateServerPopUp();
    // Removes what was typed the last time, as the window is reused.
    setServerAddressEntry(QString());
    // Needed on its own: if the entry was already empty, the setter above emits no signal and the
    // button's state would not be evaluated again.
    m_addressOKButton->setEnabled(false);
    m_addressField->setFocus();
    m_addressPanel->setWindowModality(Qt::ApplicationModal);
    // Blocks in a nested event loop until serverEntryOK or serverEntryCancel calls finish.
    m_addressPanel->exec();
}

void LoginPanelController::serverEntryOK()
{
    m_addressPanel->finish(1);
    // No check of the text: staff type names, addresses and ports alike,
    // and the login manager's reachability tells whether it answers.
    const QString address = m_serverAddressEntry;
    m_savedServers.append({{QLatin1String(AddressKey), address}});
    // Set before the rebuild, so that the new address becomes the selection and its host reaches
    // the manager.
    setSelectedServerTitle(address);
    writeSavedServers();
    trace("saved address", address);
    updateServerPopUp();
}

void LoginPanelController::serverEntryCancel()
{
    m_addressPanel->finish(0);
}

void LoginPanelController::deleteSelectedServer()
{
    // The range is tested before the question, since removeAt needs a valid index.
    if (m_deleteIndex < 0 || m_deleteIndex >= m_savedServers.size() || m_selectedServerTitle.isEmpty()) {
        updateServerPopUp();
        return;
    }
    LocalizedStrings *strings = sharedLocalizedStrings();
    AlertPresenter::Alert alert;
    alert.messageText = strings->deleteHostTitle();
    alert.informativeText =
        PlaceholderFormatter::format(strings->deleteHostConfirmationAlert(), {m_selectedServerTitle});
    alert.buttonTitles = {strings->ok(), strings->cancel()};
    // The index is copied because the alert runs an event loop. A service appearing meanwhile
    // rebuilds the list and can change m_deleteIndex.
    const int index = m_deleteIndex;
    if (AlertPresenter::shared().runModal(alert) == AlertPresenter::FirstButtonReturn) {
        trace("deleted address", m_savedServers.value(index).value(QLatin1String(AddressKey)).toString());
        m_savedServers.removeAt(index);
        writeSavedServers();
    }
    // Rebuilds after Cancel as well, so that the delete command does not remain the current item.
    updateServerPopUp();
}

// Replaces the stored list as a whole, in the order of m_savedServers, and sync writes it out at
// once.
void LoginPanelController::writeSavedServers()
{
    QVariantList list;
    for (const QVariantMap &each : std::as_const(m_savedServers))
        list.append(each);
    QSettings defaults = userDefaults();
    defaults.setValue(QLatin1String(ServersKey), list);
    defaults.sync();
}

// Starts an attempt unless one is running or a connection exists. The demo branches off before the
// test of the user name, because it brings its own credentials.
void LoginPanelController::startDatabaseConnection()
{
    LoginManager *loginManager = manager();
    if (!loginManager || isConnecting() || isConnected())
        return;
    if (DemoController::sharedInstance().isDemo()) {
        startDemoDatabaseConnection();
        return;
    }
    // The reserved name is refused with an alert unless the manager permits it, and no attempt is
    // made.
    if (m_usernameString == QLatin1String(LoginManager::ReservedUserName)
        && !loginManager->canConnectWithCorvanUser()) {
        LocalizedStrings *strings = sharedLocalizedStrings();
        AlertPresenter::Alert alert;
        alert.messageText = strings->invalidUsernameTitle();
        alert.informativeText = strings->invalidUsernameAlert();
        AlertPresenter::shared().runModal(alert);
        return;
    }
    trace("connecting",
          QStringLiteral("to %1 as %2").arg(loginManager->serverIP(), loginManager->username()));
    // No credentials are passed: the setters have already given the manager the host, the name and
    // the password. Success or failure is reported through the signals connected in followManager.
    loginManager->startConnectingIfNeeded();
}

void LoginPanelController::startDemoDatabaseConnection()
{
    DemoController &demo = DemoController::sharedInstance();
    // A start already under way is left alone, so a second click does not launch another.
    if (demo.isProcessing())
        return;
    trace("connecting", QStringLiteral("to the sample server"));
    // The handler may run after the sheet has been deleted, so it holds the controller through a
    // QPointer and tests it before use.
    demo.startDemoWithCompletionHandler([self = QPointer<LoginPanelController>(this)](bool started) {
        DemoController &demo = DemoController::sharedInstance();
        if (!started) {
            // The shared texts are fetched directly because the controller may no longer exist. A
            // failed start is reported and ends the program in that case too.
            LocalizedStrings *strings = LocalizedStrings::sharedInstance();
            AlertPresenter::Alert alert;
            alert.messageText = strings->couldNotInstallDemoDatabaseTitle();
            alert.informativeText = strings->couldNotInstallDemoDatabaseAlert();
            AlertPresenter::shared().runModal(alert);
            demo.abortDemo();
            ApplicationTermination::terminate();
            return;
        }
        if (!self)
            return;
        // The password is the one the sample server was given at this start.
        self->setUsernameString(QLatin1String(DemoController::SampleUserName));
        self->setPasswordString(demo.sessionPassword());
        // The fields were filled for display. The connection itself gets its server, name and
        // password as arguments and does not depend on the host chosen in the list.
        if (LoginManager *loginManager = self->manager())
            loginManager->startNewConnectionToServer(DemoController::serverAddress(),
                                                     QLatin1String(DemoController::SampleUserName),
                                                     demo.sessionPassword());
    });
}

void LoginPanelController::connectionAttemptFailed()
{
    // A failed attempt of a login made here; the failures of reconnections
    // in the background belong to the reconnection sheet.
    LoginManager *loginManager = manager();
    // The flag keeps a second failure from opening another alert while the first is still up. A
    // hidden sheet reports nothing.
    if (!loginManager || !window()->isVisible() || m_failureAlertShown || loginManager->hasAlreadyConnected())
        return;
    LocalizedStrings *strings = sharedLocalizedStrings();
    AlertPresenter::Alert alert;
    alert.messageText = strings->connectionErrorTitle();
    alert.informativeText = strings->problemWithDatabaseConnectionVerifySettingsAlert();
    // The reason is optional: blank text is trimmed away, and the general message then stands
    // alone.
    const QString reason = loginManager->lastConnectionError().trimmed();
    if (!reason.isEmpty())
        alert.informativeText += QStringLiteral("\n\n") + reason;
    trace("connection failed", reason);
    m_failureAlertShown = true;
    // The call does not wait for the answer; the rest of the work is done in the handler, which
    // also permits the next alert.
    AlertPresenter::shared().beginSheetModal(alert, window(), [this](int) {
        m_failureAlertShown = false;
        // Logging out forgets the password and keeps the user name.
        if (LoginManager *loginManager = manager()) {
            loginManager->logout();
            // Both fields are read back from the manager after the logout, so they show what it
            // really holds.
            setUsernameString(loginManager->username());
            setPasswordString(loginManager->password());
        }
        // With a name still in its field, the focus goes to the password, ready for another try.
        makeInitialFirstResponderActiveResponder();
    });
}

// Reacts only while the sheet is on screen. The server's title is stored here and not when it is
// selected, so a choice that never led to a valid connection is not remembered.
void LoginPanelController::dismissAfterValidConnection()
{
    if (!window()->isVisible())
        return;
    // The sample server is no choice of the user's to remember.
    if (!DemoController::sharedInstance().isDemo()) {
        QSettings defaults = userDefaults();
        defaults.setValue(QLatin1String(SelectedServerNameKey), m_selectedServerTitle);
        defaults.sync();
    }
    trace("connected", m_selectedServerTitle);
    // Closes the sheet and leaves the program running, unlike the Quit button, whose handler is
    // killApplication.
    cancel();
}

// Ends the program, after a question if data is still on its way. A demo is aborted first and ends
// without asking.
void LoginPanelController::killApplication()
{
    if (DemoController::sharedInstance().isDemo()) {
        DemoController::sharedInstance().abortDemo();
        ApplicationTermination::terminate();
        return;
    }
    LoginManager *loginManager = manager();
    const BlobManager *blobs = loginManager ? loginManager->blobManagerInstance() : nullptr;
    const CorvanQueries *queries = loginManager ? loginManager->privateQueriesInstance() : nullptr;
    // Either an upload or an open transaction is enough to ask. Without a manager both pointers
    // are null and count as idle.
    if ((blobs && blobs->isUploading()) || (queries && queries->transactionInProgress())) {
        LocalizedStrings *strings = sharedLocalizedStrings();
        AlertPresenter::Alert alert;
        alert.messageText = strings->uploading();
        alert.informativeText = strings->quitCorvanConfirmationAlert();
        alert.buttonTitles = {strings->quitLabel(), strings->doNotQuitLabel()};
        // Only the first button quits; any other answer keeps the program and the sheet open.
        if (AlertPresenter::shared().runModal(alert) != AlertPresenter::FirstButtonReturn)
            return;
    }
    ApplicationTermination::terminate();
}

// An empty name gets the focus first, otherwise the password does. While the settings are locked
// nothing happens, since a disabled field cannot take the focus.
void LoginPanelController::makeInitialFirstResponderActiveResponder()
{
    if (!m_usernameField || !canChangeSettings())
        return;
    QLineEdit *field = m_usernameField->text().isEmpty() ? m_usernameField : m_passwordField;
    field->setFocus();
}
