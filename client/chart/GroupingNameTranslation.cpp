/*
 * Passes on the office's setting from the shared ChartHost at each call.
 */
#include "chart/GroupingNameTranslation.h"

#include "chart/ChartHost.h"

namespace GroupingNameTranslation {
bool officeAllowsTranslation()
{
    return ChartHost::shared().officeAllowsGroupingNameTranslation();
}
} // namespace GroupingNameTranslation
