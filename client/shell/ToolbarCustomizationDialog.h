#pragma once

#include <QDialog>
#include <QPointer>

class CustomizableToolbar;
class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// The dialog in which the person arranges a customisable toolbar: the items
// he may still add (separators and spaces always), the items shown in
// order, buttons to add, remove and move them, the default set, and the
// label style. Every change shows in the toolbar at once; Done closes the
// dialog.
class ToolbarCustomizationDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ToolbarCustomizationDialog(CustomizableToolbar *toolbar, QWidget *parent = nullptr);
    ~ToolbarCustomizationDialog() override;

    CustomizableToolbar *toolbar() const;
    QListWidget *availableList() const { return m_available; }
    QListWidget *shownList() const { return m_shown; }
    QComboBox *displayModePopUp() const { return m_displayMode; }

    // The buttons' work, for the buttons and for tests: each changes the
    // toolbar at once.
    // Adds the available row's item after the selected shown row (at the end
    // without one).
    void addAvailableItem(int availableRow);
    void removeShownItem(int shownRow);
    // Moves the shown row by delta places (-1 up, 1 down), within bounds.
    void moveShownItem(int shownRow, int delta);
    void useDefaultSet();

private:
    void reload();
    void retranslate();
    void updateButtons();
    QListWidgetItem *newRow(const QString &identifier) const;

    QPointer<CustomizableToolbar> m_toolbar;
    QListWidget *m_available;
    QListWidget *m_shown;
    QComboBox *m_displayMode;
    QPushButton *m_add;
    QPushButton *m_remove;
    QPushButton *m_up;
    QPushButton *m_down;
    QPushButton *m_default;
    QPushButton *m_done;
    QLabel *m_availableTitle;
    QLabel *m_shownTitle;
    QLabel *m_displayModeTitle;
};
