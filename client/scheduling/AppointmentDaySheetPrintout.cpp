/*
 * Completes a day sheet request and runs its merge, either on the calling thread or in the
 * background. prepare() has to come before start() or merge(), because a request without its query
 * object merges to an empty path.
 */
#include "scheduling/AppointmentDaySheetPrintout.h"

#include "access/CorvanQueries.h"
#include "documents/KRMailMergeManager.h"
#include "scheduling/SchedulingHost.h"

namespace AppointmentDaySheetPrintout {

bool prepare(AppointmentDaySheetRequest &request, CorvanQueries *queries)
{
    if (!queries)
        return false;
    request.queries = queries;
    request.environment = SchedulingHost::shared().mergeEnvironment();
    return true;
}

QString merge(const AppointmentDaySheetRequest &request)
{
    CorvanQueries *queries = request.queries.data();
    if (!queries)
        return {};
    KRMailMergeManager manager(*queries);
    return manager.mailMergeCorvanAppointmentDaySheetTemplate(
        request.templatePath, request.languageCode, request.dates, request.options, request.environment);
}

void start(AppointmentDaySheetRequest request, QObject *context, std::function<void(const QString &)> done)
{
    // The closure owns the request, since start() can return before the merge has run.
    KRMailMergeManager::mergeInBackground([request = std::move(request)] { return merge(request); }, context,
                                          std::move(done));
}

} // namespace AppointmentDaySheetPrintout
