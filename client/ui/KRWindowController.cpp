#include "ui/KRWindowController.h"

#include "text/LocalizedStrings.h"
#include "ui/Beeper.h"
#include "ui/MenuBarReach.h"
#include "ui/ScreenFitting.h"
#include "ui/SheetButtons.h"
#include "ui/Window.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTimer>
#include <QWindow>

Q_LOGGING_CATEGORY(lcWindowController, "corvan.ui.windowcontroller")

namespace {

// Marks a window shown as a sheet on the window under it.
constexpr const char *SheetProperty = "corvanSheet";

bool isDragEvent(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

// What the parent's window hears from the user. Drags come as sent events
// on some platforms (xcb among them), so they count whether spontaneous or
// not: a drop on the window under a sheet would reach the record the sheet
// is editing.
bool isWindowSystemInput(const QEvent *event)
{
    if (isDragEvent(event))
        return true;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
        return event->spontaneous();
    default:
        return false;
    }
}

} // namespace

// Lives on the sheet's parent window while the panel is a sheet there. Made
// before the panel joins the parent's children, it is deleted before the
// panel when the parent goes, and takes the panel away first: a panel is
// shared and must not die with the window it was shown on.
//
// It also keeps the parent's input for the sheet. A window-modal sheet would
// block the parent whole, its menu bar with it, and the commands of the
// Edit, Text and Format menus could never reach the sheet's fields: so the
// sheet is not modal, and what the window system sends the parent is held
// back here instead, except on its menu bar. A press elsewhere brings the
// sheet to the front; a key the parent gets (its menu bar took the click
// that made it active) goes to the sheet's field; a drag is refused; and
// once a menu opened from the bar has closed, the sheet is the front window
// again unless the command opened a window of its own.
//
// The parent's title-bar close is held back too, as a window-modal sheet
// held it: the sheet would stay over a closed window, and the main window's
// close would end the program with the sheet's typing in it. A close from
// code still passes (it comes as a spontaneous event to the parent's window
// as well, but not to the parent itself), and a parent hidden from code
// takes its sheet down, cancelled.
class SheetParentGuard : public QObject
{
public:
    SheetParentGuard(QWidget *parent, KRWindowController *controller)
        : QObject(parent)
        , m_parent(parent)
        , m_controller(controller)
    {
        parent->installEventFilter(this);
        if (QWindow *handle = parent->windowHandle())
            handle->installEventFilter(this);
        m_afterMenu.setInterval(50);
        connect(&m_afterMenu, &QTimer::timeout, this, &SheetParentGuard::bringSheetBackAfterMenu);
    }
    ~SheetParentGuard() override
    {
        // A sheet whose window goes is cancelled.
        if (m_controller && m_controller->m_sheetGuard == this) {
            m_controller->m_sheetGuard = nullptr;
            m_controller->m_sheetParentGoing = true;
            m_controller->closeWithCode(0);
            m_controller->m_sheetParentGoing = false;
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_parent)
            return false;
        if (watched == m_parent)
            return parentEvent(event);
        if (watched != m_parent->windowHandle() || !isWindowSystemInput(event))
            return false;
        QWidget *sheet = shownSheet();
        if (!sheet)
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            if (MenuBarReach::menuBarAt(m_parent, mouse->globalPosition().toPoint())) {
                if (event->type() == QEvent::MouseButtonPress)
                    watchMenu();
                return false;
            }
            if (event->type() == QEvent::MouseButtonPress)
                bringForward(sheet);
            return true;
        }
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            bringForward(sheet);
            if (QWidget *field = sheet->focusWidget())
                QCoreApplication::sendEvent(field, event);
            return true;
        default:
            // An ignored drag is refused: the pointer says so, and no drop
            // follows.
            if (isDragEvent(event))
                event->ignore();
            return true;
        }
    }

private:
    // The innermost sheet shown over the parent, if one shows.
    QWidget *shownSheet() const
    {
        QWidget *sheet = KRWindowController::innermostSheetOf(m_parent);
        return sheet && sheet != m_parent && sheet->isVisible() ? sheet : nullptr;
    }

    bool parentEvent(QEvent *event)
    {
        if (event->type() == QEvent::Close && event->spontaneous()) {
            QWidget *sheet = shownSheet();
            if (!sheet)
                return false;
            event->ignore();
            bringForward(sheet);
            return true;
        }
        // A minimized parent (a spontaneous hide) keeps its sheet.
        if (event->type() == QEvent::Hide && !event->spontaneous() && m_controller
            && m_controller->m_sheetGuard == this) {
            // Ends the sheet, and this guard with it: nothing of it is
            // touched afterwards.
            m_controller->cancel();
        }
        return false;
    }

    static void bringForward(QWidget *sheet)
    {
        sheet->raise();
        sheet->activateWindow();
    }

    // The windows shown when the menu opened: a command that shows another
    // keeps it in front.
    void watchMenu()
    {
        m_shownBeforeMenu.clear();
        for (QWidget *each : QApplication::topLevelWidgets()) {
            if (each->isVisible())
                m_shownBeforeMenu << each;
        }
        m_afterMenu.start();
    }

    void bringSheetBackAfterMenu()
    {
        if (QApplication::activePopupWidget())
            return;
        m_afterMenu.stop();
        QWidget *sheet = m_parent ? shownSheet() : nullptr;
        if (!sheet)
            return;
        for (QWidget *each : QApplication::topLevelWidgets()) {
            if (each->isVisible() && !each->isAncestorOf(sheet) && each != sheet
                && !m_shownBeforeMenu.contains(each))
                return;
        }
        const QWidget *active = QApplication::activeWindow();
        if (!active || active == m_parent)
            bringForward(sheet);
    }

    QPointer<QWidget> m_parent;
    QPointer<KRWindowController> m_controller;
    QTimer m_afterMenu;
    QList<QPointer<QWidget>> m_shownBeforeMenu;
};

KRWindowController::KRWindowController(QObject *parent)
    : MobileWindowController(parent)
{ }

KRWindowController::~KRWindowController()
{
    if (isSheet())
        endSheet();
}

void KRWindowController::setUp()
{
    setUpOnce();
}

bool KRWindowController::setUpOnce()
{
    // A panel whose building shows it, or asks for its shared instance,
    // reaches setUp again before it is set up: that call must not build a
    // second window nor run the override's rest on a half-built one.
    if (isSetUp() || m_settingUp)
        return false;
    QScopedValueRollback settingUp(m_settingUp, true);
    MobileWindowController::setUp();
    window()->setCloseHandler([this](int code) { closeWithCode(code); });
    return true;
}

QDialogButtonBox *KRWindowController::addSheetButtons(QBoxLayout *layout, AcceptAction onAccept,
                                                      const char *acceptKey, const char *cancelKey,
                                                      AcceptAction onCancel)
{
    // Both close through the window, as Escape and Return do, so that a
    // panel that takes over its closing (to save first, say) hears them too.
    if (!onAccept) {
        onAccept = [this] {
            if (canAccept())
                window()->done(1);
        };
    }
    if (!cancelKey)
        onCancel = {};
    else if (!onCancel)
        onCancel = [this] { window()->done(0); };
    const SheetButtons buttons = SheetButtons::add(layout, this, std::move(onAccept), std::move(onCancel));
    buttons.enableAcceptWhileAcceptable(this);
    m_acceptButton = buttons.accept;
    m_cancelButton = buttons.cancel;
    m_acceptKey = acceptKey;
    m_cancelKey = cancelKey;
    retranslateSheetButtons();
    return buttons.box;
}

QString KRWindowController::text(const char *key) const
{
    const QString property = QString::fromLatin1(key);
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!strings)
        return property;
    // A catalogue key falls back to its English text; any other to itself.
    const QString catalogued = strings->textForKey(property);
    return catalogued.isNull() ? strings->localizedStringForProperty(property, currentLanguageCode())
                               : catalogued;
}

void KRWindowController::setCurrentLanguageCode(const QString &languageCode)
{
    MobileWindowController::setCurrentLanguageCode(languageCode);
    retranslateSheetButtons();
}

void KRWindowController::retranslateSheetButtons()
{
    if (!m_acceptButton || !sharedLocalizedStrings())
        return;
    m_acceptButton->setText(text(m_acceptKey));
    if (m_cancelButton)
        m_cancelButton->setText(text(m_cancelKey));
}

void KRWindowController::resetActiveQueries()
{
    MobileWindowController::resetActiveQueries();
    refreshInterface();
}

void KRWindowController::abortActiveQueries()
{
    MobileWindowController::abortActiveQueries();
    resetPanel();
}

bool KRWindowController::isSheet() const
{
    return !m_sheetGuard.isNull() || m_sheetParentGoing;
}

void KRWindowController::showWindow()
{
    Window *panel = window();
    if (!panel->isVisible()) {
        // A window taller than the screen would open with its title bar or
        // its buttons out of reach (a window manager puts it at the corner):
        // it opens as tall as the screen holds, over the active window.
        const QWidget *over = QApplication::activeWindow();
        const QRect area = ScreenFitting::availableArea(over);
        const QMargins frame = ScreenFitting::frameMargins(panel, over);
        if (panel->height() + frame.top() + frame.bottom() > area.height())
            ScreenFitting::fitAndCentre(panel, over, area);
    }
    panel->show();
    panel->raise();
    panel->activateWindow();
}

int KRWindowController::runModal()
{
    Window *panel = window();
    if (isModalPanel()) {
        qCWarning(lcWindowController) << "the window is already a modal panel";
        Beeper::shared().beep();
        return AbortResponse;
    }
    // Closing by the close button would leave the run without a code, so the
    // button is off while it lasts; it comes back afterwards, or a panel shown
    // later as a sheet could never be closed from its title bar.
    const bool hadCloseButton = panel->windowFlags().testFlag(Qt::WindowCloseButtonHint);
    const Qt::WindowModality modality = panel->windowModality();
    panel->setWindowFlag(Qt::WindowCloseButtonHint, false);
    panel->setWindowModality(Qt::ApplicationModal);
    ++m_modalRuns;
    panel->show();
    panel->raise();
    panel->activateWindow();
    const int code = panel->exec();
    --m_modalRuns;
    panel->setWindowModality(modality);
    panel->setWindowFlag(Qt::WindowCloseButtonHint, hadCloseButton);
    return code;
}

int KRWindowController::runModalSheetForWindow(QWidget *parent)
{
    Window *panel = window();
    if (isModalPanel()) {
        qCWarning(lcWindowController) << "the window is already a modal";
        return 0;
    }
    if (isSheet()) {
        qCWarning(lcWindowController) << "the window is already a child";
        return 0;
    }
    if (panel->isVisible()) {
        qCWarning(lcWindowController) << "the window is already visible";
        return 0;
    }
    if (!parent)
        return runModal();
    beginSheet(parent);
    return 0;
}

void KRWindowController::runSheetForWindow(QWidget *parent, CompletionBlock block)
{
    Window *panel = window();
    if (isSheet()) {
        qCWarning(lcWindowController) << "the window is already a child";
        Beeper::shared().beep();
        return;
    }
    if (panel->isVisible()) {
        qCWarning(lcWindowController) << "the window is already visible";
        Beeper::shared().beep();
        return;
    }
    m_completionBlock = std::move(block);
    if (parent) {
        beginSheet(parent);
        return;
    }
    // No window to attach to: rather than show nothing and leave the caller
    // waiting for a block that only a hidden panel could call, the panel comes
    // up application-modally, without blocking the caller.
    panel->setWindowModality(Qt::ApplicationModal);
    panel->show();
    panel->raise();
    panel->activateWindow();
}

void KRWindowController::open(QWidget *parent)
{
    runSheetForWindow(parent, {});
}

void KRWindowController::beginSheet(QWidget *parent)
{
    Window *panel = window();
    QWidget *parentWindow = parent->window();
    m_sheetGuard = new SheetParentGuard(parentWindow, this);
    panel->setParent(parentWindow, panel->windowFlags());
    // Not window-modal: the guard holds the parent's input back, all but its
    // menu bar's, whose keys the sheet takes too.
    panel->setWindowModality(m_sheetBlocksItsWindow ? Qt::WindowModal : Qt::NonModal);
    panel->setProperty(SheetProperty, true);
    if (!m_sheetBlocksItsWindow)
        MenuBarReach::lendKeyedItems(panel, parentWindow);
    panel->show();
    panel->raise();
    panel->activateWindow();
}

void KRWindowController::endSheet()
{
    Window *panel = window();
    delete std::exchange(m_sheetGuard, nullptr).data();
    m_sheetParentGoing = false;
    MenuBarReach::takeBackKeyedItems(panel);
    panel->setProperty(SheetProperty, QVariant());
    panel->setParent(nullptr, panel->windowFlags());
    panel->setWindowModality(Qt::NonModal);
}

bool KRWindowController::isShownAsSheet(const QWidget *window)
{
    return window
           && (window->windowModality() == Qt::WindowModal || window->property(SheetProperty).toBool());
}

QWidget *KRWindowController::innermostSheetOf(QWidget *window)
{
    for (bool found = window != nullptr; found;) {
        found = false;
        for (QWidget *each : QApplication::topLevelWidgets()) {
            if (each != window && each->isVisible() && each->parentWidget() == window
                && isShownAsSheet(each)) {
                window = each;
                found = true;
                break;
            }
        }
    }
    return window;
}

void KRWindowController::closeWithCode(int code)
{
    Window *panel = window();
    if (panel) {
        if (isSheet()) {
            panel->finish(code);
            endSheet();
        } else if (panel->isVisible()) {
            // Ends the modal run with the code, if there is one.
            panel->finish(code);
            if (!isModalPanel())
                panel->setWindowModality(Qt::NonModal);
        }
        // Ends any editing in progress (line edits commit on losing focus).
        if (QWidget *focused = panel->focusWidget())
            focused->clearFocus();
    }
    if (m_completionBlock) {
        const CompletionBlock block = std::exchange(m_completionBlock, nullptr);
        block(code);
    }
    emit finished(code);
    resetPanel();
}

void KRWindowController::accept()
{
    closeWithCode(1);
}

void KRWindowController::cancel()
{
    closeWithCode(0);
}

void KRWindowController::acceptPressed(KRViewController *)
{
    closeWithCode(1);
}

void KRWindowController::cancelPressed(KRViewController *)
{
    closeWithCode(0);
}

void KRWindowController::controllerCloseButtonPressed(QObject *)
{
    closeWithCode(0);
}

void KRWindowController::objectControllerKeyPathDidChange(KRObjectController *, const QString &)
{ }

void KRWindowController::setDatabaseIsReachable(bool value)
{
    MobileWindowController::setDatabaseIsReachable(value);
    updateConnectionVisibilityState();
}

void KRWindowController::setIsConnected(bool value)
{
    MobileWindowController::setIsConnected(value);
    updateConnectionVisibilityState();
}

void KRWindowController::setHasAlreadyConnected(bool value)
{
    MobileWindowController::setHasAlreadyConnected(value);
    updateConnectionVisibilityState();
}
