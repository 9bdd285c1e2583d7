#pragma once

// The alert of a write the database did not take ("Execution Error": the
// command could not be completed and nothing was saved), shown
// application-modally in the current language. Shared by the staff and
// permission screens, the bulk e-mail's recipient list and the media
// edits, which may say what failed in place of the general text.
#include <QString>

namespace ExecutionErrorAlert {
void run(const QString &informativeText = {});
} // namespace ExecutionErrorAlert
