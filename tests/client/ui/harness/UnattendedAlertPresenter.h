#pragma once

#include "ui/AlertPresenter.h"

#include <QList>

// The alert presenter of every test process that links the harness, in place
// of message boxes: a modal box that no test answers would wait for a person
// and hang the process (an alert queued by one test can arrive after it has
// ended). An alert fails the test that is running, or is logged when none is,
// and is answered with its last button, the one that answers no, as Escape
// would. Tests that expect alerts answer them with a ScriptedAlertPresenter.
class UnattendedAlertPresenter : public AlertPresenter
{
public:
    UnattendedAlertPresenter() = default;
    ~UnattendedAlertPresenter() override;
    UnattendedAlertPresenter(const UnattendedAlertPresenter &) = delete;
    UnattendedAlertPresenter &operator=(const UnattendedAlertPresenter &) = delete;

    // The alerts shown to this presenter, in order.
    const QList<Alert> &alerts() const { return m_alerts; }

    int runModal(const Alert &alert) override;
    // The block hears its answer on a later turn of the event loop, as from a
    // sheet a person closed.
    void beginSheetModal(const Alert &alert, QWidget *window,
                         std::function<void(int response)> block) override;

    // The answer Escape gives: the last button.
    static int lastButtonResponse(const Alert &alert);

protected:
    // Keeps the alert and answers it.
    int take(const Alert &alert);
    virtual int answer(const Alert &alert);

private:
    QList<Alert> m_alerts;
};
