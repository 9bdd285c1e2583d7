// The placeholder text view and the text attributes of fields that printouts
// draw with.

#include "Screenshots.h"
#include "ui/TextFieldAdditions.h"
#include "ui/TextViewWithPlaceholder.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

// Checks both what the view reports and what it paints, by comparing its pixels with those of a
// twin that has no hint.
TEST(TextViewWithPlaceholder, ShowsItsHintOnlyWhileEmptyAndNotBeingEdited)
{
    QWidget window;
    auto *view = new TextViewWithPlaceholder(&window);
    auto *other = new QLineEdit(&window);
    auto *plain = new TextViewWithPlaceholder(&window); // the same view without a hint
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(view);
    layout->addWidget(plain);
    layout->addWidget(other);
    view->setPlaceholderString(QStringLiteral("No known allergies"));
    window.resize(300, 260);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // With the focus in the line edit, neither text view has a caret or focus look that could make
    // the two pictures differ.
    other->setFocus();
    // Images of different sizes never compare equal, so the twin is given exactly the size of the
    // view.
    plain->resize(view->size());
    // Grabs both viewports anew on each call, so the answer is for the current state; frames lie
    // outside the viewport and are not compared.
    auto drawnLikeThePlainView = [&] {
        return view->viewport()->grab().toImage() == plain->viewport()->grab().toImage();
    };

    EXPECT_TRUE(view->isShowingPlaceholder());
    EXPECT_FALSE(drawnLikeThePlainView());
    Screenshots::save(&window, "TextViewWithPlaceholder");

    // The view is still empty here; the focus alone takes the hint away, and losing it brings the
    // hint back.
    view->setFocus();
    EXPECT_FALSE(view->isShowingPlaceholder());
    other->setFocus();
    EXPECT_TRUE(view->isShowingPlaceholder());

    // A space leaves no mark, so the picture must match the twin's, while a test for blank text
    // would wrongly keep the hint.
    view->setPlainText(QStringLiteral(" ")); // a single space is text
    EXPECT_FALSE(view->isShowingPlaceholder());
    EXPECT_TRUE(drawnLikeThePlainView());
    view->clear();
    EXPECT_TRUE(view->isShowingPlaceholder());

    // A null hint reads back as an empty string that is not null. With no hint to show, the view
    // does not report one, even though it is empty and without focus.
    view->setPlaceholderString(QString());
    EXPECT_FALSE(view->placeholderString().isNull());
    EXPECT_TRUE(view->placeholderString().isEmpty());
    EXPECT_FALSE(view->isShowingPlaceholder());
    EXPECT_TRUE(drawnLikeThePlainView());
}

// Covers the case where the view loses the keyboard because its whole window does, not because
// another field was chosen.
TEST(TextViewWithPlaceholder, KeepsItsHintAwayWhileItsWindowWaitsInTheBackgroundWithTheCaretInIt)
{
    QWidget window;
    auto *view = new TextViewWithPlaceholder(&window);
    auto *other = new QLineEdit(&window);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(view);
    layout->addWidget(other);
    view->setPlaceholderString(QStringLiteral("No known allergies"));
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    view->setFocus();
    ASSERT_FALSE(view->isShowingPlaceholder());

    // Another window comes forward: the field keeps the caret for the return.
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
    // hasFocus() is already false while the hint must stay away, so the view cannot decide by
    // hasFocus() alone; the window still remembers it as its focus widget.
    ASSERT_FALSE(view->hasFocus());
    EXPECT_FALSE(view->isShowingPlaceholder());

    // Back in its window with the focus in another field, the hint shows.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Activating the window hands the focus back to the text view, so it has to be moved on
    // explicitly before the hint can return.
    other->setFocus();
    EXPECT_TRUE(view->isShowingPlaceholder());
}

// The attributes are read from live widgets, so each property is first set to something other than
// the default where a default could pass by chance.
TEST(TextFieldAdditions, GiveTheFieldsLookAndItsColourOnlyWhenChosen)
{
    QWidget form;
    auto *label = new QLabel(QStringLiteral("Allergies"), &form);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setWordWrap(true);
    label->setLayoutDirection(Qt::RightToLeft);
    QPalette red = label->palette();
    // A label draws its text with the WindowText role, while a line edit uses Text, as the blue
    // palette further down does.
    red.setColor(QPalette::WindowText, Qt::red);
    label->setPalette(red);

    const TextFieldAdditions::TextAttributes labelLook = TextFieldAdditions::corvanTextAttributes(*label);
    EXPECT_TRUE(labelLook.font.bold());
    // The alignment comes back as it was set, not mirrored for the right-to-left layout.
    EXPECT_EQ(labelLook.paragraphStyle.alignment(), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(labelLook.paragraphStyle.wrapMode(), QTextOption::WordWrap);
    EXPECT_EQ(labelLook.paragraphStyle.textDirection(), Qt::RightToLeft);
    ASSERT_TRUE(labelLook.foregroundColor.has_value());
    EXPECT_EQ(*labelLook.foregroundColor, QColor(Qt::red));

    // A field that follows the theme names no colour, also when its text
    // colour comes from the palette of the application.
    auto *field = new QLineEdit(QStringLiteral("Penicillin"), &form);
    const TextFieldAdditions::TextAttributes fieldLook = TextFieldAdditions::corvanTextAttributes(*field);
    EXPECT_FALSE(fieldLook.foregroundColor.has_value());
    // A line edit has a single line, so its style must not wrap, unlike the label with word wrap
    // on.
    EXPECT_EQ(fieldLook.paragraphStyle.wrapMode(), QTextOption::NoWrap);
    const auto fieldValue = TextFieldAdditions::corvanAttributedStringValue(*field);
    ASSERT_TRUE(fieldValue.has_value());
    EXPECT_EQ(fieldValue->text, QStringLiteral("Penicillin"));

    // A colour chosen for the whole form reaches its fields.
    QPalette blue = form.palette();
    blue.setColor(QPalette::Text, Qt::blue);
    form.setPalette(blue);
    // The field has no palette of its own and inherits the blue from its parent, which counts as a
    // chosen colour.
    EXPECT_EQ(TextFieldAdditions::corvanTextAttributes(*field).foregroundColor, QColor(Qt::blue));

    QLabel empty;
    // A label without text yields no value at all, not a value holding an empty string.
    EXPECT_FALSE(TextFieldAdditions::corvanAttributedStringValue(empty).has_value());
    const auto labelValue = TextFieldAdditions::corvanAttributedStringValue(*label);
    ASSERT_TRUE(labelValue.has_value());
    EXPECT_EQ(labelValue->text, QStringLiteral("Allergies"));
    EXPECT_TRUE(labelValue->attributes.font.bold());
}
