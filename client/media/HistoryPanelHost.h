#pragma once

#include "records/CorvanEventGrouping.h"
#include "records/CorvanPerson.h"
#include "ui/SharedHost.h"

#include <QList>
#include <QString>

#include <optional>

// What the media store's history operations need of the chart, which stands
// on the media store: the panel choosing a target chart and its event
// groupings, the history entry panel and the history import panel with its
// file chooser. The chart implements it (ChartHistoryPanelHost) and the shell
// installs that at start (setShared); until then the defaults answer: no
// target chart can be chosen and no panel opens.
class HistoryPanelHost : public SharedHost<HistoryPanelHost>
{
public:
    struct TargetChart
    {
        CorvanPerson person;
        QList<CorvanEventGrouping> groupings;
    };

    virtual ~HistoryPanelHost();

    // Whether a target chart can be asked for at all: an operation that
    // cannot ask fails, one whose question is cancelled does nothing.
    virtual bool canChooseTargetChart() const { return false; }
    // Asks modally, with the message at its top and no chart chosen, for the
    // chart and its groupings; none when the user cancels.
    virtual std::optional<TargetChart> chooseTargetChart(const QString &message)
    {
        Q_UNUSED(message);
        return std::nullopt;
    }
    // A new typed note or recording for the chart, starting from the note.
    virtual void openEntryPanel(const CorvanPerson &person, const std::optional<QString> &defaultNote)
    {
        Q_UNUSED(person);
        Q_UNUSED(defaultNote);
    }
    // Files chosen for import into the chart's history.
    virtual void openFileImportPanel(const CorvanPerson &person) { Q_UNUSED(person); }
};
