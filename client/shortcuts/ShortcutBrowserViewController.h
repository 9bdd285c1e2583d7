#pragma once

#include "records/CorvanShortcut.h"
#include "ui/KRViewController.h"

#include <QPointer>

#include <optional>

class QPushButton;
class QTextEdit;
class ShortcutTableViewController;

// The shortcut list beside an editor of the selected shortcut's text with a
// save button.
//
// The editor works on a copy of the selected shortcut (editedShortcut). When
// the selected row's record is refreshed (another workstation changed it, or
// the list ran again) an unsaved edit of the same shortcut survives, an
// untouched text shows the refreshed one; selecting another shortcut drops
// the edit. Save stores the copy, guarded by the selected
// record's values; the list then shows the stored text through its query.
class ShortcutBrowserViewController : public KRViewController
{
    Q_OBJECT

public:
    explicit ShortcutBrowserViewController(QObject *parent = nullptr);
    ~ShortcutBrowserViewController() override;

    ShortcutTableViewController *shortcutTableViewController() const { return m_list; }

    const std::optional<CorvanShortcut> &editedShortcut() const { return m_editedShortcut; }
    // Stores a copy; a template the user edited carries over when the new
    // record is the same shortcut (same row ID).
    void setEditedShortcut(const std::optional<CorvanShortcut> &shortcut);
    // The edited template; "" without one.
    QString shortcutAttrString() const;
    // Stores the text trimmed of spaces and tabs, none when nothing is left.
    void setShortcutAttrString(const QString &text);

    // The edited copy and the selection name the same stored shortcut, and
    // the copy's template differs from the stored one.
    bool canAccept() const override;
    // Stores the edited copy (no report, no alert).
    void accept(QObject *sender = nullptr);
    void resetPanel() override;

    QTextEdit *textView() const { return m_textView; }
    QPushButton *saveButton() const { return m_saveButton; }

    void setCurrentLanguageCode(const QString &languageCode) override;

signals:
    void editedShortcutChanged();

protected:
    void loadView() override;

private:
    void showEditedTemplate();

    ShortcutTableViewController *m_list = nullptr;
    std::optional<CorvanShortcut> m_editedShortcut;
    // The record as the list last handed it over, before any edit.
    std::optional<CorvanShortcut> m_receivedShortcut;
    QTextEdit *m_textView = nullptr;
    QPushButton *m_saveButton = nullptr;
    bool m_showingTemplate = false;
};
