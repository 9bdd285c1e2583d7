/*
 * Builds the main window the first time it is asked for and keeps the texts of its two extra views
 * in the current language. window() runs loadWindow(), which makes the window, the toolbar with
 * its items and the two parentless views, then windowDidLoad(), which connects the signals and
 * hands all four widgets to the toolbar controller. From then on a change of language or of the
 * loading state leads to retranslate(). The widgets are held in QPointers, so a pointer turns null
 * by itself when Qt destroys its widget, and the code tests for null wherever that can happen.
 */
#include "shell/MainWindowController.h"

#include "shell/CorvanVersions.h"
#include "shell/CustomizableToolbar.h"
#include "shell/MainToolbarController.h"
#include "support/PlaceholderFormatter.h"
#include "text/LocalizedStrings.h"
#include "ui/ConnectionAware.h"
#include "ui/PlainLabels.h"
#include "uiimages/ImageBadge.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMainWindow>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// The items' own images: the desktop style's icons. The office items that
// draw a badge over the folder icon replace theirs with it once their
// images exist (MainToolbarController::localizeTitles).
QStyle::StandardPixmap itemPixmap(const QString &identifier)
{
    using C = MainToolbarController;
    // The table is filled on the first call and kept for later ones.
    static const QHash<QString, QStyle::StandardPixmap> pixmaps {
        {C::OfficeCalendarItemIdentifier, QStyle::SP_FileDialogDetailedView},
        {C::PatientInfoItemIdentifier, QStyle::SP_FileDialogInfoView},
        {C::PatientQuoteItemIdentifier, QStyle::SP_FileIcon},
        {C::PatientMediaItemIdentifier, QStyle::SP_DriveDVDIcon},
        {C::PatientHistoryItemIdentifier, QStyle::SP_FileDialogListView},
        {C::PatientBillingItemIdentifier, QStyle::SP_DialogSaveButton},
        {C::PatientUSInsuranceItemIdentifier, QStyle::SP_DialogApplyButton},
        {C::OfficeQuoteItemIdentifier, QStyle::SP_DirIcon},
        {C::OfficeMediaItemIdentifier, QStyle::SP_DirLinkIcon},
        {C::OfficeBillingItemIdentifier, QStyle::SP_DirClosedIcon},
        {C::OfficeUSInsuranceItemIdentifier, QStyle::SP_DirHomeIcon},
        {C::OfficeOHIPInsuranceItemIdentifier, QStyle::SP_DriveNetIcon},
        {C::OfficeStatsChartItemIdentifier, QStyle::SP_ComputerIcon},
        {C::OfficeInventoryItemIdentifier, QStyle::SP_DriveHDIcon},
        {C::OfficeFilesItemIdentifier, QStyle::SP_DirOpenIcon},
        {C::MassEmailSenderItemIdentifier, QStyle::SP_MessageBoxInformation},
        {C::DictationItemIdentifier, QStyle::SP_MediaVolume},
        {C::ReminderItemIdentifier, QStyle::SP_MessageBoxWarning},
        {CustomizableToolbar::CustomizeToolbarItemIdentifier, QStyle::SP_FileDialogNewFolder},
    };
    // An identifier without an entry still gets a picture, the plain file icon, so a new toolbar
    // item never shows up blank for want of a line in the table.
    return pixmaps.value(identifier, QStyle::SP_FileIcon);
}

} // namespace

MainToolbarController *MainWindowController::toolbarController() const
{
    return m_toolbarController.data();
}

// Besides being null before the window is built, this turns null again when the window is
// destroyed, since the window is the toolbar's parent.
CustomizableToolbar *MainWindowController::toolbar() const
{
    return m_toolbar.data();
}

QWidget *MainWindowController::noPermissionsView() const
{
    return m_noPermissionsView.data();
}

QWidget *MainWindowController::loadingView() const
{
    return m_loadingView.data();
}

// The style's icons come in several sizes, some only small: every item shows
// its picture at the toolbar's one size.
QIcon MainWindowController::toolbarItemIcon(const QString &identifier)
{
    // The application object must exist before this is called, because both the style and pixmaps
    // need it. QIcon::pixmap() may return less than the size asked for but does not enlarge, so
    // the second step does: a 16 by 16 picture becomes 32 by 32, and one of 16 by 12 becomes 32 by
    // 24, because the proportions are kept.
    constexpr int size = 32;
    const QPixmap pixmap = QApplication::style()->standardIcon(itemPixmap(identifier)).pixmap(size, size);
    return QIcon(pixmap.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

MainWindowController::MainWindowController(QObject *parent)
    : QObject(parent)
    , m_toolbarController(create<MainToolbarController>(this))
{ }

MainWindowController::~MainWindowController()
{
    // The screens' views leave the window before it goes; the extra views
    // are the window's only while shown.
    delete m_toolbarController.data();
    // The window has no parent, so this is what ends it and everything inside it, the toolbar
    // included.
    delete m_window.data();
    // If the window still holds one of these views as a child, deleting the window has already
    // destroyed it and its QPointer is null, so the delete does nothing. A view that is outside
    // the window has no other owner and is freed here.
    delete m_noPermissionsView.data();
    delete m_loadingView.data();
}

QString MainWindowController::windowTitle(const QString &bundleName, const QString &shortVersion,
                                          const QString &version)
{
    // The build number in brackets only when there is one beside the
    // version: "Corvan 0.1.0 (0.1.0)" says the same thing twice.
    if (version.isEmpty() || version == shortVersion)
        return PlaceholderFormatter::format(QStringLiteral("%@ %@"), {bundleName, shortVersion});
    // For example, "Corvan", "0.1.0" and "57" give "Corvan 0.1.0 (57)", while an empty version
    // gives "Corvan 0.1.0".
    return PlaceholderFormatter::format(QStringLiteral("%@ %@ (%@)"), {bundleName, shortVersion, version});
}

QMainWindow *MainWindowController::window()
{
    if (!m_window)
        loadWindow();
    return m_window.data();
}

void MainWindowController::loadWindow()
{
    auto *window = new QMainWindow;
    window->setObjectName(QStringLiteral("MainWindow"));
    window->resize(1200, 780);
    auto *content = new QWidget(window);
    content->setObjectName(QStringLiteral("contentView"));
    auto *layout = new QGridLayout(content);
    // The grid is left empty here. Without margins, whatever is laid out in it reaches the
    // window's edges.
    layout->setContentsMargins(0, 0, 0, 0);
    window->setCentralWidget(content);
    // Stored before the rest is built: windowDidLoad() works through m_window, and a call of
    // window() made during the set-up finds this window instead of starting a second one.
    m_window = window;

    auto *toolbar = new CustomizableToolbar(QStringLiteral("MainToolbar"), window);
    for (const MainToolbarController::Item &item : MainToolbarController::items()) {
        // Office Files opens a window of its own: it marks no screen.
        const bool selectable = item.identifier != MainToolbarController::OfficeFilesItemIdentifier;
        toolbar->addItem(item.identifier, selectable)->setIcon(toolbarItemIcon(item.identifier));
    }
    // This item is not added in the loop but fetched from the toolbar, which already has it, so
    // only its picture is missing.
    toolbar->item(CustomizableToolbar::CustomizeToolbarItemIdentifier)
        ->setIcon(toolbarItemIcon(CustomizableToolbar::CustomizeToolbarItemIdentifier));
    window->addToolBar(Qt::TopToolBarArea, toolbar);
    m_toolbar = toolbar;

    m_noPermissionsView = makeNoPermissionsView();
    m_loadingView = makeLoadingView();
    windowDidLoad();
}

void MainWindowController::windowDidLoad()
{
    m_window->setWindowTitle(windowTitle(QCoreApplication::applicationName(), CorvanVersions::clientVersion(),
                                         QCoreApplication::applicationVersion()));
    // With this controller as the receiver, Qt drops the connection when the controller goes,
    // although the shared strings object lives on.
    connect(LocalizedStrings::sharedInstance(), &LocalizedStrings::currentLanguageCodeChanged, this,
            &MainWindowController::retranslate);
    // Connected before awakeFromNib(), so that a change of the loading state during the set-up
    // already reaches the label.
    connect(m_toolbarController, &MainToolbarController::loadingChanged, this,
            &MainWindowController::retranslate);
    // The views were built without texts, so they are filled in before the toolbar controller can
    // show them.
    retranslate();
    // This comes last because it passes on the window, the toolbar and both views, which must all
    // exist by now.
    m_toolbarController->awakeFromNib(m_window, m_toolbar, m_noPermissionsView, m_loadingView);
}

// The view is made without a parent and its texts are left empty for retranslate(). The labels and
// the button are kept in members for that purpose, while the icon needs no translation and stays
// local.
QWidget *MainWindowController::makeNoPermissionsView()
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("noPermissionsView"));
    auto *layout = new QVBoxLayout(view);
    auto *icon = new QLabel(view);
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(view->style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(64, 64));
    m_noPermissionsTitle = boldLabel(view);
    m_noPermissionsTitle->setObjectName(QStringLiteral("noPermissionsTitle"));
    m_noPermissionsTitle->setAlignment(Qt::AlignCenter);
    QFont font = m_noPermissionsTitle->font();
    // The title is scaled from the label's own font, so it follows the desktop's setting: 10
    // points become 14.
    font.setPointSizeF(font.pointSizeF() * 1.4);
    m_noPermissionsTitle->setFont(font);
    m_noPermissionsLabel = plainLabel(view);
    m_noPermissionsLabel->setObjectName(QStringLiteral("noPermissionsLabel"));
    m_noPermissionsLabel->setAlignment(Qt::AlignCenter);
    m_noPermissionsLabel->setWordWrap(true);
    m_noPermissionsLabel->setMaximumWidth(520);
    // The text wraps at its width and is as tall as its lines.
    auto *text = new QHBoxLayout;
    text->addStretch();
    // The label has stretch factor 1 against the spacers' 0, so it takes the width first, up to
    // its 520 pixels. The spacers share what is left, which keeps the label in the middle.
    text->addWidget(m_noPermissionsLabel, 1);
    text->addStretch();
    layout->addStretch();
    layout->addWidget(icon);
    layout->addWidget(m_noPermissionsTitle);
    layout->addLayout(text);
    // The permissions are changed in the Preferences' Staff pane: the view
    // leads there.
    m_noPermissionsButton = new QPushButton(view);
    m_noPermissionsButton->setObjectName(QStringLiteral("noPermissionsPreferencesButton"));
    connect(m_noPermissionsButton, &QPushButton::clicked, this, [this] {
        // The destructor deletes the toolbar controller before the views, so the button can
        // outlive it for a moment.
        if (m_toolbarController)
            m_toolbarController->showPreferencesPanel(m_noPermissionsButton);
    });
    layout->addWidget(m_noPermissionsButton, 0, Qt::AlignHCenter);
    layout->addStretch();
    return view;
}

QWidget *MainWindowController::makeLoadingView()
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("loadingView"));
    // It covers what is under it.
    view->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(view);
    m_loadingLabel = plainLabel(view);
    m_loadingLabel->setObjectName(QStringLiteral("loadingLabel"));
    m_loadingLabel->setAlignment(Qt::AlignCenter);
    QFont font = m_loadingLabel->font();
    font.setPointSizeF(font.pointSizeF() * 1.6);
    m_loadingLabel->setFont(font);
    // A disabled label is drawn in the style's greyed text colour, and nothing else depends on the
    // state.
    m_loadingLabel->setEnabled(false);
    layout->addWidget(m_loadingLabel);
    return view;
}

// Serves both signals as well as the first filling, so it sets every text each time. Each label is
// tested by itself because the views can be destroyed separately; the loading text also needs the
// toolbar controller, which supplies the string.
void MainWindowController::retranslate()
{
    if (m_noPermissionsTitle)
        m_noPermissionsTitle->setText(shellCatalogueText("invalidPermissionsTitle"));
    if (m_noPermissionsLabel)
        m_noPermissionsLabel->setText(shellCatalogueText("invalidPermissionsToAccessThisModule"));
    if (m_noPermissionsButton)
        m_noPermissionsButton->setText(shellCatalogueText("preferencesTitle"));
    if (m_loadingLabel && m_toolbarController)
        m_loadingLabel->setText(m_toolbarController->loadingString());
}
