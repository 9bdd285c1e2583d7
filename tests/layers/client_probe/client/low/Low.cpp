/*
 * Supplies the constant 1; PROBE_UPWARD adds the high layer's header.
 */
#include "low/Low.h"
#ifdef PROBE_UPWARD
#include "high/High.h"
#endif

int lowValue()
{
    return 1;
}
