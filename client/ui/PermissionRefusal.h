#pragma once

class QString;

// Refuses an action the logged-in staff member has no right to: the
// "invalidPermissionsTitle" alert with the reason given (one of the
// catalogue's "invalidPermissionsTo…" texts), then a beep. Without a text
// catalogue only the beep sounds.
void refuseWithoutPermission(const QString &reason);
