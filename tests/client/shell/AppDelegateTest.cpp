// The application delegate and its menu bar without a server: the start-up
// steps, the menu bar's titles, sample-data mode, and the window, text, help
// and tools commands.

#include "AppDelegateTestSupport.h"

namespace {

// The test listens to the signal each step sends as it begins, so it can check both the order of
// the steps and what already held at two of them. The remaining checks read the state once
// start-up has returned.
TEST_F(AppDelegateTest, startUpRunsItsStepsInOrderAndEndsWithTheLoginSheetOnTheMainWindow)
{
    QList<Step> steps;
    // What held when each step began.
    bool delegateSetWhenSampleDataStep = false;
    bool windowShownWhenLoginStep = false;
    // The lambda writes to locals of this test by reference, so start-up must run within the test
    // body. It reads the manager and the window at the moment of the signal, because by the end of
    // start-up both conditions could hold even if the order were wrong.
    QObject::connect(delegate.get(), &CorvanAppDelegate::startupStepBegan, [&](Step step) {
        steps << step;
        if (step == Step::CreateDemoController)
            delegateSetWhenSampleDataStep = manager->delegate() == delegate.get();
        // The null check comes first because the step could begin before there is a main window;
        // the flag then stays false and the expectation below fails without a crash.
        if (step == Step::ShowLoginSheet)
            windowShownWhenLoginStep = delegate->mainWindow() && delegate->mainWindow()->isVisible();
    });
    // Set to true beforehand so that the false expected after start-up can only come from start-up
    // turning it off.
    manager->setAutomaticallyReconnect(true);

    delegate->applicationDidFinishLaunching();

    // Some places in this list matter to the others. The login manager is taken before the
    // sample-data controller is made, and the main window is shown before the login sheet, which
    // needs a visible window to sit on. The two flags above check these pairs from the inside.
    const QList<Step> expected {Step::FetchApplicationFeedAddress,
                                Step::TakeLoginManager,
                                Step::CreateDemoController,
                                Step::CleanMergedDocuments,
                                Step::ApplyAppearance,
                                Step::KeepTextCatalogue,
                                Step::ShowMainWindow,
                                Step::LoadReconnectionSheet,
                                Step::ShowLoginSheet,
                                Step::ConfigureUpdater};
    // Comparing the lists checks length and order together, so a step that is skipped, repeated or
    // moved fails here.
    EXPECT_EQ(steps, expected);
    EXPECT_TRUE(delegateSetWhenSampleDataStep);
    EXPECT_TRUE(windowShownWhenLoginStep);
    EXPECT_EQ(Globals::appDelegate(), delegate.get());
    EXPECT_FALSE(manager->automaticallyReconnect());
    EXPECT_TRUE(delegate->updateFeed()->isConfigured());

    // The main window carries the menu bar; the login sheet is a sheet on it
    // and is where the next sheet opens.
    auto *window = qobject_cast<QMainWindow *>(delegate->mainWindow());
    // Fatal, because the next line goes through the pointer; a main window that is not a
    // QMainWindow would give null here.
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->menuBar(), delegate->mainMenu()->menuBar());
    // Also fatal: the lines below take the window from the login panel's controller.
    ASSERT_TRUE(delegate->loginPanelIsShown());
    EXPECT_EQ(delegate->currentActiveSheet(), delegate->loginPanelController()->window());
    // Nothing of the window, its menu bar included, is reached before the
    // connection (an editor's sheet leaves the bar open).
    EXPECT_EQ(delegate->loginPanelController()->window()->windowModality(), Qt::WindowModal);
    // The reconnection sheet is loaded during start-up but not put up; it exists now so that it
    // can be shown later.
    EXPECT_NE(delegate->reconnectionPanelController(), nullptr);
    EXPECT_FALSE(delegate->reconnectionPanelController()->isSheet());
    EXPECT_FALSE(delegate->didAlreadyInitializeApplicationElements());

    // Asking again while it is shown opens nothing more.
    delegate->showModalLoginPanelIfNeeded();
    // A second panel would have taken over as the active sheet, so finding the same window shows
    // that the repeated request changed nothing.
    EXPECT_EQ(delegate->currentActiveSheet(), delegate->loginPanelController()->window());
    Screenshots::save(window, QStringLiteral("CorvanAppDelegate_launched"));
}

// Every outlet the bar holds and the English title it shows.
TEST_F(AppDelegateTest, theMenuBarTitlesEveryItemFromTheCatalogueAndFollowsTheLanguage)
{
    // Each row pairs the name an item is looked up by with the title a user reads. Some titles
    // occur under more than one name, such as Font for both the item and its submenu, so the
    // outlet is what tells the rows apart.
    const struct
    {
        const char *outlet;
        const char *title;
    } cases[] = {
        {"appMenu", "Corvan"},
        {"app_aboutMenuItem", "About Corvan"},
        {"app_checkForUpdatesMenuItem", "Check For Updates..."},
        {"app_preferencesMenuItem", "Preferences"},
        {"app_logoutMenuItem", "Logout"},
        {"app_quitAppMenuItem", "Quit Corvan"},
        {"fileMenu", "File"},
        {"file_closeMenuItem", "Close"},
        {"editMenu", "Edit"},
        {"edit_undoMenuItem", "Undo"},
        {"edit_pasteAndMatchStyleMenuItem", "Paste And Match Style"},
        {"edit_selectAllMenuItem", "Select All"},
        {"textMenu", "Text"},
        {"text_alignLeftMenuItem", "Align Left"},
        {"formatMenu", "Format"},
        {"format_fontMenuItem", "Font"},
        {"format_fontMenu", "Font"},
        {"format_font_boldMenuItem", "Bold"},
        {"format_textMenuItem", "Text"},
        {"format_text_alignRightMenuItem", "Align Right"},
        {"edit_findMenuItem", "Find"},
        {"edit_find_findEllipsisMenuItem", "Find..."},
        {"edit_transformations_makeUpperCaseMenuItem", "Make Upper Case"},
        {"format_font_baseline_superscriptMenuItem", "Superscript"},
        {"format_font_showColorsMenuItem", "Show Colors"},
        // The group's items stand indented under its heading.
        {"text_writingDirection_paragraphMenuItem", "Paragraph"},
        {"text_writingDirection_paragraphDefaultMenuItem", "    Default"},
        {"format_text_writingDirection_paragraphRightToLeftMenuItem", " Right to Left"},
        {"toolsMenu", "Tools"},
        {"tools_shortcutMenuItem", "Shortcut"},
        {"tools_productsMenuItem", "Products (Goods & Services)"}, // its ampersand is no access key
        {"calendarMenu", "Calendar"},
        {"calendar_calendarSettingsMenuItem", "Calendar Settings"},
        {"windowMenu", "Window"},
        {"window_bringAllToFrontMenuItem", "Bring All To Front"},
        {"window_customizeToolbarMenuItem", "Customize Toolbar"},
        {"helpMenu", "Help"},
        {"help_appHelpMenuItem", "Corvan Help"},
        {"help_releaseNotesMenuItem", "Release Notes"},
        {"help_toggleDebuggingMenuItem", "Turn On Debugging"},
        {"help_crashApplicationMenuItem", "Initiate Application Crash"},
    };
    MainMenu *menu = delegate->mainMenu();
    for (const auto &each : cases) {
        SCOPED_TRACE(each.outlet);
        QAction *action = menu->item(QLatin1String(each.outlet));
        // An unknown outlet stops the test here, since the title is read through this pointer. The
        // trace above names the outlet that failed.
        ASSERT_NE(action, nullptr);
        // The shown title leaves out the access key's marker: the File menu's action holds
        // "&File", as checked further down, and is compared here as "File".
        EXPECT_EQ(MainMenu::shownTitle(action), QLatin1String(each.title));
    }
    // Every menu of the bar and every item of a menu has an access key of
    // its own within its menu.
    QList<QList<QAction *>> menus {menu->menuBar()->actions()};
    for (const QString &outlet : menu->outletNames())
        if (QMenu *each = menu->menu(outlet))
            menus << each->actions();
    for (const QList<QAction *> &actions : std::as_const(menus)) {
        // The set starts empty for each menu, so one letter may serve in two menus but not twice
        // in the same one.
        QSet<QChar> keys;
        for (QAction *action : actions) {
            if (action->isSeparator())
                continue;
            SCOPED_TRACE(qPrintable(action->text()));
            // QKeySequence::mnemonic gives Alt with the letter after the single ampersand and
            // skips a doubled one. For "Paste &And Match Style" it gives Alt+A, and key() then
            // drops the Alt, leaving the A that goes into the set.
            const QKeySequence mnemonic = QKeySequence::mnemonic(action->text());
            // A title without an access key gives an empty sequence, so this has to hold before
            // its first entry is read.
            ASSERT_FALSE(mnemonic.isEmpty());
            EXPECT_FALSE(keys.contains(QChar(mnemonic[0].key())));
            keys.insert(QChar(mnemonic[0].key()));
        }
    }
    EXPECT_EQ(item("fileMenu")->text(), QLatin1String("&File"));
    EXPECT_EQ(item("edit_pasteAndMatchStyleMenuItem")->text(), QLatin1String("Paste &And Match Style"));
    // A submenu's item opens the submenu of the same outlet.
    EXPECT_EQ(menu->item(QStringLiteral("format_fontMenuItem"))->menu(),
              menu->menu(QStringLiteral("format_fontMenu")));

    // The bar on the main window, and the Help menu open.
    delegate->applicationDidFinishLaunching();
    // The login sheet is window-modal and would cover and block the main window, so it goes before
    // the picture is taken and the menu is used.
    delegate->dismissLoginPanelIfNeeded();
    Screenshots::save(delegate->mainWindow(), QStringLiteral("CorvanAppDelegate_menuBar"));
    // The About box is wide enough for its title.
    item("app_aboutMenuItem")->trigger();
    QMessageBox *about = nullptr;
    // The box is looked up by object name under the main window, and the assignment is part of the
    // condition, so the pointer is set by the same lookup that ends the wait.
    CORVAN_TRY_VERIFY((about = delegate->mainWindow()->findChild<QMessageBox *>(QStringLiteral("aboutBox"))));
    CORVAN_TRY_VERIFY(about->isVisible());
    EXPECT_EQ(about->windowTitle(), QLatin1String("About Corvan"));
    QFont bold = about->font();
    bold.setBold(true);
    // The title is measured in bold, usually the wider form, and the box must exceed it by more
    // than 150 pixels. A title 100 pixels wide therefore needs a box of at least 251.
    EXPECT_GT(about->width(), QFontMetrics(bold).horizontalAdvance(about->windowTitle()) + 150);
    Screenshots::saveLightAndDark(about, QStringLiteral("CorvanAppDelegate_aboutBox"));
    about->close();
    QMenu *helpMenu = menu->menu(QStringLiteral("helpMenu"));
    helpMenu->popup(delegate->mainWindow()->mapToGlobal(QPoint(0, 0)));
    CORVAN_TRY_VERIFY(helpMenu->isVisible());
    Screenshots::save(helpMenu, QStringLiteral("CorvanAppDelegate_helpMenu"));
    helpMenu->hide();

    // Every title follows a change of language, the debugging item included.
    {
        // The pseudo language lasts as long as this block. Leaving the block ends it, which is why
        // the check after the brace expects the English title again.
        CorvanTest::PseudoLanguage language(LocalizedStrings::sharedInstance());
        language.activate();
        // Waiting for one title first lets the change reach the menu bar; the checks in the loop
        // below do not wait.
        CORVAN_TRY_VERIFY(CorvanTest::PseudoLanguage::isMarked(item("editMenu")->text()));
        for (const QString &outlet : menu->outletNames()) {
            SCOPED_TRACE(qPrintable(outlet));
            // Checked apart from the mark so that an item that lost its title altogether is
            // reported as such.
            EXPECT_FALSE(menu->item(outlet)->text().isEmpty());
            EXPECT_TRUE(CorvanTest::PseudoLanguage::isMarked(menu->item(outlet)->text()))
                << qPrintable(menu->item(outlet)->text());
        }
    }
    CORVAN_TRY_COMPARE(MainMenu::shownTitle(item("editMenu")), QLatin1String("Edit"));
}

TEST_F(AppDelegateTest, inSampleDataModeTheApplicationMenuSaysSoLogoutIsOffAndPreferencesStayClosed)
{
    // Nothing has to exist at this path: setting it is enough for the checks in this test, and no
    // sample database is opened by the test itself.
    DemoController::setDemoDBPath(QStringLiteral("/nonexistent/DemoDB.xqz"));
    // The check below reads the text the action holds, so the titles are put in again now that the
    // mode has changed.
    delegate->mainMenu()->localizeMainMenuItemTitles();
    EXPECT_EQ(MainMenu::shownTitle(item("appMenu")), LocalizedStrings::sharedInstance()->corvanDemoTitle());

    // Connected on purpose: logout must be refused because of the sample data, and not because
    // there is no connection to leave.
    delegate->setIsConnected(true);
    EXPECT_FALSE(delegate->canLogout());
    EXPECT_FALSE(item("app_logoutMenuItem")->isEnabled());

    // Off, with a tip that says why.
    delegate->mainMenu()->updateItemStates();
    // The item's state and its tip are read only after updateItemStates, which brings them up to
    // date with the present mode.
    EXPECT_FALSE(item("app_preferencesMenuItem")->isEnabled());
    EXPECT_EQ(item("app_preferencesMenuItem")->toolTip(),
              QLatin1String("The sample practice has no preferences to change."));
    // A QMenu does not show the tips of its actions unless this property is on, so without it the
    // explanation would be set but never seen.
    EXPECT_TRUE(item("appMenu")->menu()->toolTipsVisible());

    // Taken before the trigger so that windows which were already there are not counted as opened
    // by it. A new window may exist afterwards as long as it is not visible.
    const QList<QWidget *> before = QApplication::topLevelWidgets();
    item("app_preferencesMenuItem")->trigger();
    for (QWidget *each : QApplication::topLevelWidgets())
        EXPECT_TRUE(before.contains(each) || !each->isVisible()) << qPrintable(each->objectName());

    // Nor does a logout happen when asked for directly.
    manager->setUsername(QStringLiteral("demo"));
    manager->setPassword(QStringLiteral("secret"));
    delegate->logout();
    EXPECT_EQ(manager->password(), QLatin1String("secret"));
}

// Close (and its key, in any window) closes the front window; for the main
// window, whose closing ends the program, it asks first.
TEST_F(AppDelegateTest, closeClosesTheFrontToolWindowAndAsksBeforeTheMainWindow)
{
    delegate->applicationDidFinishLaunching();
    delegate->dismissLoginPanelIfNeeded();
    QWidget *main = delegate->mainWindow();
    ASSERT_TRUE(main && main->isVisible());

    // The window has no parent and no menu bar, so the Close key can reach it only if the shortcut
    // works across the application's windows. It lives on the stack: closing merely hides it, and
    // isVisible can still be asked afterwards.
    QWidget tool;
    tool.setWindowTitle(QStringLiteral("A tool window"));
    tool.resize(200, 120);
    tool.show();
    tool.activateWindow();
    // The key goes to the window in front, so the test cannot go on until the tool window is the
    // active one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&tool));
    // An empty shortcut would send no key at all and make the next check fail for the wrong
    // reason. The key is taken from the item, as it can differ between platforms.
    ASSERT_FALSE(item("file_closeMenuItem")->shortcut().isEmpty());
    QTest::keySequence(&tool, item("file_closeMenuItem")->shortcut());
    EXPECT_FALSE(tool.isVisible()) << "the key did not reach a window without the menu bar";
    EXPECT_TRUE(alerts->alerts().isEmpty());

    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    // The answer is queued before the trigger because the question is asked while the command
    // runs. FirstButtonReturn stands for the first title, Quit, so adding 1 picks Don't Quit.
    alerts->answerNext(AlertPresenter::FirstButtonReturn + 1);
    item("file_closeMenuItem")->trigger();
    // Exactly one alert in the whole test: the tool window closed without a question, and the main
    // window asked once. Fatal, because the last alert is read next.
    ASSERT_EQ(alerts->alerts().size(), 1);
    EXPECT_EQ(alerts->alerts().last().informativeText,
              QLatin1String("Are you certain you wish to quit Corvan?"));
    EXPECT_EQ(alerts->alerts().last().buttonTitles, (QStringList {"Quit", "Don't Quit"}));
    EXPECT_TRUE(main->isVisible()) << "Don't Quit closed the main window";
}

// The editing, alignment and font items act on the focused text widget and
// are on only while one can take them.
TEST_F(AppDelegateTest, textCommandsGoToTheFocusedEditorAndAreOffWithoutOne)
{
    delegate->applicationDidFinishLaunching();
    delegate->dismissLoginPanelIfNeeded();
    QWidget *window = delegate->mainWindow();
    // The three editors are children of the main window, which owns and deletes them.
    auto *field = new QLineEdit(window);
    auto *readOnly = new QLineEdit(window);
    readOnly->setReadOnly(true);
    auto *text = new QTextEdit(window);
    // Children added to a window that is already visible stay hidden until shown, and a hidden
    // widget cannot take the focus. The casts give the braced list a single element type.
    for (QWidget *each :
         {static_cast<QWidget *>(field), static_cast<QWidget *>(readOnly), static_cast<QWidget *>(text)})
        each->show();
    QApplication::setActiveWindow(window);

    // Each row is a focus and the three groups of commands it allows. A read-only field shows why
    // copy stands apart from edit: its text can be selected and copied but not changed. Only the
    // rich text view takes formatting.
    const struct
    {
        const char *name;
        QWidget *focus;
        bool edit; // cut, paste, delete, undo
        bool copy; // copy, select all
        bool rich; // alignment, bold, italic, underline
    } cases[] = {
        {"no editor", nullptr, false, false, false},
        {"field", field, true, true, false},
        {"read-only field", readOnly, false, true, false},
        {"rich text", text, true, true, true},
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.name);
        if (each.focus) {
            each.focus->setFocus();
            CORVAN_TRY_VERIFY(QApplication::focusWidget() == each.focus);
        } else {
            // With no editor wanted, the focus is moved to the window itself. Either no focus
            // widget or the window counts, since neither is a text widget.
            window->setFocus();
            CORVAN_TRY_VERIFY(QApplication::focusWidget() == nullptr
                              || QApplication::focusWidget() == window);
        }
        // No menu is opened here, so the states have to be refreshed by hand after each change of
        // focus.
        delegate->mainMenu()->updateItemStates();
        EXPECT_EQ(item("edit_cutMenuItem")->isEnabled(), each.edit);
        EXPECT_EQ(item("edit_pasteMenuItem")->isEnabled(), each.edit);
        EXPECT_EQ(item("edit_deleteMenuItem")->isEnabled(), each.edit);
        EXPECT_EQ(item("edit_copyMenuItem")->isEnabled(), each.copy);
        EXPECT_EQ(item("edit_selectAllMenuItem")->isEnabled(), each.copy);
        EXPECT_EQ(item("text_centerMenuItem")->isEnabled(), each.rich);
        // Alignment is offered in the Text menu and again under Format, through separate items
        // that must agree.
        EXPECT_EQ(item("format_text_centerMenuItem")->isEnabled(), each.rich);
        EXPECT_EQ(item("format_font_boldMenuItem")->isEnabled(), each.rich);
    }

    // Select All and Delete empty the focused field; Undo brings the text back.
    field->setText(QStringLiteral("Dupont"));
    field->setFocus();
    CORVAN_TRY_VERIFY(QApplication::focusWidget() == field);
    item("edit_selectAllMenuItem")->trigger();
    EXPECT_EQ(field->selectedText(), QLatin1String("Dupont"));
    item("edit_deleteMenuItem")->trigger();
    EXPECT_TRUE(field->text().isEmpty());
    item("edit_undoMenuItem")->trigger();
    EXPECT_EQ(field->text(), QLatin1String("Dupont"));

    // Alignment and bold change the text view's paragraph and selection.
    text->setPlainText(QStringLiteral("Follow-up in two weeks"));
    text->setFocus();
    CORVAN_TRY_VERIFY(QApplication::focusWidget() == text);
    text->selectAll();
    item("text_centerMenuItem")->trigger();
    // alignment() can carry vertical flags as well; the mask leaves just the horizontal part to
    // compare.
    EXPECT_EQ(text->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    item("format_text_alignRightMenuItem")->trigger();
    EXPECT_TRUE(text->alignment() & Qt::AlignRight);
    item("format_font_boldMenuItem")->trigger();
    EXPECT_EQ(text->fontWeight(), QFont::Bold);
    // Bold is a switch: the first trigger set it, and the second on the same selection takes it
    // off again.
    item("format_font_boldMenuItem")->trigger();
    EXPECT_EQ(text->fontWeight(), QFont::Normal);
}

// The menu bar stays within reach of a popover or a sheet over the main
// window: a press on it opens its menu over the popover, its keys work in
// either, and the Edit, Text and Format commands act on the field being
// edited there, a text view that pastes plain text included.
TEST_F(AppDelegateTest, theTextMenusReachTheFieldOfAPopoverOrASheetOverTheMainWindow)
{
    delegate->applicationDidFinishLaunching();
    delegate->dismissLoginPanelIfNeeded();
    QWidget *window = delegate->mainWindow();
    QApplication::setActiveWindow(window);
    CORVAN_TRY_VERIFY(QApplication::activeWindow() == window);
    QMenuBar *bar = delegate->mainMenu()->menuBar();
    QMenu *format = delegate->mainMenu()->menu(QStringLiteral("formatMenu"));
    // The middle of the Format title in screen coordinates. It is kept that way because the press
    // is later sent to the popover, which needs the same point in its own coordinates.
    const QPoint formatTitle = bar->mapToGlobal(bar->actionGeometry(format->menuAction()).center());
    // A cursor's charFormat describes the character before its position, so position 3 reads the
    // third character. Any weight from Bold upwards counts.
    const auto isBold = [](QTextEdit *text, int position) {
        QTextCursor cursor(text->document());
        cursor.setPosition(position);
        return cursor.charFormat().fontWeight() >= QFont::Bold;
    };

    TextEditorPopoverController popover;
    popover.popInAttachedToCenterOfView(window);
    ResizingPopover *shown = popover.popover();
    ASSERT_NE(shown, nullptr);
    CORVAN_TRY_VERIFY(shown->isVisible());
    QTextEdit *note = popover.popoverTextEditorViewController()->textView();
    note->setPlainText(QStringLiteral("penicillin"));
    note->setFocus();
    CORVAN_TRY_VERIFY(QApplication::focusWidget() == note);
    note->selectAll();

    // The press is delivered to the popover at the point where the Format title lies, as happens
    // when an open popover receives the clicks made outside it. The popover has to pass it on to
    // the menu bar and stay open itself.
    QTest::mousePress(shown, Qt::LeftButton, {}, shown->mapFromGlobal(formatTitle));
    CORVAN_TRY_VERIFY(format->isVisible());
    EXPECT_TRUE(shown->isVisible());
    EXPECT_TRUE(item("format_font_boldMenuItem")->isEnabled());
    EXPECT_TRUE(item("text_centerMenuItem")->isEnabled());
    format->hide();
    // The commands go to the focused text, so the focus must be back in the note once the menu is
    // gone and before the item is triggered.
    CORVAN_TRY_VERIFY(QApplication::focusWidget() == note);
    item("format_font_boldMenuItem")->trigger();
    EXPECT_TRUE(isBold(note, 3));
    // Sent to the popover's window, not to the note, so the key has to find its command from there
    // as a real key press would.
    QTest::keySequence(shown->windowHandle(), QKeySequence::Italic);
    EXPECT_TRUE(note->currentCharFormat().fontItalic());
    // The popover is closed first so that the second half deals with the sheet alone.
    popover.closeWithReturnCode(0);

    std::unique_ptr<NoteSheet> sheet(create<NoteSheet>());
    sheet->runSheetForWindow(window, {});
    sheet->note->setPlainText(QStringLiteral("follow-up"));
    sheet->note->setFocus();
    sheet->note->selectAll();
    // The bar's click makes the main window the active one.
    QApplication::setActiveWindow(window);
    CORVAN_TRY_VERIFY(QApplication::activeWindow() == window);
    delegate->mainMenu()->updateItemStates();
    EXPECT_TRUE(item("format_font_boldMenuItem")->isEnabled());
    item("edit_transformations_makeUpperCaseMenuItem")->trigger();
    EXPECT_EQ(sheet->note->toPlainText(), QLatin1String("FOLLOW-UP"));
    item("format_font_boldMenuItem")->trigger();
    EXPECT_TRUE(isBold(sheet->note, 3));
    sheet->note->selectAll();
    item("text_centerMenuItem")->trigger();
    EXPECT_EQ(sheet->note->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    // The sheet is ended before its owner, the unique_ptr above, deletes it at the end of the
    // test.
    sheet->cancel();
}

TEST_F(AppDelegateTest, caseFindAndFormatCommandsChangeTheFocusedTextRunByRun)
{
    delegate->applicationDidFinishLaunching();
    delegate->dismissLoginPanelIfNeeded();
    QWidget *window = delegate->mainWindow();
    auto *field = new QLineEdit(window);
    auto *text = new QTextEdit(window);
    field->show();
    text->show();
    QApplication::setActiveWindow(window);
    const auto focus = [](QWidget *editor) {
        editor->setFocus();
        CORVAN_TRY_VERIFY(QApplication::focusWidget() == editor);
    };
    // The first setPosition drops any old selection and places the anchor; the second moves only
    // the cursor and leaves the anchor behind. With equal arguments the result is a bare insertion
    // point, which the ruler step below uses.
    const auto select = [text](int from, int to) {
        QTextCursor cursor = text->textCursor();
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        text->setTextCursor(cursor);
    };

    // Case: the selection, or without one the word at the insertion point.
    const struct
    {
        const char *outlet;
        const char *before;
        // Only the sign matters: a negative value places the insertion point, and anything else
        // selects the whole field. In "next tuesday" position 8 lies inside the second word, which
        // covers 5 to 12, so "next" stays as it is.
        int selectionStart; // -1: none, the insertion point at 8
        const char *after;
    } cases[] = {
        {"edit_transformations_makeUpperCaseMenuItem", "next tuesday", -1, "next TUESDAY"},
        {"edit_transformations_makeLowerCaseMenuItem", "DR. O'NEIL", 0, "dr. o'neil"},
        {"edit_transformations_capitalizeMenuItem", "mARIE-cLAIRE dupont", 0, "Marie-Claire Dupont"},
    };
    focus(field);
    for (const auto &each : cases) {
        SCOPED_TRACE(each.outlet);
        field->setText(QLatin1String(each.before));
        if (each.selectionStart < 0)
            field->setCursorPosition(8);
        else
            field->selectAll();
        item(each.outlet)->trigger();
        EXPECT_EQ(field->text(), QLatin1String(each.after));
    }
    focus(text);
    text->setPlainText(QStringLiteral("Call back\nmonday"));
    // "Call back" takes positions 0 to 9 and the line break one more, so 10 to 16 is exactly
    // "monday". The word must still be selected after its letters were replaced.
    select(10, 16);
    item("edit_transformations_capitalizeMenuItem")->trigger();
    EXPECT_EQ(text->toPlainText(), QLatin1String("Call back\nMonday"));
    EXPECT_EQ(text->textCursor().selectedText(), QLatin1String("Monday"));

    // Find: the selection is the text searched for; Find Next goes round
    // the end of the text, Find Previous back.
    text->setPlainText(QStringLiteral("cap crown; cap again; last cap"));
    // "cap" starts at 0, 11 and 27. From the selected first one, Find Next goes to 11, then 27,
    // then round to 0; Find Previous from 0 goes round the other way to 27.
    select(0, 3);
    // A disabled action ignores trigger, so the states are refreshed now that there is a
    // selection, and once more after there is a text to find.
    delegate->mainMenu()->updateItemStates();
    item("edit_find_useSelectionForFindMenuItem")->trigger();
    delegate->mainMenu()->updateItemStates();
    EXPECT_TRUE(item("edit_find_findNextMenuItem")->isEnabled());
    for (const int expected : {11, 27, 0}) {
        item("edit_find_findNextMenuItem")->trigger();
        EXPECT_EQ(text->textCursor().selectionStart(), expected);
    }
    item("edit_find_findPreviousMenuItem")->trigger();
    EXPECT_EQ(text->textCursor().selectionStart(), 27);
    // Find... asks for the text and finds it in the view it was opened over.
    item("edit_find_findEllipsisMenuItem")->trigger();
    QDialog *findPanel = nullptr;
    CORVAN_TRY_VERIFY((findPanel = window->findChild<QDialog *>(QStringLiteral("findPanel"))));
    findPanel->findChild<QLineEdit *>(QStringLiteral("findField"))->setText(QStringLiteral("again"));
    Screenshots::save(findPanel, QStringLiteral("CorvanAppDelegate_findPanel"));
    QPushButton *next = nullptr;
    // The button is picked by its label; if several matched, the last would be used.
    for (QPushButton *button : findPanel->findChildren<QPushButton *>())
        if (button->text() == QLatin1String("Find Next"))
            next = button;
    ASSERT_NE(next, nullptr);
    next->click();
    // The panel was the window in use when its button was clicked, but the match is selected in
    // the text view it was opened over.
    EXPECT_EQ(text->textCursor().selectedText(), QLatin1String("again"));
    // The panel and the menu items share one find string, so the panel's text replaces the "cap"
    // taken from the selection earlier.
    EXPECT_EQ(TextMenuCommands::shared().findString(), QLatin1String("again"));

    // Size, baseline and spacing change each run of the selection by its
    // own value: a 10 and a 14 point run become 11 and 15.
    focus(text);
    text->clear();
    QTextCharFormat small;
    small.setFontPointSize(10);
    QTextCharFormat large;
    large.setFontPointSize(14);
    large.setFontWeight(QFont::Bold);
    large.setForeground(QColor(Qt::red));
    QTextCursor typing(text->document());
    // "small" fills positions 0 to 5 in 10 points and "LARGE" 5 to 10 in 14 points, bold and red.
    // The checks below use position 0 for the first run and 6 for the second.
    typing.insertText(QStringLiteral("small"), small);
    typing.insertText(QStringLiteral("LARGE"), large);
    // Takes the index of a character. The cursor is set one further because charFormat looks at
    // the character before it: formatAt(6) puts the cursor at 7 and reads the A of "LARGE".
    const auto formatAt = [text](int position) {
        QTextCursor cursor(text->document());
        cursor.setPosition(position + 1);
        return cursor.charFormat();
    };
    select(0, 10);
    item("format_font_biggerMenuItem")->trigger();
    EXPECT_EQ(formatAt(0).fontPointSize(), 11);
    EXPECT_EQ(formatAt(6).fontPointSize(), 15);
    // Two steps down from 11 and 15 give 9 and 13, so the runs keep their difference of 4 points.
    item("format_font_smallerMenuItem")->trigger();
    item("format_font_smallerMenuItem")->trigger();
    EXPECT_EQ(formatAt(0).fontPointSize(), 9);
    EXPECT_EQ(formatAt(6).fontPointSize(), 13);
    item("format_font_baseline_superscriptMenuItem")->trigger();
    EXPECT_EQ(formatAt(6).verticalAlignment(), QTextCharFormat::AlignSuperScript);
    item("format_font_baseline_raiseMenuItem")->trigger();
    EXPECT_GT(formatAt(6).baselineOffset(), 0);
    // Use Default has to undo both changes made above, the superscript and the raised offset, as
    // they are separate properties of the format.
    item("format_font_baseline_useDefaultMenuItem")->trigger();
    EXPECT_EQ(formatAt(6).verticalAlignment(), QTextCharFormat::AlignNormal);
    EXPECT_EQ(formatAt(6).baselineOffset(), 0);
    // Each step takes 1 off the absolute letter spacing, so two steps from none give -2.
    item("format_font_kern_tightenMenuItem")->trigger();
    item("format_font_kern_tightenMenuItem")->trigger();
    EXPECT_EQ(formatAt(0).fontLetterSpacingType(), QFont::AbsoluteSpacing);
    EXPECT_EQ(formatAt(0).fontLetterSpacing(), -2);
    item("format_font_kern_useDefaultMenuItem")->trigger();
    // The default is restored by removing the property, not by storing a spacing of 0. The size
    // from the earlier step must survive this.
    EXPECT_FALSE(formatAt(0).hasProperty(QTextFormat::FontLetterSpacing));
    EXPECT_EQ(formatAt(6).fontPointSize(), 13);

    // A run's style goes onto another run; its text stays its own.
    select(5, 6);
    item("format_font_copyStyleMenuItem")->trigger();
    select(0, 5);
    delegate->mainMenu()->updateItemStates();
    EXPECT_TRUE(item("format_font_pasteStyleMenuItem")->isEnabled());
    item("format_font_pasteStyleMenuItem")->trigger();
    EXPECT_EQ(formatAt(0).fontWeight(), QFont::Bold);
    EXPECT_EQ(formatAt(0).foreground().color(), QColor(Qt::red));
    EXPECT_EQ(text->toPlainText(), QLatin1String("smallLARGE"));

    // The paragraph's direction and its ruler go to every paragraph the
    // selection touches.
    text->setPlainText(QStringLiteral("one\ntwo\nthree"));
    // The paragraphs start at 0, 4 and 8, so a selection from 0 to 5 ends inside "two". It touches
    // the first two paragraphs, and the third keeps the automatic direction of an unset format.
    select(0, 5);
    item("text_writingDirection_paragraphRightToLeftMenuItem")->trigger();
    const auto directionOf = [text](int block) {
        return text->document()->findBlockByNumber(block).blockFormat().layoutDirection();
    };
    EXPECT_EQ(directionOf(0), Qt::RightToLeft);
    EXPECT_EQ(directionOf(1), Qt::RightToLeft);
    EXPECT_EQ(directionOf(2), Qt::LayoutDirectionAuto);
    // Triggered through the Format menu's item this time, which must act like its twin in the Text
    // menu.
    item("format_text_writingDirection_paragraphDefaultMenuItem")->trigger();
    EXPECT_EQ(directionOf(0), Qt::LayoutDirectionAuto);
    // With no selection the insertion point's paragraph is meant, so only "one" is centred and its
    // ruler copied.
    select(0, 0);
    item("text_centerMenuItem")->trigger();
    item("text_copyRulerMenuItem")->trigger();
    // From inside "two" to inside "three": neither paragraph is fully selected, yet both must
    // receive the ruler.
    select(5, 9);
    delegate->mainMenu()->updateItemStates();
    item("format_text_pasteRulerMenuItem")->trigger();
    for (const int block : {1, 2})
        EXPECT_EQ(text->document()->findBlockByNumber(block).blockFormat().alignment()
                      & Qt::AlignHorizontal_Mask,
                  Qt::AlignHCenter);

    // The font chooser applies to the selection of the view it came from.
    select(0, 3);
    item("format_font_showFontsMenuItem")->trigger();
    QFontDialog *fonts = nullptr;
    CORVAN_TRY_VERIFY((fonts = window->findChild<QFontDialog *>(QStringLiteral("fontPanel"))));
    // Starts from the dialog's own font and changes the size only.
    QFont chosen = fonts->currentFont();
    chosen.setPointSize(21);
    fonts->setCurrentFont(chosen);
    fonts->accept();
    // Position 0 lies in the selected "one" and takes the new size; position 5 is the w of "two",
    // outside the selection, and must not.
    EXPECT_EQ(formatAt(0).font().pointSize(), 21);
    EXPECT_NE(formatAt(5).font().pointSize(), 21);
}

TEST_F(AppDelegateTest, helpCommandsOpenTheHelpSiteToggleDebuggingAndCrashOnlyWhenConfirmed)
{
    // The help site of the settings, https only.
    QSettings help(QStringLiteral("Corvan"), QStringLiteral("Help"));
    help.setValue(QStringLiteral("HelpURL"), QStringLiteral("https://help.example.org/corvan"));
    // Settings are written through this separate object, so sync puts them in the store before the
    // command reads them.
    help.sync();
    item("help_appHelpMenuItem")->trigger();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first(), QUrl(QStringLiteral("https://help.example.org/corvan")));
    help.setValue(QStringLiteral("HelpURL"), QStringLiteral("file:///etc/passwd"));
    help.sync();
    item("help_appHelpMenuItem")->trigger();
    // Still one: the address with another scheme was not handed to the opener.
    EXPECT_EQ(opened.size(), 1);

    // The switch, its title and the framework's two flags move together.
    ASSERT_FALSE(delegate->debuggingState());
    item("help_toggleDebuggingMenuItem")->trigger();
    EXPECT_TRUE(delegate->debuggingState());
    EXPECT_TRUE(CorvanCoreDebuggingEnabled);
    EXPECT_TRUE(QDSessionDebuggingEnabled);
    EXPECT_EQ(MainMenu::shownTitle(item("help_toggleDebuggingMenuItem")),
              QLatin1String("Turn Off Debugging"));
    // The two flags are global and outlast this test, so switching back also leaves them off for
    // the tests that follow.
    item("help_toggleDebuggingMenuItem")->trigger();
    EXPECT_FALSE(CorvanCoreDebuggingEnabled);
    EXPECT_FALSE(QDSessionDebuggingEnabled);
    EXPECT_EQ(MainMenu::shownTitle(item("help_toggleDebuggingMenuItem")), QLatin1String("Turn On Debugging"));

    // The test crash asks first; only Continue ends the program.
    int crashes = 0;
    // Replaces the real crash with a counter, so that the confirmed case can run inside the test
    // program. The counter is a local of this test, so the handler must not be called after it
    // ends.
    delegate->setCrashHandler([&crashes] { ++crashes; });
    alerts->answerNext(AlertPresenter::FirstButtonReturn);
    item("help_crashApplicationMenuItem")->trigger();
    EXPECT_EQ(crashes, 0);
    // The second button, Continue; the first answer above was Cancel and left the counter at 0.
    alerts->answerNext(AlertPresenter::FirstButtonReturn + 1);
    item("help_crashApplicationMenuItem")->trigger();
    EXPECT_EQ(crashes, 1);
    // Two questions, one for each crash command. The count also shows that neither help command
    // before them raised an alert.
    ASSERT_EQ(alerts->alerts().size(), 2);
    EXPECT_EQ(alerts->alerts().first().buttonTitles,
              QStringList({QStringLiteral("Cancel"), QStringLiteral("Continue")}));

    // Without a web browser it says so and gives the address.
    help.setValue(QStringLiteral("HelpURL"), QStringLiteral("https://help.example.org/corvan"));
    help.sync();
    // An opener that returns false stands for a system where no browser could be started.
    delegate->setURLOpener([](const QUrl &) { return false; });
    alerts->answerNext(AlertPresenter::FirstButtonReturn);
    item("help_appHelpMenuItem")->trigger();
    ASSERT_EQ(alerts->alerts().size(), 3);
    EXPECT_EQ(alerts->alerts().last().messageText, QLatin1String("Corvan Help"));
    EXPECT_EQ(alerts->alerts().last().informativeText,
              QLatin1String("No web browser could be started to show the help. Open "
                            "https://help.example.org/corvan in a web browser."));
}

// Logins on a cluster of the suite's own, as the staff member login_staff,
// who has a staff row there.
TEST_F(AppDelegateTest, theToolsMenusContactItemsOpenTheContactPanelOnTheirKindAndStaffItsWindow)
{
    // The panel is a shared instance, so the same window serves all four items. From the second
    // case on it is already open, and the trigger has to switch it to the other kind.
    auto *panel = KRWindowController::sharedInstance<ContactPanelController>();
    const QList<std::pair<const char *, quint64>> cases {{"tools_locationMenuItem", 2},
                                                         {"tools_insuranceCompanyMenuItem", 3},
                                                         {"tools_supplierMenuItem", 4},
                                                         {"tools_referrerMenuItem", 5}};
    for (const auto &[outlet, contactType] : cases) {
        SCOPED_TRACE(outlet);
        ASSERT_NE(item(outlet), nullptr);
        EXPECT_FALSE(item(outlet)->text().isEmpty());
        item(outlet)->trigger();
        EXPECT_TRUE(panel->window()->isVisible());
        EXPECT_EQ(panel->contactType(), contactType);
    }
    // The shared controller outlives this test, so its window is closed here and not left open for
    // the next one.
    panel->window()->close();

    // The staff permissions window.
    auto *staff = KRWindowController::sharedInstance<StaffPermissionsEditorPanelController>();
    ASSERT_NE(item("tools_staffPermissionsMenuItem"), nullptr);
    // The text still holds the access key's ampersand, which is taken out of a copy before
    // comparing; the item keeps it.
    EXPECT_EQ(item("tools_staffPermissionsMenuItem")->text().remove(u'&'),
              QStringLiteral("Staff Permissions"));
    item("tools_staffPermissionsMenuItem")->trigger();
    EXPECT_TRUE(staff->window()->isVisible());
    staff->window()->close();
}

} // namespace
