#pragma once

#include "media/KRMetablobManager.h"
#include "officefiles/FilesNavigationRepresentedObject.h"
#include "records/CorvanOfficeFileNode.h"
#include "ui/KRViewController.h"
#include "ui/KRWindowController.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class OfficeFilesLeafViewController;
class OfficeFilesTableViewController;
class QLabel;
class QPushButton;
class QSplitter;
class QStackedWidget;

// The office file tree one folder at a time: a stack of folder levels (each
// an office files list of one folder's children) with the shown folder's
// picture and name above it and a back button, and the detail of the chosen
// file or person beside it. Choosing a folder pushes a level for it; back
// pops it, and above the first level climbs to the folder's parent, up to
// the folder labelled oldestAncestorNodeLabel when one is set.
class OfficeFilesNavigationViewController : public KRViewController
{
    Q_OBJECT

public:
    explicit OfficeFilesNavigationViewController(QObject *parent = nullptr);
    ~OfficeFilesNavigationViewController() override;

    void setMediaManager(KRMetablobManager *manager);

    const QString &oldestAncestorNodeLabel() const { return m_oldestAncestorNodeLabel; }
    void setOldestAncestorNodeLabel(const QString &label) { m_oldestAncestorNodeLabel = label; }

    // Shows the folder as the only level.
    void loadViewWithParentNode(const CorvanOfficeFileNode &folder);
    void backButtonPressed();

    // The levels, first to shown.
    const QList<OfficeFilesTableViewController *> &levels() const { return m_levels; }
    OfficeFilesTableViewController *visibleLevel() const;
    OfficeFilesLeafViewController *leafController() const { return m_leaf; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QPushButton *backButton() const { return m_backButton; }
    bool showBackButton() const { return m_showBackButton; }

protected:
    void loadView() override;

private:
    OfficeFilesTableViewController *makeLevel(const std::optional<CorvanOfficeFileNode> &folder);
    void pushLevel(OfficeFilesTableViewController *level);
    void popLevel();
    void levelSelectionDidChange(OfficeFilesTableViewController *level);
    void levelDidShow(OfficeFilesTableViewController *level);
    void setShowBackButton(bool show);

    QPointer<KRMetablobManager> m_mediaManager;
    QString m_oldestAncestorNodeLabel;
    QList<OfficeFilesTableViewController *> m_levels;
    QStackedWidget *m_stack = nullptr;
    QSplitter *m_splitter = nullptr;
    OfficeFilesLeafViewController *m_leaf = nullptr;
    QLabel *m_titleImage = nullptr;
    QLabel *m_titleLabel = nullptr;
    QPushButton *m_backButton = nullptr;
    bool m_showBackButton = false;
};
