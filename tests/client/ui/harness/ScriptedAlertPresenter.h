#pragma once

#include "ui/AlertPresenter.h"

#include <QList>
#include <QStringList>

// Answers the program's alerts in a test: each alert takes the next scripted
// answer (a test that meets an alert it did not script fails) and is kept
// for the test to read. Installed as the shared presenter while it lives.
class ScriptedAlertPresenter : public AlertPresenter
{
public:
    ScriptedAlertPresenter();
    ~ScriptedAlertPresenter() override;

    // The answer for the next alert: FirstButtonReturn + the button's index.
    void answerNext(int response) { answerNext(response, false); }
    // The same for an alert with a check box, ticked or not.
    void answerNext(int response, bool suppressionButtonChecked)
    {
        m_answers.append(response);
        m_checks.append(suppressionButtonChecked);
    }
    const QList<Alert> &alerts() const { return m_alerts; }

    int runModal(const Alert &alert) override;
    Answer runModalWithCheckBox(const Alert &alert, const QString &suppressionButtonTitle,
                                QWidget *accessoryView) override;
    // The check box titles of the alerts that had one, in order.
    const QStringList &checkBoxTitles() const { return m_checkBoxTitles; }
    // The block hears its answer on a later turn of the event loop, as from a
    // sheet a person closed.
    void beginSheetModal(const Alert &alert, QWidget *window,
                         std::function<void(int response)> block) override;

private:
    int nextAnswer(const Alert &alert);

    QList<int> m_answers;
    QList<bool> m_checks;
    QStringList m_checkBoxTitles;
    QList<Alert> m_alerts;
};
