// The windows, the status panel and the menus of the restore application.

#include "AppDelegate.h"

#include "LocalizedStrings.h"
#include "SnapshotMethods.h"
#include "SnapshotsModel.h"
#include "TableView.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStringListModel>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Plain text keeps markup in a snapshot's or a report's values from being interpreted. Word wrap
// makes the label's height depend on its width, which is why the windows go through
// fitHeightToContent().
QLabel *textLabel(const QString &text, QWidget *parent, const char *objectName)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(objectName));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

QLabel *heading(const QString &text, QWidget *parent)
{
    QLabel *label = textLabel(text, parent, "heading");
    QFont font = label->font();
    font.setBold(true);
    // A 10 point font becomes 12 points.
    font.setPointSizeF(font.pointSizeF() * 1.2);
    label->setFont(font);
    return label;
}

QLabel *iconLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(QApplication::style()->standardIcon(QStyle::SP_DriveHDIcon).pixmap(64, 64));
    // Keeps the icon level with the heading; by default it would be centred on the height of the
    // whole text column.
    label->setAlignment(Qt::AlignTop);
    return label;
}

// Makes the window tall enough for its wrapped texts at its width, below a
// menu bar of its present height: a layout's own size hint guesses the lines
// of a wrapped text at another width. A window that is not resizable keeps
// that size.
void fitHeightToContent(QMainWindow *window, bool resizable)
{
    // The width stays and the height can only grow. A window of 460 by 200 with a menu bar 25 high
    // and contents that need 210 at that width becomes 460 by 235.
    QSize size = window->size();
    const QLayout *layout = window->centralWidget()->layout();
    if (layout && layout->hasHeightForWidth())
        size.setHeight(std::max(size.height(), window->menuBar()->sizeHint().height()
                                                   + layout->totalHeightForWidth(size.width())));
    if (resizable)
        window->resize(size);
    else
        window->setFixedSize(size);
}

} // namespace

// Runs inside the constructor, after the models and the selection handler exist. The builders come
// first because the lines below use all three windows and the table without testing for null, and
// updateSnapshots() comes last because it shows one of the windows.
void AppDelegate::awakeFromNib()
{
    buildMissingSnapshotWindow();
    buildSingleSnapshotWindow();
    buildMultipleSnapshotsWindow();
    buildStatusPanel();
    m_tableView->setShowsSelection(false);
    // The package's name, without its extension.
    const QString title = QFileInfo(m_bundlePath).completeBaseName();
    for (QMainWindow *window : {m_missingSnapshotWindow, m_singleSnapshotWindow, m_multipleSnapshotsWindow}) {
        window->setWindowTitle(title);
        buildMenus(window);
        // As large as its content asks, and never smaller than the size its
        // builder gave it: the wrapped texts alone would make it too narrow
        // for the snapshot table's columns.
        const bool sized = window->testAttribute(Qt::WA_Resized);
        // Read before adjustSize() replaces the size. Only a window whose builder called resize()
        // has a designed size to keep; the one without snapshots has none.
        const QSize designed = window->size();
        window->adjustSize();
        // expandedTo() takes the larger value in each direction: 600 by 300 from the contents and
        // 520 by 420 from the builder give 600 by 420.
        if (sized)
            window->resize(window->size().expandedTo(designed));
        // Only the window with the snapshot table can be resized by the user; the other two get a
        // fixed size.
        fitHeightToContent(window, window == m_multipleSnapshotsWindow);
        if (const QScreen *screen = window->screen())
            window->move(screen->availableGeometry().center() - window->rect().center());
    }
    updateSnapshots();
}

// The window has no parent, so the destructor must delete it. The empty central widget is needed
// because the builders put their contents in it, and the event filter lets eventFilter() see the
// window being closed.
QMainWindow *AppDelegate::makeWindow(const QString &objectName)
{
    auto *window = new QMainWindow();
    window->setObjectName(objectName);
    window->setCentralWidget(new QWidget(window));
    window->installEventFilter(this);
    return window;
}

// Returning true stops an event here, and false lets the watched object handle it. The filter is
// installed while the windows are still being built, so a member compared here may be null and
// then simply does not match.
bool AppDelegate::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_statusPanel) {
        // The panel has no close button; it goes when the run ends.
        if (event->type() == QEvent::Close) {
            // Returning true during a run keeps the event from QDialog, whose own handler could
            // still close the panel.
            event->ignore();
            return isRunning();
        }
        // Escape would make QDialog reject and hide itself without a close event, so the test
        // above would not catch it.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
            return true;
        return false;
    }
    if (event->type() == QEvent::Close
        && (watched == m_missingSnapshotWindow || watched == m_singleSnapshotWindow
            || watched == m_multipleSnapshotsWindow)) {
        // Closing any of the three windows asks for the end of the program. The event still goes
        // through, so the window closes as usual.
        terminate();
        return false;
    }
    return QObject::eventFilter(watched, event);
}

// Called last by each builder, since it places the button row below what text already holds. The
// layout arrives without a parent and belongs to the window's contents once it is added at the
// end.
void AppDelegate::finishWindow(QMainWindow *window, QVBoxLayout *text, bool restores)
{
    QWidget *content = window->centralWidget();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *quit = new QPushButton(m_texts->quitTitle(), content);
    quit->setObjectName(QStringLiteral("quitButton"));
    connect(quit, &QPushButton::clicked, this, &AppDelegate::terminate);
    buttons->addWidget(quit);
    if (restores) {
        auto *restore = new QPushButton(m_texts->restoreBackupTitle(), content);
        restore->setObjectName(QStringLiteral("restoreBackupButton"));
        restore->setDefault(true);
        connect(restore, &QPushButton::clicked, this, &AppDelegate::restoreBackup);
        // The window's default button: Return and Enter press it wherever
        // the focus is (a main window, unlike a dialog, gives them to none).
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            auto *shortcut = new QShortcut(QKeySequence(key), window);
            connect(shortcut, &QShortcut::activated, restore, [restore] {
                if (restore->isEnabled())
                    restore->click();
            });
        }
        // The selection handler in the constructor enables and disables the buttons in this list,
        // so a restore button left out of it would stay enabled with nothing selected.
        m_restoreButtons.append(restore);
        buttons->addWidget(restore);
    }
    text->addLayout(buttons);
    auto *layout = new QHBoxLayout(content);
    layout->addWidget(iconLabel(content));
    // The stretch of 1 gives spare width to the texts and leaves the icon at its own size.
    layout->addLayout(text, 1);
}

void AppDelegate::buildMissingSnapshotWindow()
{
    m_missingSnapshotWindow = makeWindow(QStringLiteral("missingSnapshotWindow"));
    QWidget *content = m_missingSnapshotWindow->centralWidget();
    auto *text = new QVBoxLayout;
    text->addWidget(heading(m_texts->noBackupsFoundTitle(), content));
    text->addWidget(textLabel(m_texts->noBackupsFoundAlert(), content, "noBackupsFoundAlert"));
    text->addStretch();
    finishWindow(m_missingSnapshotWindow, text, false);
    // A minimum width and no resize(), so awakeFromNib() finds no designed size and takes the one
    // the contents ask for.
    m_missingSnapshotWindow->setMinimumWidth(460);
}

void AppDelegate::buildSingleSnapshotWindow()
{
    m_singleSnapshotWindow = makeWindow(QStringLiteral("singleSnapshotWindow"));
    QWidget *content = m_singleSnapshotWindow->centralWidget();
    auto *text = new QVBoxLayout;
    text->addWidget(heading(m_texts->restoreCorvanBackupTitle(), content));
    text->addWidget(textLabel(m_texts->currentInstalledDatabaseWillBeReplacedAlert(), content,
                              "currentInstalledDatabaseWillBeReplacedAlert"));

    auto *box = new QGroupBox(content);
    box->setObjectName(QStringLiteral("snapshotBox"));
    auto *boxLayout = new QVBoxLayout(box);
    // This label, the version and the list of doctors stay empty here; refreshSingleSnapshotBox()
    // fills them from the selected snapshot.
    m_singleDateTime = textLabel(QString(), box, "localizedBackupDateTime");
    boxLayout->addWidget(m_singleDateTime);
    auto *versionRow = new QHBoxLayout;
    versionRow->addWidget(textLabel(m_texts->versionTableHeaderTitle(), box, "versionLabel"));
    m_singleVersion = textLabel(QString(), box, "serverVersion");
    versionRow->addWidget(m_singleVersion, 1);
    boxLayout->addLayout(versionRow);
    boxLayout->addWidget(textLabel(m_texts->activeDoctorsInThisBackupTitle(), box, "activeDoctorsLabel"));
    m_tableView = new TableView(box);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    // The model belongs to the AppDelegate and outlives this view; new snapshots change its
    // strings and never the view.
    m_tableView->setModel(m_doctorsModel);
    m_tableView->horizontalHeader()->hide();
    m_tableView->verticalHeader()->hide();
    m_tableView->horizontalHeader()->setStretchLastSection(true);
    m_tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tableView->setShowGrid(false);
    // A list to read, not to work in: no focus frame marks a row as chosen.
    m_tableView->setFocusPolicy(Qt::NoFocus);
    boxLayout->addWidget(m_tableView);
    // The box takes the spare height, so the list inside it grows and not the gaps between the
    // texts.
    text->addWidget(box, 1);

    finishWindow(m_singleSnapshotWindow, text, true);
    // The least size for this window: awakeFromNib() may enlarge it for the contents but does not
    // go below it.
    m_singleSnapshotWindow->resize(520, 420);
}

void AppDelegate::buildMultipleSnapshotsWindow()
{
    m_multipleSnapshotsWindow = makeWindow(QStringLiteral("multipleSnapshotsWindow"));
    QWidget *content = m_multipleSnapshotsWindow->centralWidget();
    auto *text = new QVBoxLayout;
    text->addWidget(heading(m_texts->restoreCorvanBackupTitle(), content));
    text->addWidget(textLabel(m_texts->restoreCorvanBackupFromMultipleSnapshotAlert(), content,
                              "restoreCorvanBackupFromMultipleSnapshotAlert"));
    m_snapshotsTable = new QTableView(content);
    m_snapshotsTable->setObjectName(QStringLiteral("snapshotsTable"));
    m_snapshotsTable->setModel(m_snapshotsModel);
    // Must follow setModel(), which gives the view a new selection model of its own. Sharing this
    // one makes the row clicked here the one selectedSnapshotIndex() finds and restoreBackup()
    // uses.
    m_snapshotsTable->setSelectionModel(m_snapshotsSelection);
    // Whole rows are required, because selectedRows() skips a row of which only one cell is
    // selected.
    m_snapshotsTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_snapshotsTable->setSelectionMode(QAbstractItemView::SingleSelection);
    m_snapshotsTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_snapshotsTable->verticalHeader()->hide();
    m_snapshotsTable->horizontalHeader()->setStretchLastSection(true);
    // The width can be set only now that the model has given the header its columns.
    m_snapshotsTable->setColumnWidth(SnapshotsModel::DateColumn, 180);
    text->addWidget(m_snapshotsTable, 1);
    text->addWidget(textLabel(m_texts->currentInstalledDatabaseWillBeReplacedAlert(), content,
                              "currentInstalledDatabaseWillBeReplacedAlert"));

    finishWindow(m_multipleSnapshotsWindow, text, true);
    m_multipleSnapshotsWindow->resize(560, 460);
}

void AppDelegate::buildStatusPanel()
{
    // CustomizeWindowHint drops the default window buttons and the title hint brings back only the
    // title, so there is no close button. The panel starts without a parent; restoreBackup()
    // attaches it to the window on screen.
    m_statusPanel = new QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    m_statusPanel->setObjectName(QStringLiteral("statusPanel"));
    // Without this filter Escape would hide the panel while the utility is still at work.
    m_statusPanel->installEventFilter(this);
    auto *layout = new QVBoxLayout(m_statusPanel);
    m_statusLine = textLabel(QString(), m_statusPanel, "statusMessage");
    m_statusProgress = new QProgressBar(m_statusPanel);
    m_statusProgress->setObjectName(QStringLiteral("progress"));
    m_statusProgress->setTextVisible(false);
    // An idle bar until setStatus() switches it to the busy range.
    m_statusProgress->setRange(0, 1);
    m_statusDetailLine = textLabel(QString(), m_statusPanel, "statusDetailMessage");
    QFont small = m_statusDetailLine->font();
    // A 10 point font becomes 8.5 points.
    small.setPointSizeF(small.pointSizeF() * 0.85);
    m_statusDetailLine->setFont(small);
    layout->addWidget(m_statusLine);
    layout->addWidget(m_statusProgress);
    layout->addWidget(m_statusDetailLine);
    m_statusPanel->setMinimumWidth(420);
}

// Copies the selected snapshot into the single-snapshot window. It runs on each change of
// selection and at the end of updateSnapshots(), also while the other windows are in use.
void AppDelegate::refreshSingleSnapshotBox()
{
    // The selection may change before the window is built; there are no labels to fill then.
    if (!m_singleDateTime)
        return;
    const std::optional<QVariantMap> snapshot = selectedSnapshot();
    // Without a selection the texts are emptied, so that nothing of an earlier snapshot stays on
    // show.
    m_singleDateTime->setText(snapshot ? snapshot->value(SnapshotMethods::BackupDateTimeKey).toString()
                                       : QString());
    m_singleVersion->setText(snapshot ? snapshot->value(QStringLiteral("serverVersion")).toString()
                                      : QString());
    QStringList doctors;
    if (snapshot) {
        // Each entry is a map of which only the label is shown. A snapshot without the key gives
        // an empty list, and an entry without a label gives an empty row.
        for (const QVariant &doctor : snapshot->value(QStringLiteral("activeDoctors")).toList())
            doctors.append(doctor.toMap().value(QStringLiteral("label")).toString());
    }
    m_doctorsModel->setStringList(doctors);
}

// Called once for each window, so m_menuTitles collects the entries of three separate menu bars.
// All of them start without a text and get it from localizeMainMenuItemTitles() by the key stored
// beside them.
void AppDelegate::buildMenus(QMainWindow *window)
{
    QMenuBar *bar = window->menuBar();
    const auto menu = [&](const QString &key) {
        QMenu *created = bar->addMenu(QString());
        // A menu is stored through its action, so that menus and their entries can be titled in
        // the same way.
        m_menuTitles.append({created->menuAction(), key});
        return created;
    };
    const auto item = [&](QMenu *in, const QString &key, const QKeySequence &shortcut, auto &&action) {
        QAction *created = in->addAction(QString());
        // A shortcut acts within its own window by default, so the same keys in the three windows
        // do not clash.
        created->setShortcut(shortcut);
        connect(created, &QAction::triggered, this, action);
        m_menuTitles.append({created, key});
        return created;
    };
    // Edit commands go to the widget with the keyboard focus, when it takes them.
    const auto toFocus = [](const char *slot) {
        // Keeps only the pointer, so the slot name must outlive the menu, as a string literal
        // does. The focus is looked up when the entry is chosen, and a widget without a slot of
        // that name is left unchanged.
        return [slot] {
            if (QWidget *focus = QApplication::focusWidget())
                QMetaObject::invokeMethod(focus, slot);
        };
    };

    QMenu *app = menu(QStringLiteral("corvanRestoreMenuItemTitle"));
    item(app, QStringLiteral("aboutCorvanRestoreMenuItemTitle"), QKeySequence(), [this, window] {
        QMessageBox::about(window, m_texts->aboutCorvanRestoreMenuItemTitle(),
                           m_texts->corvanRestoreMenuItemTitle());
    });
    item(app, QStringLiteral("hideCorvanRestoreMenuItemTitle"), QKeySequence(QStringLiteral("Ctrl+H")),
         [window] { window->showMinimized(); });
    item(app, QStringLiteral("quitCorvanRestoreMenuItemTitle"), QKeySequence::Quit, &AppDelegate::terminate);

    QMenu *file = menu(QStringLiteral("fileMenuItemTitle"));
    // Goes through the window's close event, so eventFilter() makes this entry end the program as
    // well.
    item(file, QStringLiteral("closeMenuItemTitle"), QKeySequence::Close, [window] { window->close(); });

    QMenu *edit = menu(QStringLiteral("editMenuItemTitle"));
    item(edit, QStringLiteral("undoMenuItemTitle"), QKeySequence::Undo, toFocus("undo"));
    item(edit, QStringLiteral("redoMenuItemTitle"), QKeySequence::Redo, toFocus("redo"));
    edit->addSeparator();
    item(edit, QStringLiteral("cutMenuItemTitle"), QKeySequence::Cut, toFocus("cut"));
    item(edit, QStringLiteral("copyMenuItemTitle"), QKeySequence::Copy, toFocus("copy"));
    item(edit, QStringLiteral("pasteMenuItemTitle"), QKeySequence::Paste, toFocus("paste"));
    // QLineEdit has del() as a plain method and not as a slot, so it cannot be called by name like
    // the others. Other widgets with the focus are left alone.
    item(edit, QStringLiteral("deleteMenuItemTitle"), QKeySequence(), [] {
        if (auto *line = qobject_cast<QLineEdit *>(QApplication::focusWidget()))
            line->del();
    });
    item(edit, QStringLiteral("selectAllMenuItemTitle"), QKeySequence::SelectAll, toFocus("selectAll"));

    QMenu *windows = menu(QStringLiteral("windowMenuItemTitle"));
    item(windows, QStringLiteral("minimizeMenuItemTitle"), QKeySequence(QStringLiteral("Ctrl+M")),
         [window] { window->showMinimized(); });
    item(windows, QStringLiteral("zoomMenuItemTitle"), QKeySequence(),
         [window] { window->isMaximized() ? window->showNormal() : window->showMaximized(); });
    windows->addSeparator();
    item(windows, QStringLiteral("bringAllToFrontMenuItemTitle"), QKeySequence(), [] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top->isVisible())
                top->raise();
        }
    });

    QMenu *help = menu(QStringLiteral("helpMenuItemTitle"));
    item(help, QStringLiteral("corvanRestoreHelpMenuItemTitle"), QKeySequence::HelpContents,
         &AppDelegate::showHelp);
}

// Has no effect until applicationDidFinishLaunching() has set the shared catalogue. It can be
// called again, since the texts are looked up by key each time and fitHeightToContent() never
// makes a window smaller.
void AppDelegate::localizeMainMenuItemTitles()
{
    if (!m_sharedLocalizedStrings)
        return;
    for (const auto &[object, key] : std::as_const(m_menuTitles)) {
        // The stored pointer turns null when its action is deleted, and the cast then gives null,
        // so entries of a deleted window are skipped.
        if (auto *action = qobject_cast<QAction *>(object.data()))
            action->setText(m_sharedLocalizedStrings->textForKey(key));
    }
    // The titled menu bars are taller than the empty ones the windows were
    // sized with.
    for (QMainWindow *window : {m_missingSnapshotWindow, m_singleSnapshotWindow, m_multipleSnapshotsWindow})
        fitHeightToContent(window, window == m_multipleSnapshotsWindow);
}
