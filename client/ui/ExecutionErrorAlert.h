#pragma once

// The alert of a write the database did not take ("Execution Error": the
// command could not be completed and nothing was saved), shown
// application-modally in the current language. Shared by the staff and
// permission screens and the bulk e-mail's recipient list.
namespace ExecutionErrorAlert {
void run();
} // namespace ExecutionErrorAlert
