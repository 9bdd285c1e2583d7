/*
 * Passes a preferences object to SharedHost's forget() as it is destroyed.
 */
#include "chart/ChartPreferences.h"

ChartPreferences::~ChartPreferences()
{
    forget(this);
}
