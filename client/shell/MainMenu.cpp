/*
 * Builds the program's menu bar, titles it from the string catalogue and keeps its commands
 * enabled or disabled to suit the delegate and the focused text editor. The items and menus are
 * stored under outlet names, and those names tie the building, titling and state steps together: a
 * name used in one step must be spelled the same in the others. The constructor builds the menus
 * first, then sets the titles, then the states, because the last two look up what the first has
 * registered. A chosen command goes to the application delegate, to a shared panel, to the active
 * window or to the text widget that has the focus. The free functions at the top serve the editing
 * commands, the access keys and the About box.
 */
#include "shell/MainMenu.h"
#include "catalogue/DiagnosisMergePanelController.h"
#include "catalogue/DiagnosisPanelController.h"
#include "catalogue/ProductMergePanelController.h"
#include "catalogue/ProductPanelController.h"

#include "platform/WindowActivation.h"
#include "shell/ApplicationQuit.h"
#include "shell/CorvanAppDelegate.h"
#include "shell/MainToolbarController.h"
#include "shell/TextMenuCommands.h"

#include "scheduling/AppointmentHoleSearchPanelController.h"
#include "scheduling/OfficeCalendarHost.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "uistrings/CorvanStringAdditions.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSet>
#include <QSpacerItem>
#include <QTextEdit>
#include <QWindow>

namespace {

// The standard editing commands of Qt's text widgets, by their slot.
void sendToEditor(const char *slot)
{
    // The slot is looked up by name at run time, which lets one call serve QLineEdit, QTextEdit
    // and QPlainTextEdit without a common base class. A misspelled name therefore compiles and
    // fails only when the command is chosen. With no editor focused the command does nothing.
    if (QWidget *editor = TextMenuCommands::focusedEditor())
        QMetaObject::invokeMethod(editor, slot);
}

// Has no common slot to call, so it goes by the widget's class. With nothing selected,
// QLineEdit::del removes the character to the right of the cursor, while removeSelectedText leaves
// the two multi-line editors unchanged.
void deleteSelection()
{
    // textCursor() returns a copy, but the copy edits the same document, so the text goes without
    // the cursor being set back on the widget.
    QWidget *editor = TextMenuCommands::focusedEditor();
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        line->del();
    else if (auto *text = qobject_cast<QTextEdit *>(editor))
        text->textCursor().removeSelectedText();
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(editor))
        plain->textCursor().removeSelectedText();
}

// Pastes the clipboard's text without its formatting.
void pasteAndMatchStyle()
{
    QWidget *editor = TextMenuCommands::focusedEditor();
    // Among the editors handled here only QTextEdit can take formatting from the clipboard;
    // insertPlainText gives the new text the format at the cursor. Another editor holds plain text
    // already, so its ordinary paste has the same result.
    if (auto *text = qobject_cast<QTextEdit *>(editor))
        text->insertPlainText(QGuiApplication::clipboard()->text());
    else if (editor)
        QMetaObject::invokeMethod(editor, "paste");
}

// Acts on the paragraph at the cursor, or on the selected paragraphs, of the focused rich text
// editor; plain editors have no paragraph alignment and are left out by the lookup.
void alignText(Qt::Alignment alignment)
{
    if (QTextEdit *text = TextMenuCommands::focusedRichTextEditor())
        text->setAlignment(alignment);
}

// The last name of an outlet's path without its kind: "edit_findMenu" and
// "edit_findMenuItem" both give "find".
QString lastName(const QString &outlet)
{
    // Only the part after the last underscore counts, so
    // "edit_transformations_makeUpperCaseMenuItem" gives "makeUpperCase". A name without an
    // underscore is taken whole: "fileMenu" gives "file". The numbers chopped below are the
    // lengths of the two endings, and a name with neither ending is returned as it is.
    QString name = outlet.section(QLatin1Char('_'), -1);
    if (name.endsWith(QLatin1String("MenuItem")))
        name.chop(8);
    else if (name.endsWith(QLatin1String("Menu")))
        name.chop(4);
    return name;
}

// Gives each titled action of one menu (or of the bar) an access key of its
// own, as menus on a Linux desktop have (Alt+F opens File, then a letter
// picks an item): the first letter of a word not taken yet, else any letter
// or digit not taken yet, else none. The catalogue's title stays as it is;
// an ampersand of its own is doubled so that it stays an ampersand.
void assignAccessKeys(const QList<QAction *> &actions)
{
    // Holds the keys in lower case, since Alt with a letter does not tell cases apart. The set
    // begins empty in each call, so keys are unique within one menu but may recur in another.
    QSet<QChar> taken;
    for (QAction *action : actions) {
        if (action->isSeparator())
            continue;
        // A title set earlier carries its key already: start from the plain one.
        const QString title = MainMenu::shownTitle(action);
        // An untitled action gets no key and takes none away from the others.
        if (title.isEmpty())
            continue;
        qsizetype chosen = -1;
        // The first pass accepts only the start of a word, the second any letter or digit. With
        // the titles "Copy" and "Cut" in this order, "Copy" takes c; "Cut" finds c taken and has
        // no second word, so the second pass gives it u and the text becomes "C&ut". Earlier
        // actions choose first, so the order of the menu decides who gets the obvious letter.
        for (int pass = 0; pass < 2 && chosen < 0; ++pass) {
            for (qsizetype i = 0; i < title.size(); ++i) {
                const QChar c = title.at(i);
                // Whatever follows a character that is neither letter nor digit starts a word, so
                // a bracket or a hyphen counts like a space. Testing i == 0 first keeps title.at(i
                // - 1) from reading before the string.
                const bool wordStart = i == 0 || !title.at(i - 1).isLetterOrNumber();
                if (c.isLetterOrNumber() && (pass == 1 || wordStart) && !taken.contains(c.toLower())) {
                    chosen = i;
                    break;
                }
            }
        }
        // Rebuilds the text from the plain title: one ampersand before the chosen character, two
        // for each ampersand of the title. "Goods & Services" with its first letter chosen becomes
        // "&Goods && Services". The chosen character is a letter or digit, so the two uses cannot
        // meet. If chosen is still -1 no position matches, and the title gets no key.
        QString marked;
        for (qsizetype i = 0; i < title.size(); ++i) {
            if (i == chosen)
                marked += QLatin1Char('&');
            marked += title.at(i);
            if (title.at(i) == QLatin1Char('&'))
                marked += QLatin1Char('&');
        }
        if (chosen >= 0)
            taken.insert(title.at(chosen).toLower());
        action->setText(marked);
    }
}

// The About box: the program's name and version under its icon. A message
// box sizes itself to its short text, and the window's title ("About
// Corvan") would be cut in its title bar: the box is kept wide enough for
// the title and the title bar's buttons.
void showAboutBox(QWidget *parent, const QAction *about)
{
    // The box lives on the heap because open() returns while it is still showing; WA_DeleteOnClose
    // then frees it when the user closes it.
    auto *box = new QMessageBox(parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName(QStringLiteral("aboutBox"));
    // A window title shows ampersands literally, so the access key's mark has to come out of the
    // menu text first.
    const QString title = MainMenu::shownTitle(about);
    box->setWindowTitle(title);
    box->setTextFormat(Qt::PlainText);
    box->setText(QStringLiteral("%1 %2").arg(QCoreApplication::applicationName(),
                                             QCoreApplication::applicationVersion()));
    box->setIconPixmap(QApplication::windowIcon().pixmap(64, 64));
    box->setStandardButtons(QMessageBox::Ok);
    // Measured in bold because a title bar may draw its text heavier than the box does; the
    // estimate then errs on the wide side.
    QFont titleFont = box->font();
    titleFont.setBold(true);
    const int titleWidth = QFontMetrics(titleFont).horizontalAdvance(title);
    // Room for the title bar's icon and its three buttons on either side.
    constexpr int TitleBarButtons = 3 * 2 * 32;
    // QMessageBox fixes its size from its layout, so a plain resize would not hold. An empty row
    // of zero height, spanning the columns, forces the width instead: a title 100 pixels wide asks
    // for 100 + 192 = 292. The grid takes ownership of the spacer. Should the layout not be a
    // grid, the box keeps its natural width.
    if (auto *grid = qobject_cast<QGridLayout *>(box->layout()))
        grid->addItem(
            new QSpacerItem(titleWidth + TitleBarButtons, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
            grid->rowCount(), 0, 1, grid->columnCount());
    box->open();
}

} // namespace

// The delegate is held by reference and used by later signals, so it must outlive this object. The
// bar starts without a parent; the window that takes it becomes its owner.
MainMenu::MainMenu(CorvanAppDelegate &delegate, QObject *parent)
    : QObject(parent)
    , m_delegate(delegate)
    , m_menuBar(new QMenuBar)
{
    m_menuBar->setObjectName(QStringLiteral("mainMenu"));
    buildMenus();
    connect(&m_delegate, &CorvanAppDelegate::canLogoutChanged, this, &MainMenu::updateItemStates);
    // The title of this item changes with the delegate's switch. Setting it wipes the access key
    // mark, and the new words may want a letter that a neighbour holds, so the keys of the whole
    // Help menu are dealt out again. The leading :: picks the free function, which the member of
    // the same name would otherwise hide.
    connect(&m_delegate, &CorvanAppDelegate::debuggingStateChanged, this, [this] {
        if (QAction *debugging = item(QStringLiteral("help_toggleDebuggingMenuItem"))) {
            debugging->setText(CorvanStringAdditions::menuTitleFromString(m_delegate.debuggingMenuTitle()));
            ::assignAccessKeys(menu(QStringLiteral("helpMenu"))->actions());
        }
    });
    // Opening a menu refreshes the states as well, but a shortcut works without opening one, and
    // Qt ignores the shortcut of a disabled action. Following the focus keeps keys such as Copy
    // and Paste right when the user moves between fields.
    connect(qApp, &QApplication::focusChanged, this, &MainMenu::updateItemStates);
    localizeMainMenuItemTitles();
    updateItemStates();
}

// The bar's pointer is checked because a window that took the bar may have deleted it already; a
// bar that still has a parent is left to that parent.
MainMenu::~MainMenu()
{
    // A bar no window took is ours.
    if (m_menuBar && !m_menuBar->parent())
        delete m_menuBar.data();
}

// Gives null for a name that was not registered. updateItemStates uses most results without a
// check, so an outlet named there has to be created in buildMenus; removing or renaming one means
// changing both places.
QAction *MainMenu::item(const QString &outletName) const
{
    return m_items.value(outletName);
}

// Knows a submenu by its "Menu" outlet only, whereas item() answers to both that name and the one
// ending in "MenuItem".
QMenu *MainMenu::menu(const QString &outletName) const
{
    return m_menus.value(outletName);
}

// Creates a menu on the bar, or a submenu when a parent is given. It has no title yet: only the
// catalogue key is stored, and localizeMainMenuItemTitles fills in the text. Without an explicit
// key the name supplies it, so "edit_findMenu" uses "findMenuItemTitle".
QMenu *MainMenu::addMenu(QMenu *parent, const QString &outlet, const QString &titleKey)
{
    auto *menu = parent ? parent->addMenu(QString()) : m_menuBar->addMenu(QString());
    menu->setObjectName(outlet);
    const QString key = titleKey.isEmpty() ? lastName(outlet) + QLatin1String("MenuItemTitle") : titleKey;
    // A top-level menu is one outlet; a submenu is two, its item and itself.
    m_menus.insert(outlet, menu);
    m_titleKeys.insert(outlet, key);
    m_outletOrder << outlet;
    // Qt titles a menu through the action that opens it.
    m_items.insert(outlet, menu->menuAction());
    // "edit_findMenu" is registered again as "edit_findMenuItem" with the same action and the same
    // key. Enabling or titling it under either name therefore changes the one entry the user sees.
    if (parent) {
        const QString itemOutlet = outlet + QLatin1String("Item");
        m_items.insert(itemOutlet, menu->menuAction());
        m_titleKeys.insert(itemOutlet, key);
        m_outletOrder << itemOutlet;
    }
    // Several states, such as the delegate's export permissions, are not followed by a signal
    // here. Asking again just before the menu appears keeps them from being shown stale.
    connect(menu, &QMenu::aboutToShow, this, &MainMenu::updateItemStates);
    return menu;
}

// Returns the new action unconnected and untitled; the caller adds the shortcut and the command.
// The outlet must be new, because a second insert under the same name replaces the first action in
// the lookup, and titles and states would then no longer reach it.
QAction *MainMenu::addItem(QMenu *menu, const QString &outlet, const QString &titleKey)
{
    QAction *action = menu->addAction(QString());
    action->setObjectName(outlet);
    m_items.insert(outlet, action);
    m_titleKeys.insert(outlet,
                       titleKey.isEmpty() ? lastName(outlet) + QLatin1String("MenuItemTitle") : titleKey);
    m_outletOrder << outlet;
    return action;
}

// Runs twice, for the Text menu and for the one inside Format. The prefix keeps the outlets apart
// while the title keys stay shared, since the key comes from the last part of the name:
// "text_centerMenuItem" and "format_text_centerMenuItem" both use "centerMenuItemTitle".
void MainMenu::addTextMenuItems(QMenu *menu, const QString &prefix)
{
    // AlignAbsolute makes left and right mean the sides of the page. Without it Qt swaps them in a
    // right-to-left paragraph, and Align Left would move the text to the right.
    const struct
    {
        const char *name;
        Qt::Alignment alignment;
    } items[] = {{"alignLeftMenuItem", Qt::AlignLeft | Qt::AlignAbsolute},
                 {"centerMenuItem", Qt::AlignHCenter},
                 {"justifyMenuItem", Qt::AlignJustify},
                 {"alignRightMenuItem", Qt::AlignRight | Qt::AlignAbsolute}};
    for (const auto &each : items) {
        // Copied into a local so that the lambda owns its value; the table is a local array and is
        // gone by the time the item is chosen.
        const Qt::Alignment alignment = each.alignment;
        connect(addItem(menu, prefix + QLatin1String(each.name)), &QAction::triggered, this,
                [alignment] { alignText(alignment); });
    }
    menu->addSeparator();
    // The paragraph's direction; "Paragraph" heads its three choices.
    TextMenuCommands *text = &TextMenuCommands::shared();
    QMenu *direction = addMenu(menu, prefix + QLatin1String("writingDirectionMenu"));
    // A heading, not a command: it has no connection, and updateItemStates leaves it out, so it
    // stays disabled.
    addItem(direction, prefix + QLatin1String("writingDirection_paragraphMenuItem"))->setEnabled(false);
    const std::pair<const char *, TextMenuCommands::Direction> directions[] = {
        {"writingDirection_paragraphDefaultMenuItem", TextMenuCommands::Direction::Natural},
        {"writingDirection_paragraphLeftToRightMenuItem", TextMenuCommands::Direction::LeftToRight},
        {"writingDirection_paragraphRightToLeftMenuItem", TextMenuCommands::Direction::RightToLeft}};
    // Matched to the directions by position, so the two arrays must keep the same order and length
    // as the loop below. The keys are given outright because the outlets would yield others, such
    // as "paragraphDefaultMenuItemTitle".
    const QString keys[] = {QStringLiteral("defaultMenuItemTitle"),
                            QStringLiteral("leftToRightMenuItemTitle"),
                            QStringLiteral("rightToLeftMenuItemTitle")};
    for (int i = 0; i < 3; ++i)
        connect(addItem(direction, prefix + QLatin1String(directions[i].first), keys[i]), &QAction::triggered,
                this, [text, wanted = directions[i].second] { text->setParagraphDirection(wanted); });
    menu->addSeparator();
    connect(addItem(menu, prefix + QLatin1String("copyRulerMenuItem")), &QAction::triggered, this,
            [text] { text->copyRuler(); });
    connect(addItem(menu, prefix + QLatin1String("pasteRulerMenuItem")), &QAction::triggered, this,
            [text] { text->pasteRuler(); });
}

// The menus appear on the bar in the order they are added here. Called once, from the constructor:
// a second call would add a second set of menus and point the outlets at it.
void MainMenu::buildMenus()
{
    CorvanAppDelegate *delegate = &m_delegate;

    QMenu *app = addMenu(nullptr, QStringLiteral("appMenu"), QStringLiteral("corvanMenuItemTitle"));
    // QMenu hides the tips of its actions by default. The disabled Preferences item explains
    // itself through its tip in sample-data mode, so they are turned on for this menu.
    app->setToolTipsVisible(true);
    QAction *about =
        addItem(app, QStringLiteral("app_aboutMenuItem"), QStringLiteral("aboutCorvanMenuItemTitle"));
    about->setMenuRole(QAction::AboutRole);
    // Hands over the action rather than its text, so the box takes the title in the language in
    // use when it is opened.
    connect(about, &QAction::triggered, this,
            [about, delegate] { showAboutBox(delegate->currentActiveSheet(), about); });
    connect(addItem(app, QStringLiteral("app_checkForUpdatesMenuItem"),
                    QStringLiteral("checkForUpdatesTruncatedTitle")),
            &QAction::triggered, delegate, &CorvanAppDelegate::checkForApplicationUpdate);
    app->addSeparator();
    QAction *preferences = addItem(app, QStringLiteral("app_preferencesMenuItem"));
    preferences->setShortcut(QKeySequence::Preferences);
    connect(preferences, &QAction::triggered, delegate, [delegate] { delegate->showPreferencesPanel(); });
    app->addSeparator();
    connect(addItem(app, QStringLiteral("app_logoutMenuItem"), QStringLiteral("logoutMenuItemTitle")),
            &QAction::triggered, delegate, &CorvanAppDelegate::logoutSession);
    QAction *quit =
        addItem(app, QStringLiteral("app_quitAppMenuItem"), QStringLiteral("quitCorvanMenuItemTitle"));
    quit->setShortcut(QKeySequence::Quit);
    connect(quit, &QAction::triggered, this, [] { quitApplication(); });

    QMenu *file = addMenu(nullptr, QStringLiteral("fileMenu"));
    QAction *close = addItem(file, QStringLiteral("file_closeMenuItem"));
    close->setShortcut(QKeySequence::Close);
    // The menu bar is the main window's: the key closes the front window
    // whichever window it is.
    close->setShortcutContext(Qt::ApplicationShortcut);
    connect(close, &QAction::triggered, this, [delegate] {
        // Null when none of the program's windows is active; there is then nothing to close.
        QWidget *window = QApplication::activeWindow();
        if (!window)
            return;
        // Closing the main window ends the program: that is asked first.
        if (window == delegate->mainWindow()) {
            LocalizedStrings *strings = LocalizedStrings::sharedInstance();
            AlertPresenter::Alert alert;
            alert.messageText = strings->textForKey(QStringLiteral("quitCorvanMenuItemTitle"));
            alert.informativeText = strings->textForKey(QStringLiteral("quitCorvanConfirmationAlert"));
            // The order of the titles matters: the quit button comes first, and only
            // FirstButtonReturn lets the close go on. Any other answer leaves the main window
            // open.
            alert.buttonTitles = {strings->textForKey(QStringLiteral("quitLabel")),
                                  strings->textForKey(QStringLiteral("doNotQuitLabel"))};
            if (AlertPresenter::shared().runModal(alert) != AlertPresenter::FirstButtonReturn)
                return;
        }
        // close() still passes through the window's own close event, which may refuse it.
        window->close();
    });

    QMenu *edit = addMenu(nullptr, QStringLiteral("editMenu"));
    // Each row pairs an item with the slot name that sendToEditor calls and with the platform's
    // usual key.
    const struct
    {
        const char *outlet;
        const char *slot;
        QKeySequence::StandardKey key;
    } editing[] = {{"edit_undoMenuItem", "undo", QKeySequence::Undo},
                   {"edit_redoMenuItem", "redo", QKeySequence::Redo},
                   {"edit_cutMenuItem", "cut", QKeySequence::Cut},
                   {"edit_copyMenuItem", "copy", QKeySequence::Copy},
                   {"edit_pasteMenuItem", "paste", QKeySequence::Paste}};
    for (const auto &each : editing) {
        QAction *action = addItem(edit, QLatin1String(each.outlet));
        action->setShortcut(each.key);
        // The pointer refers to a string literal, which lasts as long as the program, so the
        // lambda may keep it after the table is gone.
        const char *slot = each.slot;
        connect(action, &QAction::triggered, this, [slot] { sendToEditor(slot); });
        // Sets Undo and Redo apart from the clipboard commands. It goes by the slot name, so the
        // line stays after Redo even if rows are added to the table.
        if (qstrcmp(each.slot, "redo") == 0)
            edit->addSeparator();
    }
    connect(addItem(edit, QStringLiteral("edit_pasteAndMatchStyleMenuItem")), &QAction::triggered, this,
            &pasteAndMatchStyle);
    connect(addItem(edit, QStringLiteral("edit_deleteMenuItem")), &QAction::triggered, this,
            &deleteSelection);
    QAction *selectAll = addItem(edit, QStringLiteral("edit_selectAllMenuItem"));
    selectAll->setShortcut(QKeySequence::SelectAll);
    connect(selectAll, &QAction::triggered, this, [] { sendToEditor("selectAll"); });
    edit->addSeparator();
    TextMenuCommands *text = &TextMenuCommands::shared();
    QMenu *find = addMenu(edit, QStringLiteral("edit_findMenu"));
    QAction *findEllipsis = addItem(find, QStringLiteral("edit_find_findEllipsisMenuItem"),
                                    QStringLiteral("findTruncatedMenuItemTitle"));
    findEllipsis->setShortcut(QKeySequence::Find);
    connect(findEllipsis, &QAction::triggered, this, [text] { text->showFindPanel(); });
    QAction *findNext = addItem(find, QStringLiteral("edit_find_findNextMenuItem"));
    findNext->setShortcut(QKeySequence::FindNext);
    connect(findNext, &QAction::triggered, this, [text] { text->findNext(); });
    QAction *findPrevious = addItem(find, QStringLiteral("edit_find_findPreviousMenuItem"));
    findPrevious->setShortcut(QKeySequence::FindPrevious);
    connect(findPrevious, &QAction::triggered, this, [text] { text->findPrevious(); });
    connect(addItem(find, QStringLiteral("edit_find_useSelectionForFindMenuItem")), &QAction::triggered, this,
            [text] { text->useSelectionForFind(); });
    connect(addItem(find, QStringLiteral("edit_find_jumpToSelectionMenuItem")), &QAction::triggered, this,
            [text] { text->jumpToSelection(); });
    QMenu *transformations = addMenu(edit, QStringLiteral("edit_transformationsMenu"));
    const std::pair<const char *, TextMenuCommands::Case> cases[] = {
        {"edit_transformations_makeUpperCaseMenuItem", TextMenuCommands::Case::Upper},
        {"edit_transformations_makeLowerCaseMenuItem", TextMenuCommands::Case::Lower},
        {"edit_transformations_capitalizeMenuItem", TextMenuCommands::Case::Capitalized}};
    // A C++17 lambda cannot capture a structured binding by its bare name, hence "wanted =
    // wanted". The copy is also needed because the table no longer exists when the item is chosen.
    // The loops below for kerning, baseline and contacts do the same.
    for (const auto &[outlet, wanted] : cases)
        connect(addItem(transformations, QLatin1String(outlet)), &QAction::triggered, this,
                [text, wanted = wanted] { text->changeCase(wanted); });

    addTextMenuItems(addMenu(nullptr, QStringLiteral("textMenu")), QStringLiteral("text_"));

    QMenu *format = addMenu(nullptr, QStringLiteral("formatMenu"));
    QMenu *font = addMenu(format, QStringLiteral("format_fontMenu"));
    connect(addItem(font, QStringLiteral("format_font_showFontsMenuItem")), &QAction::triggered, this,
            [text] { text->showFonts(); });
    font->addSeparator();
    QAction *bold = addItem(font, QStringLiteral("format_font_boldMenuItem"));
    bold->setShortcut(QKeySequence::Bold);
    // Whatever is at least Bold counts as bold, so text in a heavier weight such as Black turns to
    // Normal at the first press instead of dropping to Bold. The state is read at the cursor, and
    // with a mixed selection that one value decides for all of it.
    connect(bold, &QAction::triggered, this, [] {
        if (QTextEdit *text = TextMenuCommands::focusedRichTextEditor())
            text->setFontWeight(text->fontWeight() >= QFont::Bold ? QFont::Normal : QFont::Bold);
    });
    QAction *italic = addItem(font, QStringLiteral("format_font_italicMenuItem"));
    italic->setShortcut(QKeySequence::Italic);
    connect(italic, &QAction::triggered, this, [] {
        if (QTextEdit *text = TextMenuCommands::focusedRichTextEditor())
            text->setFontItalic(!text->fontItalic());
    });
    QAction *underline = addItem(font, QStringLiteral("format_font_underlineMenuItem"));
    underline->setShortcut(QKeySequence::Underline);
    connect(underline, &QAction::triggered, this, [] {
        if (QTextEdit *text = TextMenuCommands::focusedRichTextEditor())
            text->setFontUnderline(!text->fontUnderline());
    });
    font->addSeparator();
    QAction *bigger = addItem(font, QStringLiteral("format_font_biggerMenuItem"));
    // The platform's zoom keys serve as the font size keys here; changeFontSize receives the
    // direction as +1 or -1.
    bigger->setShortcut(QKeySequence::ZoomIn);
    connect(bigger, &QAction::triggered, this, [text] { text->changeFontSize(1); });
    QAction *smaller = addItem(font, QStringLiteral("format_font_smallerMenuItem"));
    smaller->setShortcut(QKeySequence::ZoomOut);
    connect(smaller, &QAction::triggered, this, [text] { text->changeFontSize(-1); });
    font->addSeparator();
    QMenu *kern = addMenu(font, QStringLiteral("format_font_kernMenu"));
    const std::pair<const char *, TextMenuCommands::Kerning> kernings[] = {
        {"format_font_kern_useDefaultMenuItem", TextMenuCommands::Kerning::Default},
        {"format_font_kern_useNoneMenuItem", TextMenuCommands::Kerning::None},
        {"format_font_kern_tightenMenuItem", TextMenuCommands::Kerning::Tighten},
        {"format_font_kern_loosenMenuItem", TextMenuCommands::Kerning::Loosen}};
    for (const auto &[outlet, kerning] : kernings)
        connect(addItem(kern, QLatin1String(outlet)), &QAction::triggered, this,
                [text, kerning = kerning] { text->setKerning(kerning); });
    QMenu *baseline = addMenu(font, QStringLiteral("format_font_baselineMenu"));
    const std::pair<const char *, TextMenuCommands::Baseline> baselines[] = {
        {"format_font_baseline_useDefaultMenuItem", TextMenuCommands::Baseline::Default},
        {"format_font_baseline_superscriptMenuItem", TextMenuCommands::Baseline::Superscript},
        {"format_font_baseline_subscriptMenuItem", TextMenuCommands::Baseline::Subscript},
        {"format_font_baseline_raiseMenuItem", TextMenuCommands::Baseline::Raise},
        {"format_font_baseline_lowerMenuItem", TextMenuCommands::Baseline::Lower}};
    for (const auto &[outlet, shift] : baselines)
        connect(addItem(baseline, QLatin1String(outlet)), &QAction::triggered, this,
                [text, shift = shift] { text->setBaseline(shift); });
    font->addSeparator();
    connect(addItem(font, QStringLiteral("format_font_showColorsMenuItem")), &QAction::triggered, this,
            [text] { text->showColors(); });
    font->addSeparator();
    connect(addItem(font, QStringLiteral("format_font_copyStyleMenuItem")), &QAction::triggered, this,
            [text] { text->copyStyle(); });
    connect(addItem(font, QStringLiteral("format_font_pasteStyleMenuItem")), &QAction::triggered, this,
            [text] { text->pasteStyle(); });
    // The second copy of the Text menu's commands, with actions of its own under "format_text_";
    // updateItemStates has to set both copies.
    addTextMenuItems(addMenu(format, QStringLiteral("format_textMenu")), QStringLiteral("format_text_"));

    QMenu *tools = addMenu(nullptr, QStringLiteral("toolsMenu"));
    // The contact panel, opened on the kind of its item.
    const std::pair<const char *, quint64> contactItems[] = {{"tools_locationMenuItem", 2},
                                                             {"tools_insuranceCompanyMenuItem", 3},
                                                             {"tools_supplierMenuItem", 4},
                                                             {"tools_referrerMenuItem", 5}};
    for (const auto &[outlet, contactType] : contactItems) {
        connect(addItem(tools, QString::fromLatin1(outlet)), &QAction::triggered, delegate,
                [delegate, type = contactType] { delegate->showContactPanel(type); });
    }
    connect(addItem(tools, QStringLiteral("tools_priceListMenuItem")), &QAction::triggered, delegate,
            &CorvanAppDelegate::showPriceListPanel);
    connect(addItem(tools, QStringLiteral("tools_priceListPackageMenuItem")), &QAction::triggered, delegate,
            &CorvanAppDelegate::showPriceListPackagePanel);
    connect(addItem(tools, QStringLiteral("tools_shortcutMenuItem")), &QAction::triggered, delegate,
            &CorvanAppDelegate::showShortcutPanel);
    // The staff permissions window, titled as its palette item.
    connect(addItem(tools, QStringLiteral("tools_staffPermissionsMenuItem"),
                    QStringLiteral("staffToolbarPaletteLabel")),
            &QAction::triggered, delegate, &CorvanAppDelegate::showStaffPermissionsPanel);
    // The catalogue's product and diagnosis windows.
    connect(addItem(tools, QStringLiteral("tools_productsMenuItem"), QStringLiteral("productsMenuItemTitle")),
            &QAction::triggered, this,
            [] { KRWindowController::sharedInstance<ProductPanelController>()->showWindow(); });
    connect(
        addItem(tools, QStringLiteral("tools_diagnosisMenuItem"), QStringLiteral("diagnosisMenuItemTitle")),
        &QAction::triggered, this,
        [] { KRWindowController::sharedInstance<DiagnosisPanelController>()->showWindow(); });

    QMenu *media = addMenu(nullptr, QStringLiteral("mediaMenu"));
    connect(addItem(media, QStringLiteral("media_importFilesMenuItem"),
                    QStringLiteral("importFilesTruncatedTitle")),
            &QAction::triggered, delegate, &CorvanAppDelegate::showMediaImportPanel);

    QMenu *calendar = addMenu(nullptr, QStringLiteral("calendarMenu"));
    connect(addItem(calendar, QStringLiteral("calendar_calendarSettingsMenuItem"),
                    QStringLiteral("calendarSettingsTitle")),
            &QAction::triggered, delegate,
            [delegate] { delegate->showCalendarSettingsForDate(std::nullopt); });
    connect(addItem(calendar, QStringLiteral("calendar_showAppointmentSummaryForPatientMenuItem"),
                    QStringLiteral("showAppointmentSummaryForPatientTitle")),
            &QAction::triggered, delegate, &CorvanAppDelegate::showAppointmentSummaryListPatientPanel);
    // The free-slot search on the week the calendar shows.
    connect(addItem(calendar, QStringLiteral("calendar_searchForAppointmentSpaceMenuItem"),
                    QStringLiteral("searchForAppointmentSpaceTitle")),
            &QAction::triggered, delegate, [] {
                AppointmentHoleSearchPanelController::showForDate(
                    OfficeCalendarHost::shared().currentCalendarDate());
            });

    QMenu *data = addMenu(nullptr, QStringLiteral("dataMenu"));
    connect(addItem(data, QStringLiteral("data_exportTableDataToCSVFileMenuItem"),
                    QStringLiteral("exportTableDataMenuItemTitle")),
            &QAction::triggered, delegate, &CorvanAppDelegate::exportCSVFile);
    connect(addItem(data, QStringLiteral("data_exportContactInfoForAllPatientsMenuItem")),
            &QAction::triggered, delegate, &CorvanAppDelegate::exportContactDataForAllPatients);
    connect(addItem(data, QStringLiteral("data_exportContactInfoForPatientsOnMailingListMenuItem")),
            &QAction::triggered, delegate, &CorvanAppDelegate::exportContactDataForPatientsOnMailingList);
    connect(addItem(data, QStringLiteral("data_exportSelectedChartsMenuItem")), &QAction::triggered, delegate,
            &CorvanAppDelegate::showExportSelectedChartsPanel);
    data->addSeparator();
    connect(addItem(data, QStringLiteral("data_mergeChartMenuItem"), QStringLiteral("chartMergeTitle")),
            &QAction::triggered, delegate, &CorvanAppDelegate::showChartMergePanel);
    // The diagnosis merge opens cleared each time.
    connect(
        addItem(data, QStringLiteral("data_mergeDiagnosisMenuItem"), QStringLiteral("diagnosisMergeTitle")),
        &QAction::triggered, this, [] {
            // The panel is a shared instance that can still hold the choices of its last use, so
            // it is reset before it is shown rather than after.
            auto *panel = KRWindowController::sharedInstance<DiagnosisMergePanelController>();
            panel->resetMergePanel();
            panel->showWindow();
        });
    // The product merge opens cleared each time.
    connect(addItem(data, QStringLiteral("data_mergeProductMenuItem"), QStringLiteral("productMergeTitle")),
            &QAction::triggered, this, [] {
                auto *panel = KRWindowController::sharedInstance<ProductMergePanelController>();
                panel->resetMergePanel();
                panel->showWindow();
            });

    QMenu *window = addMenu(nullptr, QStringLiteral("windowMenu"));
    connect(addItem(window, QStringLiteral("window_minimizeMenuItem")), &QAction::triggered, this, [] {
        if (QWidget *active = QApplication::activeWindow())
            active->showMinimized();
    });
    // Works as a switch: a maximized window returns to its former size, any other is maximized.
    connect(addItem(window, QStringLiteral("window_zoomMenuItem")), &QAction::triggered, this, [] {
        if (QWidget *active = QApplication::activeWindow())
            active->isMaximized() ? active->showNormal() : active->showMaximized();
    });
    window->addSeparator();
    connect(addItem(window, QStringLiteral("window_bringAllToFrontMenuItem")), &QAction::triggered, this,
            [delegate] {
                // The main window first and the others above it, the active
                // one last, on top: a maximized main window hides them all
                // when it comes up after them.
                QWidget *main = delegate->mainWindow();
                // Ordered from the bottom of the stack to the top.
                QList<QWindow *> windows;
                // A widget has no window handle until its native window has been created, so the
                // handle is tested as well as the visibility.
                if (main && main->isVisible() && !main->isMinimized() && main->windowHandle())
                    windows << main->windowHandle();
                QWindow *active = nullptr;
                // This list also holds hidden windows, open menus and tips, which must not be
                // raised. Minimized windows are passed over too and stay minimized.
                for (QWidget *each : QApplication::topLevelWidgets()) {
                    // A tool window's type shares the popup's bits: the type
                    // itself tells menus and tips apart.
                    const Qt::WindowType type = each->windowType();
                    if (each == main || !each->isVisible() || each->isMinimized() || type == Qt::Popup
                        || type == Qt::ToolTip || !each->windowHandle())
                        continue;
                    if (each == QApplication::activeWindow())
                        active = each->windowHandle();
                    else
                        windows << each->windowHandle();
                }
                // With the main window M and the windows A and B, A being active, the list becomes
                // M, B, A. If M itself is active, the loop has skipped it and this pointer is
                // null: M stays at the bottom, with A and B above it.
                if (active)
                    windows << active;
                WindowActivation::bringToFrontInOrder(windows);
            });

    connect(addItem(window, QStringLiteral("window_customizeToolbarMenuItem")), &QAction::triggered, this,
            [delegate] {
                // The toolbar is looked up at each use, since the controller may not exist yet
                // when the menus are built.
                if (MainToolbarController *toolbar = delegate->toolbarController();
                    toolbar && toolbar->toolbar())
                    toolbar->toolbar()->runCustomizationPalette();
            });

    QMenu *help = addMenu(nullptr, QStringLiteral("helpMenu"));
    QAction *appHelp =
        addItem(help, QStringLiteral("help_appHelpMenuItem"), QStringLiteral("corvanHelpMenuItemTitle"));
    appHelp->setShortcut(QKeySequence::HelpContents);
    connect(appHelp, &QAction::triggered, delegate, &CorvanAppDelegate::showHelpWebsite);
    connect(
        addItem(help, QStringLiteral("help_releaseNotesMenuItem"), QStringLiteral("releaseNotesDefaultName")),
        &QAction::triggered, delegate, &CorvanAppDelegate::showReleaseNotes);
    help->addSeparator();
    connect(addItem(help, QStringLiteral("help_toggleDebuggingMenuItem")), &QAction::triggered, delegate,
            &CorvanAppDelegate::toggleDebugging);
    // Titled by the delegate's switch, not by the catalogue.
    m_titleKeys.remove(QStringLiteral("help_toggleDebuggingMenuItem"));
    connect(addItem(help, QStringLiteral("help_crashApplicationMenuItem"),
                    QStringLiteral("initiateApplicationCrashMenuItemTitle")),
            &QAction::triggered, delegate, &CorvanAppDelegate::crashTheApplication);
}

// Starts from the catalogue each time and not from the texts shown, so it can run again after a
// change of language. Entries without a stored title key are left alone by the loop.
void MainMenu::localizeMainMenuItemTitles()
{
    // A title's own ampersand ("Products (Goods & Services)") is doubled, so
    // that it is shown and not taken for the mark of an access key.
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    // A tab in a title indents it under the item that heads its group
    // ("Paragraph"); Qt would take it for the start of the key's column.
    const auto setTitle = [](QAction *action, QString title) {
        title.replace(QLatin1Char('\t'), QStringLiteral("    "));
        action->setText(CorvanStringAdditions::menuTitleFromString(title));
    };
    for (auto each = m_titleKeys.cbegin(); each != m_titleKeys.cend(); ++each)
        if (QAction *action = m_items.value(each.key()))
            setTitle(action, strings->textForKey(*each));
    // Has to follow the loop, which has just given this menu its ordinary title.
    if (m_delegate.isDemo())
        setTitle(item(QStringLiteral("appMenu")), strings->textForKey(QStringLiteral("corvanDemoTitle")));
    setTitle(item(QStringLiteral("help_toggleDebuggingMenuItem")), m_delegate.debuggingMenuTitle());
    // Comes last because setting a text removes its access key, and the choice of letters depends
    // on the finished titles of the whole menu.
    assignAccessKeys();
}

// Undoes the marking of assignAccessKeys: "C&ut" gives "Cut", and "&Goods && Services" gives
// "Goods & Services". This lets keys be assigned repeatedly without marks piling up. A null action
// gives an empty title.
QString MainMenu::shownTitle(const QAction *action)
{
    QString title;
    const QString text = action ? action->text() : QString();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&')) {
            // "&&" is one ampersand; a single one marks the access key.
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('&'))
                title += text.at(++i);
            continue;
        }
        title += text.at(i);
    }
    return title;
}

// Deals out the keys for the bar and then for each menu by itself, submenus included, because only
// entries visible side by side compete for a letter.
void MainMenu::assignAccessKeys()
{
    if (!m_menuBar)
        return;
    ::assignAccessKeys(m_menuBar->actions());
    for (QMenu *menu : std::as_const(m_menus))
        ::assignAccessKeys(menu->actions());
}

// Recomputes the states from scratch and changes nothing else, so it may run as often as its
// signals arrive: at construction, on a change of focus or of the right to log out, and before a
// menu opens.
void MainMenu::updateItemStates()
{
    // The menus and their actions belong to the bar and go with it, which leaves the stored
    // pointers dangling. Focus changes can still arrive after that, so the bar is checked before
    // the first lookup.
    if (!m_menuBar)
        return;
    item(QStringLiteral("app_logoutMenuItem"))->setEnabled(m_delegate.canLogout());
    // The sample practice has no preferences to change: the command is off
    // rather than doing nothing when chosen, and its tip says why.
    QAction *preferences = item(QStringLiteral("app_preferencesMenuItem"));
    preferences->setEnabled(!m_delegate.isDemo());
    preferences->setToolTip(m_delegate.isDemo() ? LocalizedStrings::sharedInstance()->textForKey(
                                QStringLiteral("preferencesUnavailableInDemoLabel"))
                                                : QString());
    item(QStringLiteral("data_exportTableDataToCSVFileMenuItem"))
        ->setEnabled(m_delegate.canExportTableData());
    item(QStringLiteral("data_exportContactInfoForAllPatientsMenuItem"))
        ->setEnabled(m_delegate.canExportContactDataForAllPatients());
    item(QStringLiteral("data_exportContactInfoForPatientsOnMailingListMenuItem"))
        ->setEnabled(m_delegate.canExportContactDataForPatientsOnMailingList());
    item(QStringLiteral("data_exportSelectedChartsMenuItem"))->setEnabled(m_delegate.canExportCharts());
    // The toolbar can be customized only once its controller exists.
    item(QStringLiteral("window_customizeToolbarMenuItem"))
        ->setEnabled(m_delegate.toolbarController() != nullptr);

    // Three conditions govern the text commands from here on: an editor has the focus, that editor
    // can be changed, or it is a rich text editor. A new text command belongs in the list whose
    // condition it needs.
    QWidget *editor = TextMenuCommands::focusedEditor();
    const bool editable = TextMenuCommands::isEditable(editor);
    for (const char *outlet : {"edit_cutMenuItem", "edit_pasteMenuItem", "edit_pasteAndMatchStyleMenuItem",
                               "edit_deleteMenuItem", "edit_undoMenuItem", "edit_redoMenuItem"})
        item(QLatin1String(outlet))->setEnabled(editable);
    // Copying and selecting leave the text as it is, so a read-only editor is enough.
    for (const char *outlet : {"edit_copyMenuItem", "edit_selectAllMenuItem"})
        item(QLatin1String(outlet))->setEnabled(editor != nullptr);

    TextMenuCommands &text = TextMenuCommands::shared();
    for (const char *outlet :
         {"edit_transformations_makeUpperCaseMenuItem", "edit_transformations_makeLowerCaseMenuItem",
          "edit_transformations_capitalizeMenuItem"})
        item(QLatin1String(outlet))->setEnabled(editable);
    for (const char *outlet : {"edit_find_findEllipsisMenuItem", "edit_find_useSelectionForFindMenuItem",
                               "edit_find_jumpToSelectionMenuItem"})
        item(QLatin1String(outlet))->setEnabled(editor != nullptr);
    // Repeating a search also needs something to search for, which the Find panel or Use Selection
    // for Find supplies.
    for (const char *outlet : {"edit_find_findNextMenuItem", "edit_find_findPreviousMenuItem"})
        item(QLatin1String(outlet))->setEnabled(editor && !text.findString().isEmpty());

    const bool rich = TextMenuCommands::focusedRichTextEditor() != nullptr;
    for (const QString &prefix : {QStringLiteral("text_"), QStringLiteral("format_text_")}) {
        for (const char *name :
             {"alignLeftMenuItem", "centerMenuItem", "justifyMenuItem", "alignRightMenuItem",
              "writingDirection_paragraphDefaultMenuItem", "writingDirection_paragraphLeftToRightMenuItem",
              "writingDirection_paragraphRightToLeftMenuItem", "copyRulerMenuItem"})
            item(prefix + QLatin1String(name))->setEnabled(rich);
        // Needs a ruler copied earlier in addition to a rich text editor; Paste Style below
        // follows the same rule with a copied style.
        item(prefix + QLatin1String("pasteRulerMenuItem"))->setEnabled(rich && text.hasCopiedRuler());
    }
    for (const char *outlet :
         {"format_font_showFontsMenuItem", "format_font_boldMenuItem", "format_font_italicMenuItem",
          "format_font_underlineMenuItem", "format_font_biggerMenuItem", "format_font_smallerMenuItem",
          "format_font_kern_useDefaultMenuItem", "format_font_kern_useNoneMenuItem",
          "format_font_kern_tightenMenuItem", "format_font_kern_loosenMenuItem",
          "format_font_baseline_useDefaultMenuItem", "format_font_baseline_superscriptMenuItem",
          "format_font_baseline_subscriptMenuItem", "format_font_baseline_raiseMenuItem",
          "format_font_baseline_lowerMenuItem", "format_font_showColorsMenuItem",
          "format_font_copyStyleMenuItem"})
        item(QLatin1String(outlet))->setEnabled(rich);
    item(QStringLiteral("format_font_pasteStyleMenuItem"))->setEnabled(rich && text.hasCopiedStyle());
}
