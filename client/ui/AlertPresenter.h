#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// Alerts go through this service, so that tests answer them without a
// person. The first button answers 1000, the second 1001, and so on.
class AlertPresenter
{
public:
    static constexpr int FirstButtonReturn = 1000;

    enum class Style { Warning, Informational, Critical };
    struct Alert
    {
        QString messageText;
        QString informativeText; // plain text
        QStringList buttonTitles; // the first is the default; none means one "OK"
        Style style = Style::Warning;
    };

    virtual ~AlertPresenter();

    // Shows the alert application-modally and answers the button pressed.
    virtual int runModal(const Alert &alert) = 0;
    // Shows the alert as a sheet on the window (application-modally without
    // one) and calls the block once with the button pressed; does not wait.
    virtual void beginSheetModal(const Alert &alert, QWidget *window,
                                 std::function<void(int response)> block) = 0;

    // The presenter of the process: message boxes unless a test installed its
    // own (not owned; null puts the message boxes back).
    static AlertPresenter &shared();
    static void setShared(AlertPresenter *presenter);
};

// The presenter of the program: Qt message boxes.
class MessageBoxAlertPresenter : public AlertPresenter
{
public:
    int runModal(const Alert &alert) override;
    void beginSheetModal(const Alert &alert, QWidget *window,
                         std::function<void(int response)> block) override;
};
