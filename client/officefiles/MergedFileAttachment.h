#pragma once

#include <QPointer>
#include <QString>

#include <functional>

class QObject;
class QWidget;

// A printout merged for one record, which the user edits before it is kept:
// the merged file opens in its program and the "Save Attachment" sheet asks
// to keep it. After "Save" the file is imported (import) once the program
// has let go of it: while its lock file is there, the sheet says so and
// offers to try again or to give up. "Cancel" imports nothing. The sheets go
// on the window asked for when each is shown; nothing more happens once the
// context is gone.
namespace MergedFileAttachment {

void offerToSave(const QString &mergedPath, QPointer<QObject> context, std::function<QWidget *()> window,
                 std::function<void()> import);
// The step after "Save": the import, or the sheet saying the file is still
// open.
void saveWhenClosed(const QString &mergedPath, QPointer<QObject> context, std::function<QWidget *()> window,
                    std::function<void()> import);

} // namespace MergedFileAttachment
