#pragma once

#include "ui/KRObjectController.h"
#include "ui/KRViewController.h"
#include "ui/MobileWindowController.h"
#include "ui/SharedInstanceRegistry.h"

#include <QPointer>

#include <functional>

class SheetParentGuard;

// The base of every panel: entry panels, editors in their own window,
// pickers, settings, import and export. One shared instance per class; shown
// application-modally (runModal) or as a sheet on another window, and closed
// with a return code (1 accept, 0 cancel). Every close ends with resetPanel,
// so a panel starts its next showing cleared. It is the delegate its embedded
// view controllers, lists and object controllers report to.
class KRWindowController : public MobileWindowController,
                           public KRViewControllerDelegate,
                           public KRObjectControllerDelegate
{
    Q_OBJECT
    Q_PROPERTY(bool canAccept READ canAccept NOTIFY canAcceptChanged)

public:
    // What runModal answers when the panel already runs modally.
    static constexpr int AbortResponse = -1001;

    using CompletionBlock = std::function<void(int code)>;

    explicit KRWindowController(QObject *parent = nullptr);
    ~KRWindowController() override;

    // The class's one instance, set up and with its window built, kept for
    // the life of the process: KRWindowController::sharedInstance<MyPanel>().
    template<class T> static T *sharedInstance()
    {
        return static_cast<T *>(sharedInstanceForClassName<KRWindowController>(
            T::staticMetaObject.className(), [] { return static_cast<KRWindowController *>(create<T>()); }));
    }

    void setUp() override;

    // For the panel's subclasses; the base neither sets nor reads it.
    const QString &title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }

    virtual void refreshInterface() { }
    virtual void resetPanel() { }
    // Shows the panel as an ordinary window, in front and active.
    void showWindow();
    void resetActiveQueries() override;
    void abortActiveQueries() override;

    // Shows the panel application-modally and returns the code it was closed
    // with; AbortResponse (with a beep) when it already runs modally. The
    // close button is off during the run and back on afterwards.
    int runModal();
    // A window-modal sheet on the parent's window that does not wait: answers
    // 0 at once (the outcome comes through closeWithCode and the panel's own
    // actions). Without a parent it runs application-modally and answers the
    // code. Refuses (0) when the panel already runs modally, is a sheet or is
    // visible.
    int runModalSheetForWindow(QWidget *parent);
    // A window-modal sheet on the parent's window whose block hears the code
    // once when the panel closes. Without a parent the panel shows
    // application-modally instead. Refused with a beep, and the block
    // dropped, while the panel is a sheet or visible.
    virtual void runSheetForWindow(QWidget *parent, CompletionBlock block);
    // Ends the sheet or the modal run with the code and hides the panel, ends
    // any editing, calls the completion block (once) and resets the panel.
    // Escape and the close button close with 0.
    void closeWithCode(int code);

    bool isModalPanel() const { return m_modalRuns > 0; }
    // Whether the panel is shown as a sheet on another window now.
    bool isSheet() const;

    virtual bool canAccept() const { return true; }

    // The overlay that shows the connection status while connecting.
    MobileViewController *connectionOverlayViewController() const { return m_connectionOverlay.data(); }
    void setConnectionOverlayViewController(MobileViewController *overlay) { m_connectionOverlay = overlay; }

    // Delegate answers: accept closes with 1, cancel and the close button of
    // an embedded controller with 0, whoever sends them.
    void acceptPressed(KRViewController *controller) override;
    void cancelPressed(KRViewController *controller) override;
    void controllerCloseButtonPressed(QObject *controller);
    // Edits the panel's object controllers report; nothing here.
    void objectControllerKeyPathDidChange(KRObjectController *controller, const QString &keyPath) override;

    // The flags that decide whether a panel shows its connection overlay.
    void setDatabaseIsReachable(bool value) override;
    void setIsConnected(bool value) override;
    void setHasAlreadyConnected(bool value) override;

public slots:
    void accept();
    void cancel();

signals:
    void canAcceptChanged();

protected:
    // Show or hide the connection overlay; empty here.
    virtual void updateConnectionVisibilityState() { }

private:
    void beginSheet(QWidget *parent);
    void endSheet();

    QString m_title;
    CompletionBlock m_completionBlock;
    QPointer<MobileViewController> m_connectionOverlay;
    friend class SheetParentGuard;
    QPointer<SheetParentGuard> m_sheetGuard;
    bool m_sheetParentGoing = false;
    int m_modalRuns = 0;
};
