// The small building-block views: what they paint (read back from the pixels)
// and which keys and clicks they take or pass on.

#include "Screenshots.h"
#include "ui/CenteringScrollView.h"
#include "ui/ClickableView.h"
#include "ui/ColoredBackingView.h"
#include "ui/KRImageView.h"
#include "ui/PaddedTitleButton.h"
#include "ui/RoundedRectangle.h"
#include "ui/WrappingRowLayout.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QImage paintedImage(QWidget &widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

} // namespace

TEST(ClickableView, ClickEndsTheEditingOfAField)
{
    QWidget window;
    auto *field = new QLineEdit(&window);
    auto *background = new ClickableView(&window);
    auto *layout = new QHBoxLayout(&window);
    layout->addWidget(field);
    layout->addWidget(background);
    window.resize(300, 80);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    ASSERT_TRUE(field->hasFocus());
    QSignalSpy finished(field, &QLineEdit::editingFinished);
    QTest::keyClicks(field, QStringLiteral("Penicillin"));

    QTest::mouseClick(background, Qt::LeftButton);

    EXPECT_FALSE(field->hasFocus());
    EXPECT_EQ(finished.count(), 1);
}

TEST(RoundedRectangle, FillsTheInsetShapeWithItsAlphaOrNothing)
{
    struct Case
    {
        double alpha;
        bool transparent;
        int expectedAlpha;
    };
    for (const Case &c : {Case {0.5, false, 128}, Case {1.0, false, 255}, Case {1.0, true, 0}}) {
        SCOPED_TRACE(testing::Message() << "alpha " << c.alpha << " transparent " << c.transparent);
        RoundedRectangle shape;
        shape.resize(128, 68);
        shape.setFillColor(QColor(0, 0, 200));
        shape.setAlpha(c.alpha);
        shape.setTransparent(c.transparent);

        EXPECT_EQ(shape.roundedShape().boundingRect(), QRectF(4, 4, 120, 60));
        Screenshots::save(
            &shape,
            QStringLiteral("RoundedRectangle-%1%2").arg(c.alpha).arg(c.transparent ? "-transparent" : ""));
        const QImage image = paintedImage(shape);
        EXPECT_NEAR(qAlpha(image.pixel(64, 34)), c.expectedAlpha, 2);
        EXPECT_NEAR(qAlpha(image.pixel(4, 34)), c.expectedAlpha, 2); // the left edge, mid-height
        EXPECT_EQ(qAlpha(image.pixel(2, 34)), 0); // the inset stays clear
        // Corner radii of 4 (x) and 2 (y): the corner pixel lies outside the
        // rounding, one 3 points further in along x and 1 along y inside it.
        EXPECT_LT(qAlpha(image.pixel(4, 4)), c.expectedAlpha / 2 + 1);
        EXPECT_NEAR(qAlpha(image.pixel(8, 6)), c.expectedAlpha, 2);
        if (c.expectedAlpha > 0) {
            EXPECT_NEAR(qBlue(image.pixel(64, 34)), c.expectedAlpha * 200 / 255, 2); // premultiplied
        }
    }
}

TEST(ColoredBackingView, PaintsEitherItsColourOrItsGradient)
{
    ColoredBackingView view;
    view.resize(40, 100);
    EXPECT_EQ(qAlpha(paintedImage(view).pixel(20, 50)), 0); // nothing set: nothing painted

    view.setBackingColor(Qt::red);
    EXPECT_EQ(paintedImage(view).pixel(20, 50), QColor(Qt::red).rgba());

    view.setBackingGradient({{0.0, Qt::black}, {1.0, Qt::white}});
    EXPECT_FALSE(view.backingColor().isValid());
    const QImage image = paintedImage(view);
    // The first stop at the bottom, the last at the top; no red anywhere.
    EXPECT_GT(qGray(image.pixel(20, 1)), 240);
    EXPECT_LT(qGray(image.pixel(20, 98)), 15);
    EXPECT_EQ(qRed(image.pixel(20, 50)), qBlue(image.pixel(20, 50)));

    view.setBackingColor(Qt::green);
    EXPECT_TRUE(view.backingGradient().isEmpty());
}

namespace {

// Records the keys that its child image view passed on.
class KeyRecorder : public QWidget
{
public:
    QList<int> passedKeys;

protected:
    void keyPressEvent(QKeyEvent *event) override { passedKeys.append(event->key()); }
};

} // namespace

TEST(KRImageView, HandsDeleteAndSpaceToItsOwnerAndPassesTheRestOn)
{
    struct Case
    {
        const char *name;
        int key;
        QString text;
        bool ownerListens;
        int deletes;
        int spaces;
        bool passedOn;
    };
    const Case cases[] = {
        {"delete, owner listening", Qt::Key_Delete, QString(QChar(127)), true, 1, 0, false},
        {"delete, nobody listening: still consumed", Qt::Key_Delete, QString(QChar(127)), false, 0, 0, false},
        {"backspace deletes as well", Qt::Key_Backspace, QString(QChar(8)), true, 1, 0, false},
        {"space, owner listening", Qt::Key_Space, QStringLiteral(" "), true, 0, 1, false},
        {"space, nobody listening", Qt::Key_Space, QStringLiteral(" "), false, 0, 0, true},
        {"a letter", Qt::Key_A, QStringLiteral("a"), true, 0, 0, true},
        {"a dead key without text", Qt::Key_Dead_Acute, QString(), true, 0, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KeyRecorder parent;
        auto *view = new KRImageView(&parent);
        int deletes = 0;
        int spaces = 0;
        if (c.ownerListens) {
            QObject::connect(view, &KRImageView::deleteKeyPressed, view, [&](KRImageView *sender) {
                EXPECT_EQ(sender, view);
                ++deletes;
            });
            QObject::connect(view, &KRImageView::spacebarPressed, view, [&] { ++spaces; });
        }
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier, c.text);
        QApplication::sendEvent(view, &press);

        EXPECT_EQ(deletes, c.deletes);
        EXPECT_EQ(spaces, c.spaces);
        EXPECT_EQ(parent.passedKeys.contains(c.key), c.passedOn);
    }
}

TEST(CenteringScrollView, KeepsASmallDocumentCentredAndMagnifiesWithinItsLimits)
{
    CenteringScrollView scroll;
    scroll.setFrameShape(QFrame::NoFrame);
    scroll.resize(400, 300);
    scroll.show();
    auto *document = new QWidget;
    document->resize(200, 100);
    scroll.setDocumentView(document);
    QApplication::processEvents();
    EXPECT_EQ(scroll.viewport()->size(), QSize(400, 300));
    EXPECT_EQ(document->pos(), QPoint(100, 100));
    Screenshots::save(&scroll, "CenteringScrollView");

    scroll.setMagnification(2.0);
    QApplication::processEvents();
    EXPECT_EQ(document->size(), QSize(400, 200));
    EXPECT_EQ(document->pos(), QPoint(0, 50));

    // One step is 10 % of the current magnification, cut at the limits.
    struct Step
    {
        double from;
        bool in;
        double to;
    };
    for (const Step &s :
         {Step {3.9, true, 4.0}, Step {2.0, true, 2.2}, Step {0.26, false, 0.25}, Step {1.0, false, 0.9}}) {
        scroll.setMagnification(s.from);
        s.in ? scroll.zoomIn() : scroll.zoomOut();
        EXPECT_DOUBLE_EQ(scroll.magnification(), s.to) << s.from << (s.in ? " in" : " out");
    }
    scroll.setMagnification(40);
    EXPECT_DOUBLE_EQ(scroll.magnification(), 4.0);

    // A document larger than the view scrolls, and keeps where it was
    // scrolled to when the view is resized.
    scroll.setMagnification(1.0);
    auto *large = new QWidget;
    large->resize(800, 600);
    scroll.setDocumentView(large);
    QApplication::processEvents();
    scroll.horizontalScrollBar()->setValue(50);
    scroll.verticalScrollBar()->setValue(60);
    scroll.resize(420, 310);
    QApplication::processEvents();
    EXPECT_EQ(large->pos(), QPoint(-50, -60));
}

TEST(PaddedTitleButton, KeepsASpaceOnEachSideOfItsTitle)
{
    PaddedTitleButton button;
    button.setTitle(QStringLiteral("OK"));
    EXPECT_EQ(button.text(), QStringLiteral(" OK "));
    button.setTitle(QString());
    EXPECT_EQ(button.text(), QStringLiteral("  "));
}

// A bar of buttons asks only for its widest button, breaks into lines in
// their order where it is narrow, and keeps one line where there is room;
// a stretch pushes what follows it to the right of its line.
TEST(WrappingRowLayout, BreaksIntoLinesInOrderAndAsksOnlyForItsWidestItem)
{
    QWidget bar;
    auto *layout = new WrappingRowLayout(&bar, 6, 4);
    layout->setContentsMargins(0, 0, 0, 0);
    QList<QPushButton *> buttons;
    for (const int width : {100, 160, 80}) {
        auto *button = new QPushButton(&bar);
        button->setFixedSize(width, 24);
        layout->addWidget(button);
        buttons << button;
    }
    layout->addStretch();
    auto *last = new QPushButton(&bar);
    last->setFixedSize(50, 24);
    layout->addWidget(last);
    bar.show();

    EXPECT_EQ(layout->minimumSize().width(), 160);
    EXPECT_EQ(layout->sizeHint().width(), 100 + 160 + 80 + 50 + 3 * 6);
    struct Case
    {
        int width;
        int height;
        // The line of each button, the last one included.
        QList<int> lines;
    };
    const Case cases[] = {
        {500, 24, {0, 0, 0, 0}},
        {380, 24 + 4 + 24, {0, 0, 0, 1}},
        {270, 24 + 4 + 24, {0, 0, 1, 1}},
        {160, 24 * 3 + 4 * 2, {0, 1, 2, 2}},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.width);
        EXPECT_EQ(layout->heightForWidth(each.width), each.height);
        bar.resize(each.width, each.height);
        layout->setGeometry(QRect(0, 0, each.width, each.height));
        QList<QPushButton *> all = buttons;
        all << last;
        for (int i = 0; i < all.size(); ++i)
            EXPECT_EQ(all[i]->geometry().top(), each.lines[i] * 28) << i;
        EXPECT_EQ(buttons[0]->geometry().left(), 0);
        // Pushed to the right end of its line by the stretch.
        EXPECT_EQ(last->geometry().right(), each.width - 1);
    }
}
