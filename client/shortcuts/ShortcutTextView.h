#pragma once

#include "database/QDTypedQuery.h"
#include "results/CorvanShortcutSummaryQueryResult.h"
#include "ui/MobileTextView.h"

#include <QList>
#include <QPointer>

#include <optional>

class QAction;
class QContextMenuEvent;
class QMenu;

// The text view of every free-text field that may draw on the office's text
// shortcuts: saved pieces of text with a short label, optionally filed in a
// shortcut group, shared by every workstation.
//
// A right-click without a selection offers every shortcut (one submenu per
// group, then the ungrouped ones) and inserts the chosen one's text at the
// insertion point as one undo step; a right-click on a selection offers the
// standard text menu plus "Save Shortcut", which stores the selected text
// as a new shortcut. Both lead to the shortcut panel, where shortcuts are
// managed.
//
// The shortcuts come from a live query of the current data layer, made anew
// on every reset or abort of the connection; the menus are built from its
// latest rows on every request, so another workstation's shortcut is offered
// at the next right-click once the query has run again.
class ShortcutTextView : public MobileTextView
{
    Q_OBJECT
    Q_PROPERTY(bool canTypeTabs READ canTypeTabs WRITE setCanTypeTabs)

public:
    explicit ShortcutTextView(QWidget *parent = nullptr);
    ~ShortcutTextView() override;

    // As a field of a screen: undo on, Tab types a tab, the shortcuts
    // queried.
    void setUp() override;

    void resetActiveQueries() override;
    void abortActiveQueries() override;

    // The live query of every shortcut with its group; null without a data
    // layer.
    std::shared_ptr<QDQuery> shortcutQuery() const { return m_shortcutQuery.query(); }

    // Whether Tab and Shift-Tab type (true) or move the keyboard focus to the
    // next or previous field of the window (false).
    bool canTypeTabs() const { return m_canTypeTabs; }
    void setCanTypeTabs(bool canTypeTabs);

    // The groups that at least one shortcut names, once each, by label
    // (plain comparison: capitals before small letters).
    QList<CorvanShortcutGroup> shortcutGroups() const;
    // The shortcuts of the group by label; none (or a group without row ID):
    // the ungrouped shortcuts. A shortcut whose group row has gone belongs to
    // neither.
    QList<CorvanShortcut> shortcutsWithGroup(const std::optional<CorvanShortcutGroup> &group) const;

    // The menus, new on every call and owned by the caller. An entry of a
    // shortcut carries the record as its data and inserts it when
    // triggered; a shortcut without text (or only spaces and tabs) has none.
    // The grouped menu holds one submenu per group with at least one entry.
    QMenu *groupedShortcutMenu();
    QMenu *grouplessShortcutMenu();
    // One disabled entry: "No Available Shortcuts".
    QMenu *noShortcutMenu();
    // Without a selection: the grouped entries, then the ungrouped ones (or
    // the placeholder when there are none), a separator and "Show Shortcut
    // Panel".
    QMenu *completeShortcutMenu();
    // With a selection: the standard text menu, a separator and "Save
    // Shortcut".
    QMenu *defaultMenu();
    // What a right-click offers: defaultMenu with a selection, else
    // completeShortcutMenu.
    QMenu *menuForEvent();

    // Inserts the template of the shortcut that the sender (a menu entry)
    // carries over the selection, exactly as stored and as one undo step;
    // any other sender, or a shortcut without template, does nothing.
    void useShortcut(QObject *sender);
    // Shows the shared shortcut panel.
    void showShortcutPanel();
    // Asks for a label in the shared name panel (a sheet on this window) and
    // stores the selected text, exactly, as a new ungrouped shortcut; a
    // refused insert shows "Execution Error".
    void saveAsShortcut();

    void setCurrentLanguageCode(const QString &languageCode) override;

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QString text(const char *key) const;
    void addShortcutEntries(QMenu *menu, const QList<CorvanShortcut> &shortcuts);
    void replaceQuery();

    QDTypedQuery<CorvanShortcutSummaryQueryResult> m_shortcutQuery;
    // The entry of the selection menu, kept for the life of the view and
    // retitled with the language.
    QAction *m_saveShortcutAction = nullptr;
    bool m_canTypeTabs = false;
};
