#pragma once

#include "uilists/SavePanelPresenter.h"

#include <QList>
#include <QString>

// Answers the program's save panels with the path the test sets (empty: the
// user cancelled) and keeps what each was asked; installed while it lives.
class ScriptedSavePanel : public SavePanelPresenter
{
public:
    ScriptedSavePanel() { setShared(this); }
    ~ScriptedSavePanel() override { setShared(nullptr); }
    QString answer;
    QList<Request> requests;
    QString runModal(const Request &request, QWidget *) override
    {
        requests.append(request);
        return answer;
    }
};
