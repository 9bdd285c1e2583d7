#pragma once

#include "media/Rights.h"

#include <optional>

// The rights of the logged-in staff member that the media store checks where
// it writes: deleting for good needs an administrator; the delete command of
// the history and of the media tab (into the trash) needs the trash right of
// what it deletes; moving entries or events to another chart takes them
// away from theirs and needs the same right as the delete command.
//
// The program's permission model answers through MediaHost; until the
// program installs that, nobody has any right, so nothing is deleted or
// moved on a guess.
namespace MediaPermissions {

// The logged-in staff member's rights, asked at the moment of the change.
Rights currentRights();

// Whether the user may send a media entry of the chart to the trash (or
// move it): office media (chart 1) and patient media (chart 2 and above)
// have rights of their own; an entry without a chart needs none.
bool mayTrashPatientMedia(const Rights &rights, std::optional<int> patientID);

} // namespace MediaPermissions
