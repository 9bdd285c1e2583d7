#pragma once

#include <QString>

#include <functional>

class QDError;

// The alerts the catalogue's writes end with, in the catalogue's current
// language, through the program's alert presenter.
namespace CatalogueAlerts {

// "Execution Error": the command could not be completed; with the
// database's reason below when it gave one.
void showExecutionError(const QDError &error);
// The same with the texts of a list's own table.
void showExecutionError(const QDError &error, const std::function<QString(const char *)> &textFor);
// A write's failure: *error keeps the server's reason when it gave one,
// else receives the text. Answers false.
bool failWithReason(QDError *error, const QString &text);
// Asks with the title and text of the keys, Cancel first and OK second;
// true when OK was chosen.
bool confirmWithOK(const std::function<QString(const char *)> &textFor, const char *titleKey,
                   const char *textKey);
// "Invalid Permissions" with the text of the key.
void showInvalidPermissions(const char *textKey);

} // namespace CatalogueAlerts
