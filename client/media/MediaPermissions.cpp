/*
 * Asks the shared MediaHost for the rights anew on each call, and picks the trash right that
 * applies to a chart.
 */
#include "media/MediaPermissions.h"

#include "media/MediaHost.h"

namespace MediaPermissions {

Rights currentRights()
{
    return MediaHost::shared().rights();
}

bool mayTrashPatientMedia(const Rights &rights, std::optional<int> patientID)
{
    // No ID, zero and negative IDs all count as having no chart.
    if (!patientID || *patientID < 1)
        return true;
    return *patientID == 1 ? rights.trashOfficeMedia : rights.trashPatientMedia;
}

} // namespace MediaPermissions
