#pragma once

#include "UnattendedAlertPresenter.h"

#include <QList>
#include <QStringList>

// Answers the program's alerts in a test: each alert takes the next scripted
// answer (a test that meets an alert it did not script fails) and is kept
// for the test to read. Installed as the shared presenter while it lives;
// the one installed before it comes back when it goes.
class ScriptedAlertPresenter : public UnattendedAlertPresenter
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

    Answer runModalWithCheckBox(const Alert &alert, const QString &suppressionButtonTitle,
                                QWidget *accessoryView) override;
    // The check box titles of the alerts that had one, in order.
    const QStringList &checkBoxTitles() const { return m_checkBoxTitles; }

protected:
    int answer(const Alert &alert) override;

private:
    AlertPresenter *m_previous;
    QList<int> m_answers;
    QList<bool> m_checks;
    QStringList m_checkBoxTitles;
};
