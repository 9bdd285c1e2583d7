#pragma once

#include <QString>

class QDError;

// Failures of the helper's operations: domain "Pathwright", the errno of the
// call that failed (or EINVAL, EPERM... for a refused request) as the code.
namespace PathwrightError {

inline const QString domain = QStringLiteral("Pathwright");

// Fills the error; returns false.
bool fail(QDError *error, int code, const QString &description);

// "<what>: <system text of errorNumber>"; returns false.
bool system(QDError *error, int errorNumber, const QString &what);

} // namespace PathwrightError
