#include "ScriptedAlertPresenter.h"
#include "UnattendedAlertPresenter.h"

#include "ui/AlertPresenter.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QWidget>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

const AlertPresenter::Alert executionError {QStringLiteral("Execution Error"),
                                            QStringLiteral("The row is gone."),
                                            {QStringLiteral("Retry"), QStringLiteral("Cancel")},
                                            AlertPresenter::Style::Critical};

bool anyMessageBox()
{
    for (QWidget *widget : QApplication::allWidgets()) {
        if (qobject_cast<QMessageBox *>(widget))
            return true;
    }
    return false;
}

} // namespace

// Without a presenter of its own a test meets the harness's: an alert fails
// it and is answered at once with the button Escape would press, and no box
// waits for a person.
TEST(UnattendedAlerts, AlertFailsTheTestInsteadOfOpeningABox)
{
    AlertPresenter &presenter = AlertPresenter::shared();
    ASSERT_NE(dynamic_cast<UnattendedAlertPresenter *>(&presenter), nullptr);
    int modalAnswer = 0;
    EXPECT_NONFATAL_FAILURE(modalAnswer = presenter.runModal(executionError),
                            "an alert nobody answers: Execution Error");
    EXPECT_EQ(modalAnswer, AlertPresenter::FirstButtonReturn + 1);

    QWidget window;
    int sheetAnswer = 0;
    EXPECT_NONFATAL_FAILURE(
        presenter.beginSheetModal(
            {QStringLiteral("Saved"), QString(), {}, AlertPresenter::Style::Informational}, &window,
            [&sheetAnswer](int response) { sheetAnswer = response; }),
        "an alert nobody answers: Saved");
    EXPECT_FALSE(anyMessageBox());
    // The block hears the lone "OK" on a later turn, as from a closed sheet.
    EXPECT_EQ(sheetAnswer, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return sheetAnswer != 0; }, 1000));
    EXPECT_EQ(sheetAnswer, AlertPresenter::FirstButtonReturn);
}

// A scripted presenter answers while it lives and gives the alerts back to
// the unattended one when it goes.
TEST(UnattendedAlerts, ScriptedPresenterAnswersThenHandsBack)
{
    AlertPresenter &unattended = AlertPresenter::shared();
    {
        ScriptedAlertPresenter alerts;
        EXPECT_EQ(&AlertPresenter::shared(), &alerts);
        alerts.answerNext(AlertPresenter::FirstButtonReturn, true);
        const AlertPresenter::Answer answer = AlertPresenter::shared().runModalWithCheckBox(
            executionError, QStringLiteral("Do not show again"));
        EXPECT_EQ(answer.response, AlertPresenter::FirstButtonReturn);
        EXPECT_TRUE(answer.suppressionButtonChecked);
        ASSERT_EQ(alerts.alerts().size(), 1);
        EXPECT_EQ(alerts.alerts().at(0).messageText, executionError.messageText);
        EXPECT_EQ(alerts.checkBoxTitles(), QStringList {QStringLiteral("Do not show again")});
        // One answer too few: the test fails, as without it.
        EXPECT_NONFATAL_FAILURE(AlertPresenter::shared().runModal(executionError), "an alert nobody answers");
    }
    EXPECT_EQ(&AlertPresenter::shared(), &unattended);
}
