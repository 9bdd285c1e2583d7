/*
 * Defines the data source interface's virtual destructor out of line.
 */
#include "uipreview/PreviewPanelDataSource.h"

PreviewPanelDataSource::~PreviewPanelDataSource() = default;
