#pragma once

#include "access/CorvanOfficeFileNodeResult.h"
#include "database/QDTypedQuery.h"
#include "media/KRMetablobManager.h"
#include "ui/KRViewController.h"

#include <QList>
#include <QPointer>

class OfficeFilesLeafViewController;
class OfficeFilesTableViewController;
class OfficeFileNodeTableViewController_DataObject;
class OfficeFilesTemplatesManager;
class QLabel;
class QPushButton;
class QPropertyAnimation;
class QScrollArea;
class QSplitter;

// The office file tree as a column browser: the first column lists the
// children of the "$files_root$" folder; selecting a folder in a column
// opens a column of its children to its right (closing those beyond), and
// selecting a file or a person closes the columns to its right and shows it
// in the detail pane at the right end. The columns and the detail pane sit
// side by side in a splitter that scrolls sideways once they are wider than
// the window.
//
// Its buttons make a folder in the last column's folder, rename, export and
// delete in the last column with a selection, and fetch the template
// catalogue again.
class OfficeFilesBrowserViewController : public KRViewController
{
    Q_OBJECT

public:
    explicit OfficeFilesBrowserViewController(QObject *parent = nullptr);
    ~OfficeFilesBrowserViewController() override;

    // The media store the columns write through (the shared one unless set).
    void setMediaManager(KRMetablobManager *manager);

    OfficeFilesTableViewController *rootController() const { return m_root; }
    // The further columns, left to right.
    const QList<OfficeFilesTableViewController *> &viewControllers() const { return m_columns; }
    OfficeFilesTableViewController *lastTableViewController() const;
    // The last of the columns, from the left, that each have a selection.
    OfficeFilesTableViewController *lastTableViewControllerWithSelectedRows() const;
    // The row the detail pane shows: the only selected row of the last
    // column when it is a file or a person.
    std::shared_ptr<OfficeFileNodeTableViewController_DataObject> currentLeafRow() const;
    QWidget *detailView() const { return m_detail; }
    OfficeFilesLeafViewController *leafController() const { return m_leaf; }
    QSplitter *splitView() const { return m_splitter; }
    QPushButton *newFolderButton() const { return m_newFolderButton; }
    // Beside Refresh Templates: when the template catalogue was last
    // checked, or that its files are downloading.
    QLabel *templatesStatusLabel() const { return m_templatesStatus; }
    // The template catalogue refreshed and reported on (the shared one
    // unless set).
    OfficeFilesTemplatesManager &templatesManager() const;
    void setTemplatesManager(OfficeFilesTemplatesManager *manager);
    QPushButton *exportButton() const { return m_exportButton; }
    QPushButton *deleteButton() const { return m_deleteButton; }
    QScrollArea *scrollView() const { return m_scrollArea; }
    // Whether the strip glides to the column worked in (on unless turned
    // off) or jumps there.
    void setAnimatesScrolling(bool animates) { m_animatesScrolling = animates; }

    void refreshInterface() override;
    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    // Actions.
    void showOfficeFileNodeInsertPanel();
    void showOfficeFileNodeLabelEditPanel();
    void exportSelectedFiles();
    void deleteSelectedOfficeFileNodes();
    void refreshTemplates();

    // Opens the columns down to the node (a folder's own column, or a file's
    // detail), reading its ancestors and each column's rows at once; false
    // when the node is not below the files root.
    bool showOfficeFileNode(const CorvanOfficeFileNode &node);

    // What a column's selection change does to the columns after it.
    void columnSelectionDidChange(OfficeFilesTableViewController *column);
    // The arrow keys move between the columns: left back to the column
    // before (this one's choice let go), right into the column after (its
    // first row chosen when none is).
    void columnLeftArrowKeyPressed(OfficeFilesTableViewController *column);
    void columnRightArrowKeyPressed(OfficeFilesTableViewController *column);

signals:
    void columnsChanged();

protected:
    void loadView() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    OfficeFilesTableViewController *makeColumn();
    void addTableNode();
    void removeLastTableNode();
    void updateDetail();
    void updateBrowserWidth();
    void scrollToRightEdgeOf(QWidget *subview);
    void updateTemplatesStatus();
    void followTemplatesManager();

    QPointer<KRMetablobManager> m_mediaManager;
    OfficeFilesTableViewController *m_root = nullptr;
    QList<OfficeFilesTableViewController *> m_columns;
    // The widths of the root column and of the further columns, as laid out
    // last or as a divider left them.
    QList<int> m_columnWidths;
    QDTypedQuery<CorvanOfficeFileNodeResult> m_rootNodeQuery;
    QScrollArea *m_scrollArea = nullptr;
    QPropertyAnimation *m_scrolling = nullptr;
    bool m_animatesScrolling = true;
    QSplitter *m_splitter = nullptr;
    OfficeFilesLeafViewController *m_leaf = nullptr;
    QWidget *m_detail = nullptr;
    QPushButton *m_newFolderButton = nullptr;
    QPushButton *m_renameButton = nullptr;
    QPushButton *m_exportButton = nullptr;
    QPushButton *m_deleteButton = nullptr;
    QPushButton *m_refreshButton = nullptr;
    QLabel *m_templatesStatus = nullptr;
    QPointer<OfficeFilesTemplatesManager> m_templatesManager;
    QList<QMetaObject::Connection> m_templatesConnections;
};
