/*
 * Shows the shortcut list beside a plain-text editor and keeps two records: the copy being edited
 * and the one last received from the list. A selection change or refresh arrives through
 * setEditedShortcut(), which compares the two to decide whether the typed text survives. Typing
 * goes through setShortcutAttrString() into the copy, and both paths emit canAcceptChanged, which
 * sets the save button. Saving sends the selected record and the copy to the queries object; the
 * editor changes only when the list reports the record again.
 */
#include "shortcuts/ShortcutBrowserViewController.h"

#include "access/CorvanQueries.h"
#include "shortcuts/ShortcutTableViewController.h"
#include "text/LocalizedStrings.h"
#include "uistrings/CorvanStringAdditions.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSplitter>
#include <QTextEdit>
#include <QVBoxLayout>

ShortcutBrowserViewController::ShortcutBrowserViewController(QObject *parent)
    : KRViewController(parent)
{
    setRespondsToDatabaseUpdates(true);
}

ShortcutBrowserViewController::~ShortcutBrowserViewController()
{
    // Cut first, so that no signal the list sends while being destroyed runs the lambda that reads
    // m_list.
    if (m_list)
        m_list->disconnect(this);
    delete m_list;
}

void ShortcutBrowserViewController::loadView()
{
    QWidget *view = this->view();
    view->setObjectName(QStringLiteral("ShortcutBrowserViewController"));
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *splitter = new QSplitter(Qt::Horizontal, view);
    splitter->setChildrenCollapsible(false);
    layout->addWidget(splitter);

    m_list = create<ShortcutTableViewController>();
    m_list->view()->setMinimumWidth(300);
    splitter->addWidget(m_list->view());

    auto *editor = new QWidget(splitter);
    auto *editorLayout = new QVBoxLayout(editor);
    editorLayout->setContentsMargins(8, 8, 8, 8);
    m_textView = new QTextEdit(editor);
    m_textView->setAcceptRichText(false);
    m_textView->setMinimumWidth(240);
    editorLayout->addWidget(m_textView, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_saveButton = new QPushButton(editor);
    m_saveButton->setDefault(true);
    buttons->addWidget(m_saveButton);
    editorLayout->addLayout(buttons);
    splitter->addWidget(editor);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);

    connect(m_textView, &QTextEdit::textChanged, this, [this] {
        if (!m_showingTemplate)
            setShortcutAttrString(m_textView->toPlainText());
    });
    connect(m_saveButton, &QPushButton::clicked, this, [this] { accept(m_saveButton); });
    connect(this, &KRViewController::canAcceptChanged, this,
            [this] { m_saveButton->setEnabled(canAccept()); });
    // The editor follows the selection, and the selected record's refreshes.
    connect(m_list, &ShortcutTableViewController::selectedShortcutChanged, this,
            [this] { setEditedShortcut(m_list->selectedShortcut()); });
    // The connection reports later changes only, so the current selection is fetched once here.
    setEditedShortcut(m_list->selectedShortcut());
    m_saveButton->setEnabled(canAccept());
}

void ShortcutBrowserViewController::setEditedShortcut(const std::optional<CorvanShortcut> &shortcut)
{
    // Read before the members are overwritten below; the comparisons need the old copy and the old
    // received record.
    const std::optional<QString> keptTemplate =
        m_editedShortcut ? m_editedShortcut->textTemplate : std::nullopt;
    const bool sameShortcut = m_editedShortcut && m_editedShortcut->rowID && shortcut && shortcut->rowID
                              && *m_editedShortcut->rowID == *shortcut->rowID;
    // Only a text the user changed carries over: an untouched one takes the
    // refreshed record's, or a save would write the old text back over
    // another workstation's change.
    const bool edited =
        sameShortcut && m_receivedShortcut && keptTemplate != m_receivedShortcut->textTemplate;
    // An edited text is already in the view, and setting it again would lose the cursor and the
    // undo history. Example: received "A", typed "AB", refreshed "C" keeps "AB" in the copy beside
    // the refreshed record's other fields; untouched, the view changes to "C". After a save the
    // refresh brings "AB", which equals the copy, and the edit is over.
    const bool templateChanged = !sameShortcut || (!edited && keptTemplate != shortcut->textTemplate);
    m_receivedShortcut = shortcut;
    m_editedShortcut = shortcut;
    if (edited)
        m_editedShortcut->textTemplate = keptTemplate;
    if (templateChanged)
        showEditedTemplate();
    emit editedShortcutChanged();
    emit canAcceptChanged();
}

QString ShortcutBrowserViewController::shortcutAttrString() const
{
    return m_editedShortcut && m_editedShortcut->textTemplate ? *m_editedShortcut->textTemplate : QString();
}

void ShortcutBrowserViewController::setShortcutAttrString(const QString &text)
{
    if (!m_editedShortcut)
        return;
    // The view keeps the text as typed and only the copy holds the normalized form, so a trailing
    // space added to a stored "abc" leaves nothing to save.
    m_editedShortcut->textTemplate = CorvanStringAdditions::corvanNomalizedStringFromString(text);
    emit editedShortcutChanged();
    emit canAcceptChanged();
}

void ShortcutBrowserViewController::showEditedTemplate()
{
    if (!m_textView)
        return;
    // setPlainText() emits textChanged at once. Without the flag a stored " abc" would pass
    // through the normalizing setter, and the copy would differ from the selection with nothing
    // typed.
    m_showingTemplate = true;
    m_textView->setPlainText(shortcutAttrString());
    m_textView->setEnabled(m_editedShortcut.has_value());
    m_showingTemplate = false;
}

bool ShortcutBrowserViewController::canAccept() const
{
    if (!m_editedShortcut || !m_editedShortcut->rowID || !m_list)
        return false;
    const std::optional<CorvanShortcut> selected = m_list->selectedShortcut();
    if (!selected || !selected->rowID)
        return false;
    // A template missing on one side only is a difference; a new shortcut
    // without text has nothing to save until something is typed.
    return selected->textTemplate != m_editedShortcut->textTemplate;
}

// Repeats canAccept()'s checks for the records and their row IDs but not its comparison of the
// texts, so a direct call sends an unchanged text too.
void ShortcutBrowserViewController::accept(QObject *)
{
    if (!m_editedShortcut || !m_editedShortcut->rowID || !m_list)
        return;
    const std::optional<CorvanShortcut> selected = m_list->selectedShortcut();
    if (!selected || !selected->rowID)
        return;
    // The list shows what was stored through its query, and hands the
    // refreshed record back to the editor.
    if (CorvanQueries *queries = queriesInstance())
        queries->updateExistingShortcut(*selected, *m_editedShortcut);
}

void ShortcutBrowserViewController::resetPanel()
{
    KRViewController::resetPanel();
    cancel(this);
}

void ShortcutBrowserViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRViewController::setCurrentLanguageCode(languageCode);
    // The language may be set before loadView() has made the button.
    if (LocalizedStrings *strings = sharedLocalizedStrings(); strings && m_saveButton)
        m_saveButton->setText(
            strings->localizedStringForProperty(QStringLiteral("saveShortcut"), currentLanguageCode()));
}
