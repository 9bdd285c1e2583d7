/*
 * Defines the host's virtual destructor out of line, with default behaviour.
 */
#include "contacts/PersonSearchHost.h"

PersonSearchHost::~PersonSearchHost() = default;
