/*
 * Builds formatted text as a string plus a sparse list of runs, and renders it as HTML. Runs stay
 * sorted and never overlap, because operations either add them at the end of the text or rebuild
 * the list in order. Merging and rendering walk the list once and rely on that order.
 */
#include "uistrings/AttributedString.h"

#include <QUrl>

AttributedString::AttributedString(const QString &text, const QTextCharFormat &format)
    : m_text(text)
{
    // Plain or empty text gets no run, so an empty run list means unformatted text.
    if (!text.isEmpty() && !format.properties().isEmpty())
        m_runs.append({0, text.size(), format});
}

AttributedString::AttributedString(const QString &text, const TextAttributes &attributes)
    : AttributedString(text, attributes.characterFormat)
{
    m_paragraphStyle = attributes.paragraphStyle;
}

QTextCharFormat AttributedString::formatAt(qsizetype position) const
{
    // The end is exclusive: a run with start 2 and length 3 covers positions 2 to 4.
    for (const Run &run : m_runs)
        if (position >= run.start && position < run.start + run.length)
            return run.format;
    return {};
}

void AttributedString::append(const AttributedString &other)
{
    // The size is taken before the text grows: appended to "ab", a run at 0 moves to 2.
    const qsizetype offset = m_text.size();
    m_text += other.m_text;
    for (Run run : other.m_runs) {
        run.start += offset;
        m_runs.append(run);
    }
}

void AttributedString::append(const QString &plainText)
{
    m_text += plainText;
}

std::optional<AttributedString> AttributedString::joinedLines(const QList<AttributedString> &lines)
{
    if (lines.isEmpty())
        return std::nullopt;
    AttributedString joined = lines.first();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        joined.append(QStringLiteral("\n"));
        joined.append(lines[i]);
    }
    return joined;
}

void AttributedString::mergeFormat(const QTextCharFormat &format)
{
    if (m_text.isEmpty())
        return;
    // Fill the gaps between runs with runs of their own, then merge into all.
    QList<Run> covering;
    // With 10 characters and one run at 3 of length 4, the gaps 0 to 2 and 7 to 9 become runs too,
    // giving three runs that cover the text.
    qsizetype position = 0;
    for (const Run &run : std::as_const(m_runs)) {
        if (run.start > position)
            covering.append({position, run.start - position, {}});
        covering.append(run);
        position = run.start + run.length;
    }
    if (position < m_text.size())
        covering.append({position, m_text.size() - position, {}});
    for (Run &run : covering)
        run.format.merge(format);
    m_runs = covering;
}

void AttributedString::clearAttributes()
{
    m_runs.clear();
    m_paragraphStyle.reset();
}

namespace {

QString escaped(const QString &text)
{
    // Escaping comes first, or the inserted break tags would be escaped as well.
    return text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
}

QString spanned(const QString &text, const QTextCharFormat &format)
{
    QStringList style;
    if (format.hasProperty(QTextFormat::ForegroundBrush))
        style.append(QStringLiteral("color:%1").arg(format.foreground().color().name()));
    if (format.hasProperty(QTextFormat::FontFamilies) || format.hasProperty(QTextFormat::FontPointSize)) {
        const QFont font = format.font();
        style.append(QStringLiteral("font-family:'%1'").arg(font.family().toHtmlEscaped()));
        // A font sized in pixels reports a point size of -1 and gets no size here.
        if (font.pointSizeF() > 0)
            style.append(QStringLiteral("font-size:%1pt").arg(font.pointSizeF()));
    }
    if (format.fontUnderline())
        style.append(QStringLiteral("text-decoration:underline"));
    QString html = escaped(text);
    // The two-argument arg() fills both places in one pass, so a "%1" inside the text stays as it
    // is.
    if (!style.isEmpty())
        html = QStringLiteral("<span style=\"%1\">%2</span>").arg(style.join(u';'), html);
    const QUrl target(format.anchorHref());
    const QString scheme = target.scheme().toLower();
    if (format.isAnchor() && target.isValid()
        && (scheme == u"http" || scheme == u"https" || scheme == u"mailto"))
        html = QStringLiteral("<a href=\"%1\">%2</a>")
                   .arg(target.toString(QUrl::FullyEncoded).toHtmlEscaped(), html);
    return html;
}

} // namespace

QString AttributedString::toHtml() const
{
    QString html;
    qsizetype position = 0;
    for (const Run &run : m_runs) {
        if (run.start > position)
            html += escaped(m_text.mid(position, run.start - position));
        html += spanned(m_text.mid(run.start, run.length), run.format);
        position = run.start + run.length;
    }
    if (position < m_text.size())
        html += escaped(m_text.mid(position));
    // Runs of blanks are part of the text ("  \u2022  " between entries).
    return QStringLiteral("<span style=\"white-space:pre-wrap\">%1</span>").arg(html);
}
