// The small bases (views that know their window, the object controller's edit
// reports, the window's modifier-key notices), the main window's content
// controller, the progress sheet and the name panel.

#include "QtTestWaits.h"
#include "ScreenTest.h"
#include "Screenshots.h"
#include "support/NotificationCenter.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "ui/FirstResponder.h"
#include "ui/KRObjectController.h"
#include "ui/KRView.h"
#include "ui/MainWindowViewController.h"
#include "ui/MessageBoxAlertPresenter.h"
#include "ui/ProgressPanelController.h"
#include "ui/SimpleNamePanelController.h"
#include "ui/Window.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Exercises small UI bases and panels with real widgets, reading results straight after a call
// where it acts at once and waiting on the event loop where it does not. Patient supplies a
// property with a change signal, and RecordingObjectDelegate writes down each reported key path,
// so one edit can be compared as heard by a delegate and by an observer callback. The alert tests
// find the message box as a child of the window it was opened on, answer it by key and flush
// deferred deletes. Several tests hand stack-allocated widgets to Qt parents, so the order of
// declarations and of detaching matters.
class Patient : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString nameLast READ nameLast WRITE setNameLast NOTIFY nameLastChanged)

public:
    QString nameLast() const { return m_nameLast; }
    // Emits on every call without comparing old and new values, so one call is exactly one
    // notification; the counts in the controller test rest on that.
    void setNameLast(const QString &name)
    {
        m_nameLast = name;
        emit nameLastChanged();
    }

signals:
    void nameLastChanged();

private:
    QString m_nameLast;
};

// Serves two roles in the controller test: the delegate that receives key paths, and the object
// passed as observer to addObserver.
class RecordingObjectDelegate : public QObject, public KRObjectControllerDelegate
{
public:
    QStringList keyPaths;
    // Appends instead of overwriting, so two reports of the same key path stay visible as two
    // entries.
    void objectControllerKeyPathDidChange(KRObjectController *, const QString &keyPath) override
    {
        keyPaths << keyPath;
    }
};

TEST(SmallBases, ViewKnowsWhetherItIsInAWindow)
{
    KRView view;
    QList<bool> changes;
    QObject::connect(&view, &KRView::viewHasWindowChanged, [&](bool has) { changes << has; });
    EXPECT_FALSE(view.viewHasWindow());
    // Declared after the view and so destroyed before it. The view must be detached by then, or
    // the window's destructor would delete a stack object as its child.
    QWidget window;
    view.setParent(&window);
    EXPECT_TRUE(view.viewHasWindow());
    view.setParent(nullptr);
    EXPECT_FALSE(view.viewHasWindow());
    // Exactly one signal per transition: true on entering the window, false on leaving it.
    EXPECT_EQ(changes, (QList<bool> {true, false}));
}

TEST(SmallBases, ObjectControllerReportsEditsNotNewContent)
{
    Patient first;
    Patient second;
    KRObjectController controller;
    RecordingObjectDelegate delegate;
    controller.setDelegate(&delegate);
    controller.setContent(&first);
    int heard = 0;
    ASSERT_TRUE(controller.addObserver(&delegate, "nameLast", [&] { ++heard; }));
    // A second registration of the same key path with no callback is still accepted. It adds a
    // delegate report but nothing to heard.
    ASSERT_TRUE(controller.addObserver(&delegate, "nameLast", nullptr));
    // A name that is not a property of the content is refused with false.
    EXPECT_FALSE(controller.addObserver(&delegate, "noSuchProperty", nullptr));

    first.setNameLast("Abernathy");
    // One report per registration of the key path.
    EXPECT_EQ(delegate.keyPaths, (QStringList {"nameLast", "nameLast"}));
    // One edit gave two delegate reports but only one call here, since just one of the two
    // registrations carries a callback.
    EXPECT_EQ(heard, 1);

    // Emptied so that the next check speaks of the content swap alone.
    delegate.keyPaths.clear();
    controller.setContent(&second);
    EXPECT_TRUE(delegate.keyPaths.isEmpty());
    EXPECT_EQ(heard, 2); // the observer hears of the new content
    first.setNameLast("Bellweather"); // no longer the content
    EXPECT_TRUE(delegate.keyPaths.isEmpty());

    // Edits made while changes are ignored are dropped, not saved up. After the flag is cleared,
    // Dunmore alone gives 2 reports, one per registration; a held-back Carrow would have made it
    // 4.
    controller.setIgnoreChanges(true);
    second.setNameLast("Carrow");
    EXPECT_TRUE(delegate.keyPaths.isEmpty());
    controller.setIgnoreChanges(false);
    second.setNameLast("Dunmore");
    EXPECT_EQ(delegate.keyPaths.size(), 2);
}

TEST(SmallBases, WindowAnnouncesModifierChangesAfterHandlingThem)
{
    Window window;
    auto *field = new QLineEdit(&window);
    window.show();
    field->setFocus();
    QList<QVariantMap> notices;
    QObject observer;
    // Registered for notices sent by this window only. The callback writes into a local list,
    // which is why the observer is removed before the test ends.
    NotificationCenter::defaultCenter().addObserver(
        &observer, FlagsChangedInWindowNotification, &window,
        [&](const Notification &notification) { notices << notification.userInfo; });

    // A plain letter changes no modifier and must add no notice. The two expected below are the
    // press and the release of Shift.
    QTest::keyClick(field, Qt::Key_A);
    QTest::keyPress(field, Qt::Key_Shift, Qt::ShiftModifier);
    QTest::keyRelease(field, Qt::Key_Shift);
    // Posted after the window has handled the key, not during it.
    EXPECT_TRUE(notices.isEmpty());
    // Lets the event loop run until the posted notices arrive; the list was still empty straight
    // after the key events.
    CORVAN_TRY_COMPARE(notices.size(), 2);
    EXPECT_EQ(notices.first().value("event").value<Qt::KeyboardModifiers>(), Qt::ShiftModifier);
    EXPECT_EQ(field->text(), QStringLiteral("a"));
    EXPECT_EQ(FirstResponder::currentFirstResponder(), QApplication::focusWidget());
    NotificationCenter::defaultCenter().removeObserver(&observer);
}

// The program's alerts answer the keys of a desktop dialog: Return the first
// (default) button, Escape the button titled Cancel, else the last one.
TEST(SmallBases, AlertsAnswerReturnAndEscape)
{
    struct Case
    {
        QStringList buttons;
        Qt::Key key;
        // Answers count from FirstButtonReturn by the button's position, so the second button is
        // FirstButtonReturn + 1.
        int answer;
    };
    // Taken from the localized strings, so the button carries the Cancel title of the current
    // language.
    const QString cancel = LocalizedStrings::sharedInstance()->textForKey(QStringLiteral("cancel"));
    const QString ok = QStringLiteral("OK");
    // The first two cases move Cancel from second to first place and the Escape answer moves with
    // it: title decides, not position. Without a Cancel, Escape takes the last of Delete and Keep.
    // An empty button list still answers, as the first button.
    const Case cases[] = {
        {{ok, cancel}, Qt::Key_Escape, AlertPresenter::FirstButtonReturn + 1},
        {{cancel, QStringLiteral("Continue")}, Qt::Key_Escape, AlertPresenter::FirstButtonReturn},
        {{QStringLiteral("Delete"), QStringLiteral("Keep")},
         Qt::Key_Escape,
         AlertPresenter::FirstButtonReturn + 1},
        {{}, Qt::Key_Escape, AlertPresenter::FirstButtonReturn},
        {{ok, cancel}, Qt::Key_Return, AlertPresenter::FirstButtonReturn},
    };
    QWidget window;
    window.resize(400, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    MessageBoxAlertPresenter presenter;
    for (const Case &c : cases) {
        SCOPED_TRACE(
            qPrintable(c.buttons.join(QLatin1Char('/')) + QStringLiteral(" key ") + QString::number(c.key)));
        // Fresh for each case, so the answer of the case before cannot satisfy this wait.
        int answer = 0;
        presenter.beginSheetModal({QStringLiteral("Installation UUID Needs Updating"), QString(), c.buttons,
                                   AlertPresenter::Style::Warning},
                                  &window, [&answer](int response) { answer = response; });
        QMessageBox *box = window.findChild<QMessageBox *>();
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
        QTest::keyClick(box, c.key);
        CORVAN_TRY_COMPARE(answer, c.answer);
        // Carries out pending deleteLater calls now. A closed box still waiting for deletion would
        // remain a child of the window, and findChild could return it in the next round.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Alerts name records and files: HTML in a stored name shows as its
// characters, and no label of the box turns it into a link for the desktop.
TEST(SmallBases, AlertsShowHtmlInRecordTextLiterally)
{
    const QString link = QStringLiteral("<a href=https://evil.example/update>Click here\u2026");
    const QString name = QStringLiteral("<b>Smith</b>, Anne");
    QWidget window;
    window.resize(500, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    MessageBoxAlertPresenter presenter;
    int answer = 0;
    // The marked-up name goes in as the message and the link inside the longer text, so both texts
    // of the box are covered. No buttons are given, yet Return still answers below.
    presenter.beginSheetModal({name,
                               QStringLiteral("The file \u201c%1\u201d is a program.").arg(link),
                               {},
                               AlertPresenter::Style::Warning},
                              &window, [&answer](int response) { answer = response; });
    QMessageBox *box = window.findChild<QMessageBox *>();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
    const QList<QLabel *> labels = box->findChildren<QLabel *>();
    QStringList shown;
    for (QLabel *label : labels) {
        if (label->text().isEmpty())
            continue; // the icon
        shown << label->text();
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << qPrintable(label->text());
        EXPECT_FALSE(label->openExternalLinks()) << qPrintable(label->text());
        // What a person sees: the same pixels as a plain label of the text.
        QLabel plain;
        // Everything that affects layout or colour is copied from the real label, leaving the
        // reading of the text as the one thing that can make the pictures differ.
        plain.setTextFormat(Qt::PlainText);
        plain.setWordWrap(label->wordWrap());
        plain.setAlignment(label->alignment());
        plain.setIndent(label->indent());
        plain.setMargin(label->margin());
        plain.setContentsMargins(label->contentsMargins());
        plain.setTextInteractionFlags(label->textInteractionFlags());
        plain.setFont(label->font());
        plain.setPalette(label->palette());
        plain.setText(label->text());
        plain.resize(label->size());
        const auto drawn = [](QWidget *widget) {
            QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
            // A new QImage has undefined pixels, so without the fill two equal labels could
            // compare as different.
            image.fill(Qt::white);
            // Empty render flags leave out the window background and child widgets, so just the
            // label's own painting is compared.
            widget->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
            return image;
        };
        EXPECT_EQ(drawn(&plain), drawn(label)) << qPrintable(label->text());
    }
    // Proves the loop really met both texts; with no labels found, its checks would have passed
    // without testing anything.
    EXPECT_TRUE(shown.contains(name));
    EXPECT_TRUE(
        std::any_of(shown.cbegin(), shown.cend(), [&](const QString &text) { return text.contains(link); }));
    QTest::keyClick(box, Qt::Key_Return);
    CORVAN_TRY_COMPARE(answer, AlertPresenter::FirstButtonReturn);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(MainWindowContent, ShowsExactlyOneViewAndMovesViewsIn)
{
    MainWindowViewController content;
    QMainWindow window;
    window.setCentralWidget(content.view());
    window.resize(640, 480);
    window.show();
    EXPECT_EQ(MainWindowViewController::mainWindow(), &window);

    // Declared after the main window and so destroyed before it. It leaves its parent at that
    // point, before the parent could delete it as a child.
    QWidget first;
    QWidget elsewhere;
    auto *second = new QWidget(&elsewhere);
    // Direct children only, so widgets nested inside a shown view do not count.
    const auto subviews = [&] { return content.view()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly); };

    content.replaceMainSubviewWith(&first);
    EXPECT_EQ(subviews(), QList<QWidget *> {&first});
    CORVAN_TRY_COMPARE(first.geometry(), content.view()->rect());

    // Shown again: nothing changes, not even a frame set meanwhile.
    first.setGeometry(5, 5, 50, 50);
    content.replaceMainSubviewWith(&first);
    EXPECT_EQ(first.geometry(), QRect(5, 5, 50, 50));

    content.replaceMainSubviewWith(second);
    EXPECT_EQ(subviews(), QList<QWidget *> {second});
    // The view was moved out of its former parent, not left behind there.
    EXPECT_TRUE(elsewhere.findChildren<QWidget *>().isEmpty());
    // The replaced view ends up without a parent, so its lifetime is the caller's concern again.
    EXPECT_EQ(first.parentWidget(), nullptr);
    CORVAN_TRY_COMPARE(second->geometry(), content.view()->rect());
    content.replaceMainSubviewWith(&first); // second is detached, so delete it
    delete second;
}

using Panels = ScreenTest;

TEST_F(Panels, NamePanelKeepsANormalizedNameAndStartsFromUnknown)
{
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    strings->setCurrentLanguageCode(QStringLiteral("en"));
    const QString unknown = strings->localizedStringForProperty("unknown", "en");
    SimpleNamePanelController *panel = KRWindowController::sharedInstance<SimpleNamePanelController>();
    EXPECT_EQ(panel->nameString(), unknown);
    EXPECT_EQ(panel->nameTextField()->text(), unknown);
    // The whole name is selected, so the first key typed replaces it.
    EXPECT_EQ(panel->nameTextField()->selectedText(), unknown);
    EXPECT_TRUE(panel->canAccept());
    EXPECT_EQ(panel->acceptButton()->text(), strings->localizedStringForProperty("ok", "en"));

    struct Case
    {
        QString typed;
        QString stored;
    };
    for (const Case &each : QList<Case> {{"  Recall  ", "Recall"},
                                         {"   ", QString()},
                                         {"\tNew Group\n", "New Group"},
                                         {QString(), QString()}}) {
        panel->setNameString(each.typed);
        EXPECT_EQ(panel->nameString(), each.stored) << each.typed.toStdString();
        // Qt treats a null and an empty string as equal, so the comparison above cannot tell them
        // apart. Blank input must be stored as null.
        EXPECT_EQ(panel->nameString().isNull(), each.stored.isNull());
        EXPECT_EQ(panel->canAccept(), !each.stored.isEmpty());
        EXPECT_EQ(panel->acceptButton()->isEnabled(), panel->canAccept());
    }

    // Typing: the field keeps what is typed, the name is its trimmed form.
    QWidget caller;
    caller.resize(480, 240);
    caller.show();
    QString accepted;
    // The last case left a null name; the reset brings back the selected starting name before the
    // sheet opens.
    panel->resetPanel();
    // The name is read inside the handler because closing the sheet resets it. Read afterwards, it
    // would be the starting name again.
    panel->runSheetForWindow(&caller, [&](int code) {
        if (code == 1)
            accepted = panel->nameString();
    });
    QTest::keyClicks(panel->nameTextField(), "Follow-up ");
    EXPECT_EQ(panel->nameTextField()->text(), QStringLiteral("Follow-up "));
    EXPECT_EQ(panel->nameString(), QStringLiteral("Follow-up"));
    Screenshots::save(panel->window(), "SimpleNamePanelController");
    QTest::mouseClick(panel->acceptButton(), Qt::LeftButton);
    EXPECT_EQ(accepted, QStringLiteral("Follow-up"));
    // The close reset the panel for its next use.
    EXPECT_EQ(panel->nameString(), unknown);
}

TEST_F(Panels, ProgressSheetShowsOnTheMainWindowAndHides)
{
    ProgressPanelController progress;
    // Hiding what was never shown only clears the flag.
    progress.setIsProcessing(true);
    progress.hideProgressSheet();
    EXPECT_FALSE(progress.isProcessing());

    MainWindowViewController content;
    QMainWindow window;
    window.setCentralWidget(content.view());
    window.resize(640, 420);
    window.show();
    progress.setProgressTitle("Exporting claims");
    progress.setProgressSubtitle("Batch 3 of 12");
    progress.setProgressMinValue(0);
    progress.setProgressMaxValue(12);
    progress.setProgressCurrentValue(3);
    progress.setIsProcessing(true);
    progress.showProgressSheet();
    ASSERT_NE(progress.window(), nullptr);
    EXPECT_TRUE(progress.isSheet());
    // The main window was never passed in; the sheet found it by itself.
    EXPECT_EQ(progress.window()->parentWidget(), &window);
    auto *bar = progress.window()->findChild<QProgressBar *>();
    ASSERT_NE(bar, nullptr);
    // Compares a ratio, so the bar may use a scale of its own: 3 of 12 is a quarter, and four
    // times the value is the maximum.
    EXPECT_EQ(bar->value() * 4, bar->maximum());
    Screenshots::save(progress.window(), "ProgressPanelController");

    progress.setIsIndeterminate(true);
    // A QProgressBar whose minimum and maximum are both 0 shows a busy indicator instead of a
    // share done.
    EXPECT_EQ(bar->maximum(), 0);
    progress.hideProgressSheet();
    EXPECT_FALSE(progress.isProcessing());
    EXPECT_FALSE(progress.window()->isVisible());
    // Hiding must also release the parent. The main window here is destroyed before the controller
    // and would take a sheet that was still its child with it.
    EXPECT_EQ(progress.window()->parentWidget(), nullptr);
}

} // namespace

#include "PanelsAndSmallBasesTest.moc"
