#pragma once

#include "records/CorvanEventGrouping.h"
#include "records/CorvanGrouping.h"
#include "results/CorvanSummarizedEventGroupingDataResult.h"
#include "results/CorvanSummarizedGroupingDataResult.h"
#include "shortcuts/ShortcutListSupport.h"
#include "uilists/KRDataObject.h"
#include "uilists/KRTableViewControllerOf.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class CorvanQueries;
class QLabel;
class QToolButton;
class TextFieldPopoverController;
template<class R> class QDTypedQuery;

// Groupings are the named folders of a chart: history events are filed in
// event groupings, media items in media groupings. The two kinds are twins;
// everything below is written once over a kind and instantiated for both.

// What a row of either grouping list shows, whatever its kind: the cells
// and the lists read rows through it.
class GroupingRowDisplay
{
public:
    // The grouping's name, "name not set" when it has none.
    virtual QString name() const = 0;
    // The per-language names, one "code: name" line each in code order; empty
    // when there are none.
    virtual QString localizedNamesString() const = 0;
    virtual std::optional<qint64> groupingRowID() const = 0;

    // The height last measured for the row; 0 until measured.
    double bestHeight() const { return m_bestHeight; }
    void setBestHeight(double height) { m_bestHeight = height; }
    // Copied from the list: whether the row shows the button that opens its
    // per-language names, and the text that lists them.
    bool showLocalizationButton() const { return m_showLocalizationButton; }
    void setShowLocalizationButton(bool show) { m_showLocalizationButton = show; }
    bool showLocalizationString() const { return m_showLocalizationString; }
    void setShowLocalizationString(bool show) { m_showLocalizationString = show; }

protected:
    ~GroupingRowDisplay() = default;

private:
    double m_bestHeight = 0;
    bool m_showLocalizationButton = true;
    bool m_showLocalizationString = true;
};

// The two kinds: their records, their list query and their writes.
struct EventGroupingKind
{
    using Record = CorvanEventGrouping;
    using SummaryResult = CorvanSummarizedEventGroupingDataResult;
    static QDTypedQuery<SummaryResult> summaryQuery(CorvanQueries &queries);
    static const Record &record(const SummaryResult &result);
    static std::optional<QString> localizedNamesString(const SummaryResult &result);
    static std::optional<Record> insert(CorvanQueries &queries, const Record &record);
    static std::optional<Record> update(CorvanQueries &queries, const Record &old, const Record &changed);
    // The table that files records in a grouping, and its grouping column.
    static const char *linkTable() { return "patient_event_event_grouping"; }
    static const char *linkColumn() { return "event_grouping_id"; }
    static bool deleteRow(CorvanQueries &queries, const Record &record);
};

struct MediaGroupingKind
{
    using Record = CorvanGrouping;
    using SummaryResult = CorvanSummarizedGroupingDataResult;
    static QDTypedQuery<SummaryResult> summaryQuery(CorvanQueries &queries);
    static const Record &record(const SummaryResult &result);
    static std::optional<QString> localizedNamesString(const SummaryResult &result);
    static std::optional<Record> insert(CorvanQueries &queries, const Record &record);
    static std::optional<Record> update(CorvanQueries &queries, const Record &old, const Record &changed);
    static const char *linkTable() { return "patient_media_grouping"; }
    static const char *linkColumn() { return "grouping_id"; }
    static bool deleteRow(CorvanQueries &queries, const Record &record);
};

// Deletes a grouping and its links in one transaction (a nested caller's
// transaction takes it as a savepoint): the events or media filed in it stay
// where they are, they only leave the grouping; its per-language names go
// with it. False, with nothing changed, when any step was refused or the
// grouping had changed since it was read.
bool deleteEventGroupingWithLinks(CorvanQueries &queries, const CorvanEventGrouping &grouping);
bool deleteGroupingWithLinks(CorvanQueries &queries, const CorvanGrouping &grouping);

// One row of a grouping list, over one row of the kind's summary query.
template<class Derived, class Kind>
class GroupingRowOf : public KRDataObjectOf<Derived, typename Kind::SummaryResult>, public GroupingRowDisplay
{
public:
    static std::optional<qint64> rowIDForResult(const typename Kind::SummaryResult &result);

    // The grouping; none without a result.
    std::optional<typename Kind::Record> groupingRecord() const;
    std::optional<qint64> rowID() const override;
    QString name() const override;
    std::optional<QString> unaccentedName() const;
    QString localizedNamesString() const override;
    std::optional<QString> unaccentedLocalizedNamesString() const;
    std::optional<qint64> groupingRowID() const override { return rowID(); }

    // Record number, name.
    std::optional<QStringList> csvFriendlyStringData() const override;
    // name, unaccentedName, the per-language names under the kind's key and
    // its unaccented form, bestHeight and the two flags.
    QVariant valueForKey(const QString &key) const override;
};

// A row of the history grouping list.
class EventGroupingTableViewController_DataObject
    : public GroupingRowOf<EventGroupingTableViewController_DataObject, EventGroupingKind>
{
public:
    const CorvanSummarizedEventGroupingDataResult *summarizedEventGroupingDataResult() const
    {
        return result();
    }
    std::optional<CorvanEventGrouping> eventGrouping() const { return groupingRecord(); }
    QString localizedEventGroupingString() const { return localizedNamesString(); }
    std::optional<QString> unaccentedLocalizedEventGroupingString() const
    {
        return unaccentedLocalizedNamesString();
    }

    static constexpr const char LocalizedNamesKey[] = "localizedEventGroupingString";
    static constexpr const char UnaccentedLocalizedNamesKey[] = "unaccentedLocalizedEventGroupingString";
};

// A row of the media grouping list.
class GroupingTableViewController_DataObject
    : public GroupingRowOf<GroupingTableViewController_DataObject, MediaGroupingKind>
{
public:
    const CorvanSummarizedGroupingDataResult *summarizedGroupingDataResult() const { return result(); }
    std::optional<CorvanGrouping> grouping() const { return groupingRecord(); }
    QString localizedGroupingString() const { return localizedNamesString(); }
    std::optional<QString> unaccentedLocalizedGroupingString() const
    {
        return unaccentedLocalizedNamesString();
    }

    static constexpr const char LocalizedNamesKey[] = "localizedGroupingString";
    static constexpr const char UnaccentedLocalizedNamesKey[] = "unaccentedLocalizedGroupingString";
};

// The cell of a grouping row: the name, the button that opens the
// per-language names and, below, the text that lists them. It grows with
// that text and is never lower than its designed height. The lists draw
// their rows with one such cell and measure them with another.
class GroupingCellView : public QWidget
{
    Q_OBJECT

public:
    explicit GroupingCellView(QWidget *parent = nullptr);
    ~GroupingCellView() override;

    // The designed height of a row whose text fits, and the room the cell
    // needs besides the text.
    double initialViewHeight() const { return m_initialViewHeight; }
    double initialLocalizedSpaceBuffer() const { return m_initialBuffer; }

    // The row shown (not owned; the list keeps it); null for none.
    const GroupingRowDisplay *dataObject() const { return m_dataObject; }
    void setObjectValue(const GroupingRowDisplay *row);
    // Lays the cell out for its row and width (unless being destroyed).
    void tile();
    bool isDeallocating() const { return m_isDeallocating; }

    // The height the cell needs for the row at the width: the buffer plus
    // the height of the per-language names text (at least one line), or the
    // designed height when that is more.
    double estimatedViewHeightForDataObject(const GroupingRowDisplay *row, double width);
    // The estimate for its own row at its own width.
    double bestHeight();

    QLabel *nameField() const { return m_nameField; }
    QToolButton *localizationButton() const { return m_localizationButton; }
    QLabel *localizedGroupingTextField() const { return m_localizedTextField; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    const GroupingRowDisplay *m_dataObject = nullptr;
    QLabel *m_nameField;
    QToolButton *m_localizationButton;
    QLabel *m_localizedTextField;
    double m_initialViewHeight = 40.0;
    double m_initialBuffer = 8.0;
    bool m_isDeallocating = false;
};

// The cells of the two lists, named after their kind.
class EventGroupingTableCellView : public GroupingCellView
{
    Q_OBJECT

public:
    using GroupingCellView::GroupingCellView;
    QLabel *localizedEventGroupingTextField() const { return localizedGroupingTextField(); }
};

class GroupingTableCellView : public GroupingCellView
{
    Q_OBJECT

public:
    using GroupingCellView::GroupingCellView;
};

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
    bool m_showLocalizationButton = true;
    bool m_showLocalizationString = true;
    double m_measuredWidth = -1;
};

// The list of every event grouping (the history grouping picker's content).
class EventGroupingTableViewController
    : public GroupingListOf<EventGroupingKind, EventGroupingTableViewController_DataObject,
                            EventGroupingTableCellView>
{
    Q_OBJECT

public:
    explicit EventGroupingTableViewController(QObject *parent = nullptr);
    ~EventGroupingTableViewController() override;

    std::optional<CorvanEventGrouping> selectedEventGrouping() const { return selectedGroupingRecord(); }
    void showEventGroupingInsertPopover(QWidget *sender) { showGroupingInsertPopover(sender); }
    void showEventGroupingEditorPopover(QWidget *sender) { showGroupingEditorPopover(sender); }
    bool deleteSelectedEventGrouping() { return deleteSelectedGrouping(); }
    // Opens the per-language names of the row that holds the sender (a
    // row's localisation button) as a sheet on the sender's window.
    void showLocalizationPanel(QWidget *sender);

signals:
    void selectedEventGroupingChanged();

protected:
    void localizationButtonPressed(const std::shared_ptr<KRDataObject> &row, QWidget *sender) override;
    void announceSelectedGrouping() override { emit selectedEventGroupingChanged(); }
};

// The list of every media grouping (the media grouping picker's content).
class GroupingTableViewController
    : public GroupingListOf<MediaGroupingKind, GroupingTableViewController_DataObject, GroupingTableCellView>
{
    Q_OBJECT

public:
    explicit GroupingTableViewController(QObject *parent = nullptr);
    ~GroupingTableViewController() override;

    std::optional<CorvanGrouping> selectedGrouping() const { return selectedGroupingRecord(); }
    void showLocalizationPanel(QWidget *sender);

signals:
    void selectedGroupingChanged();

protected:
    void localizationButtonPressed(const std::shared_ptr<KRDataObject> &row, QWidget *sender) override;
    void announceSelectedGrouping() override { emit selectedGroupingChanged(); }
};
