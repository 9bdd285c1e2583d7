#pragma once

#include <QString>
#include <QVariant>

#include <functional>

// A stretch of a text in UTF-16 code units: a caret when the length is 0.
struct TextRange
{
    qsizetype location = 0;
    qsizetype length = 0;

    friend bool operator==(const TextRange &, const TextRange &) = default;
};

// The formatter of free-text fields. While the user types, and again when the
// value is taken, it converts the text to a case style, drops ignored
// characters and leading characters of a second set, and cuts the text at a
// maximum length, keeping the caret or selection on the same characters. It
// never refuses input; it only rewrites it.
class TextFormatter
{
public:
    // Numbered as the text case vocabulary: upper, lower, every word
    // capitalised; any other value leaves the case as typed.
    enum CaseStyle : qint64 { NoCaseChange = 0, Uppercase = 1, Lowercase = 2, Propercase = 3 };

    // Tells whether a UTF-16 code unit belongs to a set. An empty function is
    // no set.
    using CharacterSet = std::function<bool(QChar)>;
    static CharacterSet charactersInString(const QString &characters);

    TextFormatter() = default;
    explicit TextFormatter(qint64 caseStyle);

    qint64 caseStyle() const { return m_caseStyle; }
    void setCaseStyle(qint64 caseStyle) { m_caseStyle = caseStyle; }
    // The most code units the text may hold; 0 is no limit.
    quint64 maxLength() const { return m_maxLength; }
    void setMaxLength(quint64 maxLength) { m_maxLength = maxLength; }
    const CharacterSet &ignoredCharacters() const { return m_ignoredCharacters; }
    void setIgnoredCharacters(CharacterSet set) { m_ignoredCharacters = std::move(set); }
    const CharacterSet &additionalIgnoredFirstCharacters() const
    {
        return m_additionalIgnoredFirstCharacters;
    }
    void setAdditionalIgnoredFirstCharacters(CharacterSet set)
    {
        m_additionalIgnoredFirstCharacters = std::move(set);
    }

    // The value itself when it is a text, else an invalid QVariant.
    QVariant stringForObjectValue(const QVariant &value) const;
    // The rewritten text (case, then restrictions with a caret at 0). Never fails.
    bool getObjectValue(QVariant *value, const QString &string, QString *errorDescription = nullptr) const;
    // Rewrites the proposed text and selection in place and returns false, so
    // that the field always shows the rewritten text with the rewritten
    // selection.
    bool isPartialStringValid(QString *partialString, TextRange *proposedSelectedRange,
                              const QString &originalString = QString(), TextRange originalSelectedRange = {},
                              QString *errorDescription = nullptr) const;

    void applyCaseStyle(QString *string) const;
    // Drops characters and cuts at the maximum length; the selection's start
    // moves to the first kept character at or after it, its end likewise,
    // either to the end of the kept text when there is none. A surrogate pair
    // is never split by the cut.
    void applyCharacterRestrictions(QString *string, TextRange *selectedRange) const;

private:
    qint64 m_caseStyle = NoCaseChange;
    quint64 m_maxLength = 0;
    CharacterSet m_ignoredCharacters;
    CharacterSet m_additionalIgnoredFirstCharacters;
};
