// The calendar grid's colours and fonts: the values the grid draws with, kept
// objects that stay the same between two reads and follow a change of the
// application's palette and font.

#include "scheduling/GridViewColors.h"
#include "DarkPalette.h"
#include "ui/CalendarColors.h"

#include <QApplication>
#include <QFont>

#include <gtest/gtest.h>

namespace {

// Puts the application palette and font back when a test ends.
class GridViewColorsTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        QApplication::setPalette(m_palette);
        QApplication::setFont(m_font);
    }

private:
    QPalette m_palette = QApplication::palette();
    QFont m_font = QApplication::font();
};

} // namespace

TEST_F(GridViewColorsTest, ValuesOfThePalette)
{
    const QPalette palette = QApplication::palette();
    EXPECT_EQ(GridViewColors::gridSideViewBackgroundColor(), palette.color(QPalette::Button));
    EXPECT_EQ(GridViewColors::gridSideViewLabelColor(), palette.color(QPalette::WindowText));
    EXPECT_EQ(GridViewColors::gridTopViewLabelColor(), palette.color(QPalette::WindowText));
    EXPECT_EQ(GridViewColors::gridViewBackgroundColor(), palette.color(QPalette::Base));
    EXPECT_EQ(GridViewColors::gridViewGridObjectBackgroundColor(), palette.color(QPalette::Highlight));
    EXPECT_EQ(GridViewColors::gridContentViewBackgroundColor().alpha(), 0);

    // The greys: dark one third white, medium two thirds, light halfway from
    // medium to white.
    EXPECT_EQ(GridViewColors::gridViewDarkGridColor(), QColor::fromRgbF(1 / 3.0f, 1 / 3.0f, 1 / 3.0f));
    EXPECT_EQ(GridViewColors::gridViewMediumGridColor(), QColor::fromRgbF(2 / 3.0f, 2 / 3.0f, 2 / 3.0f));
    EXPECT_NEAR(GridViewColors::gridViewLightGridColor().redF(), 5 / 6.0, 1e-4);
    EXPECT_EQ(GridViewColors::gridViewLightGridColor().alpha(), 255);

    // The notes cell is pale yellow with black text (its sum is about 2.69);
    // a dragged column is the label colour at 20 %.
    EXPECT_EQ(GridViewColors::gridtopViewNotesBackgroundColor(),
              QColor::fromRgbF(253 / 255.0f, 1, 177 / 255.0f));
    EXPECT_EQ(GridViewColors::gridtopViewNotesLabelColor(), QColor(Qt::black));
    QColor drag = palette.color(QPalette::WindowText);
    drag.setAlphaF(0.2f);
    EXPECT_EQ(GridViewColors::gridtopViewDragColumnBackgroundColor(), drag);
    EXPECT_EQ(GridViewColors::gridtopViewDragColumnLabelColor(), ContrastingLabelColor(drag));
    EXPECT_NEAR(GridViewColors::gridContentViewDragColor().alphaF(), 0.5, 0.01);

    // The label and box fonts are two objects of the same small font.
    EXPECT_NE(&GridViewColors::gridViewGridLabelFont(), &GridViewColors::gridViewGridObjectFont());
    EXPECT_EQ(GridViewColors::gridViewGridLabelFont(), GridViewColors::gridViewGridObjectFont());
    EXPECT_LT(GridViewColors::gridViewGridLabelFont().pointSizeF(), QApplication::font().pointSizeF());

    EXPECT_EQ(GridViewColors::gridViewGridObjectBorder, 2.0);
    EXPECT_EQ(GridViewColors::gridViewGroupSpacing, 1.0);
    EXPECT_EQ(GridViewColors::gridViewGroupLineWidth, 2.0);
}

TEST_F(GridViewColorsTest, KeptValuesFollowAChangeOfAppearance)
{
    const QColor *background = &GridViewColors::gridViewBackgroundColor();
    const QFont *font = &GridViewColors::gridViewGridLabelFont();
    EXPECT_EQ(&GridViewColors::gridViewBackgroundColor(), background);
    EXPECT_EQ(&GridViewColors::gridViewGridLabelFont(), font);
    const QColor lightBackground = *background;
    const QColor lightDisabled = GridViewColors::gridViewGidObjectDisabledTextColor();

    const QPalette dark = darkPalette();
    QApplication::setPalette(dark);
    EXPECT_EQ(GridViewColors::gridViewBackgroundColor(), dark.color(QPalette::Base));
    EXPECT_NE(GridViewColors::gridViewBackgroundColor(), lightBackground);
    EXPECT_EQ(GridViewColors::gridTopViewBackgroundColor(), dark.color(QPalette::Base));
    EXPECT_EQ(GridViewColors::gridViewGidObjectDisabledTextColor(),
              dark.color(QPalette::Disabled, QPalette::ButtonText));
    EXPECT_NE(GridViewColors::gridViewGidObjectDisabledTextColor(), lightDisabled);
    EXPECT_EQ(GridViewColors::gridSideViewTickMarkColor(), dark.color(QPalette::PlaceholderText));
    // The fixed colours stay what they are; the faintest line stays between
    // medium and the dark page instead of turning bright.
    EXPECT_EQ(GridViewColors::gridViewDarkGridColor(), QColor::fromRgbF(1 / 3.0f, 1 / 3.0f, 1 / 3.0f));
    const QColor page = dark.color(QPalette::Base);
    EXPECT_NEAR(GridViewColors::gridViewLightGridColor().redF(), (2 / 3.0 + page.redF()) / 2, 1e-3);
    EXPECT_LT(GridViewColors::gridViewLightGridColor().lightness(),
              GridViewColors::gridViewMediumGridColor().lightness());

    QFont larger = QApplication::font();
    larger.setPointSizeF(26);
    QApplication::setFont(larger);
    EXPECT_DOUBLE_EQ(GridViewColors::gridViewGridObjectFont().pointSizeF(), 22);
}
