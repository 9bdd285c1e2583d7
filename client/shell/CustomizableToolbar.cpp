/*
 * Shows a toolbar whose content is a list of identifiers that can be rearranged and saved. Items
 * are first registered as actions by addItem, which does not place them. A list to be placed is
 * filtered against the delegate's allowed identifiers and the registered items, then rebuild turns
 * it into buttons, separators and spacers. Items therefore have to be registered before a list
 * naming them is set, and before setDelegate, which may place the defaults at once. A restored
 * configuration goes through the same setters as other changes.
 */
#include "shell/CustomizableToolbar.h"

#include "shell/TextMenuCommands.h"
#include "shell/ToolbarCustomizationDialog.h"
#include "text/LocalizedStrings.h"

#include <QAction>
#include <QActionGroup>
#include <QIcon>
#include <QSet>
#include <QSizePolicy>
#include <QWidget>
#include <QWidgetAction>

#include <utility>

// These texts go into the dictionary of configurationDictionary and are compared again on
// restoring, so changing one makes a stored layout lose that item or setting.
const QString CustomizableToolbar::SeparatorItemIdentifier = QStringLiteral("SeparatorItemIdentifier");
const QString CustomizableToolbar::SpaceItemIdentifier = QStringLiteral("SpaceItemIdentifier");
const QString CustomizableToolbar::FlexibleSpaceItemIdentifier =
    QStringLiteral("FlexibleSpaceItemIdentifier");
const QString CustomizableToolbar::CustomizeToolbarItemIdentifier =
    QStringLiteral("CustomizeToolbarItemIdentifier");
const QString CustomizableToolbar::ShowFontsItemIdentifier = QStringLiteral("ShowFontsItemIdentifier");
const QString CustomizableToolbar::ShowColorsItemIdentifier = QStringLiteral("ShowColorsItemIdentifier");
const QString CustomizableToolbar::ItemIdentifiersKey = QStringLiteral("ItemIdentifiers");
const QString CustomizableToolbar::DisplayModeKey = QStringLiteral("DisplayMode");
const QString CustomizableToolbar::IsVisibleKey = QStringLiteral("IsVisible");

namespace {

// A fixed space is about one small item wide.
constexpr int spaceWidth = 16;

} // namespace

QString shellCatalogueText(const char *key)
{
    return LocalizedStrings::sharedInstance()->textForKey(QString::fromLatin1(key));
}

CustomizableToolbar::CustomizableToolbar(const QString &identifier, QWidget *parent)
    : QToolBar(parent)
    , m_identifier(identifier)
    , m_group(new QActionGroup(this))
{
    setObjectName(identifier);
    setMovable(false);
    setFloatable(false);
    // The toolbar's own context menu would hide it with no way back.
    setContextMenuPolicy(Qt::PreventContextMenu);
    // ExclusiveOptional permits a state with no item checked, which setSelectedItemIdentifier
    // needs when the identifier has no selectable item.
    m_group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);

    QAction *customize = addItem(CustomizeToolbarItemIdentifier, false);
    connect(customize, &QAction::triggered, this, [this] { runCustomizationPalette(this); });
    // A toolbar button does not take the focus: the choosers act on the
    // text view that has it.
    QAction *fonts = addItem(ShowFontsItemIdentifier, false);
    fonts->setIcon(QIcon::fromTheme(QStringLiteral("preferences-desktop-font")));
    connect(fonts, &QAction::triggered, this, [] { TextMenuCommands::shared().showFonts(); });
    QAction *colors = addItem(ShowColorsItemIdentifier, false);
    colors->setIcon(QIcon::fromTheme(QStringLiteral("color-picker")));
    connect(colors, &QAction::triggered, this, [] { TextMenuCommands::shared().showColors(); });
    // Runs last because it finds the three actions through m_items and skips those not yet
    // registered.
    localizeLayoutItems();
}

CustomizableToolbar::~CustomizableToolbar()
{
    // Takes a customization dialog that is still open down with the toolbar it edits. After the
    // dialog has closed and deleted itself the pointer is null, and deleting null does nothing.
    delete m_dialog.data();
}

void CustomizableToolbar::setDelegate(CustomizableToolbarDelegate *delegate)
{
    m_delegate = delegate;
    // The defaults must not overwrite a layout set earlier. Without a delegate the allowed list is
    // empty, so a list set before this call is reduced to nothing yet still counts as placed; set
    // the delegate first.
    if (!m_hasPlacedItems)
        setItemIdentifiers(defaultItemIdentifiers());
}

QStringList CustomizableToolbar::allowedItemIdentifiers() const
{
    return m_delegate ? m_delegate->toolbarAllowedItemIdentifiers(this) : QStringList();
}

QStringList CustomizableToolbar::defaultItemIdentifiers() const
{
    return m_delegate ? m_delegate->toolbarDefaultItemIdentifiers(this) : QStringList();
}

QAction *CustomizableToolbar::addItem(const QString &identifier, bool selectable)
{
    // Registering an identifier again returns the first action unchanged; the selectable argument
    // is then ignored.
    if (QAction *existing = m_items.value(identifier))
        return existing;
    auto *action = new QAction(this);
    action->setObjectName(identifier);
    action->setData(identifier);
    if (selectable) {
        action->setCheckable(true);
        m_group->addAction(action);
    }
    m_items.insert(identifier, action);
    m_knownIdentifiers.append(identifier);
    // The selection may be set before its item exists; setSelectedItemIdentifier keeps the
    // identifier, and the check mark is made up for here.
    if (identifier == m_selectedItemIdentifier && selectable)
        action->setChecked(true);
    return action;
}

bool CustomizableToolbar::isSelectable(const QString &identifier) const
{
    const QAction *action = m_items.value(identifier);
    return action && action->isCheckable();
}

QString CustomizableToolbar::paletteLabel(const QString &identifier) const
{
    if (identifier == SeparatorItemIdentifier)
        return shellCatalogueText("separatorToolbarPaletteLabel");
    if (identifier == SpaceItemIdentifier)
        return shellCatalogueText("spaceToolbarPaletteLabel");
    if (identifier == FlexibleSpaceItemIdentifier)
        return shellCatalogueText("flexibleSpaceToolbarPaletteLabel");
    // The order of fallback is the label set explicitly, the action's current text, then the
    // identifier itself. An empty label counts as none.
    const QString label = m_paletteLabels.value(identifier);
    if (!label.isEmpty())
        return label;
    const QAction *action = m_items.value(identifier);
    return action ? action->text() : identifier;
}

void CustomizableToolbar::setPaletteLabel(const QString &identifier, const QString &paletteLabel)
{
    m_paletteLabels.insert(identifier, paletteLabel);
}

bool CustomizableToolbar::isLayoutItem(const QString &identifier)
{
    return identifier == SeparatorItemIdentifier || identifier == SpaceItemIdentifier
           || identifier == FlexibleSpaceItemIdentifier;
}

QStringList CustomizableToolbar::acceptedIdentifiers(const QStringList &identifiers) const
{
    // Order is kept, and separators and spaces may repeat. With A and the fixed space allowed and
    // A registered, the list A, space, A, space, X becomes A, space, space.
    const QStringList allowed = allowedItemIdentifiers();
    QStringList accepted;
    QSet<QString> placed;
    for (const QString &identifier : identifiers) {
        if (!allowed.contains(identifier))
            continue;
        if (isLayoutItem(identifier)) {
            accepted.append(identifier);
            continue;
        }
        // An item is one button: it is placed once.
        if (!m_items.contains(identifier) || placed.contains(identifier))
            continue;
        placed.insert(identifier);
        accepted.append(identifier);
    }
    return accepted;
}

void CustomizableToolbar::setItemIdentifiers(const QStringList &identifiers)
{
    const QStringList accepted = acceptedIdentifiers(identifiers);
    m_hasPlacedItems = true;
    // An unchanged list is skipped only while the toolbar holds actions; an empty one is rebuilt
    // and announced each time.
    if (accepted == m_itemIdentifiers && !actions().isEmpty())
        return;
    m_itemIdentifiers = accepted;
    rebuild();
    emit itemIdentifiersChanged();
}

QStringList CustomizableToolbar::visibleItemIdentifiers() const
{
    QStringList visible;
    for (const QString &identifier : m_itemIdentifiers) {
        if (!isLayoutItem(identifier))
            visible.append(identifier);
    }
    return visible;
}

void CustomizableToolbar::rebuild()
{
    // clear takes the actions off the toolbar without destroying the registered ones, so they can
    // be placed again. Separators and spacers are made anew on each rebuild, so the old ones are
    // deleted here; a spacer's widget goes with its action.
    clear();
    qDeleteAll(m_layoutActions);
    m_layoutActions.clear();
    for (const QString &identifier : std::as_const(m_itemIdentifiers)) {
        if (identifier == SeparatorItemIdentifier) {
            m_layoutActions.append(addSeparator());
        } else if (identifier == SpaceItemIdentifier || identifier == FlexibleSpaceItemIdentifier) {
            auto *spacer = new QWidget(this);
            spacer->setObjectName(identifier);
            if (identifier == SpaceItemIdentifier)
                spacer->setFixedWidth(spaceWidth);
            else
                spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
            m_layoutActions.append(addWidget(spacer));
        } else if (QAction *action = m_items.value(identifier)) {
            addAction(action);
        }
    }
}

void CustomizableToolbar::setSelectedItemIdentifier(const QString &identifier)
{
    // The check mark is set before the comparison below because a click toggles the action without
    // changing m_selectedItemIdentifier. Setting the same identifier again thus restores the mark,
    // and only the signal is left out.
    QAction *action = m_items.value(identifier);
    if (action && action->isCheckable())
        action->setChecked(true);
    else if (QAction *checked = m_group->checkedAction())
        checked->setChecked(false);
    if (identifier == m_selectedItemIdentifier)
        return;
    m_selectedItemIdentifier = identifier;
    emit selectedItemIdentifierChanged(identifier);
}

void CustomizableToolbar::setDisplayMode(DisplayMode mode)
{
    if (mode == m_displayMode)
        return;
    m_displayMode = mode;
    switch (mode) {
    case DisplayMode::IconAndLabel:
        setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        break;
    case DisplayMode::IconOnly:
        setToolButtonStyle(Qt::ToolButtonIconOnly);
        break;
    case DisplayMode::LabelOnly:
        setToolButtonStyle(Qt::ToolButtonTextOnly);
        break;
    }
    emit displayModeChanged();
}

QVariantMap CustomizableToolbar::configurationDictionary() const
{
    // isHidden is used because isVisible is also false while the enclosing window is not shown,
    // which would store a toolbar nobody hid as hidden.
    return {
        {ItemIdentifiersKey, QVariant(m_itemIdentifiers)},
        {DisplayModeKey, QVariant(qint64(m_displayMode))},
        {IsVisibleKey, QVariant(!isHidden())},
    };
}

void CustomizableToolbar::setConfigurationFromDictionary(const QVariantMap &configuration)
{
    // Each of the three settings is applied on its own; a missing key or a value of the wrong type
    // leaves the current one as it is.
    const QVariant identifiers = configuration.value(ItemIdentifiersKey);
    if (identifiers.typeId() == QMetaType::QVariantList || identifiers.typeId() == QMetaType::QStringList) {
        QStringList list;
        bool allTexts = true;
        // One element that is not a text rejects the whole list and keeps the present layout,
        // whereas an unknown identifier among texts is merely dropped by acceptedIdentifiers.
        for (const QVariant &each : identifiers.toList()) {
            allTexts = allTexts && each.typeId() == QMetaType::QString;
            list.append(each.toString());
        }
        if (allTexts)
            setItemIdentifiers(list);
    }
    const QVariant mode = configuration.value(DisplayModeKey);
    bool isNumber = false;
    const qint64 modeValue = mode.toLongLong(&isNumber);
    // toLongLong would also convert the text "1", hence the type check. The range is tested before
    // the cast so that no value outside the enumeration reaches setDisplayMode.
    if (isNumber && mode.typeId() != QMetaType::QString && modeValue >= qint64(DisplayMode::IconAndLabel)
        && modeValue <= qint64(DisplayMode::LabelOnly))
        setDisplayMode(DisplayMode(modeValue));
    const QVariant visible = configuration.value(IsVisibleKey);
    if (visible.typeId() == QMetaType::Bool)
        setVisible(visible.toBool());
}

void CustomizableToolbar::runCustomizationPalette(QObject *)
{
    // There is at most one dialog per toolbar; a further request brings the open one to the front.
    if (m_dialog) {
        m_dialog->raise();
        m_dialog->activateWindow();
        return;
    }
    m_dialog = new ToolbarCustomizationDialog(this, window());
    m_dialog->setAttribute(Qt::WA_DeleteOnClose);
    // open returns at once, so the dialog outlives this call. It deletes itself on closing, and
    // m_dialog then reads null, which lets the next request make a new one.
    m_dialog->open();
}

ToolbarCustomizationDialog *CustomizableToolbar::customizationDialog() const
{
    return m_dialog.data();
}

void CustomizableToolbar::localizeLayoutItems()
{
    // The buttons show the actions' own texts, so new texts appear without a rebuild and this can
    // be run again at any time. The palette label is set along with the text, as paletteLabel
    // would otherwise keep answering the earlier one.
    if (QAction *customize = m_items.value(CustomizeToolbarItemIdentifier)) {
        customize->setText(shellCatalogueText("customizeToolbarMenuItemTitle"));
        setPaletteLabel(CustomizeToolbarItemIdentifier, customize->text());
    }
    for (const auto &[identifier, key] : {std::pair {ShowFontsItemIdentifier, "showFontsMenuItemTitle"},
                                          std::pair {ShowColorsItemIdentifier, "showColorsMenuItemTitle"}}) {
        if (QAction *action = m_items.value(identifier)) {
            action->setText(shellCatalogueText(key));
            setPaletteLabel(identifier, action->text());
        }
    }
}
