#pragma once

#include "records/CorvanMetablob.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

class QObject;

// The media screens' changes to one item's stored row. Each tells the user
// in an execution-error alert when the change could not be made.

// The execution-error alert with the text.
void showMetablobEditFailure(const QString &text);

// Stores the item again under the name. On failure the user is told, then
// afterFailure runs while context lives (a screen shows the stored name
// again).
void renameMetablob(const std::optional<CorvanMetablob> &metablob, const QString &name, QObject *context,
                    std::function<void()> afterFailure);

// Re-dates the row as it was read: one changed or gone meanwhile is not
// re-dated; the user is told and the answer is false.
bool redateMetablob(const std::optional<CorvanMetablob> &metablob, const QDateTime &date);
