#pragma once

#include <QString>

// The alert of a contact write that did not happen: "Execution Error" with
// the reason (by default: the command could not be completed and nothing
// was saved), application-modal, shown once the work has been undone.
namespace ContactAlerts {
void showExecutionError(const QString &informativeText = QString());
} // namespace ContactAlerts
