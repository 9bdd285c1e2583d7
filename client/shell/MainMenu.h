#pragma once

#include <QHash>
#include <QMenuBar>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class CorvanAppDelegate;
class QAction;
class QMenu;

// The client's menu bar. Every menu and item is known by its outlet name,
// its path in the bar ("edit_undoMenuItem", "fileMenu"; a submenu's item and
// its menu share a title), and titled from the text catalogue by the key
// its last name gives ("undoMenuItemTitle"), with the exceptions of the
// application menu, the update, release-notes and calendar items and the
// like. Titles follow every change of language; the debugging item's title
// follows the delegate's switch.
//
// The application's commands go to the application delegate; the standard
// editing, alignment and font commands go to the text field or text view
// with the keyboard focus and are enabled only while one can take them.
// Items whose command has no counterpart on this platform, or whose window
// the client does not have, are not in the bar (README, "The main menu").
class MainMenu : public QObject
{
    Q_OBJECT

public:
    explicit MainMenu(CorvanAppDelegate &delegate, QObject *parent = nullptr);
    ~MainMenu() override;

    // The bar, made at construction; the main window takes it (and owns it
    // from then on).
    QMenuBar *menuBar() const { return m_menuBar.data(); }

    // The item of an outlet (a menu's outlet answers the action that opens
    // it); null for an outlet the bar does not hold.
    QAction *item(const QString &outletName) const;
    QMenu *menu(const QString &outletName) const;
    // The outlets the bar holds, in menu order.
    const QStringList &outletNames() const { return m_outletOrder; }

    // Titles every item from the catalogue in its current language; the
    // application menu shows the sample-data title in sample-data mode.
    // Every menu and item gets an access key, unique within its menu.
    void localizeMainMenuItemTitles();
    // An item's title as shown, without the access key's mark.
    static QString shownTitle(const QAction *action);
    // Enables the items by what their command can act on now.
    void updateItemStates();

private:
    QMenu *addMenu(QMenu *parent, const QString &outlet, const QString &titleKey = {});
    QAction *addItem(QMenu *menu, const QString &outlet, const QString &titleKey = {});
    void addTextMenuItems(QMenu *menu, const QString &prefix);
    void buildMenus();
    void assignAccessKeys();

    CorvanAppDelegate &m_delegate;
    QPointer<QMenuBar> m_menuBar;
    QHash<QString, QAction *> m_items;
    QHash<QString, QMenu *> m_menus;
    QHash<QString, QString> m_titleKeys;
    QStringList m_outletOrder;
};
