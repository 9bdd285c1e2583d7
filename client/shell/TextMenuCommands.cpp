/*
 * Runs each text command on the widget that FirstResponder names as focused at that moment; the
 * three panels instead remember the view they were opened over in a QPointer and give it the focus
 * back before they act. Commands on characters go through changeEachRun and commands on paragraphs
 * through changeEachBlock: a small callback alters one format at a time, and the helper writes it
 * back. The search commands share m_findString and end in find. The copied style and ruler start
 * unset, so the paste commands do nothing until the matching copy has run.
 */
#include "shell/TextMenuCommands.h"

#include "text/LocalizedStrings.h"
#include "ui/Beeper.h"
#include "ui/FirstResponder.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

#include <functional>

namespace {

// Gives an empty string when there is no shared catalogue, so callers can pass the result on as a
// title without a check. The key is read as Latin-1.
QString catalogueText(const char *key)
{
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    return strings ? strings->textForKey(QString::fromLatin1(key)) : QString();
}

// A word's first letter up, the rest down, as the case command of a text
// view writes titles.
QString capitalized(const QString &text)
{
    // Lowering the whole text first means the loop has to raise single letters only: "hello WORLD
    // 2nd" becomes "hello world 2nd" and then "Hello World 2nd". The digit uses up the start of
    // its word, so the n after it stays small.
    QString result = text.toLower();
    bool wordStart = true;
    for (QChar &c : result) {
        if (c.isLetterOrNumber()) {
            if (wordStart)
                c = c.toUpper();
            wordStart = false;
        } else {
            wordStart = true;
        }
    }
    return result;
}

QString inCase(const QString &text, TextMenuCommands::Case wanted)
{
    switch (wanted) {
    case TextMenuCommands::Case::Upper:
        return text.toUpper();
    case TextMenuCommands::Case::Lower:
        return text.toLower();
    case TextMenuCommands::Case::Capitalized:
        return capitalized(text);
    }
    // The switch has no default, so a compiler can warn when a new Case is not handled. A value
    // outside the enumerators ends here and leaves the text as it was.
    return text;
}

// Runs the change on every run of characters of the selection, each with
// its own format, so that "one point bigger" keeps a 10 and a 14 point run
// apart. Without a selection the change goes to the format of what is
// typed next.
void changeEachRun(QTextEdit *editor, const std::function<void(QTextCharFormat &)> &change)
{
    QTextCursor cursor = editor->textCursor();
    if (!cursor.hasSelection()) {
        // The cursor from textCursor is a copy, so the altered format has to go back through the
        // editor to reach the next typed characters.
        QTextCharFormat format = cursor.charFormat();
        change(format);
        editor->setCurrentCharFormat(format);
        return;
    }
    // Both are document positions with start before end, whichever way the selection was dragged;
    // the character at end is no longer part of it.
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    struct Run
    {
        int from;
        int to;
        QTextCharFormat format;
    };
    // The runs are gathered before the first change because setCharFormat may split or join
    // fragments, which would upset an iterator still walking over them. The positions stay good,
    // as a change of format moves no text.
    QList<Run> runs;
    for (QTextBlock block = editor->document()->findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Cuts the fragment down to its selected part. With 3 to 12 selected over one fragment
            // at 0 to 5 and one at 5 to 20, the runs are 3 to 5 and 5 to 12. A fragment outside
            // the selection gives from >= to and is left out.
            const int from = std::max(start, fragment.position());
            const int to = std::min(end, fragment.position() + fragment.length());
            if (from < to)
                runs.append({from, to, fragment.charFormat()});
        }
    }
    // A cursor of its own leaves the selection in the editor alone, so the next command finds the
    // same text selected. The edit block makes all runs a single undo step.
    QTextCursor edit(editor->document());
    edit.beginEditBlock();
    for (Run &run : runs) {
        change(run.format);
        edit.setPosition(run.from);
        edit.setPosition(run.to, QTextCursor::KeepAnchor);
        // Replaces the run's format as a whole instead of merging into it, so a property the
        // callback cleared really goes away. That is why the callback gets the run's full format
        // and not an empty one.
        edit.setCharFormat(run.format);
    }
    edit.endEditBlock();
}

// Finds a size to count from when the run sets none: fontPointSize is then 0, and the document's
// default font is asked next. That font gives -1 when its size is set in pixels, and then the
// widget's own font decides.
qreal pointSizeOf(const QTextCharFormat &format, const QTextEdit *editor)
{
    const qreal size = format.fontPointSize();
    if (size > 0)
        return size;
    const qreal documentSize = editor->document()->defaultFont().pointSizeF();
    return documentSize > 0 ? documentSize : editor->font().pointSizeF();
}

// The cursor of a text view of either kind (rich or plain).
QTextCursor textCursorOf(QWidget *view)
{
    // The view must be one of the two kinds and not null, since the second cast is unchecked;
    // callers deal with QLineEdit and null beforehand. What comes back is a copy, so moving it
    // shows nothing until showTextCursor sets it.
    if (auto *rich = qobject_cast<QTextEdit *>(view))
        return rich->textCursor();
    return static_cast<QPlainTextEdit *>(view)->textCursor();
}

// Puts the cursor into its text view, in sight.
void showTextCursor(QWidget *view, const QTextCursor &cursor)
{
    if (auto *rich = qobject_cast<QTextEdit *>(view)) {
        // The cursor is set first because ensureCursorVisible scrolls to the cursor the view holds
        // at that moment. The view has to meet the same condition as in textCursorOf.
        rich->setTextCursor(cursor);
        rich->ensureCursorVisible();
    } else {
        auto *plain = static_cast<QPlainTextEdit *>(view);
        plain->setTextCursor(cursor);
        plain->ensureCursorVisible();
    }
}

// Every block the selection touches (the insertion point's without one).
void changeEachBlock(QTextEdit *editor, const std::function<void(QTextBlockFormat &)> &change)
{
    // Formats are written through a second cursor inside one edit block, so the editor's selection
    // stays and one undo takes back all paragraphs. Block formats move no text, which keeps the
    // selection's positions valid during the walk.
    const QTextCursor cursor = editor->textCursor();
    QTextDocument *document = editor->document();
    QTextCursor edit(document);
    edit.beginEditBlock();
    const QTextBlock last = document->findBlock(cursor.selectionEnd());
    for (QTextBlock block = document->findBlock(cursor.selectionStart()); block.isValid();
         block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        change(format);
        edit.setPosition(block.position());
        edit.setBlockFormat(format);
        // Tested after the change, so the last block gets the format too. Without a selection the
        // first block is also the last, and the loop runs once. A selection that ends at the very
        // start of a block includes that block, unlike in changeEachRun.
        if (block == last)
            break;
    }
    edit.endEditBlock();
}

} // namespace

TextMenuCommands &TextMenuCommands::shared()
{
    // Built at the first call and kept until the program ends, so the find string, style and ruler
    // outlive the windows they came from.
    static TextMenuCommands commands;
    return commands;
}

QWidget *TextMenuCommands::focusedEditor()
{
    // qobject_cast gives null for a null widget, so having no focus at all falls through to the
    // null at the end, like a focus on some other kind of widget.
    QWidget *focus = FirstResponder::focusedWidget();
    if (qobject_cast<QLineEdit *>(focus) || qobject_cast<QTextEdit *>(focus)
        || qobject_cast<QPlainTextEdit *>(focus))
        return focus;
    return nullptr;
}

// Also false for null and for other widgets, so the result of focusedEditor can be passed in
// directly and needs no null check of its own.
bool TextMenuCommands::isEditable(const QWidget *editor)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(editor))
        return !line->isReadOnly();
    if (const auto *text = qobject_cast<const QTextEdit *>(editor))
        return !text->isReadOnly();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(editor))
        return !plain->isReadOnly();
    return false;
}

QTextEdit *TextMenuCommands::focusedRichTextEditor()
{
    // Every text view holds a rich document and may take a format; one that
    // accepts no rich text only turns what is pasted or dropped into plain text.
    auto *text = qobject_cast<QTextEdit *>(FirstResponder::focusedWidget());
    return text && !text->isReadOnly() ? text : nullptr;
}

void TextMenuCommands::changeCase(Case wanted)
{
    QWidget *editor = focusedEditor();
    if (!isEditable(editor))
        return;
    if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        // selectionStart is -1 when nothing is selected, and that is what sends the code on to
        // look for a word.
        int start = line->selectionStart();
        int length = line->selectedText().size();
        if (start < 0) {
            // The word at the insertion point.
            const QString text = line->text();
            start = line->cursorPosition();
            // Grows from the insertion point both ways over letters and digits. In "foo bar" with
            // the cursor at 5, start steps back to 4, end runs on to 7, and the length 3 covers
            // "bar". With no letter or digit on either side the length stays 0, and the command
            // ends without a change.
            int end = start;
            while (start > 0 && text.at(start - 1).isLetterOrNumber())
                --start;
            while (end < text.size() && text.at(end).isLetterOrNumber())
                ++end;
            length = end - start;
        }
        if (length <= 0)
            return;
        line->setSelection(start, length);
        // The argument reads the selected text before insert puts the new text in its place.
        // insert leaves nothing selected, hence the second setSelection.
        line->insert(inCase(line->selectedText(), wanted));
        line->setSelection(start, length);
        return;
    }
    QTextCursor cursor = textCursorOf(editor);
    // A cursor that stands on no word still has no selection after this, and the next check ends
    // the command.
    if (!cursor.hasSelection())
        cursor.select(QTextCursor::WordUnderCursor);
    if (!cursor.hasSelection())
        return;
    const int start = cursor.selectionStart();
    // The selection's own line breaks come back as the paragraph mark.
    const QString text = cursor.selectedText();
    cursor.insertText(inCase(text, wanted));
    // insertText leaves the cursor behind the new text, so the range is built again from the start
    // noted earlier: the anchor goes there, the moving end after the text. A paragraph mark counts
    // as one position, just as it is one character in the string.
    cursor.setPosition(start);
    cursor.setPosition(start + int(text.size()), QTextCursor::KeepAnchor);
    showTextCursor(editor, cursor);
}

void TextMenuCommands::setFindString(const QString &text)
{
    m_findString = text;
}

void TextMenuCommands::showFindPanel()
{
    // The panel opens without blocking, so the view may be destroyed while it is up; the QPointer
    // then turns null. With no editor to begin with, the panel still opens, over the active
    // window, and can set the find string.
    QPointer<QWidget> editor = focusedEditor();
    auto *panel = new QDialog(editor ? editor->window() : QApplication::activeWindow());
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setObjectName(QStringLiteral("findPanel"));
    panel->setWindowTitle(catalogueText("findMenuItemTitle"));
    auto *layout = new QVBoxLayout(panel);
    // Starts with the last text searched for, all selected, so typing replaces it and Return
    // searches for it again.
    auto *field = new QLineEdit(m_findString, panel);
    field->setObjectName(QStringLiteral("findField"));
    field->selectAll();
    field->setMinimumWidth(280);
    layout->addWidget(field);
    auto *buttons = new QDialogButtonBox(panel);
    QPushButton *previous =
        buttons->addButton(catalogueText("findPreviousMenuItemTitle"), QDialogButtonBox::ActionRole);
    QPushButton *next =
        buttons->addButton(catalogueText("findNextMenuItemTitle"), QDialogButtonBox::AcceptRole);
    next->setDefault(true);
    buttons->addButton(catalogueText("cancel"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    // The search runs in the view the panel was opened over, which takes
    // the focus back to show the match once the panel is gone.
    const auto search = [this, panel, field, editor](bool backwards) {
        // The order matters. The field is read before the panel closes, because the panel deletes
        // itself on close. The focus goes back to the view before find runs, because find asks
        // focusedEditor for its target and knows nothing of this view.
        setFindString(field->text());
        panel->accept();
        if (!editor)
            return;
        editor->activateWindow();
        editor->setFocus();
        find(backwards);
    };
    connect(buttons, &QDialogButtonBox::rejected, panel, &QDialog::reject);
    connect(next, &QPushButton::clicked, panel, [search] { search(false); });
    connect(previous, &QPushButton::clicked, panel, [search] { search(true); });
    // Returns at once; the rest happens in the button handlers above. They are tied to the panel
    // and end with it.
    panel->open();
}

bool TextMenuCommands::findNext()
{
    return find(false);
}

bool TextMenuCommands::findPrevious()
{
    return find(true);
}

// The shared search behind findNext, findPrevious and the panel. It starts beside the current
// selection, so repeated calls walk from match to match, and it goes round the text once if
// nothing is left on that side. A match that is already selected and the only one is found again
// and counts as found.
bool TextMenuCommands::find(bool backwards)
{
    QWidget *editor = focusedEditor();
    bool found = false;
    if (!m_findString.isEmpty() && editor) {
        if (auto *line = qobject_cast<QLineEdit *>(editor)) {
            const QString text = line->text();
            // Without a selection both ends are the cursor position.
            const int selectionStart =
                line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
            const int selectionEnd =
                line->hasSelectedText() ? selectionStart + int(line->selectedText().size()) : selectionStart;
            // In "ab ab ab" with the middle "ab" (3 to 5) selected, forward looks from 5 and finds
            // 6, while backward looks from 2 and finds 0. At position 0 nothing lies before, and 0
            // - 1 would make lastIndexOf begin at the text's end, so -1 goes straight to the
            // second try.
            qsizetype at =
                backwards ? (selectionStart > 0
                                 ? text.lastIndexOf(m_findString, selectionStart - 1, Qt::CaseInsensitive)
                                 : -1)
                          : text.indexOf(m_findString, selectionEnd, Qt::CaseInsensitive);
            // The second try covers the whole text, from the far end when going backwards; here
            // the -1 is meant as the last character.
            if (at < 0)
                at = backwards ? text.lastIndexOf(m_findString, -1, Qt::CaseInsensitive)
                               : text.indexOf(m_findString, 0, Qt::CaseInsensitive);
            if (at >= 0) {
                line->setSelection(int(at), int(m_findString.size()));
                found = true;
            }
        } else {
            const QTextCursor from = textCursorOf(editor);
            QTextDocument *document = from.document();
            const QTextDocument::FindFlags flags =
                backwards ? QTextDocument::FindBackward : QTextDocument::FindFlags();
            // Given a cursor with a selection, QTextDocument::find starts after it, or before it
            // when going backwards, so no offsets are needed here. Like the search in a line
            // field, it ignores case.
            QTextCursor match = document->find(m_findString, from, flags);
            if (match.isNull()) {
                // Once round the end of the text.
                QTextCursor edge(document);
                edge.movePosition(backwards ? QTextCursor::End : QTextCursor::Start);
                match = document->find(m_findString, edge, flags);
            }
            if (!match.isNull()) {
                showTextCursor(editor, match);
                found = true;
            }
        }
    }
    // Reached without a match, and also with an empty find string or no focused editor, so all
    // three beep and return false.
    if (!found)
        Beeper::shared().beep();
    return found;
}

void TextMenuCommands::useSelectionForFind()
{
    QWidget *editor = focusedEditor();
    QString selected;
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        selected = line->selectedText();
    else if (editor)
        selected = textCursorOf(editor).selectedText();
    // An empty selection keeps the earlier find string.
    if (!selected.isEmpty())
        setFindString(selected);
}

void TextMenuCommands::jumpToSelection()
{
    // With the focus in a QLineEdit neither cast fits, and nothing happens.
    QWidget *editor = focusedEditor();
    if (auto *rich = qobject_cast<QTextEdit *>(editor))
        rich->ensureCursorVisible();
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(editor))
        plain->ensureCursorVisible();
}

void TextMenuCommands::changeFontSize(int points)
{
    QTextEdit *editor = focusedRichTextEditor();
    if (!editor)
        return;
    // The callback runs before changeEachRun returns, so the captured editor is still there. Each
    // run counts from its own size and never goes below 1 point: 14 with -1 gives 13, and 1.5 with
    // -1 would give 0.5 and becomes 1.
    changeEachRun(editor, [editor, points](QTextCharFormat &format) {
        format.setFontPointSize(std::max<qreal>(1, pointSizeOf(format, editor) + points));
    });
}

void TextMenuCommands::setBaseline(Baseline baseline)
{
    QTextEdit *editor = focusedRichTextEditor();
    if (!editor)
        return;
    // Raise and Lower move the characters by a tenth of their height each
    // time, the way a typesetter nudges a footnote mark.
    constexpr qreal Step = 10;
    // The offset is a percentage of the font's height, positive upwards: two Raises give 20, a
    // Lower after them 10. It is kept apart from superscript and subscript, which leave it alone,
    // so the two add up; Default is the choice that clears both.
    changeEachRun(editor, [baseline](QTextCharFormat &format) {
        switch (baseline) {
        case Baseline::Default:
            format.setVerticalAlignment(QTextCharFormat::AlignNormal);
            format.clearProperty(QTextFormat::TextBaselineOffset);
            break;
        case Baseline::Superscript:
            format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
            break;
        case Baseline::Subscript:
            format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
            break;
        case Baseline::Raise:
            format.setBaselineOffset(format.baselineOffset() + Step);
            break;
        case Baseline::Lower:
            format.setBaselineOffset(format.baselineOffset() - Step);
            break;
        }
    });
}

void TextMenuCommands::setKerning(Kerning kerning)
{
    QTextEdit *editor = focusedRichTextEditor();
    if (!editor)
        return;
    changeEachRun(editor, [kerning](QTextCharFormat &format) {
        // Spacing may be stored as a percentage or in pixels. A percentage, which is also the type
        // when none is set, must not be counted on as pixels, so it starts from 0. From there two
        // Tightens give -2, and a Loosen after them -1.
        const qreal spacing =
            format.fontLetterSpacingType() == QFont::AbsoluteSpacing ? format.fontLetterSpacing() : 0;
        switch (kerning) {
        case Kerning::Default:
            format.clearProperty(QTextFormat::FontLetterSpacing);
            format.clearProperty(QTextFormat::FontLetterSpacingType);
            format.clearProperty(QTextFormat::FontKerning);
            break;
        case Kerning::None:
            // Turns pair kerning off explicitly, where Default removes the setting and so leaves
            // the matter to the font. Tighten and Loosen do not touch it.
            format.setFontKerning(false);
            format.clearProperty(QTextFormat::FontLetterSpacing);
            format.clearProperty(QTextFormat::FontLetterSpacingType);
            break;
        case Kerning::Tighten:
        case Kerning::Loosen:
            format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
            format.setFontLetterSpacing(spacing + (kerning == Kerning::Loosen ? 1 : -1));
            break;
        }
    });
}

void TextMenuCommands::showFonts()
{
    QPointer<QTextEdit> editor = focusedRichTextEditor();
    if (!editor)
        return;
    auto *dialog = new QFontDialog(editor->currentFont(), editor->window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(QStringLiteral("fontPanel"));
    // fontSelected comes when the dialog is accepted, so cancelling changes nothing. With the
    // editor as context the connection ends when the editor is destroyed. The font goes to what is
    // selected at that time.
    connect(dialog, &QFontDialog::fontSelected, editor, [editor](const QFont &font) {
        editor->setFocus();
        // Writes the whole font into each run, so runs of different sizes end up alike, while
        // colour and links stay.
        changeEachRun(editor, [&font](QTextCharFormat &format) { format.setFont(font); });
    });
    dialog->open();
}

void TextMenuCommands::showColors()
{
    QPointer<QTextEdit> editor = focusedRichTextEditor();
    if (!editor)
        return;
    auto *dialog = new QColorDialog(editor->textColor(), editor->window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(QStringLiteral("colorPanel"));
    // Works like the font panel, but sets the foreground alone, so each run keeps its own font.
    connect(dialog, &QColorDialog::colorSelected, editor, [editor](const QColor &color) {
        editor->setFocus();
        changeEachRun(editor, [&color](QTextCharFormat &format) { format.setForeground(color); });
    });
    dialog->open();
}

void TextMenuCommands::copyStyle()
{
    QTextEdit *editor = focusedRichTextEditor();
    if (!editor)
        return;
    // The style of the selection's first character, as a text view copies it.
    QTextCursor cursor = editor->textCursor();
    // charFormat describes the character before the cursor, so the cursor has to stand one past
    // the first selected one: for a selection from 5 to 9 it goes to 5, then 6, and reads the
    // character at 5. Without a selection the format at the insertion point is taken.
    if (cursor.hasSelection()) {
        cursor.setPosition(cursor.selectionStart());
        cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    }
    m_copiedStyle = cursor.charFormat();
}

void TextMenuCommands::pasteStyle()
{
    QTextEdit *editor = focusedRichTextEditor();
    if (!editor || !m_copiedStyle)
        return;
    const QTextCharFormat style = *m_copiedStyle;
    // The copied format replaces the run's own entirely, so a property the copied run did not set,
    // such as a background, disappears here too.
    changeEachRun(editor, [&style](QTextCharFormat &format) {
        // The copied run's anchor (a link) is its text's, not its style.
        QTextCharFormat pasted = style;
        pasted.setAnchor(format.isAnchor());
        pasted.setAnchorHref(format.anchorHref());
        format = pasted;
    });
}

void TextMenuCommands::setParagraphDirection(Direction direction)
{
    QTextEdit *editor = focusedRichTextEditor();
    if (!editor)
        return;
    // Natural removes the property instead of storing a direction, and Qt then takes the direction
    // from the paragraph's text.
    changeEachBlock(editor, [direction](QTextBlockFormat &format) {
        if (direction == Direction::Natural)
            format.clearProperty(QTextFormat::LayoutDirection);
        else
            format.setLayoutDirection(direction == Direction::LeftToRight ? Qt::LeftToRight
                                                                          : Qt::RightToLeft);
    });
}

// Takes the whole block format of the paragraph that holds the cursor, with its alignment,
// margins, tabs and writing direction. Without a rich text view that may be changed, the ruler
// copied earlier stays.
void TextMenuCommands::copyRuler()
{
    if (QTextEdit *editor = focusedRichTextEditor())
        m_copiedRuler = editor->textCursor().blockFormat();
}

void TextMenuCommands::pasteRuler()
{
    QTextEdit *editor = focusedRichTextEditor();
    if (!editor || !m_copiedRuler)
        return;
    const QTextBlockFormat ruler = *m_copiedRuler;
    // Nothing of the paragraph's former block format is kept, its writing direction included. The
    // characters and their formats are not touched.
    changeEachBlock(editor, [&ruler](QTextBlockFormat &format) { format = ruler; });
}
