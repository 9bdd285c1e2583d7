/*
 * Defines the summary host's virtual destructor outside its header.
 */
#include "chart/PersonInfoSummaryHost.h"

PersonInfoSummaryHost::~PersonInfoSummaryHost() = default;
