#pragma once

#include <QDialog>
#include <QPointer>

#include <functional>

// The window of every panel. It tells the notification centre of each change
// of the modifier keys pressed in it ("FlagsChangedInWindowNotification",
// object: the window, user information {"event": the modifiers now held, as
// Qt::KeyboardModifiers}), after the window has handled the key. A panel's
// controller can take over how it closes: Escape, the close button and
// QDialog::done() then go through the handler, which ends the dialog with
// finish().
class Window : public QDialog
{
    Q_OBJECT

public:
    explicit Window(QWidget *parent = nullptr);
    ~Window() override;

    using CloseHandler = std::function<void(int code)>;
    void setCloseHandler(CloseHandler handler) { m_closeHandler = std::move(handler); }

    // The field that has the caret each time the window is shown, so that
    // what the user types first lands in it (a window that opens for
    // typing). None leaves the focus where it was.
    QWidget *initialFocusWidget() const { return m_initialFocusWidget; }
    void setInitialFocusWidget(QWidget *widget) { m_initialFocusWidget = widget; }

    // Through the close handler when there is one.
    void done(int code) override;
    // Ends the dialog with the code (its modal run, or its sheet) and hides it.
    void finish(int code);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    struct ModifierEvent
    {
        const QEvent *event = nullptr;
        int type = 0;
        int key = 0;
        bool operator==(const ModifierEvent &) const = default;
    };
    CloseHandler m_closeHandler;
    QPointer<QWidget> m_initialFocusWidget;
    ModifierEvent m_lastModifierEvent;
};

inline constexpr char FlagsChangedInWindowNotification[] = "FlagsChangedInWindowNotification";
