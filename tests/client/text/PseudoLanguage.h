#pragma once

#include <QString>
#include <QTemporaryDir>

class LocalizedStrings;

namespace CorvanTest {

// A language for tests only, "qps", in which every key of the English table
// (texts and vocabulary names alike) reads as its English text marked
// "⟦...⟧", placeholders kept. A screen shown in it must show no letter
// outside the marks: such a letter is a text the screen forgot to take from
// the catalogue, or forgot to retranslate on a change of language.
//
// While it exists the catalogue reads a copy of its language folders with
// the pseudo-language beside them; its destruction puts the folders and the
// language back.
class PseudoLanguage
{
public:
    static inline const QString code = QStringLiteral("qps");

    explicit PseudoLanguage(LocalizedStrings *strings);
    ~PseudoLanguage();
    PseudoLanguage(const PseudoLanguage &) = delete;
    PseudoLanguage &operator=(const PseudoLanguage &) = delete;

    // Switches the catalogue to the pseudo-language.
    void activate();

    static QString marked(const QString &english);
    // True for a shown text without a letter outside the marks (an empty
    // text included).
    static bool isMarked(const QString &shown);

private:
    LocalizedStrings *m_strings;
    QTemporaryDir m_root;
    QString m_previousRoot;
    QString m_previousCode;
};

} // namespace CorvanTest
