#pragma once

#include <QList>
#include <QString>
#include <QTextCharFormat>

#include <optional>

// How a paragraph of display text is laid out: its alignment and whether a
// line too long for its cell is cut at the tail with an ellipsis.
struct ParagraphStyle
{
    Qt::Alignment alignment = Qt::AlignLeading;
    bool truncatesTail = false;

    bool operator==(const ParagraphStyle &) const = default;
};

// The attributes of a whole display string: a paragraph style and the
// character format (colour, font, link) laid over all of it.
struct TextAttributes
{
    std::optional<ParagraphStyle> paragraphStyle;
    QTextCharFormat characterFormat;
};

// Text whose parts carry their own character formats (colour, font,
// underline, link target), with an optional paragraph style over the whole:
// the display strings that mix plain and linked text, or colour a negative
// amount. Screens show it through toHtml(); the text of records is escaped
// there, never read as markup.
class AttributedString
{
public:
    struct Run
    {
        qsizetype start = 0;
        qsizetype length = 0;
        QTextCharFormat format;
    };

    AttributedString() = default;
    explicit AttributedString(const QString &text, const QTextCharFormat &format = {});
    AttributedString(const QString &text, const TextAttributes &attributes);

    const QString &string() const { return m_text; }
    qsizetype length() const { return m_text.size(); }
    bool isEmpty() const { return m_text.isEmpty(); }

    // The runs in text order; characters outside every run have the empty format.
    const QList<Run> &runs() const { return m_runs; }
    // The format of the character at the position (the empty format past the end).
    QTextCharFormat formatAt(qsizetype position) const;

    const std::optional<ParagraphStyle> &paragraphStyle() const { return m_paragraphStyle; }
    void setParagraphStyle(const std::optional<ParagraphStyle> &style) { m_paragraphStyle = style; }

    void append(const AttributedString &other);
    void append(const QString &plainText);
    // The lines one below another (a line break between two, none after
    // the last), the first's paragraph style over the whole; none without
    // a line.
    static std::optional<AttributedString> joinedLines(const QList<AttributedString> &lines);
    // Merges the format's set properties into every character (a font or a
    // colour "over the whole length").
    void mergeFormat(const QTextCharFormat &format);
    // Drops every character format and the paragraph style.
    void clearAttributes();

    // Rich text for a label: the text escaped (blanks kept), each run in a span of its
    // colour, font and underline, a linked run as an anchor of its target
    // (http, https and mailto targets only; others stay plain text).
    QString toHtml() const;

private:
    QString m_text;
    QList<Run> m_runs;
    std::optional<ParagraphStyle> m_paragraphStyle;
};
