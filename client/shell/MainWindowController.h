#pragma once

#include <QIcon>

#include <QObject>
#include <QPointer>

class CustomizableToolbar;
class MainToolbarController;
class QLabel;
class QPushButton;
class QMainWindow;
class QWidget;

// The controller of the client's one main window: the window with its
// toolbar and every item the toolbar may show, the no-permissions view, the
// loading view and the toolbar controller that fills the window. The
// application delegate makes it at start-up, before any login, and shows
// its window.
class MainWindowController : public QObject
{
    Q_OBJECT

public:
    explicit MainWindowController(QObject *parent = nullptr);
    ~MainWindowController() override;

    // The window, built (with the toolbar controller's set-up) on the first
    // call; titled "<name> <short version> (<version>)".
    QMainWindow *window();
    bool isWindowLoaded() const { return !m_window.isNull(); }

    // The toolbar controller exists from the start (the application delegate
    // and tests reach it before the window); it is set up with the window.
    MainToolbarController *toolbarController() const;
    // Null until the window is built.
    CustomizableToolbar *toolbar() const;
    QWidget *noPermissionsView() const;
    QWidget *loadingView() const;

    // The window title for the application's name, short version and
    // version.
    static QString windowTitle(const QString &bundleName, const QString &shortVersion,
                               const QString &version);
    // The picture of a main toolbar item, at the toolbar's size; other
    // toolbars with the same items show the same pictures.
    static QIcon toolbarItemIcon(const QString &identifier);

private:
    void loadWindow();
    void windowDidLoad();
    QWidget *makeNoPermissionsView();
    QWidget *makeLoadingView();
    void retranslate();

    QPointer<QMainWindow> m_window;
    QPointer<CustomizableToolbar> m_toolbar;
    QPointer<MainToolbarController> m_toolbarController;
    QPointer<QWidget> m_noPermissionsView;
    QPointer<QWidget> m_loadingView;
    QPointer<QLabel> m_noPermissionsTitle;
    QPointer<QLabel> m_noPermissionsLabel;
    QPointer<QPushButton> m_noPermissionsButton;
    QPointer<QLabel> m_loadingLabel;
};
