/*
 * Holds only ChartHost's out-of-line destructor; the default answers stand in the header.
 */
#include "chart/ChartHost.h"

ChartHost::~ChartHost() = default;
