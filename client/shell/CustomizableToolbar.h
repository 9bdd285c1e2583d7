#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QToolBar>
#include <QVariantMap>

// The catalogue's text for a key, in the current language, for the toolbar,
// its customisation dialog and the main window.
QString shellCatalogueText(const char *key);

class CustomizableToolbar;
class QAction;
class QActionGroup;
class QIcon;
class ToolbarCustomizationDialog;

// What a customisable toolbar asks of whoever owns its items: which items the
// person may place, and which the toolbar shows until he has chosen.
class CustomizableToolbarDelegate
{
public:
    virtual QStringList toolbarAllowedItemIdentifiers(const CustomizableToolbar *toolbar) const = 0;
    virtual QStringList toolbarDefaultItemIdentifiers(const CustomizableToolbar *toolbar) const = 0;

protected:
    ~CustomizableToolbarDelegate() = default;
};

// A toolbar whose items are known by identifier and whose layout the person
// chooses: the items it knows (each a QAction, whether placed or not), the
// identifiers it shows in order (with separators, fixed and flexible spaces
// that may repeat), one selected item (the selectable items form one
// exclusive group, so the selected item marks the screen shown), a label
// style, and a dialog of its own in which the person rearranges it. The
// layout is carried as a configuration dictionary that the program keeps in
// the person's preferences.
//
// An identifier the delegate does not allow, or one the toolbar does not
// know, is never placed; a configuration that names one keeps the rest.
// Main thread only.
class CustomizableToolbar : public QToolBar
{
    Q_OBJECT
    Q_PROPERTY(QString selectedItemIdentifier READ selectedItemIdentifier WRITE setSelectedItemIdentifier
                   NOTIFY selectedItemIdentifierChanged)

public:
    // The layout items every toolbar knows.
    static const QString SeparatorItemIdentifier; // "SeparatorItemIdentifier"
    static const QString SpaceItemIdentifier; // "SpaceItemIdentifier"
    static const QString FlexibleSpaceItemIdentifier; // "FlexibleSpaceItemIdentifier"
    static const QString CustomizeToolbarItemIdentifier; // "CustomizeToolbarItemIdentifier"
    // The standard items that open the font and colour choosers on the
    // text view with the keyboard focus.
    static const QString ShowFontsItemIdentifier; // "ShowFontsItemIdentifier"
    static const QString ShowColorsItemIdentifier; // "ShowColorsItemIdentifier"
    // Keys of the configuration dictionary.
    static const QString ItemIdentifiersKey; // "ItemIdentifiers": list of identifiers
    static const QString DisplayModeKey; // "DisplayMode": integer, DisplayMode
    static const QString IsVisibleKey; // "IsVisible": boolean

    enum class DisplayMode { IconAndLabel = 0, IconOnly = 1, LabelOnly = 2 };
    Q_ENUM(DisplayMode)

    explicit CustomizableToolbar(const QString &identifier, QWidget *parent = nullptr);
    ~CustomizableToolbar() override;

    const QString &identifier() const { return m_identifier; }

    CustomizableToolbarDelegate *delegate() const { return m_delegate; }
    // Shows the delegate's default items when nothing has been placed yet.
    void setDelegate(CustomizableToolbarDelegate *delegate);
    QStringList allowedItemIdentifiers() const;
    QStringList defaultItemIdentifiers() const;

    // Makes an item known (not yet placed). A selectable item joins the
    // exclusive group. The toolbar owns the action.
    QAction *addItem(const QString &identifier, bool selectable);
    QAction *item(const QString &identifier) const { return m_items.value(identifier); }
    // The known items' identifiers, in the order they were added.
    const QStringList &knownItemIdentifiers() const { return m_knownIdentifiers; }
    bool isSelectable(const QString &identifier) const;
    // The name of an item in the customisation dialog (the label when none
    // was set); the layout items' names come from the text catalogue.
    QString paletteLabel(const QString &identifier) const;
    void setPaletteLabel(const QString &identifier, const QString &paletteLabel);

    // The identifiers shown, in order.
    const QStringList &itemIdentifiers() const { return m_itemIdentifiers; }
    // Shows these identifiers (see the class comment for what is left out).
    void setItemIdentifiers(const QStringList &identifiers);
    // The identifiers of the placed items that are actions (no layout items).
    QStringList visibleItemIdentifiers() const;

    // The selected item's identifier; empty when none. It may name an item
    // that is not placed (a screen reached from elsewhere); the group then
    // marks no item.
    QString selectedItemIdentifier() const { return m_selectedItemIdentifier; }
    void setSelectedItemIdentifier(const QString &identifier);

    DisplayMode displayMode() const { return m_displayMode; }
    void setDisplayMode(DisplayMode mode);

    // The layout, to keep: the identifiers shown, the label style and
    // whether the toolbar is visible.
    QVariantMap configurationDictionary() const;
    // Applies a kept layout; values of the wrong kind are left as they are.
    void setConfigurationFromDictionary(const QVariantMap &configuration);

    // Opens the customisation dialog on the toolbar's window (window-modal,
    // not waiting); a second call while it is open brings it forward.
    void runCustomizationPalette(QObject *sender = nullptr);
    // The open dialog, or null.
    ToolbarCustomizationDialog *customizationDialog() const;

    // Re-reads the layout items' names from the text catalogue.
    void localizeLayoutItems();

signals:
    void selectedItemIdentifierChanged(const QString &identifier);
    void itemIdentifiersChanged();
    void displayModeChanged();

private:
    void rebuild();
    QStringList acceptedIdentifiers(const QStringList &identifiers) const;
    static bool isLayoutItem(const QString &identifier);

    QString m_identifier;
    CustomizableToolbarDelegate *m_delegate = nullptr;
    QActionGroup *m_group;
    QHash<QString, QAction *> m_items;
    QStringList m_knownIdentifiers;
    QHash<QString, QString> m_paletteLabels;
    QStringList m_itemIdentifiers;
    bool m_hasPlacedItems = false;
    QString m_selectedItemIdentifier;
    DisplayMode m_displayMode = DisplayMode::IconAndLabel;
    // The spacers and separators of the current layout, made anew each time.
    QList<QAction *> m_layoutActions;
    QPointer<ToolbarCustomizationDialog> m_dialog;
};
