/*
 * Holds the one out-of-line definition of the host's virtual destructor.
 */
#include "interchange/InterchangeHost.h"

InterchangeHost::~InterchangeHost() = default;
