#include "shell/SearchWindowViewController.h"

#include <QGridLayout>
#include <QSplitter>
#include <QVBoxLayout>
#include <QWidget>

#include <cmath>

namespace {

QWidget *newSlot(const QString &name, QWidget *parent)
{
    auto *slot = new QWidget(parent);
    slot->setObjectName(name);
    auto *layout = new QGridLayout(slot);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return slot;
}

// Makes the view the only content of the slot. The others are detached (their
// controllers own them); a view already there is left where it is.
void replaceSlotContent(QWidget *slot, QWidget *view)
{
    const QList<QWidget *> shown = slot->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *subview : shown) {
        if (subview == view)
            continue;
        slot->layout()->removeWidget(subview);
        subview->hide();
        subview->setParent(nullptr);
    }
    if (!view || view->parentWidget() == slot)
        return;
    view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    view->setGeometry(slot->rect());
    static_cast<QGridLayout *>(slot->layout())->addWidget(view, 0, 0);
    view->show();
}

} // namespace

SearchWindowViewController::SearchWindowViewController(QObject *parent)
    : KRViewController(parent)
{ }

SearchWindowViewController::~SearchWindowViewController()
{
    // The slots' views belong to their controllers, which delete them.
    if (m_leftSideView)
        replaceLeftSideSubviewWith(nullptr);
    if (m_mainView)
        replaceMainSubviewWith(nullptr);
    if (m_headerView)
        replaceSlotContent(m_headerView, nullptr);
}

void SearchWindowViewController::loadView()
{
    QWidget *container = view();
    container->setObjectName(QStringLiteral("SearchWindowViewController"));
    auto *layout = new QVBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    m_verticalSplitView = new QSplitter(Qt::Horizontal, container);
    m_verticalSplitView->setObjectName(QStringLiteral("verticalSplitView"));
    m_verticalSplitView->setChildrenCollapsible(false);
    layout->addWidget(m_verticalSplitView);

    m_leftSideView = newSlot(QStringLiteral("leftSideView"), m_verticalSplitView);
    m_leftSideView->setMinimumWidth(320);
    // The list pane reads as a list beside the screen.
    m_leftSideView->setBackgroundRole(QPalette::Base);
    m_leftSideView->setAutoFillBackground(true);
    m_rightSideView = new QWidget(m_verticalSplitView);
    m_rightSideView->setObjectName(QStringLiteral("rightSideView"));
    auto *right = new QVBoxLayout(m_rightSideView);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    m_headerView = newSlot(QStringLiteral("headerView"), m_rightSideView);
    m_headerView->setFixedHeight(0);
    m_mainView = newSlot(QStringLiteral("mainView"), m_rightSideView);
    right->addWidget(m_headerView);
    right->addWidget(m_mainView, 1);
    m_verticalSplitView->addWidget(m_leftSideView);
    m_verticalSplitView->addWidget(m_rightSideView);
    m_verticalSplitView->setStretchFactor(0, 0);
    m_verticalSplitView->setStretchFactor(1, 1);
    m_verticalSplitView->setSizes({360, 840});
}

void SearchWindowViewController::replaceLeftSideSubviewWith(QWidget *view)
{
    replaceSlotContent(m_leftSideView, view);
}

void SearchWindowViewController::replaceMainSubviewWith(QWidget *view)
{
    replaceSlotContent(m_mainView, view);
    settleSlots();
}

void SearchWindowViewController::replaceHeaderSubviewWith(QWidget *view, bool)
{
    if (view && view->parentWidget() == m_headerView) {
        replaceSlotContent(m_headerView, view);
        return;
    }
    const double height = view ? view->rect().height() : 0;
    replaceSlotContent(m_headerView, view);
    setHeightOfHeaderViewTo(height);
}

double SearchWindowViewController::headerHeight() const
{
    return m_headerView ? m_headerView->maximumHeight() : 0;
}

void SearchWindowViewController::setHeightOfHeaderViewTo(double height)
{
    if (m_headerView)
        m_headerView->setFixedHeight(std::max(0, int(std::lround(height))));
    settleSlots();
}

void SearchWindowViewController::settleSlots()
{
    // The header and the main view take their places now, not when the
    // event loop next lays out: until then the main view would lie over the
    // header, and whatever is drawn or scrolled right after a switch would
    // go by the old places.
    if (m_rightSideView && m_rightSideView->layout())
        m_rightSideView->layout()->activate();
}
