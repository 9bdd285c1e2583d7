/*
 * Gives the preview item interface its virtual destructor, defined out of line.
 */
#include "uipreview/PreviewItem.h"

PreviewItem::~PreviewItem() = default;
