/*
 * Lets a user pick one image from a strip, change it on screen and write the result out. loadView
 * builds the widgets and connects them; a selection or an update in the strip ends in
 * setSelectedMetablobDataObject, which follows the item and refreshes the picture through
 * updateImageURL and the controls through updateInformation. Turns, crops and strokes stay in the
 * image view until a save method asks it for renderedImage and writes that to a file. The file
 * then goes to the media manager, or stays at the path the user picked.
 */
#include "mediabrowser/ImageEditorViewController.h"

#include "access/CorvanQueries.h"
#include "blobs/Blob.h"
#include "database/QDQuery.h"
#include "media/KRMetablobManager.h"
#include "media/MetablobDataObject.h"
#include "mediabrowser/KRImageEditorView.h"
#include "mediabrowser/MetablobBrowserViewController.h"
#include "mediabrowser/MetablobItemEdits.h"
#include "support/PlaceholderFormatter.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "ui/PlainLabels.h"
#include "uicontrols/DatePopoverController.h"
#include "uiimages/ImageBadge.h"
#include "uiimages/ImageResources.h"
#include "uiimages/KRDataToImage.h"
#include "uilists/SavePanelPresenter.h"
#include "uistrings/CorvanQueryAdditions.h"
#include "uistrings/CorvanStringAdditions.h"

#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHash>
#include <QImage>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QSizeF>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The program's "photo_template" picture in the system grey of the
// platform's secondary marks; null when the picture is missing.
QImage greyPhotoTemplate()
{
    const QString name = QStringLiteral("photo_template");
    // Drawn large enough to stay sharp when the editor fits it to its view.
    constexpr qreal pixels = 1024;
    // The size in points is read first because the scale follows from it: a picture of 32 by 24
    // points is asked for at 1024 / 32 = 32. The emptiness test below also keeps that division
    // away from a zero side.
    const QSizeF points = ImageResources::pointSize(ImageResources::imageNamed(name));
    if (points.isEmpty())
        return {};
    return ImageBadge::imageWithTintColor(
        ImageResources::imageNamed(name, pixels / std::max(points.width(), points.height())),
        QColor(142, 142, 147));
}

// The editor's tool pictures, drawn in the palette's text colour so that
// they read in light and dark appearances alike.
enum class EditorIcon { Move, Select, Crop, CropTool, RotateLeft, RotateRight, FreeRotate, Annotate };

QIcon editorIcon(EditorIcon kind, const QColor &color)
{
    // The buttons show their icons at 20 by 20, so 40 pixels leave detail for dense screens.
    // Coordinates below count within this 40 pixel square unless the painter is moved.
    QPixmap pixmap(40, 40);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, 3);
    painter.setPen(pen);
    switch (kind) {
    case EditorIcon::Move:
        painter.drawLine(20, 6, 20, 34);
        painter.drawLine(6, 20, 34, 20);
        painter.drawPolyline(QPolygon({{15, 11}, {20, 6}, {25, 11}}));
        painter.drawPolyline(QPolygon({{15, 29}, {20, 34}, {25, 29}}));
        painter.drawPolyline(QPolygon({{11, 15}, {6, 20}, {11, 25}}));
        painter.drawPolyline(QPolygon({{29, 15}, {34, 20}, {29, 25}}));
        break;
    case EditorIcon::Select:
        // The painter keeps its own copy of the pen, so a change to the pen shows only after
        // another setPen.
        pen.setStyle(Qt::DashLine);
        pen.setWidth(2);
        painter.setPen(pen);
        painter.drawRect(7, 9, 26, 22);
        break;
    case EditorIcon::Crop:
        painter.drawPolyline(QPolygon({{12, 4}, {12, 28}, {36, 28}}));
        painter.drawPolyline(QPolygon({{4, 12}, {28, 12}, {28, 36}}));
        break;
    case EditorIcon::CropTool:
        // The crop marks about a dragged frame.
        painter.drawPolyline(QPolygon({{12, 4}, {12, 28}, {36, 28}}));
        painter.drawPolyline(QPolygon({{4, 12}, {28, 12}, {28, 36}}));
        pen.setStyle(Qt::DotLine);
        painter.setPen(pen);
        painter.drawRect(16, 16, 8, 8);
        break;
    case EditorIcon::FreeRotate: {
        // A tilted frame with an arc about its middle.
        painter.save();
        painter.translate(20, 20);
        painter.rotate(-20);
        pen.setWidth(2);
        painter.setPen(pen);
        painter.drawRect(-10, -8, 20, 16);
        // Brings back the untilted axes and the pen of width 3, both of which the arc is drawn
        // with.
        painter.restore();
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock:
        // this arc starts at 30 degrees and runs 120 over the top to 150.
        painter.drawArc(QRectF(4, 4, 32, 32), 30 * 16, 120 * 16);
        break;
    }
    case EditorIcon::Annotate:
        // A pen over a stroke.
        painter.drawLine(10, 30, 30, 10);
        painter.drawLine(8, 32, 11, 29);
        pen.setWidth(2);
        painter.setPen(pen);
        painter.drawPolyline(QPolygon({{4, 36}, {12, 34}, {20, 37}, {28, 34}, {36, 36}}));
        break;
    case EditorIcon::RotateLeft:
    case EditorIcon::RotateRight: {
        const bool left = kind == EditorIcon::RotateLeft;
        QPainterPath arc;
        // Starts the path on the circle itself; without it arcTo would first draw a line from 0,
        // 0. The two directions mirror each other: left runs 260 degrees counter-clockwise from
        // 60, right runs 260 clockwise from 120.
        arc.arcMoveTo(8, 8, 24, 24, left ? 60 : 120);
        arc.arcTo(8, 8, 24, 24, left ? 60 : 120, left ? 260 : -260);
        painter.drawPath(arc);
        const QPointF tip = arc.pointAtPercent(0);
        painter.setBrush(color);
        // Flips the horizontal offsets so that one triangle serves both directions: its first
        // corner lies 6 to the left of the tip for a right turn and 6 to the right of it for a
        // left turn.
        const double side = left ? -1 : 1;
        painter.drawPolygon(QPolygonF(
            {tip + QPointF(-6 * side, -5), tip + QPointF(6 * side, -1), tip + QPointF(-2 * side, 7)}));
        break;
    }
    }
    painter.end();
    return QIcon(pixmap);
}

// The image writer's format for a type identifier; empty for a type the
// editor cannot write.
QByteArray writableImageFormatOfType(const QString &type)
{
    // A type has to pass twice: it needs an entry here and a writer among the image plugins
    // present at run time. "public.png" gives "png"; an unlisted type gives an empty format, and
    // so does gif when there is only Qt's own plugin, which reads but does not write it.
    static const QHash<QString, QByteArray> formats {
        {QStringLiteral("public.jpeg"), "jpeg"},         {QStringLiteral("public.png"), "png"},
        {QStringLiteral("public.tiff"), "tiff"},         {QStringLiteral("com.microsoft.bmp"), "bmp"},
        {QStringLiteral("public.xbitmap-image"), "xbm"}, {QStringLiteral("com.microsoft.ico"), "ico"},
        {QStringLiteral("com.compuserve.gif"), "gif"},
    };
    const QByteArray format = formats.value(type);
    return QImageWriter::supportedImageFormats().contains(format) ? format : QByteArray();
}

// The picture on white, without an alpha channel.
QImage flattened(const QImage &image)
{
    if (!image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_RGB32);
    QImage opaque(image.size(), QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the white has to go in before the picture is drawn
    // over it. Half transparent black then comes out as a middle grey.
    opaque.fill(Qt::white);
    QPainter painter(&opaque);
    painter.drawImage(0, 0, image);
    painter.end();
    return opaque;
}

void showEditorAlert(const QString &title, const QString &text)
{
    AlertPresenter::Alert alert;
    alert.messageText = title;
    alert.informativeText = text;
    AlertPresenter::shared().runModal(alert);
}

} // namespace

ImageEditorViewController::ImageEditorViewController(QObject *parent)
    : KRViewController(parent)
{
    setRespondsToDatabaseUpdates(true);
}

ImageEditorViewController::~ImageEditorViewController()
{
    // Following ends before the strip is deleted, because the selected item was handed out by the
    // strip. The strip pointer is null when the view was never loaded, and deleting null does
    // nothing.
    m_selected.clear();
    delete m_browser.data();
}

void ImageEditorViewController::loadView()
{
    view()->setObjectName(viewNibIdentifier());
    auto *layout = new QVBoxLayout(view());
    layout->setContentsMargins(8, 8, 8, 8);

    auto *tools = new QHBoxLayout;
    const auto toolButton = [this](const char *name) {
        auto *button = new QToolButton(view());
        button->setObjectName(QString::fromLatin1(name));
        button->setIconSize(QSize(20, 20));
        button->setAutoRaise(true);
        return button;
    };
    m_moveButton = toolButton("moveToolButton");
    m_moveButton->setCheckable(true);
    m_selectButton = toolButton("selectToolButton");
    m_selectButton->setCheckable(true);
    m_rotateToolButton = toolButton("rotateToolButton");
    m_rotateToolButton->setCheckable(true);
    m_annotateButton = toolButton("annotateToolButton");
    m_annotateButton->setCheckable(true);
    m_cropToolButton = toolButton("cropToolButton");
    m_cropToolButton->setCheckable(true);
    // Not checkable, unlike the tool buttons before it: it acts once on the current selection and
    // does not stand for a mode.
    m_cropButton = toolButton("cropButton");
    m_rotateLeftButton = toolButton("rotateLeftButton");
    m_rotateRightButton = toolButton("rotateRightButton");
    for (QToolButton *button :
         {m_moveButton, m_selectButton, m_cropButton, m_rotateToolButton, m_cropToolButton, m_annotateButton})
        tools->addWidget(button);
    tools->addSpacing(12);
    tools->addWidget(m_rotateLeftButton);
    tools->addWidget(m_rotateRightButton);
    tools->addSpacing(12);
    m_zoomSlider = new QSlider(Qt::Horizontal, view());
    m_zoomSlider->setObjectName(QStringLiteral("zoomSlider"));
    // The slider counts in percent, from 90 to 400. The lower bound is 0.9f widened to double,
    // slightly under 0.9, so plain truncation would give 89 where rounding gives 90. Setting the
    // range before valueChanged is connected keeps the slider's own jump from 0 to 90 from setting
    // a zoom.
    m_zoomSlider->setRange(int(std::lround(minZoomFactor() * 100)), int(maxZoomFactor() * 100));
    m_zoomSlider->setMaximumWidth(180);
    tools->addWidget(m_zoomSlider);
    tools->addStretch(1);
    layout->addLayout(tools);

    m_imageView = new KRImageEditorView(view());
    m_imageView->setObjectName(QStringLiteral("imageEditorView"));
    layout->addWidget(m_imageView, 1);

    auto *info = new QHBoxLayout;
    m_fileNameLabel = new QLabel(view());
    m_fileNameField = new QLineEdit(view());
    m_fileNameField->setObjectName(QStringLiteral("fileNameField"));
    m_eventDateLabel = new QLabel(view());
    m_eventDateButton = new QPushButton(view());
    m_eventDateButton->setObjectName(QStringLiteral("eventDateButton"));
    info->addWidget(m_fileNameLabel);
    info->addWidget(m_fileNameField, 1);
    info->addWidget(m_eventDateLabel);
    info->addWidget(m_eventDateButton);
    m_progress = new QProgressBar(view());
    m_progress->setObjectName(QStringLiteral("imageEditorProgressIndicator"));
    // Equal ends make Qt show a busy bar without a percentage; updateInformation only shows or
    // hides it.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedSize(40, 10);
    m_progress->hide();
    info->addWidget(m_progress);
    layout->addLayout(info);

    m_browser = create<MetablobBrowserViewController>();
    m_browser->becomeEditorStrip();
    layout->addWidget(m_browser->view());

    auto *actions = new QHBoxLayout;
    const auto actionButton = [this](const char *name) {
        auto *button = new QPushButton(view());
        button->setObjectName(QString::fromLatin1(name));
        return button;
    };
    m_refreshButton = actionButton("refreshImageButton");
    m_revertButton = actionButton("revertToOriginalButton");
    m_saveAsNewButton = actionButton("saveAsNewFileToDatabaseButton");
    m_saveToFileButton = actionButton("saveAsNewFileToFileSystemButton");
    m_saveEditButton = actionButton("saveEditButton");
    actions->addWidget(m_refreshButton);
    actions->addWidget(m_revertButton);
    actions->addStretch(1);
    actions->addWidget(m_saveToFileButton);
    actions->addWidget(m_saveAsNewButton);
    actions->addWidget(m_saveEditButton);
    layout->addLayout(actions);

    // Connections wait until the widgets exist, because the handlers check little:
    // updateInformation tests only m_fileNameField and then uses the progress bar and buttons, and
    // setSelectedToolMode tests only m_imageView. A click on a button that is already checked
    // would uncheck it, but setSelectedToolMode sets the checked states again, so the current tool
    // stays marked.
    connect(m_moveButton, &QToolButton::clicked, this, [this] { setSelectedToolMode(0); });
    connect(m_selectButton, &QToolButton::clicked, this, [this] { setSelectedToolMode(1); });
    connect(m_rotateToolButton, &QToolButton::clicked, this, [this] { setSelectedToolMode(2); });
    connect(m_cropToolButton, &QToolButton::clicked, this, [this] { setSelectedToolMode(3); });
    connect(m_annotateButton, &QToolButton::clicked, this, [this] { setSelectedToolMode(4); });
    connect(m_cropButton, &QToolButton::clicked, this, &ImageEditorViewController::crop);
    connect(m_rotateLeftButton, &QToolButton::clicked, this, [this] { rotateImageByAngle(270); });
    connect(m_rotateRightButton, &QToolButton::clicked, this, [this] { rotateImageByAngle(90); });
    connect(m_zoomSlider, &QSlider::valueChanged, this, [this](int value) {
        // The slider knows whole percents only, so a zoom of 1.234 stands at 123. The comparison
        // keeps a slider that already matches from rounding the zoom to 1.23.
        if (std::lround(m_zoomFactor * 100) != value)
            setZoomFactor(value / 100.0);
    });
    connect(m_imageView, &KRImageEditorView::zoomFactorChanged, this, [this](double zoom) {
        m_zoomFactor = zoom;
        // The view may report a zoom outside the slider's range. At 0.5 the slider stops at 90,
        // and without the blocker its valueChanged would find 50 unequal to 90 and push the zoom
        // up to 0.9, undoing what the view has just reported. m_zoomFactor keeps the reported 0.5.
        const QSignalBlocker blocker(m_zoomSlider);
        m_zoomSlider->setValue(int(std::lround(std::clamp(zoom, minZoomFactor(), maxZoomFactor()) * 100)));
        emit zoomFactorChanged();
    });
    connect(m_imageView, &KRImageEditorView::selectionChanged, this,
            [this] { m_cropButton->setEnabled(canCrop() && !m_imageView->selection().isEmpty()); });
    // Qt sends editingFinished on Return and also when the field loses focus, so the comparison is
    // what prevents a rename each time the user merely leaves the field.
    connect(m_fileNameField, &QLineEdit::editingFinished, this, [this] {
        if (m_fileNameField->text() != fileName())
            setFileName(m_fileNameField->text());
    });
    connect(m_saveEditButton, &QAbstractButton::clicked, this, &ImageEditorViewController::saveEdit);
    connect(m_saveAsNewButton, &QAbstractButton::clicked, this,
            &ImageEditorViewController::saveAsNewPatientMediaFileToDatabase);
    connect(m_revertButton, &QAbstractButton::clicked, this, &ImageEditorViewController::revertToOriginal);
    connect(m_saveToFileButton, &QAbstractButton::clicked, this,
            &ImageEditorViewController::saveAsNewFileToFileSystem);
    connect(m_eventDateButton, &QAbstractButton::clicked, this,
            [this] { showFileEventDatePickerPopover(m_eventDateButton); });
    // A pinch on the picture steps the zoom, within its bounds.
    connect(m_imageView, &KRImageEditorView::magnified, this, &ImageEditorViewController::incrementZoomBy);
    connect(m_refreshButton, &QAbstractButton::clicked, this, &ImageEditorViewController::refreshImage);
    // The editor works on one item, so of the strip's selection it takes the first editable image.
    // When there is none the null goes through as well and brings back the placeholder.
    connect(m_browser, &MetablobBrowserViewController::selectionChanged, this, [this] {
        setSelectedMetablobDataObject(m_browser->firstSelectedEditableImageMetablobDataObject());
    });
    connect(m_browser, &MetablobBrowserViewController::metablobUpdated, this, [this] {
        setSelectedMetablobDataObject(m_browser->firstSelectedEditableImageMetablobDataObject());
    });

    const QColor iconColor = view()->palette().color(QPalette::WindowText);
    m_moveButton->setIcon(editorIcon(EditorIcon::Move, iconColor));
    m_selectButton->setIcon(editorIcon(EditorIcon::Select, iconColor));
    m_cropButton->setIcon(editorIcon(EditorIcon::Crop, iconColor));
    m_rotateToolButton->setIcon(editorIcon(EditorIcon::FreeRotate, iconColor));
    m_cropToolButton->setIcon(editorIcon(EditorIcon::CropTool, iconColor));
    m_annotateButton->setIcon(editorIcon(EditorIcon::Annotate, iconColor));
    m_rotateLeftButton->setIcon(editorIcon(EditorIcon::RotateLeft, iconColor));
    m_rotateRightButton->setIcon(editorIcon(EditorIcon::RotateRight, iconColor));
    // Puts the finished widgets into their starting state: the move tool checked, the placeholder
    // shown and the controls that need an item disabled. It has to stay after the creation of the
    // buttons and the image view.
    setSelectedToolMode(0);
    updateImageURL();
    updateInformation();
}

bool ImageEditorViewController::loadWithCorvanMetablobs(const QList<CorvanMetablob> &metablobs)
{
    // The strip is created in loadView, so the answer is false before then. An empty list is
    // passed on and not refused, since that is how resetPanel clears the strip.
    return m_browser && m_browser->showCorvanMetablobs(metablobs);
}

// Makes the given item, or none when null, the one being edited. The lambda connects the new
// item's signals and hands the connections to m_selected; the change signal goes out only when
// follow answers true.
void ImageEditorViewController::setSelectedMetablobDataObject(MetablobDataObject *dataObject)
{
    // The file shown follows the item's blobs (a finished download, a new
    // edited version, a revert).
    if (m_selected.follow(dataObject, [this](MetablobDataObject *item) {
            return QList {connect(item, &MetablobDataObject::imageVersionChanged, this,
                                  &ImageEditorViewController::updateImageURL),
                          connect(item, &MetablobDataObject::metablobChanged, this,
                                  [this] {
                                      updateImageURL();
                                      updateInformation();
                                  }),
                          connect(item, &MetablobDataObject::datesChanged, this,
                                  &ImageEditorViewController::updateInformation),
                          connect(item, &MetablobDataObject::downloadingChanged, this,
                                  &ImageEditorViewController::updateInformation)};
        }))
        emit selectedMetablobDataObjectChanged();
    // Runs whatever follow answered, so that a metablobUpdated from the strip for the item already
    // selected still refreshes the picture and the controls.
    updateImageURL();
    updateInformation();
}

QUrl ImageEditorViewController::imageURL() const
{
    if (!m_selected)
        return placeholderImageURL();
    // isEdited alone decides which blob counts. An edited item whose edited blob is absent gives
    // an empty URL and does not fall back to the original, which would show a picture without its
    // stored edits.
    const std::shared_ptr<Blob> &blob =
        m_selected->isEdited() ? m_selected->editedDataBlob() : m_selected->fileDataBlob();
    return blob ? blob->cachedURL() : QUrl();
}

bool ImageEditorViewController::isDownloading() const
{
    return m_selected && m_selected->isDownloading();
}

void ImageEditorViewController::updateImageURL()
{
    if (m_imageView)
        m_imageView->setDisplayedURL(imageURL());
}

void ImageEditorViewController::updateInformation()
{
    if (!m_fileNameField)
        return;
    // This method also runs on download and date changes, which can arrive while the user is
    // typing; writing the name then would wipe the unfinished text.
    if (!m_fileNameField->hasFocus())
        m_fileNameField->setText(fileName());
    m_fileNameField->setEnabled(!m_selected.isNull());
    m_progress->setVisible(isDownloading());
    m_eventDateButton->setText(fileEventDateString());
    // An item can be selected while its record is not there. The date, save, refresh and revert
    // buttons need the record, and revert needs an edited version besides; the name field goes by
    // the selection alone.
    const bool hasItem = m_selected && m_selected->fetchedMetablob();
    m_eventDateButton->setEnabled(hasItem);
    m_saveEditButton->setEnabled(hasItem);
    m_saveAsNewButton->setEnabled(hasItem);
    m_saveToFileButton->setEnabled(hasItem);
    m_refreshButton->setEnabled(hasItem);
    m_revertButton->setEnabled(hasItem && m_selected->isEdited());
}

void ImageEditorViewController::setSelectedToolMode(int mode)
{
    // The number is cast to the view's ToolMode below, so anything outside 0 to 4 has to stop
    // here; it leaves the current tool as it was and sends no signal.
    if (mode < 0 || mode > 4)
        return;
    m_toolMode = mode;
    if (m_imageView) {
        m_imageView->setToolMode(KRImageEditorView::ToolMode(mode));
        // setChecked does not send clicked, so marking the buttons here does not call this method
        // again.
        m_moveButton->setChecked(mode == 0);
        m_selectButton->setChecked(mode == 1);
        m_rotateToolButton->setChecked(mode == 2);
        m_cropToolButton->setChecked(mode == 3);
        m_annotateButton->setChecked(mode == 4);
        // Cropping needs both the select tool and a frame. The selectionChanged handler in
        // loadView repeats this test, so the two have to be kept alike.
        m_cropButton->setEnabled(canCrop() && !m_imageView->selection().isEmpty());
    }
    // Announces canCrop as well, which is computed from the mode and names this signal as its
    // notifier.
    emit toolModeChanged();
}

void ImageEditorViewController::setZoomFactor(double zoom)
{
    // Out of range values are pulled to the nearest bound, not refused: 5.0 becomes 4.0. Pinch
    // steps come through here too, so 3.9 plus a step of 0.25 also ends at 4.0.
    zoom = std::clamp(zoom, minZoomFactor(), maxZoomFactor());
    m_zoomFactor = zoom;
    if (m_imageView)
        m_imageView->setZoomFactor(zoom);
    emit zoomFactorChanged();
}

void ImageEditorViewController::incrementZoomBy(double step)
{
    setZoomFactor(m_zoomFactor + step);
}

QString ImageEditorViewController::fileName() const
{
    return m_selected ? m_selected->fileNameString() : QString();
}

void ImageEditorViewController::setFileName(const QString &name)
{
    const std::optional<CorvanMetablob> metablob = m_selected ? m_selected->fetchedMetablob() : std::nullopt;
    if (!metablob)
        return;
    // The callback reads the name back from the item, so the field shows what the item holds and
    // not what was typed.
    renameMetablob(metablob, name, this, [this] { updateInformation(); });
}

QString ImageEditorViewController::fileEventDateString() const
{
    if (!m_selected || !m_selected->fetchedMetablob())
        return QString();
    const QString date = m_selected->eventDateString();
    // An item without a date gives the prompt to select one, so the button is not blank; no item,
    // or no fetched record, gives an empty text.
    return date.isEmpty() ? LocalizedStrings::sharedInstance()->selectDateTitle() : date;
}

void ImageEditorViewController::rotateImageByAngle(double degrees)
{
    if (!m_imageView || !m_selected)
        return;
    // Whole quarter turns (270 to the left, 90 to the right) turn the
    // pixels losslessly; any other angle adds to the free angle, applied
    // once when the picture is written.
    const double quarters = degrees / 90.0;
    if (quarters == std::round(quarters)) {
        // fmod drops full circles and keeps the sign, leaving -3 to 3, and the next line takes the
        // short way round. 270 degrees is 3 quarters and becomes -1, one turn left; -270 becomes
        // 1; 450 is 5 quarters and leaves 1; 360 leaves 0.
        const int turns = int(std::fmod(quarters, 4.0));
        m_imageView->rotateByQuarterTurns(turns == 3 ? -1 : turns == -3 ? 1 : turns);
        return;
    }
    // Free angles add up: 10 degrees followed by 15 gives 25. An angle such as 45, half a quarter,
    // ends here.
    m_imageView->setRotationAngle(m_imageView->rotationAngle() + degrees);
}

void ImageEditorViewController::crop()
{
    // The mode is tested here as well as on the button, because crop is public and can be called
    // without it.
    if (canCrop() && m_imageView && m_selected)
        m_imageView->crop();
}

void ImageEditorViewController::saveEdit()
{
    const std::optional<CorvanMetablob> metablob = m_selected ? m_selected->fetchedMetablob() : std::nullopt;
    if (!metablob || !m_imageView)
        return;
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    const QString name = fileName();
    // The item's file name decides the format of the edited version: "scan.png" is written as PNG.
    // A name whose type is unknown stops here, before any file is made, and the returns ahead of
    // the upload send no editSaved.
    if (!CorvanStringAdditions::UTTypeForFileName(name)) {
        showEditorAlert(strings->fileTypeUnknownTitle(), strings->fileTypeUnknown());
        return;
    }
    const QString extension = QFileInfo(name).suffix();
    const std::optional<QString> path = CorvanStringAdditions::temporaryPathByUsingPathExtension(extension);
    // The picture is written to a temporary file first, since the upload takes a file URL. No path
    // and a failed write are told to the user in the same way.
    if (!path || !saveNewFileWithUTType(*CorvanStringAdditions::UTTypeForFileName(name), *path)) {
        showEditorAlert(strings->fileCouldNotBeSavedTitle(), strings->fileCouldNotBeSaved());
        return;
    }
    // The upload's callback may run after the editor is gone, so it holds a guarded pointer and
    // its own copy of the path. On success the temporary file is removed whether or not the editor
    // still exists; the alert and editSaved need the editor.
    QPointer<ImageEditorViewController> self(this);
    const QString file = *path;
    KRMetablobManager::sharedInstance().uploadEditedFile(
        QUrl::fromLocalFile(file), metablob, [self, file](const MediaImportResult &result) {
            if (result.success) {
                QFile::remove(file);
            } else if (self) {
                // The media store shows its own alert as well.
                LocalizedStrings *strings = LocalizedStrings::sharedInstance();
                showMetablobEditFailure(PlaceholderFormatter::format(strings->fileUploadFailedAlert(),
                                                                     {QFileInfo(file).fileName()}));
            }
            if (self)
                emit self->editSaved(result.success);
        });
}

void ImageEditorViewController::saveAsNewPatientMediaFileToDatabase()
{
    // The placeholder is no one's picture.
    if (!m_selected || !m_imageView || m_imageView->image().isNull())
        return;
    // Only the last extension is exchanged: "scan.v2.png" becomes a temporary file based on
    // "scan.v2" with the extension jpg.
    const std::optional<QString> path = CorvanStringAdditions::temporaryPathByUsingFileName(
        QFileInfo(fileName()).completeBaseName(), QStringLiteral("jpg"));
    // JPEG has no transparency, so the picture is laid on white first; 100 is the highest quality
    // the writer takes. Whatever the item's own type, the new item is a JPEG.
    if (!path || !flattened(m_imageView->renderedImage()).save(*path, "JPEG", 100)) {
        // Nothing to upload: said, not passed over in silence.
        LocalizedStrings *strings = LocalizedStrings::sharedInstance();
        showEditorAlert(strings->fileCouldNotBeSavedTitle(), strings->fileCouldNotBeSaved());
        if (path)
            QFile::remove(*path);
        return;
    }
    const QString file = *path;
    // The picture is patient data: it goes whether the import was done or
    // the chart choice cancelled.
    KRMetablobManager::sharedInstance().selectTargetPersonAndStartImportingPatientMediaFilesAtURLs(
        {QUrl::fromLocalFile(file)}, [file](const MediaImportResult &) { QFile::remove(file); });
}

void ImageEditorViewController::showFileEventDatePickerPopover(QWidget *sender)
{
    const std::optional<CorvanMetablob> metablob = m_selected ? m_selected->fetchedMetablob() : std::nullopt;
    if (!sender || !metablob)
        return;
    DatePopoverController::requiredDate(m_datePopover, this, false);
    // The popover opens on the record's date in local time, or on the present moment when the
    // record has none.
    m_datePopover->setDateValue(metablob->eventDate ? metablob->eventDate->toLocalDateTime()
                                                    : QDateTime::currentDateTime());
    QPointer<ImageEditorViewController> self(this);
    QPointer<DatePopoverController> popover = m_datePopover.data();
    // The record is captured with the callback, so an accepted date goes to the item the popover
    // was opened for even if another is selected meanwhile. Code 0, an invalid date or a vanished
    // editor or popover changes nothing.
    m_datePopover->popInAttachedToCenterOfView(sender, [self, popover, metablob](int code) {
        if (!self || !popover || code == 0 || !popover->selectedDate().isValid())
            return;
        // When the new date is not taken, the button's text is set again from the item.
        if (!redateMetablob(metablob, popover->selectedDate()))
            self->updateInformation();
    });
}

bool ImageEditorViewController::saveNewFileWithUTType(const QString &type, const QString &path)
{
    if (path.isEmpty()) {
        qWarning("Path Error: No Path for saveNewFileWithUTType:toPath:");
        return false;
    }
    if (type.isEmpty())
        return false;
    // The loaded image is tested, but what gets written further down is renderedImage, the picture
    // with the edits on it.
    if (!m_imageView || m_imageView->image().isNull()) {
        qWarning("saveNewFileWithUTType:toURL: - no image");
        return false;
    }
    // The format is settled before the writer is made, so an unsupported type leaves the path
    // untouched.
    const QByteArray format = writableImageFormatOfType(type);
    if (format.isEmpty()) {
        qWarning("saveNewFileWithUTType:toURL: - no url");
        return false;
    }
    QImageWriter writer(path, format);
    const QImage image = m_imageView->renderedImage();
    // A type without transparency gets the turned picture's corners white.
    const bool opaque = format == "jpeg" || format == "bmp";
    if (writer.write(opaque ? flattened(image) : image))
        return true;
    // Nothing half-written is left under the user's name.
    QFile::remove(path);
    return false;
}

void ImageEditorViewController::saveAsNewFileToFileSystem()
{
    if (!m_selected || !m_imageView || m_imageView->image().isNull())
        return;
    const QFileInfo name(fileName());
    SavePanelPresenter::Request request;
    request.proposedName = name.completeBaseName();
    // The item's own type first, then the others the editor writes.
    QStringList types {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("tiff"),
                       QStringLiteral("bmp")};
    const QString own = name.suffix().toLower();
    // The own extension is removed before it is put in front, so that it is not listed twice:
    // "scan.tiff" gives tiff, png, jpg, bmp. An extension that is not in the list is added, so
    // "scan.gif" gives gif, png, jpg, tiff, bmp. An unknown type or a missing extension leaves the
    // list as it is.
    if (CorvanStringAdditions::UTTypeForFileName(fileName()) && !own.isEmpty()) {
        types.removeAll(own);
        types.prepend(own);
    }
    request.allowedFileTypes = types;
    const QString path = SavePanelPresenter::shared().runModal(request, view()->window());
    // An empty path means that no file was chosen, so the method ends without an alert.
    if (path.isEmpty())
        return;
    // The type comes from the chosen path and not from the item: saving "scan.png" as "scan.bmp"
    // writes a BMP.
    const std::optional<QString> type = CorvanStringAdditions::UTTypeForFileName(path);
    if (!type || !saveNewFileWithUTType(*type, path)) {
        LocalizedStrings *strings = LocalizedStrings::sharedInstance();
        showEditorAlert(strings->fileCouldNotBeSavedTitle(), strings->fileCouldNotBeSaved());
    }
}

QUrl ImageEditorViewController::placeholderImageURL()
{
    static QUrl url;
    // The file lies in a cache and may disappear while the program runs, so a remembered URL
    // counts only while its file exists; otherwise the picture is drawn and stored again.
    if (url.isValid() && QFileInfo::exists(url.toLocalFile()))
        return url;
    url = KRDataToImage::cachedPNGRepresentationOfImage(greyPhotoTemplate(), QSizeF(4096, 4096));
    return url;
}

void ImageEditorViewController::revertToOriginal()
{
    const std::optional<CorvanMetablob> metablob = m_selected ? m_selected->fetchedMetablob() : std::nullopt;
    if (!metablob)
        return;
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    // The manager asks and deletes; nothing is refreshed here. The editor learns of the change
    // through the item's signals, connected in setSelectedMetablobDataObject.
    KRMetablobManager::sharedInstance().confirmAndDeleteEditedDataForMetablob(*metablob, *strings);
}

void ImageEditorViewController::refreshImage()
{
    if (!m_browser || !m_imageView)
        return;
    // Drops the edits made and shows the stored picture anew.
    m_imageView->setDisplayedURL(QUrl());
    // The empty URL set just before makes this a change for the view even when the stored file has
    // the same URL as the one on screen.
    updateImageURL();
}

void ImageEditorViewController::resetPanel()
{
    loadWithCorvanMetablobs({});
}

void ImageEditorViewController::setCurrentLanguageCode(const QString &languageCode)
{
    // The base class takes the new language first, because retranslate then fetches its strings
    // through sharedLocalizedStrings.
    KRViewController::setCurrentLanguageCode(languageCode);
    retranslate();
}

void ImageEditorViewController::retranslate()
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    // The save button is created after the other widgets labelled here, so once it exists they do
    // too; before loadView there is nothing to label.
    if (!strings || !m_saveEditButton)
        return;
    m_saveEditButton->setText(strings->saveEditTitle());
    m_saveAsNewButton->setText(strings->saveAsNewFileToDatabaseTruncatedTitle());
    m_revertButton->setText(strings->revertToOriginalTitle());
    m_refreshButton->setText(strings->refreshImageDataTitle());
    m_fileNameLabel->setText(strings->fileNameLabel());
    m_eventDateLabel->setText(strings->dateLabel());
    m_saveToFileButton->setText(strings->saveFile());
    // The date button may be showing the translated prompt to select a date, so its text has to be
    // set again in the new language.
    updateInformation();
}
