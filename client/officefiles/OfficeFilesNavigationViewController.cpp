/*
 * Walks the office file tree with one list visible at a time. A selection in the visible level
 * goes through levelSelectionDidChange: a folder pushes a new level, while a file or person goes
 * to the detail view. Pushing and popping both end in levelDidShow, which clears the selection and
 * the detail and sets the title and back button from the level's folder. Once loadView has run
 * there is at least one level, and the last one in m_levels is the one shown; the stacked widget
 * has to be kept in step with that list.
 */
#include "officefiles/OfficeFilesNavigationViewController.h"

#include "access/CorvanQueries.h"
#include "officefiles/OfficeFilesLeafViewController.h"
#include "officefiles/OfficeFilesTableViewController.h"
#include "text/LocalizedStrings.h"
#include "ui/PlainLabels.h"
#include "ui/Window.h"
#include "uiimages/ImageBadge.h"
#include "uilists/KRTableView.h"
#include "uistrings/KRDataToString.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

namespace {

constexpr int TitleImageSide = 24;

} // namespace

OfficeFilesNavigationViewController::OfficeFilesNavigationViewController(QObject *parent)
    : KRViewController(parent)
{ }

OfficeFilesNavigationViewController::~OfficeFilesNavigationViewController() = default;

void OfficeFilesNavigationViewController::setMediaManager(KRMetablobManager *manager)
{
    // Kept as well as passed on, since levels made later take it from here. The detail view does
    // not exist until loadView has run.
    m_mediaManager = manager;
    for (OfficeFilesTableViewController *level : std::as_const(m_levels))
        level->setMediaManager(manager);
    if (m_leaf)
        m_leaf->setMediaManager(manager);
}

void OfficeFilesNavigationViewController::loadView()
{
    view()->setObjectName(QStringLiteral("OfficeFilesNavigationViewController"));
    auto *layout = new QVBoxLayout(view());
    layout->setContentsMargins(0, 0, 0, 0);
    m_splitter = new QSplitter(Qt::Horizontal, view());
    m_splitter->setChildrenCollapsible(false);
    layout->addWidget(m_splitter);

    auto *navigation = new QWidget;
    auto *column = new QVBoxLayout(navigation);
    column->setContentsMargins(0, 0, 0, 0);
    auto *title = new QHBoxLayout;
    title->setContentsMargins(6, 6, 6, 4);
    m_backButton = new QPushButton(navigation);
    m_backButton->setObjectName(QStringLiteral("officeFilesBackButton"));
    m_backButton->setIcon(QApplication::style()->standardIcon(QStyle::SP_ArrowBack));
    connect(m_backButton, &QPushButton::clicked, this, [this] { backButtonPressed(); });
    m_titleImage = new QLabel(navigation);
    // The folder's name.
    m_titleLabel = plainLabel(navigation);
    m_titleLabel->setObjectName(QStringLiteral("officeFilesNavigationTitle"));
    QFont bold = m_titleLabel->font();
    bold.setBold(true);
    m_titleLabel->setFont(bold);
    title->addWidget(m_backButton);
    title->addWidget(m_titleImage);
    title->addWidget(m_titleLabel, 1);
    column->addLayout(title);
    m_stack = new QStackedWidget(navigation);
    column->addWidget(m_stack, 1);
    navigation->setMinimumWidth(200);
    m_splitter->addWidget(navigation);

    m_leaf = create<OfficeFilesLeafViewController>(this);
    m_leaf->setMediaManager(m_mediaManager);
    m_leaf->view()->setMinimumWidth(240);
    m_splitter->addWidget(m_leaf->view());
    // Only the detail takes up a change of the window's width.
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);

    // Comes last because showing a level writes to the detail view, the title and the back button
    // made above. This first level starts without a folder; loadViewWithParentNode gives it one.
    pushLevel(makeLevel(std::nullopt));
}

OfficeFilesTableViewController *
OfficeFilesNavigationViewController::makeLevel(const std::optional<CorvanOfficeFileNode> &folder)
{
    auto *level = create<OfficeFilesTableViewController>(this);
    level->setMediaManager(m_mediaManager);
    level->setAllowsDragging(false);
    if (KRTableView *table = level->tableView())
        table->setSelectionMode(QAbstractItemView::SingleSelection);
    // One click can raise both signals. If the first pushed a level, the second finds this level
    // no longer visible and is ignored; for a file it sets the same detail again. The plain click
    // serves a row that was already selected, where the selection does not change.
    connect(level, &KRTableViewController::selectedDataObjectsChanged, this,
            [this, level] { levelSelectionDidChange(level); });
    connect(level, &KRTableViewController::controllerTableViewSingleClicked, this, [this, level] {
        if (level->hasSelectedRows())
            levelSelectionDidChange(level);
    });
    // The level is not in m_levels yet, so a selection change set off by loading it is ignored.
    level->setCurrentParentNode(folder);
    return level;
}

OfficeFilesTableViewController *OfficeFilesNavigationViewController::visibleLevel() const
{
    return m_levels.isEmpty() ? nullptr : m_levels.last();
}

void OfficeFilesNavigationViewController::pushLevel(OfficeFilesTableViewController *level)
{
    m_levels.append(level);
    m_stack->addWidget(level->view());
    m_stack->setCurrentWidget(level->view());
    levelDidShow(level);
}

void OfficeFilesNavigationViewController::popLevel()
{
    // The first level stays, so m_levels.first() and last() can be used once the view is loaded.
    if (m_levels.size() < 2)
        return;
    // Taken off the list first, so that a late signal from the leaving level fails the
    // visibleLevel test. deleteLater lets calls still running in it finish.
    OfficeFilesTableViewController *gone = m_levels.takeLast();
    m_stack->removeWidget(gone->view());
    gone->view()->hide();
    gone->deleteLater();
    m_stack->setCurrentWidget(m_levels.last()->view());
    levelDidShow(m_levels.last());
}

void OfficeFilesNavigationViewController::loadViewWithParentNode(const CorvanOfficeFileNode &folder)
{
    // Called for its effect: it builds the view, and with it the first level, if that has not
    // happened yet.
    view();
    while (m_levels.size() > 1)
        popLevel();
    OfficeFilesTableViewController *first = m_levels.first();
    first->setCurrentParentNode(folder);
    levelDidShow(first);
    levelSelectionDidChange(first);
}

void OfficeFilesNavigationViewController::levelSelectionDidChange(OfficeFilesTableViewController *level)
{
    // Only the shown level speaks.
    if (level != visibleLevel())
        return;
    const auto row = level->onlySelectedRow();
    if (row && row->isDirectoryNode()) {
        m_leaf->setCurrentLeafNode(std::nullopt);
        pushLevel(makeLevel(row->officeFileNode()));
    } else if (row) {
        m_leaf->setCurrentLeafNode(row->officeFileNode());
    } else {
        m_leaf->setCurrentLeafNode(std::nullopt);
    }
}

void OfficeFilesNavigationViewController::levelDidShow(OfficeFilesTableViewController *level)
{
    {
        // A level comes into view with nothing chosen, untold.
        const QSignalBlocker quiet(level);
        level->selectItemsWithRowIDs({}, false);
    }
    m_leaf->setCurrentLeafNode(std::nullopt);
    const std::optional<CorvanOfficeFileNode> &folder = level->currentParentNode();
    const QImage image =
        folder && folder->systemFlag.value_or(false)
            ? ImageBadge::corvanSystemDirectoryOfficeFileNodeImage()
            : QApplication::style()->standardIcon(QStyle::SP_DirIcon).pixmap(TitleImageSide).toImage();
    m_titleImage->setPixmap(QPixmap::fromImage(
        image.scaled(TitleImageSide, TitleImageSide, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    m_titleLabel->setText(folder
                              ? KRDataToString::localizedLabelForOfficeFileNodeLabel(
                                    folder->label, LocalizedStrings::sharedInstance()->currentLanguageCode())
                                    .value_or(QString())
                              : QString());
    // Take folders A > B > C. With the oldest label set to B, the button shows at C and is hidden
    // at B, although B has a parent. With no label set it shows at B too and is hidden at A, which
    // has no parentNodeID.
    if (!m_oldestAncestorNodeLabel.isEmpty())
        setShowBackButton(folder && folder->label != m_oldestAncestorNodeLabel);
    else
        setShowBackButton(folder && folder->parentNodeID.has_value());
}

void OfficeFilesNavigationViewController::setShowBackButton(bool show)
{
    m_showBackButton = show;
    m_backButton->setVisible(show);
}

void OfficeFilesNavigationViewController::backButtonPressed()
{
    if (m_levels.size() < 2) {
        // Above the first level: the shown folder's parent comes in before it.
        OfficeFilesTableViewController *shown = visibleLevel();
        const std::optional<CorvanOfficeFileNode> folder = shown ? shown->currentParentNode() : std::nullopt;
        CorvanQueries *queries = queriesInstance();
        if (!folder || !folder->parentNodeID || !queries)
            return;
        const auto rows = queries->typedOfficeFileNodeWithRowID(*folder->parentNodeID, false).execute();
        if (!rows || rows->isEmpty() || !rows->last() || !rows->last()->officeFileNode())
            return;
        // With F as the one level, its parent P goes in front, giving P, F; popLevel then takes F
        // off and shows P. F stays the visible level until then, and a parent that cannot be read
        // has already returned with nothing changed.
        OfficeFilesTableViewController *above = makeLevel(rows->last()->officeFileNode());
        m_levels.prepend(above);
        m_stack->insertWidget(0, above->view());
    }
    popLevel();
}
