/*
 * Plays back scripted answers from two lists of equal length, one of responses and one of check
 * marks. Each alert uses up one entry of both, and with none left the base presenter's failing
 * answer stands in.
 */
#include "ScriptedAlertPresenter.h"

#include <gtest/gtest.h>

ScriptedAlertPresenter::ScriptedAlertPresenter()
    : m_previous(&AlertPresenter::shared())
{
    AlertPresenter::setShared(this);
}

ScriptedAlertPresenter::~ScriptedAlertPresenter()
{
    if (&AlertPresenter::shared() == this)
        AlertPresenter::setShared(m_previous);
    EXPECT_TRUE(m_answers.isEmpty()) << m_answers.size() << " scripted alert answers were not used";
}

int ScriptedAlertPresenter::answer(const Alert &alert)
{
    if (m_answers.isEmpty())
        return UnattendedAlertPresenter::answer(alert);
    m_checks.takeFirst();
    return m_answers.takeFirst();
}

AlertPresenter::Answer ScriptedAlertPresenter::runModalWithCheckBox(const Alert &alert,
                                                                    const QString &suppressionButtonTitle,
                                                                    QWidget *)
{
    m_checkBoxTitles << suppressionButtonTitle;
    // Read before take(), which reaches answer() and removes this check mark from the list.
    const bool checked = m_checks.isEmpty() ? false : m_checks.first();
    return {take(alert), checked};
}
