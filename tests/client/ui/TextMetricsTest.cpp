// Row heights from the metrics of wrapped text: whole lines, the minimum
// number of lines, and line breaks.

#include "uistrings/CorvanStringAdditions.h"

#include <QFont>
#include <QSizeF>

#include <gtest/gtest.h>

#include <cmath>

using namespace CorvanStringAdditions;

TEST(TextMetrics, WrappedTextIsWholeLinesHigh)
{
    QFont font;
    font.setPointSize(12);
    const double line = attributedSingleLineHeightWithFont(font, 200, 0);
    ASSERT_GT(line, 5);

    EXPECT_EQ(attributedSizeForString(QString(""), font, 200, 0, 2).height(), std::ceil(float(2 * line)));
    EXPECT_EQ(attributedSizeForString(std::nullopt, font, 200.5, 0, 2), QSizeF(200.5, 2 * line));

    const QSizeF one = attributedSizeForString(QStringLiteral("Crown"), font, 200, 0, 1);
    EXPECT_EQ(one.height(), std::ceil(float(line)));
    EXPECT_LE(one.width(), 200);
    // A closing line break opens a line of its own, as in a text view.
    EXPECT_EQ(attributedSizeForString(QStringLiteral("Crown\n"), font, 200, 0, 1).height(),
              std::ceil(float(2 * line)));
    EXPECT_EQ(attributedSizeForString(QStringLiteral("Crown\nBridge"), font, 200, 0, 1).height(),
              std::ceil(float(2 * line)));

    // Words wrap within the width; clipping keeps one line.
    const QString note = QStringLiteral("Upper left molar, mesial caries, to be filled at the next visit");
    const QSizeF wrapped = attributedSizeForString(note, font, 80, 0, 1);
    EXPECT_GE(wrapped.height(), std::floor(3 * line));
    EXPECT_LE(wrapped.width(), 80);
    EXPECT_EQ(attributedSizeForString(note, font, 80, 2, 1).height(), one.height());
    EXPECT_GT(attributedSizeForString(note, font, 0, 1).width(), 80);
}
