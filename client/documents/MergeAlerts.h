#pragma once

#include <QString>
#include <QStringList>

// Where the engine's alerts go: a title and a text, each a catalogue key,
// with the arguments of the text's placeholders. The screens hand in a
// presenter that shows them on the main thread without the merge waiting;
// without one they are logged.
class MergeAlerts
{
public:
    virtual ~MergeAlerts() = default;
    virtual void postAlert(const QString &titleKey, const QString &textKey,
                           const QStringList &arguments = {}) = 0;
};
