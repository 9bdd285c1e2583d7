/*
 * Swaps full-window views through one grid cell of a container widget that the controller creates
 * and deletes. The container's direct children are the only record of what is shown, so both the
 * swap and the destructor read them there.
 */
#include "ui/MainWindowViewController.h"

#include <QGridLayout>
#include <QWidget>

namespace {
QPointer<MainWindowViewController> &mainContentController()
{
    // Clears itself when that controller is destroyed; an older one still alive is not put back.
    static QPointer<MainWindowViewController> controller;
    return controller;
}
} // namespace

QWidget *MainWindowViewController::view() const
{
    return m_view.data();
}

MainWindowViewController::MainWindowViewController(QObject *parent)
    : QObject(parent)
    , m_view(new QWidget)
{
    m_view->setObjectName(QStringLiteral("MainWindowViewController"));
    auto *layout = new QGridLayout(m_view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    mainContentController() = this;
}

MainWindowViewController::~MainWindowViewController()
{
    // The shown view belongs to its own controller, which deletes it.
    const QList<QWidget *> shown =
        m_view ? m_view->findChildren<QWidget *>(Qt::FindDirectChildrenOnly) : QList<QWidget *>();
    // Deleting a widget deletes its children, so they are detached first.
    for (QWidget *subview : shown)
        subview->setParent(nullptr);
    delete m_view.data();
}

void MainWindowViewController::replaceMainSubviewWith(QWidget *view)
{
    // A view already in place must return here, or the loop below would detach it.
    if (!m_view || !view || view->parentWidget() == m_view)
        return;
    const QList<QWidget *> shown = m_view->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *subview : shown) {
        m_view->layout()->removeWidget(subview);
        subview->hide();
        subview->setParent(nullptr);
    }
    view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    view->setGeometry(m_view->rect());
    static_cast<QGridLayout *>(m_view->layout())->addWidget(view, 0, 0);
    view->show();
}

QWidget *MainWindowViewController::mainWindow()
{
    MainWindowViewController *controller = mainContentController();
    // A parentless view is its own window(), so without this test the bare container would be
    // returned.
    if (!controller || !controller->view() || !controller->view()->parentWidget())
        return nullptr;
    return controller->view()->window();
}
