#pragma once

#include "shortcuts/ShortcutListSupport.h"
#include "uilists/KRDataObject.h"
#include "uilists/KRTableViewControllerOf.h"

#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <memory>
#include <optional>

class TextFieldPopoverController;

// The list of every grouping of a kind, system and chart-owned alike: it
// lists, sorts, inserts, renames and deletes them, opens their per-language
// names, and sizes every row to the text of those names. Used in a screen of
// its own and as the content of the grouping pickers.
template<class Kind, class Row, class Cell> class GroupingListOf : public KRTableViewControllerOf<Row>
{
public:
    using Record = typename Kind::Record;
    using KRTableViewControllerOf<Row>::KRTableViewControllerOf;

    void refreshInterface() override;
    void resetPanel() override;
    void loadSortButton() override;
    QList<Predicate> predicateTemplates() const override;

    // The grouping of the selected row; none without selection.
    std::optional<Record> selectedGroupingRecord() const;

    // Shows or hides the list's add button.
    void setShowAddButton(bool show);
    const ShortcutListSupport::ListControls &controls() const { return m_controls; }
    // Renames the selected grouping (showGroupingEditorPopover); shown in
    // the pickers too, where a double click accepts the choice instead.
    QPushButton *editButton() const { return m_editButton; }

    bool showLocalizationButton() const { return m_showLocalizationButton; }
    bool showLocalizationString() const { return m_showLocalizationString; }
    // Store the flag and copy it into every row at once.
    void setShowLocalizationButton(bool show);
    void setShowLocalizationString(bool show);

    // Asks for the name of a new system grouping in the text popover below
    // the sender, and inserts it; the row arrives through the live query.
    void showGroupingInsertPopover(QWidget *sender);
    // Asks for a new name of the selected grouping and stores it, guarded by
    // the values read.
    void showGroupingEditorPopover(QWidget *sender);
    // After a confirmation, deletes the selected grouping with its links in
    // one transaction; a refused deletion is reported. True when deleted.
    bool deleteSelectedGrouping();

    // The off-screen cell that measures rows.
    Cell *rowHeightCalculatingCell() const { return m_measuringCell.get(); }
    // Measures every row again and gives the table the heights that
    // changed; answers the indexes (into the shown rows) that changed.
    QList<int> synchronizeBestHeightForDataObjects(const KRDataObjectList &rows);
    void updateAllVisibleItemRowHeights();
    void updateViewWithDataObject(const std::shared_ptr<KRDataObject> &row);
    // The height the table gives a row: its bestHeight when measured, else
    // the table's standard row height.
    int heightOfRow(int row) const;

    TextFieldPopoverController *textFieldPopoverController() const { return m_textFieldPopover; }

protected:
    void loadView() override;
    // The list's answer to its localisation button (per kind).
    virtual void localizationButtonPressed(const std::shared_ptr<KRDataObject> &row, QWidget *sender) = 0;
    virtual void announceSelectedGrouping() = 0;
    // The alert of a refused write.
    void showExecutionError() const;

private:
    TextFieldPopoverController *textPopover();
    void applyFlagsToRows();
    void applyRowHeights();
    void rowsChanged();
    double measure(const std::shared_ptr<KRDataObject> &row);
    double firstColumnWidth() const;

    ShortcutListSupport::ListControls m_controls;
    std::unique_ptr<Cell> m_measuringCell;
    QPointer<TextFieldPopoverController> m_textFieldPopover;
    QPointer<QPushButton> m_editButton;
    bool m_showLocalizationButton = true;
    bool m_showLocalizationString = true;
    double m_measuredWidth = -1;
};
