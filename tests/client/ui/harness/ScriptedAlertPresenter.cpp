#include "ScriptedAlertPresenter.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

ScriptedAlertPresenter::ScriptedAlertPresenter()
{
    AlertPresenter::setShared(this);
}

ScriptedAlertPresenter::~ScriptedAlertPresenter()
{
    if (&AlertPresenter::shared() == this)
        AlertPresenter::setShared(nullptr);
    EXPECT_TRUE(m_answers.isEmpty()) << m_answers.size() << " scripted alert answers were not used";
}

int ScriptedAlertPresenter::nextAnswer(const Alert &alert)
{
    m_alerts.append(alert);
    if (m_answers.isEmpty()) {
        ADD_FAILURE() << "an alert nobody answers: " << alert.messageText.toStdString();
        return FirstButtonReturn + int(alert.buttonTitles.size()) - 1;
    }
    m_checks.takeFirst();
    return m_answers.takeFirst();
}

AlertPresenter::Answer ScriptedAlertPresenter::runModalWithCheckBox(const Alert &alert,
                                                                    const QString &suppressionButtonTitle,
                                                                    QWidget *)
{
    m_checkBoxTitles << suppressionButtonTitle;
    const bool checked = m_checks.isEmpty() ? false : m_checks.first();
    return {nextAnswer(alert), checked};
}

int ScriptedAlertPresenter::runModal(const Alert &alert)
{
    return nextAnswer(alert);
}

void ScriptedAlertPresenter::beginSheetModal(const Alert &alert, QWidget *,
                                             std::function<void(int response)> block)
{
    const int response = nextAnswer(alert);
    QTimer::singleShot(0, QCoreApplication::instance(), [block = std::move(block), response] {
        if (block)
            block(response);
    });
}
