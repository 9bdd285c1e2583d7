#pragma once

#include "ui/KRObjectController.h"
#include "ui/KRViewController.h"
#include "ui/MobileWindowController.h"
#include "ui/PlainLabels.h"
#include "ui/SharedInstanceRegistry.h"

#include <QPointer>

#include <functional>

class QBoxLayout;
class QDialogButtonBox;
class QPushButton;
class SheetParentGuard;

// The base of every panel: entry panels, editors in their own window,
// pickers, settings, import and export. One shared instance per class; shown
// application-modally (runModal) or as a sheet on another window (whose input
// it takes, all but its menu bar's), and closed
// with a return code (1 accept, 0 cancel) that finished(int) tells. Every
// close ends with resetPanel, so a panel starts its next showing cleared. It
// is the delegate its embedded view controllers, lists and object
// controllers report to.
//
// It also builds what every sheet has: the accept (default, Return) and
// cancel (Escape) buttons with their texts in the panel's language. Its rows'
// labels are plainLabel and boldLabel (ui/PlainLabels.h).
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
    // Whether the base's set-up runs now (a setUp reached from inside it
    // does nothing).
    bool isSettingUp() const { return m_settingUp; }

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
    // A sheet on the parent's window that does not wait: answers
    // 0 at once (the outcome comes through closeWithCode and the panel's own
    // actions). Without a parent it runs application-modally and answers the
    // code. Refuses (0) when the panel already runs modally, is a sheet or is
    // visible.
    int runModalSheetForWindow(QWidget *parent);
    // A sheet on the parent's window whose block hears the code
    // once when the panel closes. Without a parent the panel shows
    // application-modally instead. Refused with a beep, and the block
    // dropped, while the panel is a sheet or visible.
    virtual void runSheetForWindow(QWidget *parent, CompletionBlock block);
    // The sheet without a block: on the parent's window (without
    // one, application-modal), not waiting; finished(int) tells the code.
    void open(QWidget *parent);
    // Ends the sheet or the modal run with the code and hides the panel, ends
    // any editing, calls the completion block (once) and resets the panel.
    // Escape and the close button close with 0.
    void closeWithCode(int code);

    bool isModalPanel() const { return m_modalRuns > 0; }
    // Whether the panel is shown as a sheet on another window now.
    bool isSheet() const;
    // The window a new sheet of this window opens on: the window's shown
    // sheets followed inward while one shows (the window itself without
    // one, none without a window).
    static QWidget *innermostSheetOf(QWidget *window);
    // Whether the window is shown as a sheet on the window under it: a panel
    // run as a sheet, or a window-modal window.
    static bool isShownAsSheet(const QWidget *window);

    virtual bool canAccept() const { return true; }

    // The sheet's buttons; null until addSheetButtons (cancel without a
    // cancel key).
    QPushButton *acceptButton() const { return m_acceptButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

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

    // Sets the texts of the sheet's buttons; overrides call it first.
    void setCurrentLanguageCode(const QString &languageCode) override;

    // The flags that decide whether a panel shows its connection overlay.
    void setDatabaseIsReachable(bool value) override;
    void setIsConnected(bool value) override;
    void setHasAlreadyConnected(bool value) override;

public slots:
    void accept();
    void cancel();

signals:
    void canAcceptChanged();
    // Every close, with its code, after the completion block and before
    // resetPanel.
    void finished(int code);

protected:
    // For an override of setUp: sets the base up and answers true the one
    // time that does it; false after the set-up and during it, when the
    // override returns at once.
    bool setUpOnce();

    // Adds the accept and cancel buttons in a button box to the layout.
    // Accept is the default button (Return) and is enabled while canAccept()
    // holds (at once and at each canAcceptChanged); it runs onAccept, by
    // default "close the window with 1 when canAccept()". Cancel runs
    // onCancel, by default "close the window with 0", as Escape does; both
    // defaults pass the window's close handler. Their texts are the keys' in
    // the panel's language; without a cancel key accept is alone (Done).
    using AcceptAction = std::function<void()>;
    QDialogButtonBox *addSheetButtons(QBoxLayout *layout, AcceptAction onAccept = {},
                                      const char *acceptKey = "ok", const char *cancelKey = "cancel",
                                      AcceptAction onCancel = {});
    // The key's text in the panel's language (the key itself without a
    // catalogue).
    QString text(const char *key) const;

    // For a sheet that stands before any work in the window under it (the
    // login, the reconnection): that window is blocked whole while it shows,
    // its menu bar with it, as nothing it offers can be done yet.
    void setSheetBlocksItsWindow(bool blocks) { m_sheetBlocksItsWindow = blocks; }

    // Show or hide the connection overlay; empty here.
    virtual void updateConnectionVisibilityState() { }

private:
    void beginSheet(QWidget *parent);
    void endSheet();
    void retranslateSheetButtons();

    QString m_title;
    CompletionBlock m_completionBlock;
    QPointer<MobileViewController> m_connectionOverlay;
    friend class SheetParentGuard;
    QPointer<SheetParentGuard> m_sheetGuard;
    bool m_sheetParentGoing = false;
    bool m_sheetBlocksItsWindow = false;
    int m_modalRuns = 0;
    bool m_settingUp = false;
    QPushButton *m_acceptButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    const char *m_acceptKey = nullptr;
    const char *m_cancelKey = nullptr;
};
