/*
 * Builds the widget frames of the catalogue's list windows, small editors and two-list browsers,
 * with Qt parents owning what is created here.
 */
#include "catalogue/CataloguePanelLayout.h"

#include "catalogue/PriceListText.h"
#include "ui/KRWindowController.h"
#include "ui/MobileViewController.h"
#include "ui/SheetButtons.h"
#include "ui/Window.h"

#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>
#include <QWidget>

namespace CataloguePanelLayout {

QVBoxLayout *placeList(KRWindowController *panel, MobileViewController *list, QWidget **holder)
{
    QWidget *window = panel->window();
    // Constructing the layout on the window installs it there; a widget takes only one, so the
    // window must not have a layout yet.
    auto *layout = new QVBoxLayout(window);
    *holder = new QWidget(window);
    auto *holderLayout = new QVBoxLayout(*holder);
    // The style's default margins would otherwise inset the list a second time, inside the window
    // layout's own.
    holderLayout->setContentsMargins(0, 0, 0, 0);
    holderLayout->addWidget(list->view());
    layout->addWidget(*holder, 1);
    return layout;
}

QVBoxLayout *beginEditor(QWidget *root, const QString &name)
{
    root->setObjectName(name);
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(14, 12, 14, 12);
    return layout;
}

EditorButtons addEditorButtons(QVBoxLayout *layout, const QObject *editor, std::function<void()> onAccept,
                               std::function<void()> onCancel)
{
    const SheetButtons buttons = SheetButtons::add(layout, editor, std::move(onAccept), std::move(onCancel));
    // Cancel comes first here, the reverse of the callback order above; swapped values would still
    // compile and exchange the two buttons.
    return {buttons.cancel, buttons.accept};
}

void retitleEditorButtons(const EditorButtons &buttons)
{
    buttons.accept->setText(PriceListText::text("ok"));
    buttons.cancel->setText(PriceListText::text("cancel"));
}

void placeSideBySide(QWidget *view, QWidget *owners, QWidget *items, int itemStretch)
{
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *splitter = new QSplitter(Qt::Horizontal, view);
    // Neither list can be dragged down to zero width and vanish.
    splitter->setChildrenCollapsible(false);
    layout->addWidget(splitter);
    splitter->addWidget(owners);
    splitter->addWidget(items);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, itemStretch);
}

} // namespace CataloguePanelLayout
