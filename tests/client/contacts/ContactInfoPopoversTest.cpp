// The contact header's popovers and the card's two pickers as real widgets
// against the test server: the allergies and note popovers write only on
// OK, never over another workstation's change made while they were open;
// the e-mail and text-message composers hand the desktop one encoded link,
// only on Send; the person picker's contact popover shows its person
// fetched; the card's referrer and doctor pickers land in the row when
// editing ends.

#include "ContactScreenTest.h"
#include "PopUpMenus.h"
#include "QtTestWaits.h"
#include "Screenshots.h"
#include "ScriptedStaffPicker.h"
#include "contacts/PersonBigContactViewController.h"
#include "contacts/SmallContactInfoViewController.h"

#include "contacts/AllergiesEditorPopoverController.h"
#include "contacts/ContactEditorViewController.h"
#include "contacts/ContactInfoPopoverController.h"
#include "contacts/ContactInfoViewController.h"
#include "contacts/ContactListTableViewController.h"
#include "contacts/ContactMessageSenderViewController.h"
#include "contacts/ContactPanelController.h"
#include "contacts/ContactPickerButton.h"
#include "contacts/EmailSenderPopoverController.h"
#include "contacts/KRPersonViewController.h"
#include "contacts/PersonPickerTableViewController.h"
#include "contacts/SMSSenderPopoverController.h"
#include "contacts/TextEditorPopoverController.h"
#include "interchange/KRContactManager.h"
#include "records/CorvanPerson.h"
#include "shortcuts/ShortcutTextView.h"
#include "text/LocalizedStrings.h"
#include "ui/ResizingPopover.h"
#include "ui/StaffPicking.h"
#include "ui/TextViewWithPlaceholder.h"
#include "uicontrols/StaffPickerButton.h"
#include "uilists/KRDataSourceArrayController.h"
#include "uilists/KRTableView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

// Stands in for the desktop's handler of a link scheme: Qt hands it every
// link of that scheme that the program opens.
class PopoverTestLinkRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> links;
public slots:
    // QDesktopServices calls this slot by its name through the meta-object, so it must stay a slot
    // called openLink that takes a QUrl.
    void openLink(const QUrl &url) { links.append(url); }
};

namespace {

// The fixture puts real panes on screen with makePane(), lets another workstation change rows
// through SQL, and compares what the widgets show with personColumn(), which asks the database
// directly. Links that the composers open end up in recorder instead of the desktop's own
// programs.
class ContactInfoPopoversTest : public ContactScreenTest
{
protected:
    void SetUp() override
    {
        ContactScreenTest::SetUp();
        // The tests compare English texts such as "Allergies Unknown" and "Execution Error", so
        // the language is fixed first.
        LocalizedStrings::sharedInstance()->setCurrentLanguageCode(QStringLiteral("en"));
        for (const char *scheme : {"mailto", "sms"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &recorder, "openLink");
    }
    void TearDown() override
    {
        // The handler table belongs to the process, while recorder goes away with this fixture; a
        // handler left registered would outlast its receiver.
        for (const char *scheme : {"mailto", "sms"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        ContactScreenTest::TearDown();
    }

    // The contact carries nothing but its row ID, so a name or text the pane shows must have been
    // fetched from the server. The caller owns the pane and has to keep it for as long as it uses
    // its popovers.
    std::unique_ptr<PersonBigContactViewController> makePane(qint32 person)
    {
        std::unique_ptr<PersonBigContactViewController> pane(create<PersonBigContactViewController>());
        pane->view()->resize(640, 260);
        pane->view()->show();
        CorvanPerson contact;
        contact.rowID = person;
        pane->setCurrentContact(&contact);
        return pane;
    }
    // NULL reads as "<null>", which keeps it apart from an empty text.
    QString personColumn(const QString &column, qint32 rowID)
    {
        return database().scalar(
            QStringLiteral("SELECT coalesce(%1::text, '<null>') FROM person WHERE row_id = %2")
                .arg(column)
                .arg(rowID));
    }
    // Saves the popover in its own palette and then in the dark one, and puts the first palette
    // back so that the checks that follow run on an unchanged widget.
    static void screenshots(QWidget *popover, const QString &name)
    {
        Screenshots::save(popover, name);
        const QPalette light = popover->palette();
        popover->setPalette(darkPalette());
        Screenshots::save(popover, name + QStringLiteral("-dark"));
        popover->setPalette(light);
    }
    // A click outside the open popover, as the popup hears it.
    static void clickOutside(ResizingPopover *popover)
    {
        // The point is in the popover's own coordinates, 30 pixels above and to the left of its
        // corner. The event is still sent to the popover, because an open popup receives clicks
        // made outside it.
        QTest::mouseClick(popover, Qt::LeftButton, {}, QPoint(-30, -30));
    }

    PopoverTestLinkRecorder recorder;
    ScriptedStaffPicker staffPicker;
};

// The two popovers of the header that edit a text of the person.
struct PopoverTestTextCase
{
    // Used both as the trace label and as part of the screenshot's file name.
    const char *name;
    // Serves as the column name in the SQL and as the key for value() on the fetched person, so it
    // must be valid for both.
    const char *column;
    QToolButton *(ContactInfoViewController::*button)() const;
    // This and the next two look their object up through the pane on every call. The test closes
    // and reopens the popover several times and so never relies on a widget from an earlier
    // opening.
    KRPopoverController *(*popover)(ContactInfoViewController &);
    QWidget *(*textView)(ContactInfoViewController &);
    QPushButton *(*acceptButton)(ContactInfoViewController &);
    // Whether a click elsewhere leaves the popover open.
    bool staysOpenOnClickOutside;
};

// The text of either kind of text view (plain, or with the shortcuts).
QString popoverTestText(QWidget *view)
{
    // QPlainTextEdit and QTextEdit are unrelated classes in Qt, so each has to be tried. Any other
    // widget, or null, gives an empty string, which then fails the comparison with the expected
    // text.
    if (auto *plain = qobject_cast<QPlainTextEdit *>(view))
        return plain->toPlainText();
    auto *rich = qobject_cast<QTextEdit *>(view);
    return rich ? rich->toPlainText() : QString();
}

void popoverTestSetText(QWidget *view, const QString &text)
{
    if (auto *plain = qobject_cast<QPlainTextEdit *>(view))
        plain->setPlainText(text);
    else if (auto *rich = qobject_cast<QTextEdit *>(view))
        rich->setPlainText(text);
}

AllergiesEditorViewController *popoverTestAllergiesContent(ContactInfoViewController &pane)
{
    return pane.allergiesEditorPopoverController()->popoverAllergiesEditorViewController();
}

TextEditorViewController *popoverTestNoteContent(ContactInfoViewController &pane)
{
    return pane.textEditorPopoverController()->popoverTextEditorViewController();
}

// Lambdas without captures convert to the plain function pointers of the struct, but only if the
// return type matches exactly. Those that return a subclass therefore spell out
// KRPopoverController * or QWidget *.
const PopoverTestTextCase popoverTestTextCases[] = {
    {"allergies", "allergies", &ContactInfoViewController::allergiesButton,
     [](ContactInfoViewController &pane) -> KRPopoverController * {
         return pane.allergiesEditorPopoverController();
     },
     [](ContactInfoViewController &pane) -> QWidget * {
         return popoverTestAllergiesContent(pane)->textView();
     },
     [](ContactInfoViewController &pane) { return popoverTestAllergiesContent(pane)->acceptButton(); }, true},
    {"note", "note", &ContactInfoViewController::noteButton,
     [](ContactInfoViewController &pane) -> KRPopoverController * {
         return pane.textEditorPopoverController();
     },
     [](ContactInfoViewController &pane) -> QWidget * { return popoverTestNoteContent(pane)->textView(); },
     [](ContactInfoViewController &pane) { return popoverTestNoteContent(pane)->acceptButton(); }, true},
};

// Each case goes through four openings on one person: Escape, a click outside, OK, and OK after a
// change from elsewhere. The order matters, since each opening starts from the text the one before
// it left in the row.
TEST_F(ContactInfoPopoversTest, textPopoversWriteOnOKOnlyAndNeverOverAnotherWorkstationsChange)
{
    for (const PopoverTestTextCase &c : popoverTestTextCases) {
        SCOPED_TRACE(c.name);
        const QString column = QString::fromLatin1(c.column);
        // A new person for each case keeps the second case from starting with what the first one
        // wrote.
        const qint32 person = store(QStringLiteral("person"), QStringLiteral("Ida"), QStringLiteral("Kind"));
        // Written before the pane is made, so the pane's first fetch already finds "Penicillin",
        // the value both abandoned edits must leave in place.
        otherWorkstationDoes(
            QStringLiteral("UPDATE person SET %1 = 'Penicillin' WHERE row_id = %2").arg(column).arg(person));
        const auto pane = makePane(person);
        ASSERT_TRUE(pane->fetchedPerson());
        QToolButton *button = (pane.get()->*c.button)();
        ASSERT_TRUE(button->isVisibleTo(pane->view()));
        // Clicks the header button and reports whether a popover is showing. The null checks come
        // first because popover() is null while nothing is open.
        const auto open = [&] {
            button->click();
            KRPopoverController *popover = c.popover(*pane);
            return popover && popover->popover() && popover->popover()->isShown();
        };

        // Escape, and a click outside where that closes it, close it with
        // nothing written.
        ASSERT_TRUE(open());
        QWidget *text = c.textView(*pane);
        // Typing goes into the text at once.
        CORVAN_TRY_VERIFY(text->hasFocus());
        EXPECT_EQ(popoverTestText(text), "Penicillin");
        popoverTestSetText(text, QStringLiteral("Typed, then Escape"));
        text->setFocus();
        QTest::keyClick(text, Qt::Key_Escape);
        // Closing clears popover() while the controller itself stays, so null here means closed.
        EXPECT_FALSE(c.popover(*pane)->popover());
        ASSERT_TRUE(open());
        // The reopened popover starts from the stored text, not from the typing that Escape
        // discarded.
        EXPECT_EQ(popoverTestText(c.textView(*pane)), "Penicillin");
        popoverTestSetText(c.textView(*pane), QStringLiteral("Typed, then clicked away"));
        clickOutside(c.popover(*pane)->popover());
        // Where the popover stays open, the typed text must survive the click, and Escape is then
        // what closes it. Otherwise the check after this block expects the click alone to have
        // closed it.
        if (c.staysOpenOnClickOutside) {
            ASSERT_TRUE(c.popover(*pane)->popover() && c.popover(*pane)->popover()->isVisible());
            EXPECT_EQ(popoverTestText(c.textView(*pane)), "Typed, then clicked away");
            QTest::keyClick(c.textView(*pane), Qt::Key_Escape);
        }
        EXPECT_FALSE(c.popover(*pane)->popover());
        EXPECT_EQ(personColumn(column, person), "Penicillin");

        // OK stores the trimmed text.
        ASSERT_TRUE(open());
        // Only the blanks and the line break at the ends go; the space after the comma stays,
        // giving "Penicillin, latex".
        popoverTestSetText(c.textView(*pane), QStringLiteral("  Penicillin, latex \n"));
        screenshots(c.popover(*pane)->popover(), QStringLiteral("contact_info_%1_popover").arg(c.name));
        c.acceptButton(*pane)->click();
        // The database is checked straight after the click, because the write is done by the time
        // it returns. The pane's own copy follows later and is polled on the next line; without
        // that wait the next opening could start from the old row.
        EXPECT_EQ(personColumn(column, person), "Penicillin, latex");
        CORVAN_TRY_VERIFY(pane->fetchedPerson()->value(column).toString() == "Penicillin, latex");

        // Another workstation changes the row while the popover is open, and
        // the pane already shows that change: OK is refused, reported, and
        // the other workstation's text stands.
        ASSERT_TRUE(open());
        // The popover must already be open at this point: it then holds the row with "Penicillin,
        // latex" while the server moves on to "Aspirin".
        otherWorkstationDoes(
            QStringLiteral("UPDATE person SET %1 = 'Aspirin' WHERE row_id = %2").arg(column).arg(person));
        // Waiting for the pane to show "Aspirin" makes this the harder case. A check against the
        // pane's current row would find no difference and overwrite the text; only a comparison
        // with the row as it was when the popover opened refuses the write.
        CORVAN_TRY_VERIFY(pane->fetchedPerson()->value(column).toString() == "Aspirin");
        popoverTestSetText(c.textView(*pane), QStringLiteral("Sulfa"));
        // Counted relative to the start, because the alert of the first case is still in the list
        // when the second case gets here.
        const qsizetype alertsBefore = alerts->alerts().size();
        // The answer has to be queued before the click, since the alert comes up while the click
        // is being handled.
        alerts->answerNext(AlertPresenter::FirstButtonReturn);
        c.acceptButton(*pane)->click();
        ASSERT_EQ(alerts->alerts().size(), alertsBefore + 1);
        EXPECT_EQ(alerts->alerts().last().messageText, "Execution Error");
        // Had the write gone through, this would read "Sulfa".
        EXPECT_EQ(personColumn(column, person), "Aspirin");
        EXPECT_EQ(pane->fetchedPerson()->value(column).toString(), "Aspirin");
    }
}

// The note is a free-text field: a right-click offers the office's text
// shortcuts, also one another workstation has just saved, and inserts the
// chosen one's text.
TEST_F(ContactInfoPopoversTest, theNoteOffersTheOfficesTextShortcuts)
{
    const qint32 person = store(QStringLiteral("person"), QStringLiteral("Ines"), QStringLiteral("Note"));
    const auto pane = makePane(person);
    pane->noteButton()->click();
    TextEditorViewController *content = popoverTestNoteContent(*pane);
    ASSERT_TRUE(content);
    ShortcutTextView *text = content->textView();
    EXPECT_FALSE(text->canTypeTabs());
    // The shortcut is saved while the popover is already open, so the menu has to pick up a later
    // change. The DELETE first makes sure that a "Recall" left in the table can't appear as a
    // second entry.
    otherWorkstationDoes(QStringLiteral("DELETE FROM shortcut WHERE label = 'Recall';"
                                        "INSERT INTO shortcut (label, text_template) VALUES ('Recall', "
                                        "'Recall in six months')"));
    QAction *recall = nullptr;
    // Kept outside the polling lambda so that the menu, and with it the entry found, still exists
    // when the entry is triggered below.
    std::unique_ptr<QMenu> menu;
    CORVAN_TRY_VERIFY([&] {
        // Every attempt builds the menu anew, because one built before the shortcut arrived would
        // never show it.
        menu.reset(text->menuForEvent());
        for (QAction *entry : menu->actions())
            if (entry->text() == QStringLiteral("Recall"))
                recall = entry;
        return recall != nullptr;
    }());
    text->setPlainText(QStringLiteral("Seen. "));
    // setPlainText() leaves the cursor at the start; without this move the shortcut's text would
    // be inserted in front of "Seen. ".
    text->moveCursor(QTextCursor::End);
    recall->trigger();
    EXPECT_EQ(content->stringValue(), QStringLiteral("Seen. Recall in six months"));
    // Cancel leaves the person's note as it was.
    content->cancelButton()->click();
    // The shortcuts belong to the office, not to this person, so the entry is removed for the sake
    // of other tests.
    otherWorkstationDoes(QStringLiteral("DELETE FROM shortcut WHERE label = 'Recall'"));
}

// Covers two of the button's states. A new person has neither a text nor a confirmation and reads
// "Allergies Unknown"; no text with the confirmation set reads "No Allergies".
TEST_F(ContactInfoPopoversTest, allergyStatusFollowsTheStoredRowAndBlankTextIsNone)
{
    const qint32 person = store(QStringLiteral("person"), QStringLiteral("Ola"), QStringLiteral("Status"));
    const auto pane = makePane(person);
    EXPECT_EQ(pane->allergiesButton()->text(), "Allergies Unknown");
    pane->allergiesButton()->click();
    AllergiesEditorViewController *content = popoverTestAllergiesContent(*pane);
    ASSERT_TRUE(content);
    // The placeholder says what the check means.
    EXPECT_EQ(content->textView()->placeholderString(), "Allergies Unknown");
    // Blanks and a line break trim to nothing, which must be stored as NULL rather than as an
    // empty text.
    content->textView()->setPlainText(QStringLiteral(" \n "));
    // The placeholder changes with the check box at once, before anything is saved.
    content->confirmedCheckBox()->click();
    EXPECT_EQ(content->textView()->placeholderString(), "No Allergies");
    content->acceptButton()->click();
    EXPECT_EQ(personColumn(QStringLiteral("allergies"), person), "<null>");
    EXPECT_EQ(personColumn(QStringLiteral("allergies_confirmed"), person), "true");
    // The button's text follows the row as fetched again after the write, so it is polled, while
    // the two columns above can be read directly.
    EXPECT_EVENTUALLY_EQ(pane->allergiesButton()->text(), "No Allergies");
    Screenshots::save(pane->view(), "contact_info_pane_with_popover_buttons");
}

// Without a mail server or a gateway the composers show the way to their
// settings, and can hand the message to the desktop's own program.
TEST_F(ContactInfoPopoversTest, composersHandTheDesktopOneEncodedLinkOnlyOnSend)
{
    const qint32 person = store(QStringLiteral("person"), QStringLiteral("Ann"), QStringLiteral("Lee"));
    // The person gets two phone numbers of different types so that the sms case can show a choice:
    // its composer must offer only the one of type 4.
    otherWorkstationDoes(
        QStringLiteral("INSERT INTO person_email (person_id, email, type) VALUES (%1, 'ann@example.org', 2);"
                       "INSERT INTO person_phone (person_id, number, type) VALUES (%1, '+1 555 0101', 4),"
                       " (%1, '555 0102', 1);")
            .arg(person));
    const auto pane = makePane(person);
    // The buttons become enabled only once the pane knows the addresses and numbers; a click
    // before that would open nothing.
    CORVAN_TRY_VERIFY(pane->emailButton()->isEnabled() && pane->smsButton()->isEnabled());

    const struct
    {
        const char *name;
        QToolButton *(ContactInfoViewController::*button)() const;
        // These lambdas capture the pane, so they need std::function where the text cases above
        // use plain function pointers. The pane must outlive the table.
        std::function<ContactMessageSenderViewController *()> composer;
        std::function<KRPopoverController *()> popover;
        QStringList recipients;
        // The expected link, byte for byte. The message's "\n" becomes %0D%0A, "+" becomes %2B and
        // "é" its two UTF-8 bytes %C3%A9; in the subject "&", "=" and "?" become %26, %3D and %3F.
        // The sms link has no subject, and its number loses the spaces: "+1 555 0101" becomes
        // "+15550101".
        QString link;
    } cases[] = {
        {"email",
         &ContactInfoViewController::emailButton,
         [&] { return pane->emailSenderPopoverController()->popoverEmailSenderViewController(); },
         [&] { return pane->emailSenderPopoverController(); },
         {"ann@example.org"},
         "mailto:ann@example.org?subject=Visit%20%26%20results%3D%3F&body=Line%20one%0D%0A2%2B2%20%C3%A9"},
        {"sms",
         &ContactInfoViewController::smsButton,
         [&] { return pane->smsSenderPopoverController()->popoverSMSSenderViewController(); },
         [&] { return pane->smsSenderPopoverController(); },
         {"+1 555 0101"},
         "sms:+15550101?body=Line%20one%0D%0A2%2B2%20%C3%A9"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Opens the composer, waits until its recipients have arrived and fills in the same
        // subject and message each time, so that every opening is ready to send. It uses EXPECT
        // because gtest's ASSERT macros can't be used in a function that returns a value.
        const auto open = [&] {
            (pane.get()->*c.button)()->click();
            ContactMessageSenderViewController *composer = c.composer();
            EXPECT_TRUE(CorvanTest::waitFor([&] { return composer->recipientButton()->count() > 0; }));
            composer->subjectField()->setText(QStringLiteral("Visit & results=?"));
            composer->messageView()->setPlainText(QStringLiteral("Line one\n2+2 é"));
            return composer;
        };
        ContactMessageSenderViewController *composer = open();
        QStringList targets;
        for (const ContactMessageSenderViewController::Recipient &recipient : composer->recipients())
            targets << recipient.target;
        EXPECT_EQ(targets, c.recipients);
        QTest::keyClick(composer->messageView(), Qt::Key_Escape);
        EXPECT_FALSE(c.popover()->popover());
        composer = open();
        // Unlike the allergies and note popovers, a composer does close on a click outside it.
        clickOutside(c.popover()->popover());
        EXPECT_FALSE(c.popover()->popover());
        // Neither way of closing may have opened a link, although the composer was completely
        // filled in.
        EXPECT_TRUE(recorder.links.isEmpty());

        composer = open();
        EXPECT_EQ(composer->viewState(), ContactMessageSenderViewController::StateView::Launch);
        // The pane's window is not modal: the contact's card may open.
        EXPECT_FALSE(composer->hideSMSEmailCreationButton());
        screenshots(c.popover()->popover(), QStringLiteral("contact_info_%1_composer").arg(c.name));
        composer->desktopButton()->click();
        // ASSERT, because first() on an empty list is not allowed.
        ASSERT_EQ(recorder.links.size(), 1);
        // The encoded bytes are compared because a decoded form could hide the difference between
        // a literal "&" and %26.
        EXPECT_EQ(recorder.links.first().toEncoded(), c.link.toLatin1());
        EXPECT_FALSE(c.popover()->popover());
        // Emptied for the next case, which expects no link before its own click and exactly one
        // after it.
        recorder.links.clear();
    }
}

// Checks the link builders directly, without a pane. In an address "?" and "=" become %3F and %3D,
// so "?bcc=" stays part of the address instead of starting a header. A number keeps its digits and
// a leading plus: "+44 (20) 7946-0958 ext" gives +442079460958, while the inner plus of
// "555+0101?body=x" is dropped, giving 5550101.
TEST_F(ContactInfoPopoversTest, messageLinksCannotBeWidenedByWhatTheyCarry)
{
    const struct
    {
        QUrl link;
        // An empty string means that no link is made at all, as for an address of blanks or a
        // number without digits, even when there is a subject or text. A line break already
        // written as "\r\n" must come out as one %0D%0A, not doubled.
        const char *encoded;
    } cases[] = {
        // An address from a record cannot add recipients or headers.
        {MessageLinks::mailtoUrl(QStringLiteral("ann@example.org?bcc=eve@example.org"), QString(), QString()),
         "mailto:ann@example.org%3Fbcc%3Deve@example.org"},
        {MessageLinks::mailtoUrl(QStringLiteral(" ann@example.org "), QStringLiteral("a&cc=eve@example.org"),
                                 QStringLiteral("x\r\ny")),
         "mailto:ann@example.org?subject=a%26cc%3Deve%40example.org&body=x%0D%0Ay"},
        {MessageLinks::mailtoUrl(QStringLiteral("  "), QStringLiteral("s"), QString()), ""},
        {MessageLinks::smsUrl(QStringLiteral("+44 (20) 7946-0958 ext"), QStringLiteral("a&b")),
         "sms:+442079460958?body=a%26b"},
        {MessageLinks::smsUrl(QStringLiteral("555+0101?body=x"), QString()), "sms:5550101"},
        {MessageLinks::smsUrl(QStringLiteral("mobile"), QStringLiteral("x")), ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.link.toEncoded(), QByteArray(c.encoded));
}

TEST_F(ContactInfoPopoversTest, aClickOnAPickerRowsPictureShowsItsPersonFetchedInBothPanes)
{
    const qint32 person = store(QStringLiteral("person"), QStringLiteral("Pia"), QStringLiteral("Pop"));
    std::unique_ptr<PersonPickerTableViewController> list(create<PersonPickerTableViewController>());
    list->view()->resize(420, 300);
    list->view()->show();
    // The row in the list has only its ID, so the name "Pia Pop" expected below can only come from
    // a fetch.
    CorvanPerson row;
    row.rowID = person;
    list->setCorvanPersonArray({row});
    CORVAN_TRY_VERIFY(list->items().size() == 1);
    KRTableView *table = list->tableView();
    const QRect rect = table->visualRect(list->dataSource()->index(0, 0));
    // The click goes to the viewport, since visualRect() gives viewport coordinates and that is
    // where an item view receives its mouse events. 20 pixels from the left edge lands on the
    // row's picture.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, QPoint(rect.left() + 20, rect.center().y()));

    ContactInfoPopoverController *popover = list->contactInfoPopoverController();
    ASSERT_TRUE(popover && popover->popover() && popover->popover()->isShown());
    // The popover and the window it tears off into each have a pane of
    // their own, both showing the person as stored.
    EXPECT_NE(popover->popoverContactInfoViewController(), popover->detachedContactInfoViewController());
    // Both panes are checked, because filling only the visible one would leave the torn-off window
    // without its person.
    for (SmallContactInfoViewController *pane :
         {popover->popoverContactInfoViewController(), popover->detachedContactInfoViewController()}) {
        ASSERT_TRUE(pane);
        ASSERT_TRUE(pane->fetchedPerson());
        EXPECT_EQ(pane->bigName(), "Pia Pop");
    }
    screenshots(popover->popover(), QStringLiteral("contact_info_popover"));
    popover->closeWithReturnCode(KRPopoverController::Cancel);
}

// Follows one card through two rounds of editing: the first picks a doctor and a referrer, the
// second removes the referrer again. After each round the database is read to see what ending the
// edit wrote.
TEST_F(ContactInfoPopoversTest, aPersonsOtherInfoEditsOnTheEditorsPageAndWritesWhenEditingEnds)
{
    const qint32 person = store(QStringLiteral("person"), QStringLiteral("Cara"), QStringLiteral("Card"));
    const qint32 referrer = store(QStringLiteral("referrer"), QStringLiteral("Rex"), QStringLiteral("Ref"));
    // A second referrer makes the pick a real choice; with just one, taking the wrong entry could
    // go unnoticed.
    store(QStringLiteral("referrer"), QStringLiteral("Rue"), QStringLiteral("Other"));
    const qint32 doctor = store(QStringLiteral("person"), QStringLiteral("Dee"), QStringLiteral("Doc"));
    // The staff row takes the person's row ID, so the same number identifies the doctor in both
    // tables. The doctor is inactive on purpose: the menu has to offer such doctors too.
    otherWorkstationDoes(
        QStringLiteral(
            "INSERT INTO staff (row_id, label, is_active, is_doctor) VALUES (%1, 'Dr Doc', false, true)")
            .arg(doctor));
    auto *referrerList = KRWindowController::sharedInstance<ContactPanelController>();
    follow(referrerList);
    // Starts at a type other than 5, so that the 5 expected after "Add New Referrer" shows a
    // switch.
    referrerList->setContactType(2);

    std::unique_ptr<KRPersonViewController> card(create<KRPersonViewController>());
    card->view()->resize(560, 640);
    card->view()->show();
    CorvanPerson contact;
    contact.rowID = person;
    card->setCurrentContact(&contact);
    CORVAN_TRY_VERIFY(card->editedPerson());
    card->setSelectedSegmentTag(1);
    // Not editing, the card's own page shows the person's columns.
    EXPECT_TRUE(card->selectedPage()->isAncestorOf(card->personReferrerPickerButton()));
    EXPECT_FALSE(card->personReferrerPickerButton()->isEnabled());

    // Editing, the page is the editor's, whose menus list every doctor
    // (an inactive one too) and every referrer.
    card->setEditing(true);
    ContactEditorViewController *editor = card->contactEditorViewController();
    // The card swaps its own page for the editor's, and the menus below belong to the editor, so
    // nothing may be picked before the swap.
    CORVAN_TRY_VERIFY(card->selectedPage() == editor->view());
    EXPECT_EQ(card->auxiliaryKindView(), editor->kindPage());
    KRPopUpButton *doctors = editor->personDoctorButton();
    KRPopUpButton *referrers = editor->personReferrerButton();
    ASSERT_TRUE(referrers->isVisibleTo(card->view()));
    // The menu entries carry row IDs as their tags and arrive from the server. A negative index
    // means that the entry isn't there yet.
    CORVAN_TRY_VERIFY(doctors->indexOfItemWithTag(doctor) >= 0
                      && referrers->indexOfItemWithTag(referrer) >= 0);
    PopUpMenus::pick(*doctors, doctor);
    PopUpMenus::pick(*referrers, referrer);
    editor->acceptsMailingListCheckBox()->click();
    Screenshots::save(card->view(), "contact_card_person_editing");
    // Only the working copy changed so far.
    EXPECT_EQ(personColumn(QStringLiteral("doctor_id"), person), "<null>");
    // Ending the edit is what writes the working copy, all three changed columns together.
    card->setEditing(false);
    ASSERT_FALSE(card->editing());
    EXPECT_EQ(personColumn(QStringLiteral("doctor_id"), person), QString::number(doctor));
    EXPECT_EQ(personColumn(QStringLiteral("referrer_id"), person), QString::number(referrer));
    EXPECT_EQ(personColumn(QStringLiteral("accepts_mailing_list"), person), QStringLiteral("true"));
    // Done, the card's own page shows what was stored.
    EXPECT_TRUE(card->selectedPage()->isAncestorOf(card->personReferrerPickerButton()));
    // The button shows the referrer as last name, first name, whereas the doctor's button shows
    // the label of the staff row. Both names are fetched, hence the polling.
    EXPECT_EVENTUALLY_EQ(card->personReferrerPickerButton()->text(), "Ref, Rex");
    EXPECT_EVENTUALLY_EQ(card->personDoctorPickerButton()->text(), "Dr Doc");
    EXPECT_TRUE(card->acceptsMailingListCheckbox()->isChecked());

    // "Add New Referrer" leaves no referrer and opens the referrers' list
    // beside the card, where the new one is added.
    card->setEditing(true);
    // The menu must show the stored referrer before the next pick, or the change to none could not
    // be told from a menu that had not loaded yet.
    CORVAN_TRY_COMPARE(referrers->selectedTag(), qint64(referrer));
    EXPECT_FALSE(referrerList->window()->isVisible());
    // This entry is a command, not a row: its tag must never end up as a referrer_id. The menu
    // falls back to the null entry and the referrers' list opens.
    PopUpMenus::pick(*referrers, KRPopUpButton::AddItemTag);
    EXPECT_EQ(referrers->selectedTag(), KRPopUpButton::NullItemTag);
    EXPECT_EQ(referrerList->contactType(), 5u);
    EXPECT_TRUE(referrerList->window()->isVisible());
    // The list's window is shared, so it is hidden again rather than left open for whatever runs
    // next.
    referrerList->window()->hide();
    card->setEditing(false);
    EXPECT_EQ(personColumn(QStringLiteral("referrer_id"), person), "<null>");
    // The second round changed only the referrer and must leave the doctor of the first round
    // alone.
    EXPECT_EQ(personColumn(QStringLiteral("doctor_id"), person), QString::number(doctor));
}

} // namespace

#include "ContactInfoPopoversTest.moc"
