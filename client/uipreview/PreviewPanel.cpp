/*
 * Shows one preview item at a time in a shared tool window and passes local files on to the
 * desktop. Showing the panel first looks for a controller from the focused widget upwards, then
 * asks the data source for the item at the current index; the window picks a page by what the item
 * gives: its own view, a PDF, an image, or a name with a button. Keys reach the panel through the
 * window's event filter or its key handler. Local files opened from here go through the check for
 * runnable files first. Hiding releases the controller and the item.
 */
#include "uipreview/PreviewPanel.h"

#include "support/PlaceholderFormatter.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "ui/FirstResponder.h"
#include "ui/PlainLabels.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeDatabase>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <poppler-qt6.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

constexpr int PageGap = 8;

// An image scaled to fit the panel, never enlarged, centred.
class ImagePreview : public QWidget
{
public:
    void setImage(const QImage &image)
    {
        m_image = image;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (m_image.isNull())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The box is the smaller of panel and image on each side, and the image is fitted into it.
        // A 4000x3000 image in a 640x720 panel gets the box 640x720 and is drawn 640x480, with its
        // top left corner at (0, 120); a 100x50 image is its own box and stays 100x50.
        const QSize size =
            m_image.size().boundedTo(this->size()).isEmpty()
                ? QSize()
                : m_image.size().scaled(this->size().boundedTo(m_image.size()), Qt::KeepAspectRatio);
        if (size.isEmpty())
            return;
        const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
        painter.drawImage(target, m_image);
    }

private:
    QImage m_image;
};

// The pages of a PDF one below the other, as wide as the view; a page is
// rendered when it first comes into view, and again when the width changes.
class PdfPages : public QWidget
{
public:
    explicit PdfPages(QScrollArea *area)
        : m_area(area)
    { }

    // False leaves no document and no pages; showItem then tries the file as an image.
    bool load(const QString &path)
    {
        // Cached images are found by page number alone, so those of the previous document must go
        // first.
        m_images.clear();
        m_pageSizes.clear();
        m_document = Poppler::Document::load(path);
        if (!m_document || m_document->isLocked() || m_document->numPages() < 1) {
            m_document.reset();
            return false;
        }
        m_document->setRenderHint(Poppler::Document::Antialiasing);
        m_document->setRenderHint(Poppler::Document::TextAntialiasing);
        for (int i = 0; i < m_document->numPages(); ++i) {
            std::unique_ptr<Poppler::Page> page = m_document->page(i);
            const QSizeF size = page ? page->pageSizeF() : QSizeF();
            // A page without a usable size gets 612x792 points, so pageHeight and the resolution
            // never divide by zero and the page keeps its place in the count.
            m_pageSizes.append(size.width() > 0 && size.height() > 0 ? size : QSizeF(612, 792));
        }
        relayout();
        return true;
    }
    void clear()
    {
        m_document.reset();
        m_images.clear();
        m_pageSizes.clear();
        relayout();
    }
    int pageCount() const { return int(m_pageSizes.size()); }

    // Runs after a load or clear and on each resize of the viewport, since the page heights follow
    // from its width. The total is one gap plus each page's height and a gap: a single page 792
    // high gives 808.
    void relayout()
    {
        const int width = std::max(1, m_area->viewport()->width());
        // The cached images were rendered for the old width.
        if (width != m_width)
            m_images.clear();
        m_width = width;
        int height = PageGap;
        for (const QSizeF &size : std::as_const(m_pageSizes))
            height += pageHeight(size) + PageGap;
        setFixedSize(width, std::max(1, height));
        update();
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        int top = PageGap;
        for (int i = 0; i < pageCount(); ++i) {
            const QRect page(PageGap, top, m_width - 2 * PageGap, pageHeight(m_pageSizes[i]));
            // Moved on before the test below, so that pages out of view still take up their room.
            top += page.height() + PageGap;
            if (!page.intersects(event->rect()))
                continue;
            painter.fillRect(page, Qt::white);
            const QImage &image = imageOfPage(i, page.width());
            if (!image.isNull())
                painter.drawImage(page, image);
        }
    }

private:
    // Keeps the page's proportions within the width less a gap at each side: with m_width 628 a
    // 612x792 page is 612 wide and 792 high.
    int pageHeight(const QSizeF &size) const
    {
        return int(std::lround((m_width - 2 * PageGap) * size.height() / size.width()));
    }
    // Keeps even a null image, so a page that fails is not tried again until the cache is cleared.
    // The returned reference stays valid while further pages are added, as a std::map does not
    // move its elements.
    const QImage &imageOfPage(int index, int width)
    {
        auto found = m_images.find(index);
        if (found != m_images.end())
            return found->second;
        QImage image;
        if (std::unique_ptr<Poppler::Page> page = m_document ? m_document->page(index) : nullptr) {
            // Page sizes are in points, 72 to the inch: 612 points drawn 612 wide need 72 dpi, or
            // 144 dpi on a screen with a pixel ratio of 2.
            const double resolution = 72.0 * width * devicePixelRatioF() / m_pageSizes[index].width();
            image = page->renderToImage(resolution, resolution);
            image.setDevicePixelRatio(devicePixelRatioF());
        }
        return m_images.emplace(index, image).first->second;
    }

    QScrollArea *m_area;
    std::unique_ptr<Poppler::Document> m_document;
    QList<QSizeF> m_pageSizes;
    std::map<int, QImage> m_images;
    int m_width = 0;
};

// Goes by content, so the file's name does not matter; the marker may stand anywhere in the first
// 1024 bytes. A file that can't be opened is no PDF.
bool isPdfFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(1024).contains("%PDF-");
}

} // namespace

// The panel's floating window: one page per kind of content.
class PreviewPanelWindow : public QWidget
{
public:
    explicit PreviewPanelWindow(PreviewPanel *panel)
        : QWidget(nullptr, Qt::Tool)
        , m_panel(panel)
    {
        setObjectName(QStringLiteral("previewPanel"));
        setMinimumSize(320, 240);
        resize(640, 720);
        setFocusPolicy(Qt::StrongFocus);

        m_stack = new QStackedWidget(this);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_stack);

        m_empty = new QWidget;
        m_image = new ImagePreview;
        m_pdfArea = new QScrollArea;
        m_pdfArea->setFrameShape(QFrame::NoFrame);
        m_pdfArea->setBackgroundRole(QPalette::Dark);
        m_pdfArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Always shown, so that the viewport's width, from which the page heights come, does not
        // change with those heights.
        m_pdfArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        m_pdf = new PdfPages(m_pdfArea);
        m_pdfArea->setWidget(m_pdf);
        // Keys go to the widget with the focus, which can be the scroll area or the button; the
        // filter lets the panel see them first. The viewport is watched for its resizes.
        m_pdfArea->installEventFilter(this);
        m_pdfArea->viewport()->installEventFilter(this);

        m_other = new QWidget;
        auto *otherLayout = new QVBoxLayout(m_other);
        m_icon = new QLabel;
        m_icon->setAlignment(Qt::AlignCenter);
        m_fileName = plainLabel(nullptr);
        m_fileName->setAlignment(Qt::AlignCenter);
        m_fileName->setWordWrap(true);
        m_open = new QPushButton;
        m_open->setObjectName(QStringLiteral("openInDefaultApplication"));
        m_open->installEventFilter(this);
        auto *buttonRow = new QHBoxLayout;
        buttonRow->addStretch();
        buttonRow->addWidget(m_open);
        buttonRow->addStretch();
        otherLayout->addStretch();
        otherLayout->addWidget(m_icon);
        otherLayout->addWidget(m_fileName);
        otherLayout->addLayout(buttonRow);
        otherLayout->addStretch();
        QObject::connect(m_open, &QPushButton::clicked, m_panel, [this] { openCurrentFile(); });

        m_itemArea = new QScrollArea;
        m_itemArea->setFrameShape(QFrame::NoFrame);
        m_itemArea->setWidgetResizable(true);
        m_itemArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

        for (QWidget *page : {m_empty, static_cast<QWidget *>(m_image), static_cast<QWidget *>(m_pdfArea),
                              m_other, static_cast<QWidget *>(m_itemArea)})
            m_stack->addWidget(page);
        retranslate();
    }

    // Shows the item's own view when it gives one (taking it), else its file.
    void showItem(const QUrl &url, const QString &title, QWidget *itemView = nullptr)
    {
        m_url = url;
        const QString path = url.isLocalFile() ? url.toLocalFile() : QString();
        const QFileInfo info(path);
        setWindowTitle(title.isEmpty() ? info.fileName() : title);
        // What the last item left is released before anything new is loaded, whatever the kind of
        // either.
        m_pdf->clear();
        m_image->setImage(QImage());
        // takeWidget gives up the ownership, so the old view must be deleted here; without one it
        // answers null, which delete ignores.
        delete m_itemArea->takeWidget();
        if (itemView) {
            m_itemArea->setWidget(itemView);
            m_kind = PreviewPanel::ContentKind::ItemView;
        } else if (path.isEmpty() || !info.isFile()) {
            // A URL that names no regular file, such as a folder or a web address, still shows its
            // name; only an empty URL gives the empty page.
            m_kind = url.isEmpty() ? PreviewPanel::ContentKind::None : PreviewPanel::ContentKind::OtherFile;
        } else if (isPdfFile(path) && m_pdf->load(path)) {
            m_kind = PreviewPanel::ContentKind::Pdf;
        } else {
            // Also reached by a PDF that did not load. When no image can be read, the file is
            // shown by name and icon.
            QImageReader reader(path);
            reader.setAutoTransform(true);
            const QImage image = reader.canRead() ? reader.read() : QImage();
            m_image->setImage(image);
            m_kind = image.isNull() ? PreviewPanel::ContentKind::OtherFile : PreviewPanel::ContentKind::Image;
        }
        if (m_kind == PreviewPanel::ContentKind::OtherFile) {
            // A web address has no file name here and is shown as a whole.
            m_fileName->setText(info.fileName().isEmpty() ? url.toDisplayString() : info.fileName());
            m_icon->setPixmap(QFileIconProvider().icon(info).pixmap(128, 128));
            m_open->setEnabled(url.isLocalFile() && info.isFile());
        }
        switch (m_kind) {
        case PreviewPanel::ContentKind::None:
            m_stack->setCurrentWidget(m_empty);
            break;
        case PreviewPanel::ContentKind::Image:
            m_stack->setCurrentWidget(m_image);
            break;
        case PreviewPanel::ContentKind::Pdf:
            m_stack->setCurrentWidget(m_pdfArea);
            // The area is shared by all documents and would otherwise keep the last one's scroll
            // position.
            m_pdfArea->verticalScrollBar()->setValue(0);
            break;
        case PreviewPanel::ContentKind::OtherFile:
            m_stack->setCurrentWidget(m_other);
            break;
        case PreviewPanel::ContentKind::ItemView:
            m_stack->setCurrentWidget(m_itemArea);
            break;
        }
    }

    PreviewPanel::ContentKind kind() const { return m_kind; }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (!m_panel->handleKeyEvent(event))
            QWidget::keyPressEvent(event);
    }
    // True stops the event: a key the panel handled, such as an arrow, does not reach the scroll
    // area or the button. A resize is passed on after the relayout.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && m_panel->handleKeyEvent(event))
            return true;
        if (watched == m_pdfArea->viewport() && event->type() == QEvent::Resize)
            m_pdf->relayout();
        return QWidget::eventFilter(watched, event);
    }
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::LanguageChange)
            retranslate();
        QWidget::changeEvent(event);
    }
    void closeEvent(QCloseEvent *event) override
    {
        // Closed from its title bar: the panel orders itself out.
        event->ignore();
        // orderOut also releases the controller and the item, which just hiding the window would
        // not.
        m_panel->orderOut();
    }

private:
    void retranslate()
    {
        if (LocalizedStrings *strings = LocalizedStrings::sharedInstance())
            m_open->setText(strings->openInDefaultApplicationTitle());
    }
    void openCurrentFile()
    {
        // The item is told before the opening, because the other program may read the file after
        // the item is gone; a KRQuicklookItem then leaves this copy in place.
        if (std::shared_ptr<PreviewItem> item = m_panel->currentPreviewItem())
            item->previewItemURLWillLeaveProgram(m_url);
        PreviewPanel::openFileWithDefaultApplication(m_url);
    }

    PreviewPanel *m_panel;
    QUrl m_url;
    PreviewPanel::ContentKind m_kind = PreviewPanel::ContentKind::None;
    QStackedWidget *m_stack;
    QWidget *m_empty;
    ImagePreview *m_image;
    QScrollArea *m_pdfArea;
    PdfPages *m_pdf;
    QWidget *m_other;
    QScrollArea *m_itemArea;
    QLabel *m_icon;
    QLabel *m_fileName;
    QPushButton *m_open;
};

// --- The shared panel -----------------------------------------------------------

namespace {

PreviewPanel *&sharedPanel()
{
    static PreviewPanel *panel = nullptr;
    return panel;
}

// An empty function, the value at the start, means that the desktop's own service opens the file.
PreviewPanel::FileOpener &fileOpener()
{
    static PreviewPanel::FileOpener opener;
    return opener;
}

const char *const NextResponderProperty = "corvanNextResponder";

} // namespace

PreviewPanel *PreviewPanel::sharedPreviewPanel()
{
    PreviewPanel *&panel = sharedPanel();
    if (!panel) {
        panel = new PreviewPanel;
        // The panel goes with the application, while widgets still can (its
        // window is a top-level widget).
        qAddPostRoutine([] {
            delete sharedPanel();
            // Null again, so that sharedPreviewPanelExists answers false after the deletion.
            sharedPanel() = nullptr;
        });
    }
    return panel;
}

bool PreviewPanel::sharedPreviewPanelExists()
{
    return sharedPanel() != nullptr;
}

void PreviewPanel::setFileOpener(FileOpener opener)
{
    fileOpener() = std::move(opener);
}

// Four tests, each enough by itself: the suffix, the type by name, the type by content and a
// leading "#!". A script named photo.png that starts with "#!" gets past the first two and is
// caught by its content.
bool PreviewPanel::isRunnableFile(const QString &path)
{
    static const QStringList runnable {
        QStringLiteral("application/x-executable"),
        QStringLiteral("application/x-pie-executable"),
        QStringLiteral("application/x-sharedlib"),
        QStringLiteral("application/x-shellscript"),
        QStringLiteral("application/x-desktop"),
        QStringLiteral("application/x-ms-dos-executable"),
        QStringLiteral("application/x-msdownload"),
        QStringLiteral("application/vnd.microsoft.portable-executable"),
        QStringLiteral("application/x-msi"),
        QStringLiteral("application/x-ms-shortcut"),
        QStringLiteral("application/x-executable-script"),
        QStringLiteral("application/x-appimage"),
        QStringLiteral("application/x-java-archive"),
        QStringLiteral("application/x-java-jnlp-file"),
        QStringLiteral("application/x-perl"),
        QStringLiteral("text/x-python"),
        QStringLiteral("text/x-python3"),
        QStringLiteral("application/x-ruby"),
        QStringLiteral("application/x-php"),
        QStringLiteral("application/javascript"),
        QStringLiteral("application/x-bat"),
        QStringLiteral("application/vnd.flatpak.ref"),
    };
    // Scripts of other systems that the MIME database may not know by name;
    // a desktop with a compatibility layer would still run them.
    static const QStringList runnableSuffixes {
        QStringLiteral("bat"), QStringLiteral("cmd"), QStringLiteral("ps1"),
        QStringLiteral("vbs"), QStringLiteral("hta"), QStringLiteral("run"),
    };
    const QMimeDatabase mimeTypes;
    // A link is judged by its own name and by its target's name and content.
    QStringList names {path};
    // Empty when the file does not exist. A link notes.txt to /opt/a.cmd gives both names to test,
    // and the suffix of the second answers true.
    const QString target = QFileInfo(path).canonicalFilePath();
    if (!target.isEmpty() && target != path)
        names << target;
    for (const QString &name : std::as_const(names)) {
        if (runnableSuffixes.contains(QFileInfo(name).suffix(), Qt::CaseInsensitive))
            return true;
    }
    QList<QMimeType> types;
    for (const QString &name : std::as_const(names))
        types << mimeTypes.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
    types << mimeTypes.mimeTypeForFile(path, QMimeDatabase::MatchContent);
    for (const QMimeType &type : std::as_const(types)) {
        for (const QString &each : runnable) {
            // inherits also accepts subtypes and aliases, so the list need not name each of them.
            if (type.inherits(each))
                return true;
        }
    }
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(2) == "#!";
}

bool PreviewPanel::openFileWithDefaultApplication(const QUrl &url)
{
    if (!url.isLocalFile())
        return false;
    const QString path = url.toLocalFile();
    if (isRunnableFile(path)) {
        qWarning("Refused to open a program or script in its default application: %s", qPrintable(path));
        // Without a catalogue the refusal shows no alert and leaves just the warning in the log.
        if (LocalizedStrings *strings = LocalizedStrings::sharedInstance()) {
            AlertPresenter::Alert alert;
            alert.messageText = strings->openInDefaultApplicationTitle();
            alert.informativeText = PlaceholderFormatter::format(strings->refusedToOpenProgramFileAlert(),
                                                                 {QFileInfo(path).fileName()});
            alert.buttonTitles = QStringList {strings->ok()};
            AlertPresenter::shared().runModal(alert);
        }
        return false;
    }
    if (const FileOpener &opener = fileOpener())
        return opener(url);
    return QDesktopServices::openUrl(url);
}

bool PreviewPanel::openMadeDocumentWithDefaultApplication(const QUrl &url)
{
    // False has three causes: no local file, a refused program or a failed opening. Only the last
    // one gets the alert below, which is why isRunnableFile is asked again.
    if (openFileWithDefaultApplication(url))
        return true;
    // A refused program has had its own message.
    if (!url.isLocalFile() || isRunnableFile(url.toLocalFile()))
        return false;
    if (LocalizedStrings *strings = LocalizedStrings::sharedInstance()) {
        const QFileInfo file(url.toLocalFile());
        AlertPresenter::Alert alert;
        alert.messageText = strings->openInDefaultApplicationTitle();
        // For /tmp/a/print.pdf the two values are print.pdf and /tmp/a.
        alert.informativeText =
            PlaceholderFormatter::format(strings->textForKey(QStringLiteral("madeDocumentNotOpenedAlert")),
                                         {file.fileName(), QDir::toNativeSeparators(file.absolutePath())});
        alert.buttonTitles = QStringList {strings->ok()};
        AlertPresenter::shared().runModal(alert);
    }
    return false;
}

bool PreviewPanel::openURL(const QUrl &url)
{
    if (url.isLocalFile())
        return openFileWithDefaultApplication(url);
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("https") && scheme != QLatin1String("http")
        && scheme != QLatin1String("mailto"))
        return false;
    return QDesktopServices::openUrl(url);
}

// Stored as a QPointer in a property of the view, so a responder that has been destroyed reads
// back as null. A null responder clears the link.
void PreviewPanel::setNextResponder(QWidget *view, QObject *responder)
{
    if (view)
        view->setProperty(NextResponderProperty, QVariant::fromValue(QPointer<QObject>(responder)));
}

QObject *PreviewPanel::nextResponder(const QWidget *view)
{
    return view ? view->property(NextResponderProperty).value<QPointer<QObject>>().data() : nullptr;
}

PreviewPanel::PreviewPanel() = default;

PreviewPanel::~PreviewPanel()
{
    delete m_window;
}

QWidget *PreviewPanel::window()
{
    if (!m_window)
        m_window = new PreviewPanelWindow(this);
    return m_window;
}

bool PreviewPanel::isVisible() const
{
    return m_window && m_window->isVisible();
}

void PreviewPanel::makeKeyAndOrderFront()
{
    // Must come before the window is activated: the search starts from the focused widget, and
    // activation moves the focus into the panel.
    updateController();
    // Read before the window shows, so that visibleChanged is not sent when a visible panel is
    // merely raised again.
    const bool wasVisible = isVisible();
    reloadData();
    QWidget *window = this->window();
    window->show();
    window->raise();
    window->activateWindow();
    window->setFocus();
    if (!wasVisible)
        emit visibleChanged();
}

void PreviewPanel::orderOut()
{
    const bool wasVisible = isVisible();
    if (m_window)
        m_window->hide();
    // Ends the control even when the window was hidden already or never made.
    setController(nullptr);
    // Let go of the item, so that its files can go.
    m_currentItem.reset();
    m_currentURL = QUrl();
    if (m_window)
        m_window->showItem(QUrl(), QString());
    if (wasVisible)
        emit visibleChanged();
}

// Changes just the weak reference; the item shown stays until the next reloadData or change of
// index.
void PreviewPanel::setDataSource(PreviewPanelDataSource *dataSource)
{
    m_dataSource.set(dataSource);
}

void PreviewPanel::setDelegate(PreviewPanelDelegate *delegate)
{
    m_delegate.set(delegate);
}

// Goes from the focused object up through its parent widgets and tries at each step the object
// itself, then the next responder named on it. The nearest that accepts wins; with none, found
// stays null and the old controller's control ends. The next responder's own chain is not
// followed.
void PreviewPanel::updateController()
{
    PreviewPanelController *found = nullptr;
    for (QObject *object = FirstResponder::currentFirstResponder(); object && !found;) {
        if (auto *controller = dynamic_cast<PreviewPanelController *>(object);
            controller && controller->acceptsPreviewPanelControl(this))
            found = controller;
        auto *widget = qobject_cast<QWidget *>(object);
        if (!found && widget) {
            if (auto *controller = dynamic_cast<PreviewPanelController *>(nextResponder(widget));
                controller && controller->acceptsPreviewPanelControl(this))
                found = controller;
        }
        // An object that is no widget has no parent widget to go on to, so the search ends after
        // it.
        object = widget ? static_cast<QObject *>(widget->parentWidget()) : nullptr;
    }
    // The same controller stays in charge without an end and a new begin, and keeps its index.
    if (found != currentController())
        setController(found);
}

void PreviewPanel::setController(PreviewPanelController *controller)
{
    if (PreviewPanelController *old = currentController()) {
        // Cleared before the call, so that currentController() is already null while the old one
        // ends its control.
        m_controller.set(nullptr);
        old->endPreviewPanelControl(this);
    }
    m_controller.set(controller);
    if (controller) {
        // A new controller's items start from its first.
        m_currentIndex = 0;
        // Comes last, when the index is 0 and currentController() answers the new one; a
        // controller that sets its data source here can then pick another index.
        controller->beginPreviewPanelControl(this);
    }
}

// The count may have shrunk: with index 4 and 3 items the index becomes 2. Without a source or
// items it is 0 and the empty page shows.
void PreviewPanel::reloadData()
{
    PreviewPanelDataSource *source = dataSource();
    const qsizetype count = source ? source->numberOfPreviewItemsInPreviewPanel(this) : 0;
    m_currentIndex = count > 0 ? std::clamp<qsizetype>(m_currentIndex, 0, count - 1) : 0;
    showCurrentItem();
}

// An index out of range is ignored, not clamped, so the arrows stop at both ends. Setting the
// current index again loads the item afresh.
void PreviewPanel::setCurrentPreviewItemIndex(qsizetype index)
{
    PreviewPanelDataSource *source = dataSource();
    const qsizetype count = source ? source->numberOfPreviewItemsInPreviewPanel(this) : 0;
    if (index < 0 || index >= count)
        return;
    m_currentIndex = index;
    showCurrentItem();
}

// Expects m_currentIndex to be within the count; reloadData and setCurrentPreviewItemIndex see to
// that before they call it.
void PreviewPanel::showCurrentItem()
{
    PreviewPanelDataSource *source = dataSource();
    const qsizetype count = source ? source->numberOfPreviewItemsInPreviewPanel(this) : 0;
    // The new item first, then the old one goes (with its copies).
    std::shared_ptr<PreviewItem> item =
        count > 0 ? source->previewItemAtIndex(this, m_currentIndex) : nullptr;
    // Asked for once and kept, since a further call could make another copy of the file; the
    // item's view is made after it.
    m_currentURL = item ? item->previewItemURL() : QUrl();
    QWidget *itemView = item ? item->makePreviewItemView() : nullptr;
    m_currentItem = std::move(item);
    static_cast<PreviewPanelWindow *>(window())->showItem(
        m_currentURL, m_currentItem ? m_currentItem->previewItemTitle() : QString(), itemView);
    // Sent on every reload, even when the index and the item are the same.
    emit currentPreviewItemChanged();
}

PreviewPanel::ContentKind PreviewPanel::contentKind() const
{
    return m_window ? m_window->kind() : ContentKind::None;
}

bool PreviewPanel::handleKeyEvent(QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    if (PreviewPanelDelegate *delegate = this->delegate(); delegate && delegate->handleEvent(this, event))
        return true;
    switch (static_cast<QKeyEvent *>(event)->key()) {
    case Qt::Key_Escape:
        orderOut();
        return true;
    case Qt::Key_Left:
        // At the first item the index would be -1, which is ignored, yet the key counts as
        // handled.
        setCurrentPreviewItemIndex(m_currentIndex - 1);
        return true;
    case Qt::Key_Right:
        setCurrentPreviewItemIndex(m_currentIndex + 1);
        return true;
    default:
        return false;
    }
}
