/*
 * Loads stored images, turns them by the chosen angle on a pool thread and uploads the results.
 * Two lists share the operations: m_operations holds the unfinished ones, m_toTurn those not yet
 * handed to a worker. An item passes from loading to startNextTurn, is written by
 * writeTurnedImage, returns to the main thread in turnedFileWritten and leaves through
 * operationDidEnd once its upload reports. Late callbacks look an item up in m_operations first;
 * one no longer there was cancelled or has ended. When that list runs empty during a run,
 * finishIfDone winds the panel down.
 */
#include "mediabrowser/MetablobRotationPanelController.h"

#include "blobs/Blob.h"
#include "media/KRMetablobManager.h"
#include "media/MetablobDataObject.h"
#include "support/PlaceholderFormatter.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "ui/SheetButtons.h"
#include "ui/Window.h"
#include "uistrings/CorvanStringAdditions.h"

#include <exiv2/exiv2.hpp>

#include <QButtonGroup>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QImageWriter>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QThreadPool>
#include <QTransform>
#include <QVBoxLayout>

#include <algorithm>

namespace {

void runAlert(const QString &title, const QString &text)
{
    AlertPresenter::Alert alert;
    alert.messageText = title;
    alert.informativeText = text;
    AlertPresenter::shared().runModal(alert);
}

// Takes the getter rather than its text, so that a missing catalogue is handled in one place and
// gives an empty string.
QString catalogue(QString (LocalizedStrings::*key)() const)
{
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    return strings ? (strings->*key)() : QString();
}

void uploadFailed(const QString &fileName)
{
    runAlert(catalogue(&LocalizedStrings::executionErrorTitle),
             PlaceholderFormatter::format(catalogue(&LocalizedStrings::fileUploadFailedAlert), {fileName}));
}

// The source's metadata onto the written file, its orientation upright: the
// pixels are written as they are seen.
bool copyMetadata(const QString &sourcePath, const QString &path)
{
    // Exiv2 reports its failures by throwing, so one at any step ends in the catch below. The
    // target is saved only by writeMetadata at the end.
    try {
        const auto source = Exiv2::ImageFactory::open(QFile::encodeName(sourcePath).toStdString());
        source->readMetadata();
        const auto target = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
        target->readMetadata();
        Exiv2::ExifData exif = source->exifData();
        if (!exif.empty()) {
            // Indexing adds the tag when the source has none. 1 means upright; keeping an old
            // value such as 6 would make viewers turn the finished pixels once more.
            exif["Exif.Image.Orientation"] = uint16_t(1);
            // The written pixels have their own size and no embedded preview.
            for (const char *key : {"Exif.Photo.PixelXDimension", "Exif.Photo.PixelYDimension"}) {
                // A picture of 4000 by 3000 turned by 90 is 3000 by 4000, so copied sizes would no
                // longer fit. An absent tag gives end(), which must not reach erase.
                const auto found = exif.findKey(Exiv2::ExifKey(key));
                if (found != exif.end())
                    exif.erase(found);
            }
        }
        target->setExifData(exif);
        target->setIptcData(source->iptcData());
        Exiv2::XmpData xmp = source->xmpData();
        // XMP can hold an orientation of its own, which could contradict the Exif value set above.
        const auto orientation = xmp.findKey(Exiv2::XmpKey("Xmp.tiff.Orientation"));
        if (orientation != xmp.end())
            xmp.erase(orientation);
        target->setXmpData(xmp);
        target->writeMetadata();
        return true;
    } catch (const Exiv2::Error &) {
        // A format without metadata of that kind keeps its pixels only.
        return false;
    }
}

} // namespace

QString MetablobRotationPanelController::RotationOperation::fileName() const
{
    return metablobDataObject ? metablobDataObject->fileNameString() : QString();
}

QUrl MetablobRotationPanelController::RotationOperation::fileURL() const
{
    if (!metablobDataObject)
        return {};
    // An edited item is turned from its edited version, so turns add up: 90 after an uploaded 90
    // shows the original at 180.
    const std::shared_ptr<Blob> &blob = metablobDataObject->isEdited() ? metablobDataObject->editedDataBlob()
                                                                       : metablobDataObject->fileDataBlob();
    return blob ? blob->cachedURL() : QUrl();
}

bool MetablobRotationPanelController::RotationOperation::isImageFile() const
{
    return metablobDataObject && metablobDataObject->isCorvanImageType();
}

MetablobRotationPanelController::MetablobRotationPanelController(QObject *parent)
    : KRWindowController(parent)
{ }

MetablobRotationPanelController::~MetablobRotationPanelController()
{
    // Workers and upload callbacks share the operations and can outlive the panel. The items are
    // deleted here, and the QPointer in each operation then reads as null.
    for (const auto &operation : std::as_const(m_operations))
        delete operation->metablobDataObject.data();
}

void MetablobRotationPanelController::loadWindow()
{
    Window *panel = window();
    panel->setObjectName(windowNibIdentifier());
    panel->resize(420, 320);
    auto *layout = new QVBoxLayout(panel);
    m_list = new QListWidget(panel);
    m_list->setObjectName(QStringLiteral("rotationList"));
    layout->addWidget(m_list, 1);

    auto *angles = new QHBoxLayout;
    m_angles = new QButtonGroup(panel);
    angles->addStretch(1);
    for (int angle : {90, 180, 270}) {
        auto *button = new QPushButton(QStringLiteral("%1°").arg(angle), panel);
        button->setObjectName(QStringLiteral("rotate%1Button").arg(angle));
        button->setCheckable(true);
        // The angle serves as the button's ID, so selectedAngle can read it straight from the
        // group.
        m_angles->addButton(button, angle);
        angles->addWidget(button);
    }
    // One angle is checked from the start, so a run has an angle to turn by even if the user picks
    // none.
    m_angles->button(90)->setChecked(true);
    angles->addStretch(1);
    layout->addLayout(angles);

    m_progress = new QProgressBar(panel);
    m_progress->setTextVisible(false);
    // A range of 0 to 0 makes the bar a busy indicator; startRotating sets the real count.
    m_progress->setRange(0, 0);
    m_progress->hide();
    layout->addWidget(m_progress);

    const SheetButtons buttons = SheetButtons::add(
        layout, this, [this] { startRotating(); }, [this] { cancelRun(); });
    m_cancelButton = buttons.cancel;
    m_cancelButton->setText(catalogue(&LocalizedStrings::cancel));
    m_startButton = buttons.accept;
    m_startButton->setText(catalogue(&LocalizedStrings::start));
    m_startButton->setObjectName(QStringLiteral("startRotatingButton"));
    panel->setWindowTitle(catalogue(&LocalizedStrings::rotateTitle));
}

double MetablobRotationPanelController::selectedAngle() const
{
    // checkedId is -1 when no button is checked, which ends as 0 degrees below.
    const int id = m_angles ? m_angles->checkedId() : -1;
    return id == 90 || id == 180 || id == 270 ? double(id) : 0.0;
}

void MetablobRotationPanelController::setSelectedAngle(double degrees)
{
    window();
    // The cast drops fractions, so 90.5 chooses 90. An angle without a button, such as 45, gives
    // null and leaves the choice as it was.
    if (QAbstractButton *button = m_angles->button(int(degrees)))
        button->setChecked(true);
}

void MetablobRotationPanelController::loadWithCorvanMetablobs(const QList<CorvanMetablob> &metablobs)
{
    // The list and the progress bar are made in loadWindow, so the window is asked for before they
    // are used.
    window();
    for (const auto &operation : std::as_const(m_operations))
        delete operation->metablobDataObject.data();
    m_operations.clear();
    m_isLoading = false;
    m_progress->setRange(0, 0);
    m_progress->hide();
    for (const CorvanMetablob &metablob : metablobs) {
        if (!metablob.rowID)
            continue;
        auto operation = std::make_shared<RotationOperation>();
        MetablobDataObject *item = create<MetablobDataObject>();
        item->setDelegate(this);
        // The delegate call and this signal lead to the same method, which may run twice for one
        // change. That does no harm: the second run finds the same state or no operation at all.
        connect(item, &MetablobDataObject::downloadingChanged, this,
                [this, item] { metablobDataObjectDidUpdate(item); });
        operation->metablobDataObject = item;
        // The operation joins the list before its load starts, because a report about an item not
        // in the list is ignored.
        m_operations << operation;
        m_isLoading = true;
        item->loadWithMetablobRowID(metablob.rowID);
    }
    refreshList();
    // Needed for an empty list too, where no item will report and the start button would otherwise
    // keep its old state.
    updateLoading();
}

void MetablobRotationPanelController::metablobDataObjectDidUpdate(MetablobDataObject *dataObject)
{
    // The type is judged only after the download has ended; until then an item stays in the list.
    if (!dataObject || dataObject->isDownloading())
        return;
    const auto found =
        std::find_if(m_operations.cbegin(), m_operations.cend(),
                     [dataObject](const auto &each) { return each->metablobDataObject == dataObject; });
    if (found == m_operations.cend())
        return;
    // What loads as no image leaves the run.
    if (!(*found)->isImageFile()) {
        // The iterator is invalid after the removal, so the shared pointer is copied first. The
        // item goes through deleteLater because this call can come from its own signal.
        const std::shared_ptr<RotationOperation> gone = *found;
        m_operations.removeAll(gone);
        gone->metablobDataObject->deleteLater();
    }
    refreshList();
    updateLoading();
}

void MetablobRotationPanelController::updateLoading()
{
    // Worked out anew from all items on each call, so no counter can drift when items leave the
    // list. With three items and one still downloading, the start button stays disabled.
    m_isLoading = std::any_of(m_operations.cbegin(), m_operations.cend(), [](const auto &operation) {
        return operation->metablobDataObject && operation->metablobDataObject->isDownloading();
    });
    if (m_startButton)
        m_startButton->setEnabled(!m_isLoading && !m_isProcessing && !m_operations.isEmpty());
    emit operationsChanged();
}

void MetablobRotationPanelController::refreshList()
{
    if (!m_list)
        return;
    m_list->clear();
    for (const auto &operation : std::as_const(m_operations))
        m_list->addItem(operation->fileName());
}

void MetablobRotationPanelController::startRotating()
{
    if (m_isProcessing)
        return;
    m_isProcessing = true;
    m_progress->setRange(0, int(m_operations.size()));
    m_progress->setValue(0);
    m_progress->show();
    updateLoading();
    // A copy: an item leaves m_toTurn when its turn starts, but stays in m_operations until its
    // upload has ended.
    m_toTurn = m_operations;
    startNextTurn();
}

void MetablobRotationPanelController::startNextTurn()
{
    // One image at a time: a run of large photographs holds one decoded
    // picture in memory, not one per item.
    while (!m_toTurn.isEmpty()) {
        const std::shared_ptr<RotationOperation> operation = m_toTurn.takeFirst();
        // An upload that failed at once may have ended the item already.
        if (!m_operations.contains(operation))
            continue;
        // Once a worker has started, the loop stops here and turnedFileWritten calls this method
        // again. Only an item that could not start lets the loop go on.
        if (startRotatingOperation(operation))
            return;
        uploadFailed(operation->fileName());
        m_operations.removeAll(operation);
        // An item that never started leaves the total instead of counting as done: with three
        // items and one such failure the bar runs to 2.
        m_progress->setMaximum(int(m_operations.size()));
        refreshList();
    }
    // Ends a run whose last items could not start. While an upload is still open, m_operations is
    // not empty and this does nothing.
    finishIfDone();
}

// Runs on a pool thread, so it is static and touches neither members nor widgets.
bool MetablobRotationPanelController::writeTurnedImage(const QString &sourcePath, double degrees,
                                                       const QString &path)
{
    QImageReader reader(sourcePath);
    // Drawn as it is seen, then turned: the written file needs no
    // orientation of its own.
    reader.setAutoTransform(true);
    // Asked before the read, since the reader may no longer name a format once the picture is
    // consumed. The same format goes to the writer, whatever the suffix says.
    const QByteArray format = reader.format();
    const QImage image = reader.read();
    if (image.isNull() || format.isEmpty())
        return false;
    const QImage turned = image.transformed(QTransform().rotate(degrees));
    QImageWriter writer(path, format);
    if (!writer.write(turned)) {
        QFile::remove(path);
        return false;
    }
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Must follow the pixel write, as it opens the finished file. Its result is not used: a
    // picture without copied metadata still counts as written.
    copyMetadata(sourcePath, path);
    return QFileInfo(path).size() > 0;
}

bool MetablobRotationPanelController::startRotatingOperation(
    const std::shared_ptr<RotationOperation> &operation)
{
    const QUrl source = operation->fileURL();
    // An empty URL, from a vanished item or a missing blob, is not a local file and stops here.
    // startNextTurn then reports the failure.
    if (!source.isLocalFile())
        return false;
    if (!CorvanStringAdditions::UTTypeForFileName(operation->fileName())) {
        runAlert(catalogue(&LocalizedStrings::fileTypeUnknownTitle),
                 catalogue(&LocalizedStrings::fileTypeUnknown));
        return false;
    }
    const std::optional<QString> path =
        CorvanStringAdditions::temporaryPathByUsingPathExtension(QFileInfo(operation->fileName()).suffix());
    if (!path) {
        runAlert(catalogue(&LocalizedStrings::fileCouldNotBeSavedTitle),
                 catalogue(&LocalizedStrings::fileCouldNotBeSaved));
        return false;
    }
    operation->isTurning = true;
    QPointer<MetablobRotationPanelController> self(this);
    const QString sourcePath = source.toLocalFile();
    const QString file = *path;
    // Widgets belong to the main thread, so the angle is read here and handed to the worker by
    // value.
    const double degrees = selectedAngle();
    QThreadPool::globalInstance()->start([self, operation, sourcePath, file, degrees] {
        const bool written = writeTurnedImage(sourcePath, degrees, file);
        // Posted to the application rather than to the panel, so it also runs when the panel is
        // gone and can remove the file. The worker only carries self along; it is tested on the
        // main thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, operation, file, written] {
                if (self)
                    self->turnedFileWritten(operation, file, written);
                else
                    QFile::remove(file);
            },
            Qt::QueuedConnection);
    });
    return true;
}

void MetablobRotationPanelController::turnedFileWritten(const std::shared_ptr<RotationOperation> &operation,
                                                        const QString &path, bool written)
{
    operation->isTurning = false;
    // A run cancelled meanwhile uploads nothing.
    if (!m_operations.contains(operation) || !operation->metablobDataObject) {
        QFile::remove(path);
        startNextTurn();
        return;
    }
    // A file that could not be written is never uploaded.
    if (!written) {
        QFile::remove(path);
        runAlert(catalogue(&LocalizedStrings::fileCouldNotBeSavedTitle),
                 catalogue(&LocalizedStrings::fileCouldNotBeSaved));
        uploadFailed(operation->fileName());
        operationDidEnd(operation);
        startNextTurn();
        return;
    }
    operation->isProcessing = true;
    QPointer<MetablobRotationPanelController> self(this);
    // The completion ends its own item, whatever record it names (a failure
    // before the upload names none).
    KRMetablobManager::sharedInstance().uploadEditedFile(
        QUrl::fromLocalFile(path), operation->metablobDataObject->fetchedMetablob(),
        [self, operation, path](const MediaImportResult &result) {
            operation->isProcessing = false;
            QFile::remove(path);
            if (!result.success)
                uploadFailed(operation->fileName());
            if (self)
                self->operationDidEnd(operation);
        });
    // Does not wait for the upload. The second image can be turning while the first is still being
    // sent, so uploads may overlap although turns do not.
    startNextTurn();
}

void MetablobRotationPanelController::operationDidEnd(const std::shared_ptr<RotationOperation> &operation)
{
    // removeAll gives 0 for an item that a cancel has already dropped, so a late upload result
    // neither moves the bar nor ends anything.
    if (!m_operations.removeAll(operation))
        return;
    if (operation->metablobDataObject)
        operation->metablobDataObject->deleteLater();
    m_progress->setValue(m_progress->value() + 1);
    refreshList();
    finishIfDone();
}

void MetablobRotationPanelController::finishIfDone()
{
    // The second test keeps a late worker result after a cancel from closing the panel again.
    if (!m_operations.isEmpty() || !m_isProcessing)
        return;
    m_isProcessing = false;
    m_progress->setRange(0, 0);
    m_progress->hide();
    updateLoading();
    cancelRun();
}

void MetablobRotationPanelController::cancelRun()
{
    // The waiting items go first, so a worker that finishes later finds nothing to start. Its own
    // file is removed in turnedFileWritten, because its operation has left m_operations.
    m_toTurn.clear();
    m_isProcessing = false;
    loadWithCorvanMetablobs({});
    if (window()->isVisible())
        KRWindowController::cancel();
}

void MetablobRotationPanelController::resetPanel()
{
    // A run in progress keeps its items; only a list that is merely loaded is emptied.
    if (!m_isProcessing && !m_operations.isEmpty())
        loadWithCorvanMetablobs({});
}
