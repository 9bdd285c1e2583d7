#pragma once

#include "records/CorvanDiagnosis.h"
#include "records/CorvanEventGrouping.h"
#include "records/CorvanLocation.h"
#include "records/CorvanPerson.h"
#include "records/CorvanProduct.h"
#include "records/CorvanStaff.h"

#include <QList>

#include <optional>

// Where the events a history import makes go: the patient's history, the
// event groupings they are filed in, the diagnoses and products they are
// tagged with, and the staff member and location they name. Callers name
// what they set; the rest stays empty.
struct PatientEventImportTarget
{
    CorvanPerson patient {};
    QList<CorvanEventGrouping> eventGroupings {};
    QList<CorvanDiagnosis> diagnoses {};
    QList<CorvanProduct> products {};
    std::optional<CorvanStaff> staff {};
    std::optional<CorvanLocation> location {};
};
