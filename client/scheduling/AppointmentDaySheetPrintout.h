#pragma once

#include "documents/KRTokenDataConversion.h"
#include "documents/MergeEnvironment.h"

#include <QDate>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

class CorvanQueries;
class QObject;

// Everything a day sheet's merge reads, taken on the main thread when the
// user accepts the columns: the template, its language, the dates, the
// narrowing and the columns, the workstation's values and the data layer.
struct AppointmentDaySheetRequest
{
    QString templatePath;
    QString languageCode;
    QList<QDate> dates;
    KRTokenDataConversion::DaySheetOptions options;
    MergeEnvironment environment;
    QPointer<CorvanQueries> queries;
};

// The merge of a day sheet on a worker thread of its own.
namespace AppointmentDaySheetPrintout {

// Completes the request with the data layer and the workstation's values
// (SchedulingHost); false without a data layer.
bool prepare(AppointmentDaySheetRequest &request, CorvanQueries *queries);
// Merges on a worker thread and hands the merged file's path (empty when
// nothing was merged) to done on the context's thread, unless the context is
// gone by then.
void start(AppointmentDaySheetRequest request, QObject *context, std::function<void(const QString &)> done);
// The merge itself, on the calling thread.
QString merge(const AppointmentDaySheetRequest &request);

} // namespace AppointmentDaySheetPrintout
