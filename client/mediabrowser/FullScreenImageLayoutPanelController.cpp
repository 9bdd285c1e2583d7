/*
 * Shows two, four or six large wells above a strip of small ones, in a window that fades in, takes
 * the screen and fades out again. toggleFullScreenFromScreenFrame fills the strip and starts the
 * fade; at its end the window goes full screen, and the window's own signal then fills the large
 * cells. Drops and finished file reads change the item lists first, and the wells are set from
 * them. Cached pictures are decoded on pool threads but stored on the main thread, matched to
 * their cell by a read number. Leaving restores the saved frame, fades out and empties both lists.
 */
#include "mediabrowser/FullScreenImageLayoutPanelController.h"

#include "media/MetablobDataObject.h"
#include "mediabrowser/DragDropImageView.h"
#include "mediabrowser/KRImageBrowserView.h"
#include "mediabrowser/PictureDrops.h"
#include "text/LocalizedStrings.h"
#include "ui/FullScreenAppearingWindow.h"
#include "ui/Window.h"
#include "uiimages/ImageResources.h"
#include "uistrings/CorvanStringAdditions.h"
#include "uistrings/KRDataToString.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QMimeData>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QStyle>
#include <QThreadPool>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

Q_LOGGING_CATEGORY(lcFullScreen, "corvan.mediabrowser.fullscreen")

constexpr int FadeDuration = 200;
constexpr int StripHeight = 150;

} // namespace

FullScreenImageLayoutPanelController::FullScreenImageLayoutPanelController(QObject *parent)
    : KRWindowController(parent)
{ }

FullScreenImageLayoutPanelController::~FullScreenImageLayoutPanelController() = default;

Window *FullScreenImageLayoutPanelController::makeWindow()
{
    auto *panel = new FullScreenAppearingWindow;
    // Both transitions are handled from the window's signal, so a change of state made outside
    // this class's own methods is followed as well.
    connect(panel, &FullScreenAppearingWindow::fullScreenChanged, this, [this](bool fullScreen) {
        if (fullScreen)
            windowDidEnterFullScreen();
        else
            windowDidExitFullScreen();
    });
    return panel;
}

FullScreenAppearingWindow *FullScreenImageLayoutPanelController::fullScreenAppearingWindow() const
{
    return qobject_cast<FullScreenAppearingWindow *>(window());
}

void FullScreenImageLayoutPanelController::loadWindow()
{
    Window *panel = window();
    panel->setObjectName(windowNibIdentifier());
    panel->resize(1000, 700);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(8, 8, 8, 8);

    auto *bar = new QHBoxLayout;
    m_patientNameLabel = new QLabel(panel);
    m_patientNameLabel->setObjectName(QStringLiteral("patientNameLabel"));
    m_patientNameLabel->setTextFormat(Qt::PlainText);
    QFont nameFont = m_patientNameLabel->font();
    nameFont.setBold(true);
    m_patientNameLabel->setFont(nameFont);
    bar->addWidget(m_patientNameLabel, 1);
    m_countSelector = new QComboBox(panel);
    m_countSelector->setObjectName(QStringLiteral("bigImageCountSelector"));
    // The count itself is stored as item data, so that selecting and reading back do not depend on
    // the order of the entries.
    for (int count : {2, 4, 6})
        m_countSelector->addItem(QString::number(count), count);
    // activated reports the user's choices only, so the setCurrentIndex in setBigImageCount does
    // not come back here.
    connect(m_countSelector, &QComboBox::activated, this,
            [this](int index) { setBigImageCount(m_countSelector->itemData(index).toInt()); });
    bar->addWidget(m_countSelector);
    m_resetButton = new QToolButton(panel);
    m_resetButton->setObjectName(QStringLiteral("resetBigItemsButton"));
    m_resetButton->setAutoRaise(true);
    connect(m_resetButton, &QToolButton::clicked, this, [this] { resetBigItems(); });
    bar->addWidget(m_resetButton);
    m_toggleButton = new QToolButton(panel);
    m_toggleButton->setObjectName(QStringLiteral("toggleFullScreenButton"));
    m_toggleButton->setAutoRaise(true);
    connect(m_toggleButton, &QToolButton::clicked, this, [this] { toggleFullScreenMode(); });
    bar->addWidget(m_toggleButton);
    layout->addLayout(bar);

    m_grid = new QWidget(panel);
    m_grid->setObjectName(QStringLiteral("bigCollectionView"));
    m_gridLayout = new QGridLayout(m_grid);
    m_gridLayout->setContentsMargins(0, 0, 0, 0);
    // The six wells for the largest layout are made once; showBigItems places as many as the count
    // asks for and hides the rest.
    for (int index = 0; index < 6; ++index) {
        auto *well = new DragDropImageView(index, m_grid);
        well->setDropHandler([this](int at, const QMimeData *data, DragDropImageView *source) {
            return acceptDrop(false, at, data, source);
        });
        m_bigWells << well;
    }
    layout->addWidget(m_grid, 1);

    auto *stripScroll = new QScrollArea(panel);
    stripScroll->setObjectName(QStringLiteral("smallCollectionView"));
    stripScroll->setWidgetResizable(true);
    stripScroll->setFixedHeight(StripHeight);
    stripScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_strip = new QWidget(stripScroll);
    m_stripLayout = new QHBoxLayout(m_strip);
    m_stripLayout->setContentsMargins(0, 0, 0, 0);
    // The stretch stays last and pushes the wells to the left; showSmallItems inserts before it.
    m_stripLayout->addStretch(1);
    stripScroll->setWidget(m_strip);
    layout->addWidget(stripScroll);

    // The count comes first because it sets the grid's shape, which placing the wells needs; the
    // reset then fills the cells.
    setBigImageCount(2);
    resetBigItems();
    setCurrentLanguageCode(currentLanguageCode());
}

QString FullScreenImageLayoutPanelController::patientName() const
{
    // No person, or the one with row 1, gives an empty name.
    if (!m_currentPerson || m_currentPerson->rowID == 1)
        return {};
    return KRDataToString::firstNameLastNameStringForCorvanContact(*m_currentPerson);
}

FullScreenImageLayoutPanelController::Item FullScreenImageLayoutPanelController::emptyItem() const
{
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    return {ImageResources::imageNamed(QStringLiteral("generic_photo_image"), 12),
            strings ? strings->textForKey(QStringLiteral("dragImageHere")) : QString(), QString()};
}

void FullScreenImageLayoutPanelController::setSmallItemsWithMetablobDataObjects(
    const QList<MetablobDataObject *> &items)
{
    // The two lists are cleared and filled together, so that an index means the same cell in both.
    // Null items are skipped in both.
    m_smallItems.clear();
    m_smallItemReads.clear();
    for (const MetablobDataObject *item : items) {
        if (!item)
            continue;
        // The best image at once; the picture's own file, when it is cached,
        // is read on the grid's decoding threads and takes its place.
        const QUrl cached = item->bestCachedDataURL();
        // 0 means that no read is pending. Real reads count up from the last number across
        // refills, so an answer for an earlier strip does not match a cell of the new one.
        const quint64 read = cached.isLocalFile() ? ++m_lastSmallItemRead : 0;
        // The size before the append is the index this item is about to get. The answer is queued
        // to the event loop, so it cannot arrive before the lists are filled.
        if (read)
            readSmallItemPicture(m_smallItems.size(), read, cached.toLocalFile());
        m_smallItems << Item {item->bestImage(), item->imageTitle(), item->imageSubtitle()};
        m_smallItemReads << read;
    }
    showSmallItems();
}

void FullScreenImageLayoutPanelController::readSmallItemPicture(qsizetype index, quint64 read,
                                                                const QString &path)
{
    // The panel may be destroyed while the file is being decoded; the guarded pointer is tested
    // back on the main thread, before any use.
    QPointer<FullScreenImageLayoutPanelController> self(this);
    KRImageBrowserView::thumbnailPool()->start([self, index, read, path] {
        KRImageBrowserView::lowerCurrentThreadPriority();
        const QImage picture = PictureDrops::pictureOfFile(path);
        // Widgets may be touched on the main thread only. The call is addressed to the application
        // object rather than the panel, which may no longer exist.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, index, read, picture] {
                // A strip refilled, emptied or dropped on since keeps what
                // it has now.
                if (!self || picture.isNull() || self->m_smallItemReads.value(index) != read)
                    return;
                // The test above also proves the index valid: value answers 0 beyond the end, and
                // a read number is at least 1. Setting 0 marks the read as done.
                self->m_smallItemReads[index] = 0;
                self->m_smallItems[index].image = picture;
                if (DragDropImageView *well = self->smallWell(int(index)))
                    well->setItem(picture, self->m_smallItems[index].title,
                                  self->m_smallItems[index].subtitle);
                emit self->smallItemPictureRead(int(index));
            },
            Qt::QueuedConnection);
    });
}

void FullScreenImageLayoutPanelController::setBigImageCount(int count)
{
    // The shape is columns by rows, so six cells are three across and two down. Any other count is
    // ignored and the present layout stays.
    switch (count) {
    case 2:
        m_bigGridShape = QSize(2, 1);
        break;
    case 4:
        m_bigGridShape = QSize(2, 2);
        break;
    case 6:
        m_bigGridShape = QSize(3, 2);
        break;
    default:
        return;
    }
    m_bigImageCount = count;
    if (m_countSelector)
        m_countSelector->setCurrentIndex(m_countSelector->findData(count));
    // The items themselves are untouched: going from six cells to two and back brings the hidden
    // four back.
    showBigItems();
}

void FullScreenImageLayoutPanelController::resetBigItems()
{
    // Six items whatever the count, so that cells revealed by a larger layout have their
    // placeholder too.
    m_bigItems = QList<Item>(6, emptyItem());
    showBigItems();
}

void FullScreenImageLayoutPanelController::showBigItems()
{
    // Without a window there are no wells to fill; loadWindow calls this again once the grid
    // exists.
    if (!m_gridLayout)
        return;
    // Every well leaves the grid first, because a new shape gives the same index another row and
    // column.
    for (DragDropImageView *well : std::as_const(m_bigWells)) {
        m_gridLayout->removeWidget(well);
        well->hide();
    }
    for (int index = 0; index < m_bigImageCount && index < m_bigWells.size(); ++index) {
        DragDropImageView *well = m_bigWells[index];
        // With the list emptied, the wells stay in place but show nothing, which is how the grid
        // looks during the opening fade.
        const Item item = index < m_bigItems.size() ? m_bigItems[index] : Item();
        well->setItem(item.image, item.title, item.subtitle);
        // In a grid three wide, index 4 goes to row 1, column 1, both counted from 0.
        m_gridLayout->addWidget(well, index / m_bigGridShape.width(), index % m_bigGridShape.width());
        well->show();
    }
}

void FullScreenImageLayoutPanelController::showSmallItems()
{
    if (!m_stripLayout)
        return;
    // Surplus wells go from the end, so the index each remaining well was made with still matches
    // its position. Deleting a widget also takes it out of its layout.
    while (m_smallWells.size() > m_smallItems.size())
        delete m_smallWells.takeLast();
    while (m_smallWells.size() < m_smallItems.size()) {
        auto *well = new DragDropImageView(int(m_smallWells.size()), m_strip);
        well->setFixedSize(StripHeight - 20, StripHeight - 20);
        well->setDropHandler([this](int at, const QMimeData *data, DragDropImageView *source) {
            return acceptDrop(true, at, data, source);
        });
        // The last layout entry is the stretch, hence the place before it.
        m_stripLayout->insertWidget(m_stripLayout->count() - 1, well);
        m_smallWells << well;
    }
    for (qsizetype index = 0; index < m_smallItems.size(); ++index)
        m_smallWells[index]->setItem(m_smallItems[index].image, m_smallItems[index].title,
                                     m_smallItems[index].subtitle);
}

DragDropImageView *FullScreenImageLayoutPanelController::bigWell(int index) const
{
    // An index out of range gives null, not a failure.
    return m_bigWells.value(index);
}

DragDropImageView *FullScreenImageLayoutPanelController::smallWell(int index) const
{
    return m_smallWells.value(index);
}

bool FullScreenImageLayoutPanelController::acceptDrop(bool small, int index, const QMimeData *data,
                                                      DragDropImageView *source)
{
    QList<Item> &items = small ? m_smallItems : m_bigItems;
    // The range is that of the items, not of the wells: while the large grid is still empty during
    // the opening fade, drops on it are refused.
    if (!data || index < 0 || index >= items.size())
        return false;
    // The first kind the drag offers, in this order: picture data, a PDF,
    // files, a cell of the layout. A program that drags a picture together
    // with its address gives the picture.
    Item item;
    if (data->hasImage() || data->hasFormat(QStringLiteral("application/pdf"))) {
        item.image = PictureDrops::pictureOfData(data);
    } else if (data->hasUrls() && !data->urls().isEmpty() && data->urls().first().isLocalFile()) {
        const QString path = data->urls().first().toLocalFile();
        // The file's name becomes the title and its EXIF creation date the subtitle, which is
        // empty when there is none.
        item = {PictureDrops::pictureOfFile(path), QFileInfo(path).fileName(),
                CorvanStringAdditions::exifCreationDateAtPath(path).value_or(QString())};
    } else if (data->hasFormat(DragDropImageView::CollectionViewItemPboardType)) {
        if (!source)
            return false;
        // The content is copied and the source well keeps it, so the picture then stands in both
        // cells.
        item = {source->image(), source->title(), source->subtitle()};
    } else {
        return false;
    }
    // Data that yields no picture leaves the cell as it was, and the drop counts as refused.
    if (item.image.isNull()) {
        qCInfo(lcFullScreen) << "No New Image";
        return false;
    }
    items[index] = item;
    // Cancels a read still pending for this cell; otherwise the cached file, arriving late, would
    // replace the picture just dropped.
    if (small && index < m_smallItemReads.size())
        m_smallItemReads[index] = 0;
    if (small)
        showSmallItems();
    else
        showBigItems();
    return true;
}

// --- Full screen -------------------------------------------------------------

bool FullScreenImageLayoutPanelController::isFullScreen() const
{
    return window() && window()->isVisible() && window()->isFullScreen();
}

void FullScreenImageLayoutPanelController::toggleFullScreenFromScreenFrame(
    const QRect &screenFrame, const QList<MetablobDataObject *> &items,
    const std::optional<CorvanPerson> &person)
{
    // Must come first: the label and the window used below are made by it.
    setUp();
    m_currentPerson = person;
    m_patientNameLabel->setText(patientName());
    // When the window already has the screen, the person and the strip are replaced, while the
    // large cells and the saved frame stay.
    if (isFullScreen()) {
        setSmallItemsWithMetablobDataObjects(items);
        return;
    }
    Window *panel = window();
    if (screenFrame.isValid())
        panel->setGeometry(screenFrame);
    m_frameForNonFullScreenMode = panel->geometry();
    setSmallItemsWithMetablobDataObjects(items);
    // The grid stays empty until the window has taken the screen.
    m_bigItems.clear();
    showBigItems();
    // Made transparent before it is shown, or the window would flash at full strength ahead of the
    // fade.
    panel->setWindowOpacity(0);
    panel->show();
    panel->raise();
    panel->activateWindow();
    auto *fade = new QPropertyAnimation(panel, "windowOpacity", this);
    fade->setDuration(FadeDuration);
    fade->setEndValue(1.0);
    // Qt emits finished when the animation reaches its end, not when stop cuts it short, so
    // stopping the fade also calls off entering full screen.
    connect(fade, &QPropertyAnimation::finished, this, [this] { enterFullScreen(); });
    m_opening = fade;
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void FullScreenImageLayoutPanelController::toggleFullScreenMode()
{
    // A window that is not visible is left alone by either branch.
    if (isFullScreen())
        exitFullScreen();
    else if (window() && window()->isVisible())
        enterFullScreen();
}

void FullScreenImageLayoutPanelController::enterFullScreen()
{
    Window *panel = window();
    // Without this check the full-screen geometry would overwrite the frame to return to.
    if (panel->isFullScreen())
        return;
    // Saved again because the window may have been moved or resized since it was opened.
    m_frameForNonFullScreenMode = panel->geometry();
    panel->showFullScreen();
}

void FullScreenImageLayoutPanelController::windowDidEnterFullScreen()
{
    // Taken there by Escape while still fading in, or while fading out:
    // the fade ends here, and the window stays.
    if (m_opening)
        m_opening->stop();
    // Stopping the closing fade keeps its finished handler from running, which would hide the
    // window and empty the lists.
    if (m_closing)
        m_closing->stop();
    // A fade cut short leaves the window partly transparent.
    window()->setWindowOpacity(1.0);
    setBigImageCount(m_bigImageCount);
    // Ends the empty state of the grid: the cells get their placeholders and can take drops from
    // here on.
    resetBigItems();
    m_toggleButton->setIcon(window()->style()->standardIcon(QStyle::SP_TitleBarNormalButton));
    emit fullScreenChanged(true);
}

void FullScreenImageLayoutPanelController::exitFullScreen()
{
    // Leaving while still fading in: it never takes the screen.
    if (m_opening)
        m_opening->stop();
    // showNormal makes the window report the change, and windowDidExitFullScreen then starts the
    // fade. A window that never took the screen sends no such signal, so it is faded directly.
    if (window()->isFullScreen())
        window()->showNormal();
    else
        fadeOut();
}

void FullScreenImageLayoutPanelController::windowDidExitFullScreen()
{
    Window *panel = window();
    // The frame is put back before the fade, so that the window disappears from the place it was
    // opened in.
    if (m_frameForNonFullScreenMode.isValid())
        panel->setGeometry(m_frameForNonFullScreenMode);
    fadeOut();
}

void FullScreenImageLayoutPanelController::fadeOut()
{
    Window *panel = window();
    m_toggleButton->setIcon(panel->style()->standardIcon(QStyle::SP_TitleBarMaxButton));
    // With no start value set, the animation begins at the present opacity: a window stopped at
    // 0.4 while fading in goes down from 0.4 without a jump.
    auto *fade = new QPropertyAnimation(panel, "windowOpacity", this);
    fade->setDuration(FadeDuration);
    fade->setEndValue(0.0);
    m_closing = fade;
    connect(fade, &QPropertyAnimation::finished, this, [this, panel] {
        // Hidden first, then made opaque again for its next showing; the other way round it would
        // flash.
        panel->hide();
        panel->setWindowOpacity(1.0);
        m_bigItems.clear();
        m_smallItems.clear();
        // With the read numbers gone, pictures still being decoded are dropped when they arrive.
        m_smallItemReads.clear();
        showBigItems();
        showSmallItems();
    });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
    // Sent as the fade begins, so listeners hear of it while the window is still visible.
    emit fullScreenChanged(false);
}

void FullScreenImageLayoutPanelController::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    // The language may be set before the window is built; loadWindow ends with this call to catch
    // up.
    if (!m_resetButton)
        return;
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    if (strings) {
        m_resetButton->setText(strings->textForKey(QStringLiteral("resetImagesTitle")));
        m_toggleButton->setToolTip(strings->textForKey(QStringLiteral("exitFullScreenTitle")));
    }
    m_toggleButton->setIcon(window()->style()->standardIcon(isFullScreen() ? QStyle::SP_TitleBarNormalButton
                                                                           : QStyle::SP_TitleBarMaxButton));
    // The empty cells carry the new language's words; filled ones empty too.
    resetBigItems();
}
