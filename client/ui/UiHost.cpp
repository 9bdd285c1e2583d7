/*
 * Defines the host's virtual destructor, which has no work of its own.
 */
#include "ui/UiHost.h"

UiHost::~UiHost() = default;
