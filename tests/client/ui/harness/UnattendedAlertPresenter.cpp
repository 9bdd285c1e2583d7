/*
 * Records alerts and answers them without a person. runModal() and beginSheetModal() both go
 * through take(), which keeps the alert and then asks the virtual answer(), the step a scripted
 * presenter replaces. A global test environment installs one instance for the whole process.
 */
#include "UnattendedAlertPresenter.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

UnattendedAlertPresenter::~UnattendedAlertPresenter()
{
    forget(this);
}

// Three titles give FirstButtonReturn + 2; an empty list gives FirstButtonReturn.
int UnattendedAlertPresenter::lastButtonResponse(const Alert &alert)
{
    // No titles means one "OK".
    return FirstButtonReturn + std::max(0, int(alert.buttonTitles.size()) - 1);
}

int UnattendedAlertPresenter::take(const Alert &alert)
{
    m_alerts.append(alert);
    return answer(alert);
}

int UnattendedAlertPresenter::answer(const Alert &alert)
{
    const std::string text = alert.messageText.toStdString();
    if (::testing::UnitTest::GetInstance()->current_test_info())
        ADD_FAILURE() << "an alert nobody answers: " << text;
    else
        std::fprintf(stderr, "An alert outside any test, answered with its last button: %s\n", text.c_str());
    return lastButtonResponse(alert);
}

int UnattendedAlertPresenter::runModal(const Alert &alert)
{
    return take(alert);
}

void UnattendedAlertPresenter::beginSheetModal(const Alert &alert, QWidget *,
                                               std::function<void(int response)> block)
{
    const int response = take(alert);
    // The response is settled already, but the block runs only from the event loop, so a test must
    // let events be processed before it looks for the effect.
    QTimer::singleShot(0, QCoreApplication::instance(), [block = std::move(block), response] {
        if (block)
            block(response);
    });
}

namespace {

// Installs the presenter before the first test; it stays for the process.
class UnattendedAlerts : public ::testing::Environment
{
public:
    void SetUp() override { AlertPresenter::setShared(&presenter()); }

private:
    static UnattendedAlertPresenter &presenter()
    {
        static UnattendedAlertPresenter presenter;
        return presenter;
    }
};

// The harness links this file whole, so that registering needs no call.
[[maybe_unused]] ::testing::Environment *const unattendedAlerts =
    ::testing::AddGlobalTestEnvironment(new UnattendedAlerts);

} // namespace
