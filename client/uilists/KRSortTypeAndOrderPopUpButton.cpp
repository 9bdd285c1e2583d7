/*
 * Keeps a sort choice, a direction and a group switch in member variables and rebuilds the visible
 * menu from two template menus whenever the choices change. Clicks, calls from code and rebuilds
 * all end in the same DidChange handlers, which tick an item, store the new state and recompute
 * the sort descriptors. The descriptors are read from the visible menu, so that menu must be built
 * before they are computed. Ticks only display the state: after a rebuild they are set again from
 * the members.
 */
#include "uilists/KRSortTypeAndOrderPopUpButton.h"

#include "support/PlaceholderFormatter.h"
#include "text/LocalizedStrings.h"
#include "uistrings/CorvanStringAdditions.h"

#include <QAction>
#include <QMenu>
#include <QStyle>

namespace {

// Stored as dynamic properties on each item, which leaves QAction::data() free for the
// KRSortingTitleAndKey of a choice.
const char *const ItemActionProperty = "corvanSortItemAction";
const char *const TagProperty = "corvanSortItemTag";

QMenu *menuOf(const QAction *action)
{
    // Works because makeItem gives each action its menu as parent; an action with another kind of
    // parent yields null.
    return qobject_cast<QMenu *>(action->parent());
}

std::optional<KRSortingTitleAndKey> choiceOf(const QAction *action)
{
    // Title items, separators, directions and the group switch carry no such data and yield no
    // choice, so callers can pass any item of the menu.
    const QVariant data = action->data();
    if (data.metaType() != QMetaType::fromType<KRSortingTitleAndKey>())
        return std::nullopt;
    return data.value<KRSortingTitleAndKey>();
}

} // namespace

KRSortTypeAndOrderPopUpButton::KRSortTypeAndOrderPopUpButton(QWidget *parent, LocalizedStrings *strings)
    : QPushButton(parent)
    , m_strings(strings ? strings : LocalizedStrings::sharedInstance())
{
    setObjectName(QStringLiteral("sortButton"));
    m_menu = new QMenu(this);
    setMenu(m_menu);

    // The order matters: setSortDirectionAscending takes the first item,
    // setSortDirectionDescending the last, and updateSortMenu expects Descending right after
    // Ascending.
    m_sortDirectionMenu = new QMenu(this);
    makeItem(m_strings->ascendingTitle(), ItemAction::SortDirection, m_sortDirectionMenu)
        ->setProperty(TagProperty, 1);
    makeItem(m_strings->descendingTitle(), ItemAction::SortDirection, m_sortDirectionMenu)
        ->setProperty(TagProperty, 0);
    m_sortTypeMenu = new QMenu(this);
    makeItem(QString(), ItemAction::None, m_sortTypeMenu);

    // The title follows the choice, the order and the language.
    connect(m_strings, &LocalizedStrings::currentLanguageCodeChanged, this,
            &KRSortTypeAndOrderPopUpButton::renewTitle);
    updateSortMenu();
    renewTitle();
}

KRSortTypeAndOrderPopUpButton::~KRSortTypeAndOrderPopUpButton() = default;

KRSortTypeAndOrderPopUpButton::ItemAction KRSortTypeAndOrderPopUpButton::itemAction(const QAction *action)
{
    // An item without the property, such as a separator, reads as 0, which is ItemAction::None.
    return ItemAction(action->property(ItemActionProperty).toInt());
}

QAction *KRSortTypeAndOrderPopUpButton::makeItem(const QString &title, ItemAction action, QMenu *menu)
{
    auto *item = new QAction(title, menu);
    item->setProperty(ItemActionProperty, int(action));
    if (action != ItemAction::None) {
        item->setCheckable(true);
        // Connected to triggered, which setChecked() does not emit, so ticking items from code
        // cannot re-enter the handlers. The handlers do not themselves rebuild the menu, which
        // would delete the item that is still sending its signal.
        connect(item, &QAction::triggered, this, [this, item] {
            switch (itemAction(item)) {
            case ItemAction::SortType:
                sortSelectionOrderTypeDidChange(item);
                break;
            case ItemAction::SortDirection:
                sortSelectionOrderDirectionDidChange(item);
                break;
            case ItemAction::Group:
                groupSelectionDidChange(item);
                break;
            case ItemAction::None:
                break;
            }
        });
    } else {
        // The title item of a pull-down is never shown in its menu.
        item->setVisible(menu != m_menu);
    }
    menu->addAction(item);
    return item;
}

QAction *KRSortTypeAndOrderPopUpButton::copyItem(const QAction *item, QMenu *menu)
{
    if (item->isSeparator())
        return menu->addSeparator();
    QAction *copy = makeItem(item->text(), itemAction(item), menu);
    // The copy carries the same data and tag as its template item, so the handlers accept either
    // one.
    copy->setData(item->data());
    copy->setProperty(TagProperty, item->property(TagProperty));
    copy->setChecked(item->isChecked());
    return copy;
}

bool KRSortTypeAndOrderPopUpButton::addItemWithTitle(const QString &title, const QString &keyValue,
                                                     KRSortDescriptor::Comparison selector)
{
    // Tests for null, not for empty: an empty but non-null title is accepted and leaves the button
    // without a title while it is chosen.
    if (title.isNull() || keyValue.isNull())
        return false;
    QAction *item = makeItem(title, ItemAction::SortType, m_sortTypeMenu);
    item->setData(QVariant::fromValue(KRSortingTitleAndKey {title, keyValue, selector}));
    updateSortMenu();
    return true;
}

void KRSortTypeAndOrderPopUpButton::removeAllItems()
{
    // Deleting the menu deletes the choices it owns. m_selected survives, and while it has no
    // matching choice the descriptors are an empty list rather than null.
    delete m_sortTypeMenu;
    m_sortTypeMenu = new QMenu(this);
    makeItem(QString(), ItemAction::None, m_sortTypeMenu);
    updateSortMenu();
}

void KRSortTypeAndOrderPopUpButton::setShowGroupItem(bool show)
{
    const bool changed = show != m_showGroupItem;
    m_showGroupItem = show;
    if (!show)
        setShowGroupSelected(false);
    if (changed)
        emit showGroupItemChanged();
    updateSortMenu();
}

void KRSortTypeAndOrderPopUpButton::selectItemWithSortingKey(const QString &key)
{
    const std::optional<QString> normalized = CorvanStringAdditions::corvanNomalizedStringFromString(key);
    if (!normalized || normalized->isEmpty() || !m_selected)
        return;
    const QString wanted = *normalized;
    const QList<QAction *> items = m_menu->actions();
    const auto found = std::find_if(items.cbegin(), items.cend(), [&wanted](const QAction *item) {
        const std::optional<KRSortingTitleAndKey> choice = choiceOf(item);
        return choice && choice->key == wanted;
    });
    if (found == items.cend())
        return;
    // The rebuild must come second, because it deletes the item found here.
    sortSelectionOrderTypeDidChange(*found);
    updateSortMenu();
}

void KRSortTypeAndOrderPopUpButton::setSortDirectionAscending()
{
    if (m_sortAscending)
        return;
    // This ticks the template's item; the rebuild then carries the change into the visible menu.
    sortSelectionOrderDirectionDidChange(m_sortDirectionMenu->actions().constFirst());
    updateSortMenu();
}

void KRSortTypeAndOrderPopUpButton::setSortDirectionDescending()
{
    if (!m_sortAscending)
        return;
    sortSelectionOrderDirectionDidChange(m_sortDirectionMenu->actions().constLast());
    updateSortMenu();
}

QAction *KRSortTypeAndOrderPopUpButton::tickAlone(QObject *sender, ItemAction action)
{
    auto *item = qobject_cast<QAction *>(sender);
    if (!item || !menuOf(item))
        return nullptr;
    // Choices, directions and the group switch share the visible menu, so only items with the same
    // action are unticked.
    for (QAction *other : menuOf(item)->actions()) {
        if (itemAction(other) == action)
            other->setChecked(false);
    }
    // Clicking an already ticked item makes Qt untick it before triggered arrives; ticking it here
    // keeps one item of the kind chosen.
    item->setChecked(true);
    return item;
}

void KRSortTypeAndOrderPopUpButton::sortSelectionOrderTypeDidChange(QObject *sender)
{
    // For a sender that is no menu item the selection stays; a menu item without a choice as its
    // data clears it.
    if (QAction *item = tickAlone(sender, ItemAction::SortType))
        setSelected(choiceOf(item));
    updateSortDescriptors();
}

void KRSortTypeAndOrderPopUpButton::sortSelectionOrderDirectionDidChange(QObject *sender)
{
    if (QAction *item = tickAlone(sender, ItemAction::SortDirection))
        setSortAscending(item->property(TagProperty).toInt() == 1);
    // Announced again, so that the title follows the order.
    setSelected(m_selected);
    // Comes last because it reads both the direction and the selection.
    updateSortDescriptors();
}

void KRSortTypeAndOrderPopUpButton::groupSelectionDidChange(QObject *sender)
{
    auto *item = qobject_cast<QAction *>(sender);
    if (!item)
        return;
    // Derived from the stored flag and not from the item, whose tick Qt has already flipped on a
    // click but not on a call from code. Both ways end with the opposite of the stored flag.
    item->setChecked(!m_showGroupSelected);
    setShowGroupSelected(item->isChecked());
}

// Copies the templates into the visible menu, then replays the selection and the direction through
// the handlers. This announces selectedSortingTitleAndKeyChanged on every rebuild, even when
// nothing changed, so a slot on that signal must not rebuild the menu, or it would recurse.
void KRSortTypeAndOrderPopUpButton::updateSortMenu()
{
    // Deletes the items of the previous build, so no pointer to them may be kept across this call.
    m_menu->clear();
    for (const QAction *item : m_sortTypeMenu->actions())
        copyItem(item, m_menu);
    if (!m_menu->actions().isEmpty())
        m_menu->addSeparator();
    for (const QAction *item : m_sortDirectionMenu->actions())
        copyItem(item, m_menu);
    if (m_showGroupItem) {
        if (!m_menu->actions().isEmpty())
            m_menu->addSeparator();
        makeItem(m_strings->showGroups(), ItemAction::Group, m_menu)->setChecked(m_showGroupSelected);
    }

    const QList<QAction *> items = m_menu->actions();
    QAction *choice = nullptr;
    for (QAction *item : items) {
        // A selection is found again by key, which also picks up a new title or comparison for
        // that key. With no selection the first choice is taken; with a key that is no longer in
        // the menu, m_selected is left alone.
        if (m_selected) {
            const std::optional<KRSortingTitleAndKey> represented = choiceOf(item);
            if (represented && represented->key == m_selected->key) {
                choice = item;
                break;
            }
        } else if (itemAction(item) == ItemAction::SortType) {
            choice = item;
            break;
        }
    }
    if (choice)
        sortSelectionOrderTypeDidChange(choice);

    // Ticks copied from the template can be out of date, since a click ticks only the visible
    // item, so m_sortAscending decides. With the items title, Name, Size, separator, Ascending,
    // Descending, i is 4 and descending picks 5.
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (itemAction(items[i]) == ItemAction::SortDirection) {
            const qsizetype chosen = m_sortAscending ? i : i + 1;
            if (chosen < items.size())
                sortSelectionOrderDirectionDidChange(items[chosen]);
            break;
        }
    }
}

void KRSortTypeAndOrderPopUpButton::updateSortDescriptors()
{
    std::optional<QList<KRSortDescriptor>> descriptors;
    if (m_selected) {
        QList<KRSortDescriptor> ordered;
        bool chosenPlaced = false;
        for (const QAction *item : m_menu->actions()) {
            const std::optional<KRSortingTitleAndKey> choice = choiceOf(item);
            if (!choice || choice->key.isNull())
                continue;
            const KRSortDescriptor descriptor {choice->key, m_sortAscending, choice->selector};
            // With the choices Name, Size and Date and Size chosen, the result is Size, Name,
            // Date. Only the first item with the chosen key moves to the front; a later duplicate
            // keeps its place.
            if (!chosenPlaced && choice->key == m_selected->key) {
                ordered.prepend(descriptor);
                chosenPlaced = true;
            } else {
                ordered.append(descriptor);
            }
        }
        descriptors = ordered;
    }
    // One rebuild can come here twice, so an unchanged result is not announced. Null and an empty
    // list count as different.
    if (descriptors == m_sortDescriptors)
        return;
    m_sortDescriptors = descriptors;
    emit sortDescriptorsChanged();
}

QSize KRSortTypeAndOrderPopUpButton::sizeHint() const
{
    const QSize hint = QPushButton::sizeHint();
    return QSize(hint.width() + style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, this),
                 hint.height());
}

QString KRSortTypeAndOrderPopUpButton::selectedSortingKey() const
{
    return m_selected ? m_selected->key : QString();
}

QString KRSortTypeAndOrderPopUpButton::buttonTitle() const
{
    if (!m_selected || m_selected->title.isEmpty())
        return QStringLiteral("");
    const QString title =
        PlaceholderFormatter::format(QStringLiteral("%@ %@"), {m_strings->sortBy(), m_selected->title});
    return m_sortAscending ? title : PlaceholderFormatter::format(QStringLiteral("\u2193 %@"), {title});
}

void KRSortTypeAndOrderPopUpButton::setSelected(const std::optional<KRSortingTitleAndKey> &selected)
{
    // Announced without comparing, because the direction handler passes the current selection in
    // again on purpose.
    m_selected = selected;
    emit selectedSortingTitleAndKeyChanged();
    renewTitle();
}

void KRSortTypeAndOrderPopUpButton::setShowGroupSelected(bool selected)
{
    if (selected == m_showGroupSelected)
        return;
    m_showGroupSelected = selected;
    emit showGroupSelectedChanged();
}

void KRSortTypeAndOrderPopUpButton::setSortAscending(bool ascending)
{
    if (ascending == m_sortAscending)
        return;
    // Stored before the signal, so that slots already read the new direction.
    m_sortAscending = ascending;
    emit sortAscendingChanged();
    renewTitle();
}

void KRSortTypeAndOrderPopUpButton::renewTitle()
{
    const QString title = buttonTitle();
    // Several paths call this for a single change; the comparison with the shown text limits
    // buttonTitleChanged to real changes.
    if (title == text())
        return;
    setText(title);
    emit buttonTitleChanged();
}
