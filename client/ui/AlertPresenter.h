#pragma once

#include "ui/SharedHost.h"

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

class MessageBoxAlertPresenter;

// Alerts go through this service, so that tests answer them without a
// person. The first button answers 1000, the second 1001, and so on.
class AlertPresenter : public SharedHost<AlertPresenter, MessageBoxAlertPresenter>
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
    struct Answer
    {
        int response = FirstButtonReturn;
        bool suppressionButtonChecked = false;
    };

    virtual ~AlertPresenter();

    // Shows the alert application-modally and answers the button pressed.
    virtual int runModal(const Alert &alert) = 0;
    // Shows the alert as a sheet on the window (application-modally without
    // one) and calls the block once with the button pressed; does not wait.
    virtual void beginSheetModal(const Alert &alert, QWidget *window,
                                 std::function<void(int response)> block) = 0;
    // runModal for an alert with a check box below its text ("Do not show
    // this message again"; none when the title is empty) and, when given, a
    // view below everything (not owned; it stays the caller's): the answer
    // and whether the box was ticked (here never: presenters that show the
    // box say otherwise).
    virtual Answer runModalWithCheckBox(const Alert &alert, const QString &suppressionButtonTitle,
                                        QWidget *accessoryView = nullptr);
};

// shared() makes its fallback where it is called, so the fallback is whole
// wherever this header is.
#include "ui/MessageBoxAlertPresenter.h"
