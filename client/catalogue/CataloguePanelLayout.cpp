#include "catalogue/CataloguePanelLayout.h"

#include "ui/KRWindowController.h"
#include "ui/MobileViewController.h"
#include "ui/Window.h"

#include <QVBoxLayout>
#include <QWidget>

namespace CataloguePanelLayout {

QVBoxLayout *placeList(KRWindowController *panel, MobileViewController *list, QWidget **holder)
{
    QWidget *window = panel->window();
    auto *layout = new QVBoxLayout(window);
    *holder = new QWidget(window);
    auto *holderLayout = new QVBoxLayout(*holder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    holderLayout->addWidget(list->view());
    layout->addWidget(*holder, 1);
    return layout;
}

} // namespace CataloguePanelLayout
