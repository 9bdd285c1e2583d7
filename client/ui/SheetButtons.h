#pragma once

#include <QObject>
#include <QPushButton>

#include <functional>

class QBoxLayout;
class QDialogButtonBox;

// The accept and cancel buttons of every sheet, popover and small editor, in
// one button box at the end of a layout: accept is the default button
// (Return); each runs its action when clicked. A box without a cancel action
// has accept alone (a Done button). Their texts are the caller's, in its
// language.
struct SheetButtons
{
    QDialogButtonBox *box = nullptr;
    QPushButton *accept = nullptr;
    QPushButton *cancel = nullptr; // null without a cancel action

    using Action = std::function<void()>;
    // The box, added to the layout (which must sit in a widget by now); the
    // actions run in the receiver's context and end with it.
    static SheetButtons add(QBoxLayout *layout, const QObject *receiver, Action onAccept, Action onCancel);

    // Accept is enabled while the condition holds: at once and each time the
    // sender sends the signal.
    template<class Sender, class Signal, class Condition>
    void enableAcceptWhile(const Sender *sender, Signal signal, Condition condition) const
    {
        QPushButton *button = accept;
        QObject::connect(sender, signal, button, [button, condition] { button->setEnabled(condition()); });
        button->setEnabled(condition());
    }
    // Accept is enabled while the controller's canAccept() holds.
    template<class Controller> void enableAcceptWhileAcceptable(const Controller *controller) const
    {
        enableAcceptWhile(controller, &Controller::canAcceptChanged,
                          [controller] { return controller->canAccept(); });
    }
};
