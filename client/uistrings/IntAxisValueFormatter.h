#pragma once

#include <QString>

// Labels a chart axis with whole numbers: the value truncated toward zero
// (2.9 is 2, -2.9 is -2).
class IntAxisValueFormatter
{
public:
    // Empty for a value that is no finite number or lies outside 64 bits.
    static QString stringForValue(double value);
};
