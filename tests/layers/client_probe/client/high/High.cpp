/*
 * Returns one more than lowValue(), so 1 becomes 2.
 */
#include "high/High.h"
#include "low/Low.h"

int highValue()
{
    return lowValue() + 1;
}
