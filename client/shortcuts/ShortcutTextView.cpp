#include "shortcuts/ShortcutTextView.h"

#include "access/CorvanQueries.h"
#include "shortcuts/ShortcutPanelController.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "ui/ResizingPopover.h"
#include "ui/SimpleNamePanelController.h"
#include "ui/Window.h"
#include "uistrings/CorvanStringAdditions.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScopeGuard>
#include <QStyle>
#include <QTextCursor>

#include <algorithm>

namespace {

// The plain order of labels: code unit by code unit, so capitals come
// before small letters; a missing label first.
bool labelBefore(const std::optional<QString> &a, const std::optional<QString> &b)
{
    return QString::compare(a.value_or(QString()), b.value_or(QString()), Qt::CaseSensitive) < 0;
}

// A shortcut is offered only when it has text beyond spaces and tabs.
bool isListable(const CorvanShortcut &shortcut)
{
    return CorvanStringAdditions::corvanNomalizedStringFromString(shortcut.textTemplate).has_value();
}

} // namespace

ShortcutTextView::ShortcutTextView(QWidget *parent)
    : MobileTextView(parent)
{
    setTabChangesFocus(true);
}

ShortcutTextView::~ShortcutTextView() = default;

void ShortcutTextView::setUp()
{
    if (isSetUp())
        return;
    setUndoRedoEnabled(true);
    setCanTypeTabs(true);
    // The set-up resets the queries itself when a data layer is published.
    MobileTextView::setUp();
    if (!m_shortcutQuery.query())
        replaceQuery();
}

void ShortcutTextView::resetActiveQueries()
{
    MobileTextView::resetActiveQueries();
    replaceQuery();
}

void ShortcutTextView::abortActiveQueries()
{
    MobileTextView::abortActiveQueries();
    replaceQuery();
}

void ShortcutTextView::replaceQuery()
{
    CorvanQueries *queries = queriesInstance();
    m_shortcutQuery =
        queries ? queries->typedShortcutSummaryQuery() : QDTypedQuery<CorvanShortcutSummaryQueryResult>();
    // Started as a live query, so the menus read rows that follow the
    // database; the rows are read when a menu is built.
    m_shortcutQuery.start();
}

void ShortcutTextView::setCanTypeTabs(bool canTypeTabs)
{
    m_canTypeTabs = canTypeTabs;
    setTabChangesFocus(!canTypeTabs);
}

QString ShortcutTextView::text(const char *key) const
{
    const QString property = QString::fromLatin1(key);
    LocalizedStrings *strings = sharedLocalizedStrings();
    return strings ? strings->localizedStringForProperty(property, currentLanguageCode()) : property;
}

QList<CorvanShortcutGroup> ShortcutTextView::shortcutGroups() const
{
    const auto rows = m_shortcutQuery.rows().value_or(QDTypedQuery<CorvanShortcutSummaryQueryResult>::Rows());
    QList<CorvanShortcutGroup> groups;
    for (const auto &row : rows)
        if (row->shortcutGroup.rowID)
            groups.append(row->shortcutGroup);
    std::stable_sort(
        groups.begin(), groups.end(),
        [](const CorvanShortcutGroup &a, const CorvanShortcutGroup &b) { return *a.rowID < *b.rowID; });
    groups.erase(std::unique(groups.begin(), groups.end(),
                             [](const CorvanShortcutGroup &a, const CorvanShortcutGroup &b) {
                                 return *a.rowID == *b.rowID;
                             }),
                 groups.end());
    std::stable_sort(groups.begin(), groups.end(),
                     [](const CorvanShortcutGroup &a, const CorvanShortcutGroup &b) {
                         return labelBefore(a.label, b.label);
                     });
    return groups;
}

QList<CorvanShortcut>
ShortcutTextView::shortcutsWithGroup(const std::optional<CorvanShortcutGroup> &group) const
{
    const bool grouped = group && group->rowID;
    const qint32 groupID = grouped ? *group->rowID : 0;
    QList<CorvanShortcut> shortcuts;
    const auto rows = m_shortcutQuery.rows().value_or(QDTypedQuery<CorvanShortcutSummaryQueryResult>::Rows());
    for (const auto &row : rows) {
        const std::optional<qint32> &shortcutGroupID = row->shortcut.groupID;
        if (grouped ? (shortcutGroupID && *shortcutGroupID == groupID) : !shortcutGroupID)
            shortcuts.append(row->shortcut);
    }
    std::stable_sort(
        shortcuts.begin(), shortcuts.end(),
        [](const CorvanShortcut &a, const CorvanShortcut &b) { return labelBefore(a.label, b.label); });
    return shortcuts;
}

void ShortcutTextView::addShortcutEntries(QMenu *menu, const QList<CorvanShortcut> &shortcuts)
{
    for (const CorvanShortcut &shortcut : shortcuts) {
        if (!isListable(shortcut))
            continue;
        QAction *entry =
            menu->addAction(CorvanStringAdditions::menuTitleFromString(shortcut.label.value_or(QString())));
        entry->setData(QVariant::fromValue(shortcut));
        connect(entry, &QAction::triggered, this, [this, entry] { useShortcut(entry); });
    }
}

QMenu *ShortcutTextView::groupedShortcutMenu()
{
    auto *menu = new QMenu(this);
    const QIcon folder(style()->standardIcon(QStyle::SP_DirIcon).pixmap(16, 16));
    for (const CorvanShortcutGroup &group : shortcutGroups()) {
        auto *submenu =
            new QMenu(CorvanStringAdditions::menuTitleFromString(group.label.value_or(QString())), menu);
        addShortcutEntries(submenu, shortcutsWithGroup(group));
        if (submenu->isEmpty()) {
            delete submenu;
            continue;
        }
        submenu->setIcon(folder);
        submenu->menuAction()->setData(QVariant(*group.rowID));
        menu->addMenu(submenu);
    }
    return menu;
}

QMenu *ShortcutTextView::grouplessShortcutMenu()
{
    auto *menu = new QMenu(this);
    addShortcutEntries(menu, shortcutsWithGroup(std::nullopt));
    return menu;
}

QMenu *ShortcutTextView::noShortcutMenu()
{
    auto *menu = new QMenu(this);
    menu->addAction(text("noAvailableShortcuts"))->setEnabled(false);
    return menu;
}

QMenu *ShortcutTextView::completeShortcutMenu()
{
    // An entry belongs to one menu: the entries move over with their
    // submenus, and the emptied source menus go.
    auto *menu = new QMenu(this);
    for (QMenu *part : {groupedShortcutMenu(), grouplessShortcutMenu()}) {
        for (QAction *entry : part->actions()) {
            // A submenu owns its entry: the submenu moves with it.
            if (QMenu *submenu = entry->menu())
                submenu->setParent(menu, submenu->windowFlags());
            else
                entry->setParent(menu);
            part->removeAction(entry);
            menu->addAction(entry);
        }
        delete part;
    }
    if (menu->isEmpty()) {
        QMenu *placeholder = noShortcutMenu();
        for (QAction *entry : placeholder->actions()) {
            placeholder->removeAction(entry);
            entry->setParent(menu);
            menu->addAction(entry);
        }
        delete placeholder;
    }
    menu->addSeparator();
    QAction *panel = menu->addAction(text("showShortcutPanel"));
    connect(panel, &QAction::triggered, this, &ShortcutTextView::showShortcutPanel);
    return menu;
}

QMenu *ShortcutTextView::defaultMenu()
{
    // The standard menu is made per request, so its entries are enabled for
    // the text and clipboard of the moment; the entry of this view is kept.
    QMenu *menu = createStandardContextMenu();
    menu->setParent(this, menu->windowFlags());
    if (!m_saveShortcutAction) {
        m_saveShortcutAction = new QAction(text("saveShortcut"), this);
        connect(m_saveShortcutAction, &QAction::triggered, this, &ShortcutTextView::saveAsShortcut);
    }
    menu->addSeparator();
    menu->addAction(m_saveShortcutAction);
    return menu;
}

QMenu *ShortcutTextView::menuForEvent()
{
    return textCursor().hasSelection() ? defaultMenu() : completeShortcutMenu();
}

void ShortcutTextView::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = menuForEvent();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}

void ShortcutTextView::useShortcut(QObject *sender)
{
    const auto *entry = qobject_cast<const QAction *>(sender);
    if (!entry || !entry->data().canConvert<CorvanShortcut>())
        return;
    const CorvanShortcut shortcut = entry->data().value<CorvanShortcut>();
    if (!shortcut.textTemplate)
        return;
    // One edit block: one undo step takes the whole text out again, and it
    // never merges with typing before it.
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.insertText(*shortcut.textTemplate);
    cursor.endEditBlock();
    setTextCursor(cursor);
}

void ShortcutTextView::showShortcutPanel()
{
    KRWindowController::sharedInstance<ShortcutPanelController>()->showWindow();
}

void ShortcutTextView::saveAsShortcut()
{
    SimpleNamePanelController *panel = KRWindowController::sharedInstance<SimpleNamePanelController>();
    panel->resetPanel();
    panel->setNameString(text("newShortcutTitle"));
    // In a popover (a note's), the popover steps aside and the name is asked
    // on the window beneath: a sheet on the popup itself would close it, and
    // the typed text with it, before the name could be given.
    const ResizingPopover::Aside aside(this);
    QPointer<ShortcutTextView> self(this);
    panel->runSheetForWindow(aside.window(), [self, panel, aside](int code) {
        const auto back = qScopeGuard([aside] { aside.resume(); });
        if (!self || code == 0)
            return;
        // The selection as it stands, with its line breaks as typed (the
        // cursor gives paragraph separators).
        QString selected = self->textCursor().selectedText();
        selected.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
        selected.replace(QChar::LineSeparator, QLatin1Char('\n'));
        CorvanShortcut shortcut;
        shortcut.label = panel->nameString();
        shortcut.textTemplate = selected;
        CorvanQueries *queries = self->queriesInstance();
        if (queries && queries->insertRowForShortcut(shortcut))
            return;
        AlertPresenter::shared().runModal(
            {self->text("executionErrorTitle"), self->text("commandCouldNotBeCompleted"), {}});
    });
}

void ShortcutTextView::setCurrentLanguageCode(const QString &languageCode)
{
    MobileTextView::setCurrentLanguageCode(languageCode);
    if (m_saveShortcutAction)
        m_saveShortcutAction->setText(text("saveShortcut"));
}
