#pragma once

#include <QString>

// Keeps a text field from taking more than a set number of lines: an edit
// that would make more is refused, and the text and selection stay as they
// were before it. Lines are the parts between line breaks ("\n"), so a
// trailing line break starts a further, empty line.
class NumLinesFormatter
{
public:
    struct Range
    {
        qsizetype location = 0;
        qsizetype length = 0;
        bool operator==(const Range &) const = default;
    };

    NumLinesFormatter() = default;

    // 0 means no limit.
    quint64 maxNumLines() const { return m_maxNumLines; }
    void setMaxNumLines(quint64 lines) { m_maxNumLines = lines; }

    QString stringForObjectValue(const QString &value) const { return value; }
    // The text itself; never fails.
    bool getObjectValue(QString *value, const QString &string) const;

    // Accepts the proposed text, or refuses it: then the proposed text and
    // selection are replaced by the original ones.
    bool isPartialStringValid(QString *partialString, Range *proposedSelectedRange,
                              const QString &originalString, Range originalSelectedRange) const;

private:
    quint64 m_maxNumLines = 3;
};
