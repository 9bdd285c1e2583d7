/*
 * Stacks two panes with a divider that code alone moves, opening or closing the lower pane at a
 * fixed height. The opened flag and the split view's height give the divider's one right position,
 * computed by dividerPosition. Opening and closing animate towards it, while a resize or show
 * jumps to it and ends the animation.
 */
#include "contacts/SearchViewSplitViewController.h"

#include <QEvent>
#include <QSplitter>
#include <QVariantAnimation>
#include <QWidget>

namespace {
constexpr int AnimationMilliseconds = 200;
}

SearchViewSplitViewController::SearchViewSplitViewController(QWidget *upperPane, QWidget *lowerPane,
                                                             double lowerPaneHeight, QObject *parent)
    : QObject(parent)
    , m_splitView(new QSplitter(Qt::Vertical))
    , m_maxBlobActivityHeight(std::max(0.0, lowerPaneHeight))
{
    m_splitView->setObjectName(QStringLiteral("searchViewSplitView"));
    // Collapsing has to be allowed so that closing can shrink the lower pane to nothing despite
    // its minimum size.
    m_splitView->setChildrenCollapsible(true);
    m_splitView->addWidget(upperPane);
    m_splitView->addWidget(lowerPane);
    lowerPane->show();
    // Extra height goes to the upper pane; the lower one keeps its own.
    m_splitView->setStretchFactor(0, 1);
    m_splitView->setStretchFactor(1, 0);
    // The divider is never dragged: it only moves when the pane opens or
    // closes. A drag that gets through snaps back.
    if (QSplitterHandle *handle = m_splitView->handle(1)) {
        handle->setEnabled(false);
        handle->setCursor(Qt::ArrowCursor);
    }
    // Qt numbers handles by the widget after them, so index 1 is divider 0. Moves under one pixel
    // are ignored, as are those during an animation.
    connect(m_splitView, &QSplitter::splitterMoved, this, [this](int position, int index) {
        const double wanted = constrainSplitPosition(position, index - 1);
        if (!m_animation && qAbs(wanted - position) >= 1)
            setHorizontalSplitterPosition(wanted);
    });
    m_splitView->installEventFilter(this);
    setBlobActivityOpened(true);
}

SearchViewSplitViewController::~SearchViewSplitViewController()
{
    // Placed in a window, the split view goes with it; never placed, with
    // the controller.
    if (m_splitView && !m_splitView->parent())
        delete m_splitView.data();
}

// With a height of 600, a handle of 5 and a pane of 200, the divider stands at 395 when open and
// 595 when closed. A view too short for the pane gives 0.
double SearchViewSplitViewController::dividerPosition() const
{
    if (!m_splitView)
        return 0;
    const double height = m_splitView->height();
    const double divider = m_splitView->handleWidth();
    return std::max(0.0, height - divider - (m_blobActivityOpened ? m_maxBlobActivityHeight : 0.0));
}

void SearchViewSplitViewController::setBlobActivityOpened(bool opened)
{
    // The flag changes first because dividerPosition reads it. The signal goes out as the move
    // starts, not when it ends.
    m_blobActivityOpened = opened;
    setHorizontalSplitterPosition(dividerPosition());
    emit blobActivityOpenedChanged();
}

void SearchViewSplitViewController::toggleBlobActivityView()
{
    setBlobActivityOpened(!m_blobActivityOpened);
}

double SearchViewSplitViewController::constrainSplitPosition(double proposed, int dividerIndex) const
{
    return dividerIndex == 0 ? dividerPosition() : proposed;
}

void SearchViewSplitViewController::setHorizontalSplitterPosition(double position)
{
    if (!m_splitView)
        return;
    const QList<int> sizes = m_splitView->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    const int upperTarget = int(std::clamp(position, 0.0, double(std::max(0, total))));
    // Two animations would pull the sizes in different directions. The new one starts from the
    // sizes just read, so a move reversed midway turns around without a jump.
    if (m_animation)
        m_animation->stop();
    auto *animation = new QVariantAnimation(this);
    animation->setDuration(AnimationMilliseconds);
    animation->setStartValue(sizes.value(0));
    animation->setEndValue(upperTarget);
    // The total is fixed at the start; that holds because a resize stops the animation in
    // eventFilter.
    connect(animation, &QVariantAnimation::valueChanged, this, [this, total](const QVariant &value) {
        if (m_splitView)
            m_splitView->setSizes({value.toInt(), std::max(0, total - value.toInt())});
    });
    m_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

bool SearchViewSplitViewController::eventFilter(QObject *watched, QEvent *event)
{
    // A new height moves the divider with the bottom edge at once, ending
    // any move under way.
    if (watched == m_splitView && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
        if (m_animation)
            m_animation->stop();
        const int total = m_splitView->height() - m_splitView->handleWidth();
        const int upper = int(dividerPosition());
        m_splitView->setSizes({upper, std::max(0, total - upper)});
    }
    // The event is passed on, so the splitter still does its own layout.
    return QObject::eventFilter(watched, event);
}
