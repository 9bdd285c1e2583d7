#pragma once

#include "documents/MergeEnvironment.h"

#include <QPointer>

class CorvanQueries;

// What a printout's merge reads, taken on the main thread when it starts:
// the data layer's queries and the office's merge environment (texts, the
// workstation's locale, taxes, phone formatting, the confirmation texts,
// staff, locations and the localized names of the catalogue).
struct PrintoutMergeContext
{
    QPointer<CorvanQueries> queries;
    MergeEnvironment environment;

    static PrintoutMergeContext current();
};
