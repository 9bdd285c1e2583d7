#pragma once

#include <QPointer>

class KRWindowController;
class MobileViewController;
class QVBoxLayout;
class QWidget;

// The layout of the catalogue's list windows: the list's view fills a holder
// that fills the window, above the window's own buttons.
namespace CataloguePanelLayout {

// Puts the list's view into a new holder in the panel's window; answers the
// window's layout (for the buttons) and the holder.
QVBoxLayout *placeList(KRWindowController *panel, MobileViewController *list, QWidget **holder);

} // namespace CataloguePanelLayout
