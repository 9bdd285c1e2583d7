#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>

#include <optional>

class QWidget;
class QTextEdit;

// The main menu's commands on text: case changes, the search in a text, the
// font, colour, size, spacing and baseline of the selected characters, the
// paragraph's writing direction, and the copy and paste of a character style
// or of a paragraph's layout (its ruler). Each acts on the text field or
// text view with the keyboard focus, as the standard text commands do; the
// commands that change formatting need a text view that holds rich text.
// The copied style and ruler and the text searched for are the program's
// own, shared by every window.
class TextMenuCommands : public QObject
{
    Q_OBJECT

public:
    static TextMenuCommands &shared();

    enum class Case { Upper, Lower, Capitalized };
    enum class Baseline { Default, Superscript, Subscript, Raise, Lower };
    enum class Kerning { Default, None, Tighten, Loosen };
    enum class Direction { Natural, LeftToRight, RightToLeft };

    // The focused text field or view; null without one.
    static QWidget *focusedEditor();
    static bool isEditable(const QWidget *editor);
    // The focused text view that may be changed: any QTextEdit, which always
    // holds rich text (one that accepts no rich text only pastes plain text).
    static QTextEdit *focusedRichTextEditor();

    // The selection, or without one the word at the insertion point, in
    // the given case; the changed text stays selected.
    void changeCase(Case wanted);

    // The text searched for; "Use Selection For Find" sets it too.
    QString findString() const { return m_findString; }
    void setFindString(const QString &text);
    // Asks for the text to search for, then finds it after the selection
    // in the view that had the focus.
    void showFindPanel();
    // Selects the next (or previous) match after (or before) the selection,
    // going round the text's end once; false, with a beep, without one.
    bool findNext();
    bool findPrevious();
    void useSelectionForFind();
    // Scrolls the selection into sight.
    void jumpToSelection();

    // The point size of each selected run, one point up or down.
    void changeFontSize(int points);
    void setBaseline(Baseline baseline);
    void setKerning(Kerning kerning);
    // Lets the person choose a font or a colour for the selection of the
    // view that had the focus; the choice applies when accepted.
    void showFonts();
    void showColors();
    void copyStyle();
    void pasteStyle();
    bool hasCopiedStyle() const { return m_copiedStyle.has_value(); }

    void setParagraphDirection(Direction direction);
    void copyRuler();
    void pasteRuler();
    bool hasCopiedRuler() const { return m_copiedRuler.has_value(); }

private:
    TextMenuCommands() = default;
    bool find(bool backwards);

    QString m_findString;
    std::optional<QTextCharFormat> m_copiedStyle;
    std::optional<QTextBlockFormat> m_copiedRuler;
};
