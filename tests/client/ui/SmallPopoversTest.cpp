// The ready-made popovers: one line of text that is accepted only when
// usable and survives stray clicks, and the language picker's popover
// reaching the picker the shell registers.

#include "InstalledHost.h"
#include "Screenshots.h"
#include "text/LocalizedStrings.h"
#include "ui/KRViewController.h"
#include "ui/UiHost.h"
#include "uicontrols/LanguagePickerPopoverController.h"
#include "uicontrols/TextFieldPopoverController.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Needs no database: the fixture supplies only a visible window with a button to attach popovers
// to and free space to click on.
class SmallPopoversTest : public testing::Test
{
protected:
    void SetUp() override
    {
        LocalizedStrings::sharedInstance()->setCurrentLanguageCode(QStringLiteral("en"));
        anchorWindow.setGeometry(0, 0, 640, 480);
        anchor = new QPushButton(QStringLiteral("Add Name"), &anchorWindow);
        anchor->setGeometry(20, 20, 100, 30);
        anchorWindow.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&anchorWindow));
    }
    void clickOutside()
    {
        // The button covers 20 to 119 across and 20 to 49 down, so this point is far from it. The
        // click goes to the QWindow and not to a widget, so it travels like a real window event
        // and an open popup can react to it.
        QTest::mouseClick(anchorWindow.windowHandle(), Qt::LeftButton, {}, QPoint(600, 440));
    }

    QWidget anchorWindow;
    QPushButton *anchor = nullptr;
};

// A language list as the shell's picker offers one, for the popover's sake.
class CodeListPicker : public KRViewController, public LanguagePickerContent
{
public:
    // Set by loadView(), so the view must be loaded before either of the two functions below is
    // called.
    QListWidget *list = nullptr;

    std::optional<QString> selectedLanguageCode() const override
    {
        const QList<QListWidgetItem *> selected = list->selectedItems();
        return selected.isEmpty() ? std::nullopt : std::optional<QString>(selected.first()->text());
    }
    void selectItemsWithLanguageCodes(const QStringList &codes, bool includeCurrentSelection) override
    {
        // Sets the state of every item, not just the matching ones. With "fr" selected, asking for
        // "de" leaves only "de"; with includeCurrentSelection both stay selected. Codes that are
        // not in the list have no effect.
        for (int i = 0; i < list->count(); ++i) {
            QListWidgetItem *item = list->item(i);
            item->setSelected(codes.contains(item->text())
                              || (includeCurrentSelection && item->isSelected()));
        }
    }

protected:
    void loadView() override
    {
        auto *layout = new QVBoxLayout(view());
        list = new QListWidget(view());
        // Several rows can be selected at once, so the list does not drop an old choice by itself.
        // That one code replaces another has to come from the popover's call.
        list->setSelectionMode(QAbstractItemView::MultiSelection);
        list->addItems({"de", "en", "fr"});
        layout->addWidget(list);
        view()->resize(160, 140);
    }
};

} // namespace

TEST_F(SmallPopoversTest, TheTextFieldAcceptsOnlyAUsableText)
{
    TextFieldPopoverController popover;
    TextFieldViewController *content = popover.popoverTextFieldViewController();
    ASSERT_NE(content, nullptr);
    EXPECT_FALSE(content->emptyStringIsValid());
    struct Case
    {
        QString text;
        bool accepted;
    };
    // Null, empty and blank texts are refused, while a line break counts as text even when it
    // stands alone. Blanks around a word do no harm.
    const QList<Case> cases = {{QString(), false},
                               {QStringLiteral(""), false},
                               {QStringLiteral(" \t "), false},
                               {QStringLiteral("\nA"), true},
                               {QStringLiteral("\n"), true},
                               {QStringLiteral(" Ibuprofen "), true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        popover.setStringValue(c.text);
        EXPECT_EQ(content->canAccept(), c.accepted);
        EXPECT_EQ(content->acceptButton()->isEnabled(), c.accepted);
        // Even the refused texts become acceptable once empty ones are valid, and the button must
        // follow at once. The flag is reset because all cases share this content.
        content->setEmptyStringIsValid(true);
        EXPECT_TRUE(content->canAccept());
        EXPECT_TRUE(content->acceptButton()->isEnabled());
        content->setEmptyStringIsValid(false);
    }
    // Typing goes to the value as typed.
    popover.setStringValue(QString());
    // The text passes through a single blank, which is not acceptable, before the x makes it
    // usable. The leading blank stays in the value.
    QTest::keyClicks(content->textField(), " x");
    EXPECT_EQ(popover.stringValue(), QStringLiteral(" x"));
    EXPECT_TRUE(content->canAccept());
}

TEST_F(SmallPopoversTest, TheTextFieldPopoverSurvivesStrayClicksAndAnswersThroughItsButtons)
{
    TextFieldPopoverController popover;
    popover.setTitleString(QStringLiteral("Add New Grouping"));
    popover.setStringValue(QStringLiteral("Hygiene"));
    EXPECT_EQ(popover.popoverTextFieldViewController()->titleLabel()->text(),
              QStringLiteral("Add New Grouping"));
    EXPECT_EQ(popover.popoverTextFieldViewController()->acceptButton()->text(), QStringLiteral("OK"));

    // Collects the answers of both showings in order, so its size also tells whether a click has
    // ended a showing.
    QList<int> codes;
    popover.popInAttachedToCenterOfView(anchor, [&](int code) { codes.append(code); });
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popover.popover()));
    Screenshots::save(popover.popover(), "TextFieldPopover");
    clickOutside();
    // The popover is still there and no code was reported: a click outside neither closes nor
    // answers it.
    EXPECT_NE(popover.popover(), nullptr);
    EXPECT_TRUE(codes.isEmpty());
    QTest::mouseClick(popover.popoverTextFieldViewController()->acceptButton(), Qt::LeftButton);
    EXPECT_EQ(codes, QList<int> {KRPopoverController::Accept});
    EXPECT_EQ(popover.stringValue(), QStringLiteral("Hygiene"));

    // The text stays for the next showing; Cancel answers 0, and a blank
    // text cannot be accepted.
    popover.popInAttachedToCenterOfView(anchor, [&](int code) { codes.append(code); });
    EXPECT_EQ(popover.popoverTextFieldViewController()->textField()->text(), QStringLiteral("Hygiene"));
    popover.setStringValue(QStringLiteral("  "));
    // The blank text has disabled the button, so this click does nothing and the one code from the
    // first showing remains the only one.
    QTest::mouseClick(popover.popoverTextFieldViewController()->acceptButton(), Qt::LeftButton);
    EXPECT_EQ(codes.size(), 1);
    // Cancel has to work while the text is unusable, or there would be no way out of the popover.
    QTest::mouseClick(popover.popoverTextFieldViewController()->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(codes, (QList<int> {KRPopoverController::Accept, KRPopoverController::Cancel}));
}

TEST_F(SmallPopoversTest, TheLanguagePopoverSelectsOneCodeOfTheRegisteredPicker)
{
    // Without a picker from the program there is no content.
    {
        // Created before the host below is installed, so nothing can supply a picker. Reading and
        // selecting must both cope with that.
        LanguagePickerPopoverController empty;
        EXPECT_EQ(empty.languagePickerViewController(), nullptr);
        EXPECT_FALSE(empty.selectedLanguageCode().has_value());
        empty.selectItemWithCode(QStringLiteral("en"));
    }

    // The host is declared before the popover that uses its picker, so the popover is destroyed
    // first.
    struct Languages : InstalledHost<UiHost>
    {
        KRViewController *makeLanguagePicker() override { return create<CodeListPicker>(); }
    } languages;
    LanguagePickerPopoverController popover;
    ASSERT_NE(popover.languagePickerViewController(), nullptr);
    popover.selectItemWithCode(QStringLiteral("fr"));
    EXPECT_EQ(popover.selectedLanguageCode(), QStringLiteral("fr"));
    // Choosing "de" must drop "fr", and passing nullopt afterwards must clear the choice
    // altogether.
    popover.selectItemWithCode(QStringLiteral("de"));
    EXPECT_EQ(popover.selectedLanguageCode(), QStringLiteral("de"));
    popover.selectItemWithCode(std::nullopt);
    EXPECT_FALSE(popover.selectedLanguageCode().has_value());

    QList<int> codes;
    popover.selectItemWithCode(QStringLiteral("en"));
    popover.popInAttachedToCenterOfView(anchor, [&](int code) { codes.append(code); });
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popover.popover()));
    Screenshots::save(popover.popover(), "LanguagePickerPopover");
    // Like every other popover, it closes with a click outside, as accept.
    clickOutside();
    // In contrast to the text field's popover, one click outside ends this one, and the selected
    // code can still be read afterwards.
    EXPECT_EQ(codes, QList<int> {KRPopoverController::Accept});
    EXPECT_EQ(popover.selectedLanguageCode(), QStringLiteral("en"));
}
