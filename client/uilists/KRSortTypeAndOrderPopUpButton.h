#pragma once

#include "uilists/KRSortDescriptor.h"

#include <QMetaType>
#include <QPushButton>

#include <optional>

class LocalizedStrings;
class QAction;
class QMenu;

// One sort choice of a list: its menu title, the key path of the rows and
// the comparison (Default stands for no selector).
struct KRSortingTitleAndKey
{
    QString title;
    QString key;
    KRSortDescriptor::Comparison selector = KRSortDescriptor::Comparison::Default;

    friend bool operator==(const KRSortingTitleAndKey &, const KRSortingTitleAndKey &) = default;
};
Q_DECLARE_METATYPE(KRSortingTitleAndKey)

// The sort control of the lists: a pull-down button whose menu offers the
// list's sort choices, the orders ascending and descending and optionally a
// "Show Group" switch. It produces the sort descriptors the list applies
// (the chosen key first, then every other choice in menu order, all in the
// chosen order) and shows the choice as its title ("Sort By Name", with
// "↓ " before it when descending).
//
// The button's menu is rebuilt from two template menus: sortTypeMenu (an
// empty title item, hidden in the pull-down, then one item per choice with
// the KRSortingTitleAndKey as its data) and sortDirectionMenu (Ascending with
// tag 1, Descending with tag 0, in the language of the button's creation).
// A list screen fills the button in its loadSortButton hook and follows
// sortDescriptorsChanged and showGroupSelectedChanged. Main thread only.
class KRSortTypeAndOrderPopUpButton : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(bool sortAscending READ sortAscending NOTIFY sortAscendingChanged)
    Q_PROPERTY(bool showGroupItem READ showGroupItem WRITE setShowGroupItem NOTIFY showGroupItemChanged)
    Q_PROPERTY(bool showGroupSelected READ showGroupSelected NOTIFY showGroupSelectedChanged)
    Q_PROPERTY(QString buttonTitle READ buttonTitle NOTIFY buttonTitleChanged)
    Q_PROPERTY(QString selectedSortingKey READ selectedSortingKey NOTIFY selectedSortingTitleAndKeyChanged)

public:
    // The catalogue of the button's texts; null: the shared one.
    explicit KRSortTypeAndOrderPopUpButton(QWidget *parent = nullptr, LocalizedStrings *strings = nullptr);
    ~KRSortTypeAndOrderPopUpButton() override;

    // NO, with no change, for a null title or key; else appends a choice,
    // rebuilds the menu (the first choice becomes the default) and answers
    // YES.
    bool addItemWithTitle(const QString &title, const QString &keyValue,
                          KRSortDescriptor::Comparison selector = KRSortDescriptor::Comparison::Default);
    // Removes every choice; the chosen order, and the chosen choice until a
    // new one with its key is added, stay.
    void removeAllItems();
    // Selects the choice with that key (trimmed of spaces and tabs); nothing
    // for an empty key, an unknown one, or while no choice is selected.
    void selectItemWithSortingKey(const QString &key);
    void setSortDirectionAscending();
    void setSortDirectionDescending();

    bool sortAscending() const { return m_sortAscending; }
    bool showGroupItem() const { return m_showGroupItem; }
    // Hiding the item also clears showGroupSelected.
    void setShowGroupItem(bool show);
    bool showGroupSelected() const { return m_showGroupSelected; }
    // Null while no choice is selected.
    std::optional<QList<KRSortDescriptor>> sortDescriptors() const { return m_sortDescriptors; }
    std::optional<KRSortingTitleAndKey> selectedSortingTitleAndKey() const { return m_selected; }
    QString selectedSortingKey() const;
    QString buttonTitle() const;

    // The menu actions, also run from code with the item "clicked" (an
    // action of the button's menu or of a template menu). A sender that is
    // no menu item only recomputes.
    void sortSelectionOrderTypeDidChange(QObject *sender);
    void sortSelectionOrderDirectionDidChange(QObject *sender);
    void groupSelectionDidChange(QObject *sender);

    void updateSortMenu();
    void updateSortDescriptors();

    // Room for the title and the pull-down's arrow beside it.
    QSize sizeHint() const override;

    QMenu *sortTypeMenu() const { return m_sortTypeMenu; }
    QMenu *sortDirectionMenu() const { return m_sortDirectionMenu; }

signals:
    void sortAscendingChanged();
    void showGroupItemChanged();
    void showGroupSelectedChanged();
    void sortDescriptorsChanged();
    void selectedSortingTitleAndKeyChanged();
    void buttonTitleChanged();

private:
    enum class ItemAction { None, SortType, SortDirection, Group };
    static ItemAction itemAction(const QAction *action);
    QAction *copyItem(const QAction *item, QMenu *menu);
    // A menu item sender: every item of its menu with that action unticked
    // and the sender ticked. Null for any other sender.
    static QAction *tickAlone(QObject *sender, ItemAction action);
    QAction *makeItem(const QString &title, ItemAction action, QMenu *menu);
    void setSelected(const std::optional<KRSortingTitleAndKey> &selected);
    void setShowGroupSelected(bool selected);
    void setSortAscending(bool ascending);
    void renewTitle();

    LocalizedStrings *m_strings = nullptr;
    bool m_sortAscending = true;
    bool m_showGroupItem = false;
    bool m_showGroupSelected = false;
    std::optional<QList<KRSortDescriptor>> m_sortDescriptors;
    std::optional<KRSortingTitleAndKey> m_selected;
    QMenu *m_sortDirectionMenu = nullptr;
    QMenu *m_sortTypeMenu = nullptr;
    QMenu *m_menu = nullptr;
};
