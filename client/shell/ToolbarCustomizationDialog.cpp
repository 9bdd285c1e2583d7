/*
 * Shows a toolbar's items in two lists and turns each button press into a new list of identifiers
 * for the toolbar. The toolbar holds the state: a change takes its identifiers, edits the copy and
 * hands it back, and the toolbar's signals then run reload, which fills the lists afresh. Shown
 * rows stand in the order of the identifiers, so a row number is also an index into them. The
 * toolbar sits in a QPointer, as it may be destroyed before the dialog; the actions then do
 * nothing.
 */
#include "shell/ToolbarCustomizationDialog.h"

#include "shell/CustomizableToolbar.h"
#include "text/LocalizedStrings.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// These may stand in the toolbar more than once, so reload offers them without looking at what is
// shown or asking for an action.
bool isLayoutItem(const QString &identifier)
{
    return identifier == CustomizableToolbar::SeparatorItemIdentifier
           || identifier == CustomizableToolbar::SpaceItemIdentifier
           || identifier == CustomizableToolbar::FlexibleSpaceItemIdentifier;
}

} // namespace

// Null once the toolbar has been destroyed, or if the dialog was made without one.
CustomizableToolbar *ToolbarCustomizationDialog::toolbar() const
{
    return m_toolbar.data();
}

ToolbarCustomizationDialog::ToolbarCustomizationDialog(CustomizableToolbar *toolbar, QWidget *parent)
    : QDialog(parent)
    , m_toolbar(toolbar)
    , m_available(new QListWidget(this))
    , m_shown(new QListWidget(this))
    , m_displayMode(new QComboBox(this))
    , m_add(new QPushButton(this))
    , m_remove(new QPushButton(this))
    , m_up(new QPushButton(this))
    , m_down(new QPushButton(this))
    , m_default(new QPushButton(this))
    , m_done(new QPushButton(this))
    , m_availableTitle(new QLabel(this))
    , m_shownTitle(new QLabel(this))
    , m_displayModeTitle(new QLabel(this))
{
    setObjectName(QStringLiteral("ToolbarCustomizationDialog"));
    setWindowModality(Qt::WindowModal);
    m_available->setObjectName(QStringLiteral("availableItems"));
    m_shown->setObjectName(QStringLiteral("shownItems"));
    for (QListWidget *list : {m_available, m_shown}) {
        list->setIconSize(QSize(24, 24));
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setMinimumSize(240, 320);
    }

    auto *buttons = new QVBoxLayout;
    buttons->addStretch();
    for (QPushButton *button : {m_add, m_remove, m_up, m_down})
        buttons->addWidget(button);
    buttons->addStretch();

    auto *lists = new QGridLayout;
    lists->addWidget(m_availableTitle, 0, 0);
    lists->addWidget(m_shownTitle, 0, 2);
    lists->addWidget(m_available, 1, 0);
    lists->addLayout(buttons, 1, 1);
    lists->addWidget(m_shown, 1, 2);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_displayModeTitle);
    bottom->addWidget(m_displayMode);
    bottom->addStretch();
    bottom->addWidget(m_default);
    bottom->addWidget(m_done);
    m_done->setDefault(true);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(lists);
    layout->addLayout(bottom);

    // The row is read at the click, not when connecting. Without a selected row it is -1, which
    // the called methods turn away. A double click passes the row of the item that was hit.
    connect(m_add, &QPushButton::clicked, this, [this] { addAvailableItem(m_available->currentRow()); });
    connect(m_available, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { addAvailableItem(m_available->row(item)); });
    connect(m_remove, &QPushButton::clicked, this, [this] { removeShownItem(m_shown->currentRow()); });
    connect(m_shown, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { removeShownItem(m_shown->row(item)); });
    connect(m_up, &QPushButton::clicked, this, [this] { moveShownItem(m_shown->currentRow(), -1); });
    connect(m_down, &QPushButton::clicked, this, [this] { moveShownItem(m_shown->currentRow(), 1); });
    connect(m_default, &QPushButton::clicked, this, &ToolbarCustomizationDialog::useDefaultSet);
    connect(m_done, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_available, &QListWidget::currentRowChanged, this, &ToolbarCustomizationDialog::updateButtons);
    connect(m_shown, &QListWidget::currentRowChanged, this, &ToolbarCustomizationDialog::updateButtons);
    // activated reports the person's choice alone, not the setCurrentIndex in reload, so showing
    // the toolbar's mode does not set it again. The mode comes from the entry's data and does not
    // depend on the order of the entries.
    connect(m_displayMode, &QComboBox::activated, this, [this](int index) {
        if (m_toolbar)
            m_toolbar->setDisplayMode(
                CustomizableToolbar::DisplayMode(m_displayMode->itemData(index).toInt()));
    });
    connect(LocalizedStrings::sharedInstance(), &LocalizedStrings::currentLanguageCodeChanged, this,
            &ToolbarCustomizationDialog::retranslate);
    if (toolbar) {
        connect(toolbar, &CustomizableToolbar::itemIdentifiersChanged, this,
                &ToolbarCustomizationDialog::reload);
        connect(toolbar, &CustomizableToolbar::displayModeChanged, this, &ToolbarCustomizationDialog::reload);
    }
    // Gives the widgets their first texts and, through reload, their first rows. It comes last
    // because it needs the widgets and layouts above.
    retranslate();
}

ToolbarCustomizationDialog::~ToolbarCustomizationDialog() = default;

// Uses m_toolbar unchecked, so the caller must have tested it, as reload does. The row belongs to
// no list until addItem takes it over. The identifier goes into Qt::UserRole, since the visible
// text is just a label.
QListWidgetItem *ToolbarCustomizationDialog::newRow(const QString &identifier) const
{
    auto *row = new QListWidgetItem(m_toolbar->paletteLabel(identifier));
    row->setData(Qt::UserRole, identifier);
    // Separators and spaces have no picture: an empty one keeps the names
    // in one column.
    QPixmap blank(m_available->iconSize());
    blank.fill(Qt::transparent);
    const QAction *action = m_toolbar->item(identifier);
    row->setIcon(action && !action->icon().isNull() ? action->icon() : QIcon(blank));
    return row;
}

void ToolbarCustomizationDialog::reload()
{
    if (!m_toolbar)
        return;
    // Clearing the lists loses the selected rows, so their numbers are noted first.
    const int availableRow = m_available->currentRow();
    const int shownRow = m_shown->currentRow();
    m_available->clear();
    m_shown->clear();
    const QStringList shown = m_toolbar->itemIdentifiers();
    // With A, B and a space allowed and A and the space shown, this list gets B and the space. An
    // ordinary item for which the toolbar has no action is left out.
    for (const QString &identifier : m_toolbar->allowedItemIdentifiers()) {
        // Separators and spaces may be added again and again; an item once.
        if (isLayoutItem(identifier) || (!shown.contains(identifier) && m_toolbar->item(identifier)))
            m_available->addItem(newRow(identifier));
    }
    for (const QString &identifier : shown)
        m_shown->addItem(newRow(identifier));
    // Keeps the row number, or the last row if the list got shorter: row 2 in a list now of 2
    // becomes min(2, 1) = 1. No selection stays -1, and an empty list gives -1 as well.
    m_available->setCurrentRow(qMin(availableRow, m_available->count() - 1));
    m_shown->setCurrentRow(qMin(shownRow, m_shown->count() - 1));
    m_displayMode->setCurrentIndex(m_displayMode->findData(int(m_toolbar->displayMode())));
    // Without a selected row the row signals need not fire, so the buttons are set here directly.
    updateButtons();
}

void ToolbarCustomizationDialog::retranslate()
{
    setWindowTitle(shellCatalogueText("customizeToolbarMenuItemTitle"));
    m_availableTitle->setText(shellCatalogueText("toolbarAvailableItemsLabel"));
    m_shownTitle->setText(shellCatalogueText("toolbarShownItemsLabel"));
    m_displayModeTitle->setText(shellCatalogueText("showTitle"));
    m_add->setText(shellCatalogueText("add"));
    m_remove->setText(shellCatalogueText("removeLabel"));
    m_up->setText(shellCatalogueText("moveUpLabel"));
    m_down->setText(shellCatalogueText("moveDownLabel"));
    m_default->setText(shellCatalogueText("useDefaultMenuItemTitle"));
    m_done->setText(shellCatalogueText("doneLabel"));
    // The entries are built anew in the current language, which loses the selected mode; the
    // reload at the end picks it again by its data. That reload also renews the item names in both
    // lists.
    m_displayMode->clear();
    m_displayMode->addItem(shellCatalogueText("iconAndTextLabel"),
                           int(CustomizableToolbar::DisplayMode::IconAndLabel));
    m_displayMode->addItem(shellCatalogueText("iconOnlyLabel"),
                           int(CustomizableToolbar::DisplayMode::IconOnly));
    m_displayMode->addItem(shellCatalogueText("textOnlyLabel"),
                           int(CustomizableToolbar::DisplayMode::LabelOnly));
    reload();
}

// Up needs a row above and Down a row below. With 3 shown items, row 0 allows Down alone, row 1
// both, row 2 Up alone; with no row (-1) Remove, Up and Down are all off.
void ToolbarCustomizationDialog::updateButtons()
{
    const int shownRow = m_shown->currentRow();
    m_add->setEnabled(m_available->currentRow() >= 0);
    m_remove->setEnabled(shownRow >= 0);
    m_up->setEnabled(shownRow > 0);
    m_down->setEnabled(shownRow >= 0 && shownRow < m_shown->count() - 1);
}

void ToolbarCustomizationDialog::addAvailableItem(int availableRow)
{
    if (!m_toolbar || availableRow < 0 || availableRow >= m_available->count())
        return;
    // Copied out before the toolbar changes, because the reload that follows deletes this row.
    const QString identifier = m_available->item(availableRow)->data(Qt::UserRole).toString();
    QStringList identifiers = m_toolbar->itemIdentifiers();
    // With 4 items shown and row 1 selected the new one goes to 2; with none selected it goes to
    // 4, the end.
    const int at = m_shown->currentRow() >= 0 ? m_shown->currentRow() + 1 : int(identifiers.size());
    identifiers.insert(at, identifier);
    m_toolbar->setItemIdentifiers(identifiers);
    // Comes after setItemIdentifiers, since the row exists once the list has been filled again.
    // Selecting the new item makes the next one land right after it.
    m_shown->setCurrentRow(at);
}

void ToolbarCustomizationDialog::removeShownItem(int shownRow)
{
    if (!m_toolbar)
        return;
    QStringList identifiers = m_toolbar->itemIdentifiers();
    if (shownRow < 0 || shownRow >= identifiers.size())
        return;
    identifiers.removeAt(shownRow);
    m_toolbar->setItemIdentifiers(identifiers);
    // The item that followed moves into the freed row and is selected, so repeated presses remove
    // one after another. After the last row is removed, the new last one is selected; an emptied
    // list gives -1.
    m_shown->setCurrentRow(qMin(shownRow, m_shown->count() - 1));
}

void ToolbarCustomizationDialog::moveShownItem(int shownRow, int delta)
{
    if (!m_toolbar)
        return;
    QStringList identifiers = m_toolbar->itemIdentifiers();
    const int to = shownRow + delta;
    // Both the old and the new place must exist: row 0 with -1 gives -1 and is turned away, as is
    // the last row with 1.
    if (shownRow < 0 || shownRow >= identifiers.size() || to < 0 || to >= identifiers.size())
        return;
    identifiers.move(shownRow, to);
    m_toolbar->setItemIdentifiers(identifiers);
    // The selection follows the moved item, so pressing the button again moves the same one
    // further.
    m_shown->setCurrentRow(to);
}

// Resets the label style along with the items. No row is selected here; reload keeps the old row
// number as far as the list allows.
void ToolbarCustomizationDialog::useDefaultSet()
{
    if (!m_toolbar)
        return;
    m_toolbar->setItemIdentifiers(m_toolbar->defaultItemIdentifiers());
    m_toolbar->setDisplayMode(CustomizableToolbar::DisplayMode::IconAndLabel);
}
