#include "media/MediaPermissions.h"

namespace MediaPermissions {

namespace {

RightsSource &installedSource()
{
    static RightsSource source;
    return source;
}

} // namespace

void setRightsSource(RightsSource source)
{
    installedSource() = std::move(source);
}

Rights currentRights()
{
    const RightsSource &source = installedSource();
    return source ? source() : Rights();
}

bool mayTrashPatientMedia(const Rights &rights, std::optional<int> patientID)
{
    if (!patientID || *patientID < 1)
        return true;
    return *patientID == 1 ? rights.trashOfficeMedia : rights.trashPatientMedia;
}

} // namespace MediaPermissions
