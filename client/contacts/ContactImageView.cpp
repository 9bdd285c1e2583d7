#include "contacts/ContactImageView.h"
#include "contacts/ContactTexts.h"

#include "access/CorvanQueries.h"
#include "blobs/Blob.h"
#include "blobs/BlobManager.h"
#include "contacts/ContactDataObject.h"
#include "contacts/ImageFaces.h"
#include "contacts/PersonSearchHost.h"
#include "interchange/KRContactManager.h"
#include "media/KRMetablobManager.h"
#include "media/MetablobDataObject.h"
#include "mediabrowser/ImageEditorPanelController.h"
#include "mediabrowser/MetablobPickerPanelController.h"
#include "mediabrowser/MetablobPickerViewController.h"
#include "records/CorvanContact.h"
#include "records/CorvanPerson.h"
#include "support/ArrayAdditions.h"
#include "support/CheckedFile.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "uiimages/KRDataToImage.h"
#include "uistrings/CorvanQueryAdditions.h"
#include "uistrings/CorvanStringAdditions.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QThreadPool>

#include <algorithm>

const QString ContactImageView::EditableImageMetablobArchivedArrayPboardType =
    QStringLiteral("com.corvan.Corvan.CorvanEditableImageMetablobArchivedArrayPboardType");

namespace {

// The part of an image of that size that fills the target's proportions,
// centred: what the picture shows of a photograph in its frame.
QRectF centredFillSource(const QSizeF &image, const QSizeF &target)
{
    if (image.isEmpty() || target.isEmpty())
        return QRectF(QPointF(0, 0), image);
    const double scale = std::max(target.width() / image.width(), target.height() / image.height());
    const QSizeF shown(target.width() / scale, target.height() / scale);
    return QRectF(QPointF((image.width() - shown.width()) / 2, (image.height() - shown.height()) / 2), shown);
}

QImage sepiaToned(const QImage &image)
{
    QImage toned = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < toned.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(toned.scanLine(y));
        for (int x = 0; x < toned.width(); ++x) {
            const int r = qRed(line[x]), g = qGreen(line[x]), b = qBlue(line[x]);
            line[x] = qRgba(std::min(255, int(0.393 * r + 0.769 * g + 0.189 * b)),
                            std::min(255, int(0.349 * r + 0.686 * g + 0.168 * b)),
                            std::min(255, int(0.272 * r + 0.534 * g + 0.131 * b)), qAlpha(line[x]));
        }
    }
    return toned;
}

// The picture behind the birthday overlay: saturation doubled, then blurred
// (a strong reduction and a smooth enlargement, as wide as a Gaussian blur
// of a fifth of the picture).
QImage birthdayBackdrop(const QImage &image)
{
    QImage saturated = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < saturated.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(saturated.scanLine(y));
        for (int x = 0; x < saturated.width(); ++x) {
            QColor color = QColor::fromRgba(line[x]);
            float h, s, v, a;
            color.getHsvF(&h, &s, &v, &a);
            color.setHsvF(h, std::min(1.0f, s * 2.0f), v, a);
            line[x] = color.rgba();
        }
    }
    const QSize small = saturated.size().scaled(8, 8, Qt::KeepAspectRatioByExpanding);
    return saturated.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .scaled(saturated.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Reads a picture file (turned upright) and cuts it to its widest face; a
// null image when the file is no picture.
QImage readPictureCutToFace(const QString &path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull())
        return image;
    return ImageFaces::croppedAroundLargestFaceWithAccuracy(image, ImageFaces::Accuracy::Low);
}

bool hasImageExtension(const QString &path)
{
    return ArrayAdditions::corvanImageFileTypes().contains(QFileInfo(path).suffix());
}

// The one picture file of a drop: exactly one local file with a picture's
// extension that reads as a picture; empty otherwise.
QString droppedPictureFile(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return QString();
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile())
        return QString();
    const QString path = urls.first().toLocalFile();
    if (!hasImageExtension(path))
        return QString();
    // An ordinary file only, never opened through a link or as a pipe (whose
    // opening would hold the drag for ever).
    const std::optional<CheckedFile> checked = CheckedFile::inspect(path);
    const std::unique_ptr<QFile> file = checked ? checked->openFile() : nullptr;
    if (!file || !QImageReader(file.get()).canRead())
        return QString();
    return path;
}

// A preview of the contact's picture file.
class PictureFilePreviewItem : public PreviewItem
{
public:
    explicit PictureFilePreviewItem(const QUrl &url)
        : m_url(url)
    { }
    QUrl previewItemURL() override { return m_url; }

private:
    QUrl m_url;
};

} // namespace

ContactImageView::ContactImageView(QWidget *parent)
    : MobileView(parent)
{ }

ContactImageView::~ContactImageView()
{
    unbindContactDataObject();
    if (PreviewPanel *panel = previewPanel())
        letGoOfPreviewPanel(panel);
}

void ContactImageView::setUp()
{
    if (isSetUp())
        return;
    setAcceptDrops(true);
    setFocusPolicy(Qt::ClickFocus);
    setMinimumSize(24, 24);
    m_defaultBirthdayDayRangeIndicator = PersonSearchHost::shared().defaultBirthdayDayRangeIndicator();
    auto *dataObject = ::create<ContactDataObject>(this);
    dataObject->setAutomaticallyGenerateBlobImages(false);
    dataObject->setNeedsBestImageWithShadow(false);
    m_contactDataObject = dataObject;
    setPaused(m_paused);
    MobileView::setUp();
    if (m_image.isNull())
        loadImage(QImage(), false);
}

ContactDataObject *ContactImageView::contactDataObject() const
{
    return m_contactDataObject;
}

ContactDataObject *ContactImageView::sideLoadedContactDataObject() const
{
    return m_sideLoadedContactDataObject;
}

void ContactImageView::resetActiveQueries()
{
    MobileView::resetActiveQueries();
    const std::unique_ptr<CorvanContact> contact = m_currentContact ? m_currentContact->copy() : nullptr;
    setCurrentContact(contact.get());
}

void ContactImageView::abortActiveQueries()
{
    MobileView::abortActiveQueries();
    setCurrentContact(nullptr);
}

void ContactImageView::setCurrentContact(const CorvanContact *contact)
{
    m_currentContact = contact ? contact->copy() : nullptr;
    const std::optional<qint32> rowID = KRContactManager::rowIDForCorvanContact(contact);
    if (m_sideLoadedContactDataObject) {
        const std::optional<qint32> sideLoadedRowID =
            KRContactManager::rowIDForCorvanContact(m_sideLoadedContactDataObject->currentContact());
        if (!rowID || !sideLoadedRowID || *rowID != *sideLoadedRowID)
            m_sideLoadedContactDataObject = nullptr;
    }
    if (!m_paused && m_contactDataObject)
        m_contactDataObject->setCurrentContact(m_currentContact.get());
    // Without a picture the default one is of the contact's kind.
    if (m_bestContactDataBlobImageFile.isEmpty() && !m_loadingPicture)
        loadImage(QImage(), false);
}

void ContactImageView::setContactDataObject(ContactDataObject *dataObject)
{
    if (!dataObject) {
        dataObject = ::create<ContactDataObject>(this);
        dataObject->setAutomaticallyGenerateBlobImages(false);
        dataObject->setNeedsBestImageWithShadow(false);
    }
    unbindContactDataObject();
    m_contactDataObject = dataObject;
    setPaused(m_paused);
}

void ContactImageView::setPaused(bool paused)
{
    m_paused = paused;
    unbindContactDataObject();
    if (!m_paused && m_contactDataObject)
        bindContactDataObject();
}

void ContactImageView::bindContactDataObject()
{
    ContactDataObject *dataObject = m_contactDataObject;
    m_waitForFullDownloadToRefreshImage = true;
    m_bindings << connect(
        dataObject, &ContactDataObject::pictureChanged, this,
        [this] { setBestContactDataBlobImageFile(m_contactDataObject->bestContactDataBlobImageFile()); })
               << connect(dataObject, &ContactDataObject::fetchedContactChanged, this,
                          [this] { setContactDateOfBirth(m_contactDataObject->fetchedDateOfBirth()); })
               // A download that ends without a new file still lets the
               // waiting picture through.
               << connect(dataObject, &ContactDataObject::contactDataObjectDidUpdate, this, [this] {
                      if (m_waitForFullDownloadToRefreshImage)
                          setBestContactDataBlobImageFile(
                              m_contactDataObject->bestContactDataBlobImageFile());
                  });
    setBestContactDataBlobImageFile(dataObject->bestContactDataBlobImageFile());
    setContactDateOfBirth(dataObject->fetchedDateOfBirth());
    dataObject->setCurrentContact(m_currentContact.get());
}

void ContactImageView::unbindContactDataObject()
{
    for (const QMetaObject::Connection &binding : std::as_const(m_bindings))
        disconnect(binding);
    m_bindings.clear();
}

void ContactImageView::loadImageImageFileFromDataObject(ContactDataObject *dataObject)
{
    if (!dataObject)
        return;
    const CorvanContact *contact = dataObject->fetchedContact();
    if (!contact || !contact->type)
        contact = dataObject->currentContact();
    const std::unique_ptr<CorvanContact> copy = contact ? contact->copy() : nullptr;
    setCurrentContact(copy.get());
    setContactDateOfBirth(copy ? copy->dateOfBirth : std::nullopt);
    setBestContactDataBlobImageFile(dataObject->bestContactDataBlobImageFile());
    m_sideLoadedContactDataObject = dataObject;
}

void ContactImageView::officeDefaultsChanged()
{
    const quint64 days = PersonSearchHost::shared().defaultBirthdayDayRangeIndicator();
    for (QWidget *widget : QApplication::allWidgets()) {
        if (auto *view = qobject_cast<ContactImageView *>(widget);
            view && view->defaultBirthdayDayRangeIndicator() != days)
            view->setDefaultBirthdayDayRangeIndicator(days);
    }
}

void ContactImageView::setDefaultBirthdayDayRangeIndicator(quint64 days)
{
    m_defaultBirthdayDayRangeIndicator = days;
    setContactDateOfBirth(m_contactDateOfBirth);
}

void ContactImageView::setContactDateOfBirth(const std::optional<QDate> &dateOfBirth)
{
    m_contactDateOfBirth = dateOfBirth;
    const bool shown = dateOfBirth
                       && ContactDataObject::isBirthdayWithinDays(
                           *dateOfBirth, m_defaultBirthdayDayRangeIndicator, QDateTime::currentDateTime());
    if (shown == m_birthdayOverlayShown)
        return;
    m_birthdayOverlayShown = shown;
    renderFilteredImages();
    update();
    emit pictureChanged();
}

void ContactImageView::setBestContactDataBlobImageFile(const QUrl &file)
{
    m_bestContactDataBlobImageFile = file;
    if (!m_paused) {
        const MetablobDataObject *picture =
            m_contactDataObject ? m_contactDataObject->imageMetablobDataObject() : nullptr;
        if (m_waitForFullDownloadToRefreshImage && picture && picture->isDownloading())
            return;
        m_waitForFullDownloadToRefreshImage = false;
    }
    if (!file.isLocalFile()) {
        loadImage(QImage(), false);
        return;
    }
    const QString path = file.toLocalFile();
    loadPictureOffMainThread([path] { return readPictureCutToFace(path); });
}

void ContactImageView::loadImage(const QImage &image, bool cropToFace)
{
    if (!cropToFace || image.isNull()) {
        showPicture(image, ++m_loadGeneration);
        return;
    }
    loadPictureOffMainThread([image] {
        return ImageFaces::croppedAroundLargestFaceWithAccuracy(image, ImageFaces::Accuracy::Low);
    });
}

void ContactImageView::loadPictureOffMainThread(std::function<QImage()> work)
{
    const quint64 generation = ++m_loadGeneration;
    m_loadingPicture = true;
    emit pictureChanged();
    QPointer<ContactImageView> self(this);
    QThreadPool::globalInstance()->start([self, generation, work = std::move(work)] {
        const QImage picture = work();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, generation, picture] {
                if (self)
                    self->showPicture(picture, generation);
            },
            Qt::QueuedConnection);
    });
}

void ContactImageView::showPicture(const QImage &image, quint64 generation)
{
    // A picture overtaken by a newer one is dropped.
    if (generation != m_loadGeneration)
        return;
    m_loadingPicture = false;
    if (!image.isNull())
        m_image = image;
    else if (m_currentContact && m_currentContact->type)
        m_image = KRDataToImage::defaultThumbnailForCorvanContact(m_currentContact.get());
    else
        m_image = KRDataToImage::corvanContactTypeUserIcon();
    renderFilteredImages();
    update();
    emit pictureChanged();
}

void ContactImageView::renderFilteredImages()
{
    // The filters work on the picture at the size it is drawn (twice that on
    // dense screens), not on the photograph.
    const QSize drawn = size() * devicePixelRatioF() * 2;
    const QImage base = m_image.isNull() || drawn.isEmpty()
                            ? m_image
                            : m_image.scaled(drawn, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    m_birthdayBackground = m_birthdayOverlayShown && !base.isNull() ? birthdayBackdrop(base) : QImage();
    m_sepiaImage = QImage();
    if (m_highlighted && !base.isNull())
        m_sepiaImage = sepiaToned(m_birthdayOverlayShown ? m_birthdayBackground : base);
}

void ContactImageView::setHighlighted(bool highlighted)
{
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    renderFilteredImages();
    update();
    emit highlightedChanged(highlighted);
}

void ContactImageView::setDisplayRoundImage(bool round)
{
    m_displayRoundImage = round;
    update();
}

QSize ContactImageView::sizeHint() const
{
    return QSize(96, 96);
}

void ContactImageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QRectF frame = QRectF(rect()).adjusted(1, 1, -1, -1);
    if (frame.isEmpty())
        return;
    QPainterPath shape;
    if (m_displayRoundImage)
        shape.addRoundedRect(frame, frame.width() / 2, frame.width() / 2);
    else
        shape.addRect(frame);
    painter.fillPath(shape, palette().color(QPalette::Base));
    painter.save();
    painter.setClipPath(shape);
    const QImage &picture = m_highlighted && !m_sepiaImage.isNull()                    ? m_sepiaImage
                            : m_birthdayOverlayShown && !m_birthdayBackground.isNull() ? m_birthdayBackground
                                                                                       : m_image;
    if (!picture.isNull())
        painter.drawImage(frame, picture, centredFillSource(picture.size(), frame.size()));
    if (m_birthdayOverlayShown) {
        painter.fillRect(frame, QColor(255, 255, 255, 153));
        const QImage birthday = KRDataToImage::defaultThumbnailForBirthday();
        if (!birthday.isNull()) {
            const QSizeF fitted = QSizeF(birthday.size()).scaled(frame.size(), Qt::KeepAspectRatio);
            painter.drawImage(
                QRectF(frame.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted), birthday);
        } else {
            // Without the picture of a cake the veil says it in words, so
            // that it does not read as a blurred, broken picture.
            QFont font = painter.font();
            font.setBold(true);
            font.setPixelSize(std::max(9, int(frame.height() / 7)));
            painter.setFont(font);
            painter.setPen(QColor(60, 60, 60));
            painter.drawText(frame.adjusted(4, 4, -4, -4), Qt::AlignCenter | Qt::TextWordWrap,
                             contactCatalogueText("birthdayTitle"));
        }
        painter.setPen(QPen(QColor(Qt::lightGray), 2.0));
        painter.drawPath(shape);
    }
    painter.restore();
    const double borderWidth = frame.width() / (m_displayRoundImage ? 20.0 : 24.0);
    painter.setPen(QPen(QColor(Qt::lightGray), borderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
}

void ContactImageView::resizeEvent(QResizeEvent *event)
{
    MobileView::resizeEvent(event);
    renderFilteredImages();
}

void ContactImageView::showEvent(QShowEvent *event)
{
    MobileView::showEvent(event);
    setContactDateOfBirth(m_contactDateOfBirth);
}

void ContactImageView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ControlModifier)) {
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, event->position().toPoint(),
                                    event->globalPosition().toPoint(), event->modifiers());
        contextMenuEvent(&menuEvent);
        return;
    }
    MobileView::mousePressEvent(event);
}

void ContactImageView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        togglePreviewPanel();
        return;
    }
    MobileView::mouseDoubleClickEvent(event);
}

ContactDataObject *ContactImageView::menuContactDataObject() const
{
    const auto hasPicture = [](const ContactDataObject *dataObject) {
        return dataObject && dataObject->imageMetablobDataObject()
               && dataObject->imageMetablobDataObject()->fetchedMetablob();
    };
    if (hasPicture(m_contactDataObject))
        return m_contactDataObject;
    if (hasPicture(m_sideLoadedContactDataObject))
        return m_sideLoadedContactDataObject;
    return m_contactDataObject;
}

std::optional<CorvanMetablob> ContactImageView::menuMetablob() const
{
    const ContactDataObject *dataObject = menuContactDataObject();
    if (!dataObject || !dataObject->imageMetablobDataObject())
        return std::nullopt;
    return dataObject->imageMetablobDataObject()->fetchedMetablob();
}

QMenu *ContactImageView::buildContextMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent);
    menu->setTitle(QStringLiteral("Contextual Menu"));
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!strings)
        return menu;
    menu->addAction(strings->selectImageLabel(), this, &ContactImageView::selectImage);
    const std::optional<CorvanMetablob> metablob = menuMetablob();
    if (metablob)
        menu->addAction(strings->editImageLabel(), this, &ContactImageView::editImage);
    if (metablob && metablob->editedDataBlobID)
        menu->addAction(strings->revertToOriginalTitle(), this, &ContactImageView::deleteEditedImage);
    const ContactDataObject *dataObject = menuContactDataObject();
    // Removing the picture stands apart from the harmless choices above it.
    if (dataObject && !dataObject->bestCachedImageFile().isEmpty()) {
        menu->addSeparator();
        menu->addAction(strings->deleteImageLabel(), this, &ContactImageView::deleteImage);
    }
    return menu;
}

void ContactImageView::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = buildContextMenu(this);
    if (!menu->actions().isEmpty())
        menu->exec(event->globalPos());
    delete menu;
}

void ContactImageView::selectImage()
{
    const CorvanPerson *person = nullptr;
    if (m_contactDataObject && m_contactDataObject->fetchedPerson())
        person = m_contactDataObject->fetchedPerson();
    else if (m_sideLoadedContactDataObject && m_sideLoadedContactDataObject->fetchedPerson())
        person = m_sideLoadedContactDataObject->fetchedPerson();
    if (!person)
        return;
    if (!m_metablobPickerPanelController) {
        m_metablobPickerPanelController = ::create<MetablobPickerPanelController>(this);
        m_metablobPickerPanelController->metablobPickerViewController()->setAllowsMultipleSelection(false);
    }
    MetablobPickerPanelController *panel = m_metablobPickerPanelController;
    panel->setCurrentPerson(*person);
    QPointer<ContactImageView> self(this);
    panel->runSheetForWindow(window(), [self, panel](int code) {
        if (!code || !self)
            return;
        const QList<MetablobDataObject *> chosen = panel->selectedEditableImageMetablobDataObjects();
        const std::optional<CorvanPerson> person = panel->currentPerson();
        if (chosen.isEmpty() || !person)
            return;
        MetablobDataObject *image = chosen.last();
        const QUrl file = image->fileDataBlob() ? image->fileDataBlob()->cachedURL() : QUrl();
        const QUrl edited = image->editedDataBlob() ? image->editedDataBlob()->cachedURL() : QUrl();
        // An image whose file is not here yet is no choice: an empty file
        // would remove the person's picture instead.
        if (file.isEmpty())
            return;
        KRContactManager::sharedInstance().setImageFile(file, edited, &*person);
    });
}

void ContactImageView::editImage()
{
    const std::optional<CorvanMetablob> metablob = menuMetablob();
    if (!metablob)
        return;
    KRWindowController::sharedInstance<ImageEditorPanelController>()->showPanelWithCorvanMetablobs(
        {*metablob});
}

void ContactImageView::deleteEditedImage()
{
    const std::optional<CorvanMetablob> metablob = menuMetablob();
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!metablob || !strings)
        return;
    KRMetablobManager::sharedInstance().confirmAndDeleteEditedDataForMetablob(*metablob, *strings);
}

void ContactImageView::deleteImage()
{
    ContactDataObject *dataObject = menuContactDataObject();
    if (!dataObject || !dataObject->currentContact())
        return;
    KRContactManager::sharedInstance().setImageFile(QUrl(), QUrl(), dataObject->currentContact());
}

void ContactImageView::togglePreviewPanel()
{
    if (closeShownPreviewPanel())
        return;
    m_quicklookItems.clear();
    if (m_contactDataObject && !m_contactDataObject->bestCachedImageFile().isEmpty())
        m_quicklookItems.append(
            std::make_shared<PictureFilePreviewItem>(m_contactDataObject->bestCachedImageFile()));
    if (ContactImageViewDelegate *delegate = m_delegate.get())
        m_quicklookItems.append(delegate->quicklookPreviewItems());
    PreviewPanel::setNextResponder(this, this);
    showPreviewPanelFrom(this);
}

qsizetype ContactImageView::numberOfPreviewItemsInPreviewPanel(PreviewPanel *)
{
    return m_quicklookItems.size();
}

std::shared_ptr<PreviewItem> ContactImageView::previewItemAtIndex(PreviewPanel *, qsizetype index)
{
    return index >= 0 && index < m_quicklookItems.size() ? m_quicklookItems.at(index) : nullptr;
}

bool ContactImageView::handleEvent(PreviewPanel *, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    keyPressEvent(static_cast<QKeyEvent *>(event));
    return true;
}

QRect ContactImageView::sourceFrameOnScreenForPreviewItem(PreviewPanel *, PreviewItem *)
{
    if (!isVisible() || visibleRegion().isEmpty())
        return QRect();
    return frameOnScreen(this, rect());
}

bool ContactImageView::canAcceptDrop(const QMimeData *data)
{
    m_draggedImageMetablobs.clear();
    if (!data)
        return false;
    if (data->hasFormat(EditableImageMetablobArchivedArrayPboardType)) {
        // Outside input: the archive is checked record by record.
        const std::optional<QList<CorvanMetablob>> metablobs =
            CorvanMetablob::unarchiveArray(data->data(EditableImageMetablobArchivedArrayPboardType));
        if (metablobs)
            m_draggedImageMetablobs = *metablobs;
        return m_draggedImageMetablobs.size() == 1;
    }
    return !droppedPictureFile(data).isEmpty();
}

bool ContactImageView::performDrop(const QMimeData *data)
{
    // A contact not yet stored has no row to carry a picture.
    if (!m_currentContact || !KRContactManager::rowIDForCorvanContact(m_currentContact.get()))
        return false;
    if (data && data->hasFormat(EditableImageMetablobArchivedArrayPboardType)) {
        if (!canAcceptDrop(data))
            return false;
        return storeDroppedMetablob(m_draggedImageMetablobs.first());
    }
    const QString path = droppedPictureFile(data);
    if (path.isEmpty())
        return false;
    KRContactManager::sharedInstance().setImageFile(QUrl::fromLocalFile(path), QUrl(),
                                                    m_currentContact.get());
    return true;
}

bool ContactImageView::storeDroppedMetablob(const CorvanMetablob &metablob)
{
    CorvanQueries *queries = queriesInstance();
    BlobManager *blobs = blobManagerInstance();
    if (!metablob.rowID || !metablob.fileDataBlobID || !queries || !blobs)
        return false;
    const CorvanQueryAdditions fetches(*queries);
    // Each blob is copied out of the blob store into a private file named
    // as it was stored; the edited version only when the original came.
    const auto copyBlob = [&](qint32 blobID) -> QUrl {
        QDError error;
        const std::optional<CorvanBlob> blob = fetches.blobWithRowID(blobID, &error);
        if (!blob) {
            qWarning("%s could not get blobResult with error: %s", metaObject()->className(),
                     qPrintable(error.description()));
            return QUrl();
        }
        const QFileInfo name(blob->fileName.value_or(QString()));
        const std::optional<QString> path =
            CorvanStringAdditions::temporaryPathByUsingFileName(name.completeBaseName(), name.suffix());
        QDSession *session = queries->availableSession();
        if (!path || !session)
            return QUrl();
        const bool copied = blobs->copyDataForBlobID(blobID, QUrl::fromLocalFile(*path), session);
        queries->makeSessionAvailable(session);
        return copied ? QUrl::fromLocalFile(*path) : QUrl();
    };
    const QUrl file = copyBlob(*metablob.fileDataBlobID);
    if (file.isEmpty())
        return false;
    QUrl edited;
    if (metablob.editedDataBlobID) {
        edited = copyBlob(*metablob.editedDataBlobID);
        if (edited.isEmpty())
            return false;
    }
    KRContactManager::sharedInstance().setImageFile(file, edited, m_currentContact.get());
    return true;
}

void ContactImageView::dragEnterEvent(QDragEnterEvent *event)
{
    const bool accepted = canAcceptDrop(event->mimeData());
    setHighlighted(accepted);
    if (accepted) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void ContactImageView::dragMoveEvent(QDragMoveEvent *event)
{
    if (m_highlighted) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void ContactImageView::dragLeaveEvent(QDragLeaveEvent *event)
{
    setHighlighted(false);
    MobileView::dragLeaveEvent(event);
}

void ContactImageView::dropEvent(QDropEvent *event)
{
    setHighlighted(false);
    if (performDrop(event->mimeData())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
    clearFocus();
}
