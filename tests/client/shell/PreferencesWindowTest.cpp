// The Preferences window as a real window on the test server: the texts it
// builds from the store's values, the panes an administrator and a clerk
// get, and the values it writes back.

#include "OtherWorkstation.h"
#include "Screenshots.h"
#include "StaffScreenTest.h"
#include "shell/KRPermissionsManager.h"
#include "shell/KRUserDefaultsManager.h"
#include "shell/PreferencesPanelController.h"
#include "shell/PrintoutMergeContext.h"
#include "shell/StaffPermissionsEditorViewController.h"
#include "ui/Window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace {

// Drives the shared preferences panel against a live test database and checks three things: the
// text it shows, the pane it chooses for the user's rights, and the rows it writes. Each test logs
// in first and then opens the window. Values travel both ways: a second connection or a press on
// the panel changes a default, and the test waits until the shared store reports the new value
// before it reads the panel's strings or buttons. The last two tests turn to geometry, measuring
// panes, gaps and the window frame against the screen's available area.
class PreferencesWindow : public StaffScreenTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because the lines below already use the logins object.
        StaffScreenTest::SetUp();
        administrator = logins->create(QStringLiteral("Ada Admin"), true);
        clerk = logins->create(QStringLiteral("Carl Clerk"));
        // A login without a row ID was not created. A fatal failure here keeps the test body from
        // running, so no test goes on with half of its users.
        ASSERT_TRUE(administrator.rowID && clerk.rowID);
    }

    // The panel is the shared instance, not one built per test, so state left on it can reach
    // whatever uses it next. That is why tests here put the palette or the appearance back.
    PreferencesPanelController *openWindow()
    {
        auto *panel = KRWindowController::sharedInstance<PreferencesPanelController>();
        follow(panel);
        panel->window()->show();
        return panel;
    }

    KRUserDefaultsManager *store() { return KRUserDefaultsManager::sharedInstance(); }

    // Writes a default over a second connection, as another workstation would. Deleting before
    // inserting leaves one row under the name, whether or not one existed. The store learns of the
    // change in its own time, so callers must wait for it before reading the panel.
    void setInteger(const char *name, int value)
    {
        OtherWorkstation other(database());
        // The first arg() fills both places marked %1 with the name, and the second fills %2 with
        // the number.
        other.exec(
            QStringLiteral("DELETE FROM integer_default WHERE name = '%1'; INSERT INTO integer_default "
                           "(name, default_value) VALUES ('%1', %2)")
                .arg(QLatin1String(name))
                .arg(value));
    }

    StaffLogins::Login administrator;
    StaffLogins::Login clerk;
};

TEST_F(PreferencesWindow, rangesAreWrittenInWords)
{
    logInAs(administrator);
    PreferencesPanelController *panel = openWindow();
    struct Case
    {
        // One number feeds both preferences, so each row checks two wordings at once.
        int value;
        QString quote;
        QString birthday;
    };
    // Zero and one are the edge cases. The quote text keeps the singular for 0 ("0 month") while
    // the birthday text uses the plural ("0 days"), and only 1 gets the "+/-" prefix in the
    // birthday text.
    const Case cases[] = {
        {0, "0 month", "0 days"},
        {1, "1 month", "+/- 1 day"},
        {3, "3 months", "3 days"},
        {10, "10 months", "10 days"},
    };
    for (const Case &c : cases) {
        setInteger("KEY_DEFAULT_QUOTE_EXPIRY_MONTHS_INTERVAL_PREFERENCE", c.value);
        setInteger("KEY_DEFAULT_BIRTHDAY_DAY_RANGE_INDICATOR_PREFERENCE", c.value);
        // The two defaults are written separately, so one can arrive before the other. Reading the
        // strings before both are in the store could compare a text from the previous round.
        ASSERT_TRUE(waitFor([&] {
            return store()->defaultQuoteExpiryMonthsInterval() == quint64(c.value)
                   && store()->defaultBirthdayDayRangeIndicator() == quint64(c.value);
        }));
        EXPECT_EQ(panel->quoteDurationString(), c.quote);
        EXPECT_EQ(panel->birthdayRangeString(), c.birthday);
        // Beside its spin box the quote's duration names the unit, not the
        // number again.
        const QString unit = c.quote.section(QLatin1Char(' '), 1);
        // For "3 months" the part after the first space is "months". At least one label must read
        // exactly that, and no label in the window may read "3 months".
        bool unitShown = false;
        for (const QLabel *label : panel->window()->findChildren<QLabel *>()) {
            EXPECT_NE(label->text(), c.quote);
            unitShown = unitShown || label->text() == unit;
        }
        EXPECT_TRUE(unitShown) << qPrintable(unit);
    }
    EXPECT_EQ(panel->birthdayRangeTitle(), "+/- Days");
    EXPECT_EQ(panel->passwordInfoCriterion(1), "1 - Needs at least 8 characters");
    // The comparison is exact, including the two spaces after the asterisk.
    EXPECT_EQ(panel->passwordInfoCriterion(5), "5 - Include 1 special character (@, #, %, &, *,  _, -, ?)");
    EXPECT_EQ(panel->changePasswordTitle(),
              QStringLiteral("Change Password For User '%1'").arg(administrator.userName));
    EXPECT_EQ(panel->languageButtonTitle(), "Computer Default");
}

TEST_F(PreferencesWindow, appearanceIsWrittenOnceAndTheButtonsFollow)
{
    logInAs(administrator);
    PreferencesPanelController *panel = openWindow();
    panel->showGeneralView();
    panel->appearanceButtonPressed(panel->appearanceButtons().at(2));
    // The button's index is the stored value: pressing the one at index 2 stores 2.
    ASSERT_TRUE(waitFor([&] { return store()->defaultApplicationAppearance() == 2; }));
    EXPECT_FALSE(panel->appearanceButtons().at(0)->isChecked());
    EXPECT_FALSE(panel->appearanceButtons().at(1)->isChecked());
    EXPECT_TRUE(panel->appearanceButtons().at(2)->isChecked());
    // The row's modification time serves as a fingerprint. Pressing the button that is already
    // chosen must leave it unchanged, which shows that the row was not written again.
    const QString modified = database().scalar("SELECT date_modified::text FROM integer_default WHERE name = "
                                               "'KEY_DEFAULT_APPLICATION_APPEARANCE_PREFERENCE'");
    panel->appearanceButtonPressed(panel->appearanceButtons().at(2));
    EXPECT_EQ(database().scalar("SELECT date_modified::text FROM integer_default WHERE name = "
                                "'KEY_DEFAULT_APPLICATION_APPEARANCE_PREFERENCE'"),
              modified);
    Screenshots::save(panel->window(), "preferences_general");
    // Returns the appearance to the first choice, so that the value 2 does not stay behind in the
    // shared panel and store.
    panel->appearanceButtonPressed(panel->appearanceButtons().at(0));
}

TEST_F(PreferencesWindow, theSecurityPaneFollowsTheUsersRights)
{
    logInAs(administrator);
    PreferencesPanelController *panel = openWindow();
    panel->showSecurityView();
    ASSERT_TRUE(waitFor([&] { return panel->shownView() == panel->securityStrongPasswordView(); }));
    Screenshots::save(panel->window(), "preferences_security_administrator");
    // Another workstation withdraws the administrator's rights (after
    // making someone else one): the pane changes at once.
    ASSERT_TRUE(logins->grant(clerk, 1));
    ASSERT_TRUE(logins->withdraw(administrator, 1));
    ASSERT_TRUE(waitFor([&] { return panel->shownView() == panel->securityView(); }));
    // Both security views belong to one toolbar item, so the selection stays put while the view
    // beneath it is swapped.
    EXPECT_EQ(panel->selectedItemIdentifier(), PreferencesPanelController::SecurityItemIdentifier);
    // Nor can the password policy be changed by him.
    panel->setEnforceStrongPassword(true);
    EXPECT_FALSE(panel->enforceStrongPassword());
    // Counts only rows holding 1, so a missing row and a row holding 0 both pass.
    EXPECT_EQ(
        count("SELECT count(*) FROM integer_default WHERE name = 'KEY_ENFORCE_STRONG_PASSWORD_PREFERENCE' "
              "AND default_value = 1"),
        0);
}

TEST_F(PreferencesWindow, confirmationTextsAreSavedOnlyWhenChangedAndNotBlank)
{
    logInAs(administrator);
    PreferencesPanelController *panel = openWindow();
    panel->showEmailView();
    EXPECT_FALSE(panel->canSaveAppointmentEmailConfirmationValues()) << "nothing changed yet";
    panel->messageTextView()->setPlainText("  \n\t ");
    // Text made only of spaces, tabs and line breaks counts as no message at all, and the save
    // button stays disabled.
    EXPECT_FALSE(panel->messageString());
    EXPECT_FALSE(panel->saveEmailButton()->isEnabled());
    panel->messageTextView()->setPlainText("See you soon, $:result_staff_label:$.");
    EXPECT_TRUE(panel->saveEmailButton()->isEnabled());
    Screenshots::save(panel->window(), "preferences_email");
    panel->saveAppointmentEmailConfirmationValues();
    ASSERT_TRUE(waitFor([&] {
        return store()->appointmentEmailConfirmationMessage() == "See you soon, $:result_staff_label:$.";
    }));
    // The composers merge the office's text, which the merges' environment
    // carries.
    EXPECT_EQ(PrintoutMergeContext::current().environment.appointmentEmailConfirmationMessage,
              std::optional<QString>(QStringLiteral("See you soon, $:result_staff_label:$.")));
    // Once saved, the edited text matches the stored one, so there is again nothing to save.
    EXPECT_FALSE(panel->canSaveAppointmentEmailConfirmationValues());
    panel->resetAppointmentEmailConfirmationValues();
    // The message is dereferenced on each check, which relies on the editor holding text that is
    // not blank, as it does after the save above.
    ASSERT_TRUE(
        waitFor([&] { return panel->messageString()->startsWith("You have a scheduled appointment"); }));
}

TEST_F(PreferencesWindow, everyPaneAsAPersonSeesIt)
{
    logInAs(administrator);
    PreferencesPanelController *panel = openWindow();
    panel->showUploadsView();
    Screenshots::save(panel->window(), "preferences_uploads");
    // The uploads pane is as tall as its texts and slider, not a bare
    // widget's default size.
    QWidget *uploads = panel->shownView();
    // Height is compared with what the layout needs at the pane's current width, since wrapped
    // text grows taller as the width shrinks. Four pixels of slack are allowed.
    EXPECT_LE(uploads->height(), uploads->layout()->totalHeightForWidth(uploads->width()) + 4);
    panel->showInsuranceView();
    Screenshots::save(panel->window(), "preferences_insurance");
    panel->showStaffView();
    EXPECT_EQ(panel->shownView(), panel->staffPermissionsEditorViewController()->view());
    // The staff pane fits the screen (800 points wide here) whole: nothing
    // of it lies beyond a sideways scroll.
    auto *scroller = panel->window()->findChild<QScrollArea *>(QStringLiteral("holderScroller"));
    ASSERT_NE(scroller, nullptr);
    // Pending layout and resize events must be handled before the frame's width and the scroll
    // bar's visibility mean anything.
    QApplication::processEvents();
    EXPECT_LE(panel->window()->frameGeometry().width(),
              panel->window()->screen()->availableGeometry().width());
    EXPECT_FALSE(scroller->horizontalScrollBar()->isVisible());
    Screenshots::save(panel->window(), "preferences_staff");
    const QPalette dark = darkPalette();
    const QPalette before = panel->window()->palette();
    panel->window()->setPalette(dark);
    panel->showGeneralView();
    Screenshots::save(panel->window(), "preferences_general_dark");
    // The spin boxes keep the form's spacing from the words beside them.
    for (const QSpinBox *spin : panel->shownView()->findChildren<QSpinBox *>()) {
        for (const QLabel *label : panel->shownView()->findChildren<QLabel *>()) {
            // Only a visible label with text that overlaps the spin box vertically stands beside
            // it; others are skipped.
            if (!label->isVisible() || label->text().isEmpty()
                || label->geometry().bottom() < spin->geometry().top()
                || label->geometry().top() > spin->geometry().bottom())
                continue;
            // QRect::right() is the last pixel inside the rectangle, hence the extra 1. A label at
            // x 20 and 100 wide ends at 119; with the spin box at 130 the gap is 130 - 119 - 1 =
            // 10, which just passes.
            const int gap = label->x() > spin->x() ? label->x() - spin->geometry().right() - 1
                                                   : spin->x() - label->geometry().right() - 1;
            EXPECT_GE(gap, 10) << label->text().toStdString();
        }
    }
    panel->window()->setPalette(before);
    // The window keeps its top edge while panes of other sizes come and go.
    const int top = panel->window()->geometry().top();
    panel->showEmailView();
    EXPECT_EQ(panel->window()->geometry().top(), top);
    panel->window()->hide();
}

// Each pane resizes the window around it keeping its top edge and centre,
// but never past the screen: a window near an edge moves in, and a pane
// larger than the screen's free area is shrunk to it, so the staff list is
// never cut by the screen's edge.
TEST_F(PreferencesWindow, panesKeepTheWindowOnTheScreen)
{
    logInAs(administrator);
    PreferencesPanelController *panel = openWindow();
    QWidget *window = panel->window();
    const QRect free = window->screen()->availableGeometry();
    struct Case
    {
        const char *where;
        QPoint topLeft;
    };
    // The last two positions leave little room: 200 pixels to the right edge or 150 to the bottom.
    // A window larger than that starts partly off the screen, and the next pane has to bring it
    // in.
    const Case cases[] = {
        {"at the left edge", free.topLeft()},
        {"at the right edge", QPoint(free.right() - 200, free.top() + 40)},
        {"near the bottom", QPoint(free.left() + 100, free.bottom() - 150)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.where);
        // Starting from the general pane gives each case the same pane before the window is moved.
        panel->showGeneralView();
        window->move(c.topLeft);
        // The staff pane comes both first and last, so it is reached once from the general pane
        // and once from the uploads pane.
        for (const auto show :
             {&PreferencesPanelController::showStaffView, &PreferencesPanelController::showEmailView,
              &PreferencesPanelController::showUploadsView, &PreferencesPanelController::showStaffView}) {
            (panel->*show)();
            // The frame is tested rather than the content area, so the title bar and borders must
            // fit as well.
            EXPECT_TRUE(free.contains(window->frameGeometry()))
                << window->frameGeometry().x() << "," << window->frameGeometry().y() << " "
                << window->frameGeometry().width() << "x" << window->frameGeometry().height();
        }
    }
    Screenshots::saveLightAndDark(window, "preferences_staff_onScreen");
    // Centred panes keep their centre where the screen leaves room.
    panel->showGeneralView();
    // Centres the window horizontally, leaving room on both sides so that the screen's edges do
    // not force a shift.
    window->move(free.center() - QPoint(window->width() / 2, 100));
    const int centre = window->geometry().center().x();
    panel->showEmailView();
    // Centres are whole pixels, so widths of different parity can differ by one: from x 100, a
    // width of 600 has its centre at 399 and a width of 601 at 400.
    EXPECT_NEAR(window->geometry().center().x(), centre, 1);
    window->hide();
}

} // namespace
