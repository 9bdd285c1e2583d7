#pragma once

class QBoxLayout;
class QWidget;

// The space a window or view lends an embedded controller's view: a widget
// without margins, added to the layout with the stretch, whose own layout
// holds the view alone. The space keeps its place when the view is swapped,
// measured or hidden. Returns the space.
QWidget *addViewSpace(QBoxLayout *layout, QWidget *view, int stretch = 0);
