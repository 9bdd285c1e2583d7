#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <memory>

#include "ui/WeakDelegate.h"
#include "uipreview/PreviewItem.h"
#include "uipreview/PreviewPanelController.h"
#include "uipreview/PreviewPanelDataSource.h"
#include "uipreview/PreviewPanelDelegate.h"

class QEvent;
class QWidget;
class PreviewPanel;
class PreviewPanelWindow;

// The preview panel of the program: one shared floating window that shows
// the current item of its data source: images (read with their orientation)
// and PDF documents (every page, rendered as they scroll into view) inside
// the panel, and for any other file its name and a button that hands it to
// the desktop's default application. Key events go to the delegate first;
// what it leaves, the panel handles: Escape closes, the left and right
// arrows move among several items. Main thread only.
class PreviewPanel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool visible READ isVisible NOTIFY visibleChanged)
    Q_PROPERTY(qsizetype currentPreviewItemIndex READ currentPreviewItemIndex WRITE setCurrentPreviewItemIndex
                   NOTIFY currentPreviewItemChanged)

public:
    // The one panel, made on first use; sharedPreviewPanelExists() asks
    // without making it.
    static PreviewPanel *sharedPreviewPanel();
    static bool sharedPreviewPanelExists();

    // The one way a screen hands a local file to the desktop ("open in the
    // default application"). Programs, scripts and desktop entries are
    // refused with a message naming the file, whatever their name claims:
    // the desktop would run them rather than show them. The file opener
    // (replaced by tests so that nothing is launched) receives only what
    // passed. Answers whether the desktop took the file.
    using FileOpener = std::function<bool(const QUrl &url)>;
    static void setFileOpener(FileOpener opener);
    static bool openFileWithDefaultApplication(const QUrl &url);
    // A document the program has just made (a merged printout) handed to the
    // desktop; when no program takes it, an alert says where it was kept, so
    // the person who asked for it is not left waiting for nothing.
    static bool openMadeDocumentWithDefaultApplication(const QUrl &url);
    // A web address goes to the browser, a local file through
    // openFileWithDefaultApplication; any other address is refused.
    static bool openURL(const QUrl &url);
    // Whether the desktop would run the file: its name's type or its
    // content's (the sniffed type) is a program, script or desktop entry,
    // or it begins with "#!".
    static bool isRunnableFile(const QString &path);

    // The responder chain: a controller that owns a view names itself as the
    // view's next responder, and the panel finds it from the focused widget
    // through the widget's ancestors. Held weakly.
    static void setNextResponder(QWidget *view, QObject *responder);
    static QObject *nextResponder(const QWidget *view);

    bool isVisible() const;
    // Shows the panel in front and takes the keyboard: first finds its
    // controller (updateController), then loads the items.
    void makeKeyAndOrderFront();
    // Hides the panel; the controller's control ends.
    void orderOut();

    PreviewPanelDataSource *dataSource() const { return m_dataSource.get(); }
    void setDataSource(PreviewPanelDataSource *dataSource);
    PreviewPanelDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(PreviewPanelDelegate *delegate);
    // The controller in charge, if any.
    PreviewPanelController *currentController() const { return m_controller.get(); }
    // Looks for a controller that accepts the panel along the responder
    // chain; ends the old one's control and begins the new one's when it
    // changes.
    void updateController();

    // Asks the data source again and shows the current item (the index kept
    // within the count).
    void reloadData();
    qsizetype currentPreviewItemIndex() const { return m_currentIndex; }
    void setCurrentPreviewItemIndex(qsizetype index);
    std::shared_ptr<PreviewItem> currentPreviewItem() const { return m_currentItem; }
    // The file shown now (the current item's previewItemURL), empty for none.
    QUrl currentPreviewURL() const { return m_currentURL; }
    // What the panel shows now.
    enum class ContentKind { None, Image, Pdf, OtherFile, ItemView };
    ContentKind contentKind() const;

    // The panel's window (for tests and screenshots); made on first use.
    QWidget *window();

    // A key event the panel's window received: the delegate first, then the
    // panel's own keys. Answers whether it was handled.
    bool handleKeyEvent(QEvent *event);

signals:
    void visibleChanged();
    void currentPreviewItemChanged();

private:
    PreviewPanel();
    ~PreviewPanel() override;
    void showCurrentItem();
    void setController(PreviewPanelController *controller);

    WeakDelegate<PreviewPanelDataSource> m_dataSource;
    WeakDelegate<PreviewPanelDelegate> m_delegate;
    WeakDelegate<PreviewPanelController> m_controller;
    PreviewPanelWindow *m_window = nullptr;
    qsizetype m_currentIndex = 0;
    std::shared_ptr<PreviewItem> m_currentItem;
    QUrl m_currentURL;
};
