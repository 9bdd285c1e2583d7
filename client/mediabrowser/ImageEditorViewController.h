#pragma once

#include "media/MetablobDataObject.h"
#include "mediabrowser/FollowedMetablobItem.h"
#include "mediabrowser/MetablobBrowserViewController.h"
#include "records/CorvanMetablob.h"
#include "ui/KRViewController.h"
#include "uicontrols/DatePopoverController.h"

#include <QList>
#include <QPointer>
#include <QUrl>

class KRImageEditorView;
class QAbstractButton;
class QLabel;
class QLineEdit;
class QProgressBar;
class QSlider;
class QToolButton;

// The image editor: a strip of the media items it was given, the selected
// image large, with zoom, quarter turns, a turn by any angle (the rotate
// tool), strokes drawn on it (the annotate tool) and a crop to a dragged
// selection; what is written is the picture as on screen.
// "Save Edit" stores the picture as edited as the media item's edited
// version (the original stays, and "Revert To Original" drops the edited
// version again); "Save As New File To Database..." imports it as a new
// JPEG media item into a chart and groupings the user picks. Only the media
// store writes.
class ImageEditorViewController : public KRViewController
{
    Q_OBJECT
    Q_PROPERTY(int selectedToolMode READ selectedToolMode WRITE setSelectedToolMode NOTIFY toolModeChanged)
    Q_PROPERTY(bool canCrop READ canCrop NOTIFY toolModeChanged)
    Q_PROPERTY(double zoomFactor READ zoomFactor WRITE setZoomFactor NOTIFY zoomFactorChanged)

public:
    explicit ImageEditorViewController(QObject *parent = nullptr);
    ~ImageEditorViewController() override;

    static QString viewNibIdentifier() { return QStringLiteral("ImageEditorViewController"); }

    // Shows the media items (their images); false, with an empty strip, when
    // none was given or none was found. A failed read shows the connection
    // alert.
    bool loadWithCorvanMetablobs(const QList<CorvanMetablob> &metablobs);

    MetablobBrowserViewController *browserViewController() const { return m_browser; }
    KRImageEditorView *imageView() const { return m_imageView; }
    // Shown while the selected item's files are on their way.
    QProgressBar *progressIndicator() const { return m_progress; }
    // The media item being edited: the first selected image of the strip.
    MetablobDataObject *selectedMetablobDataObject() const { return m_selected; }

    // The file shown: the cached edited version when there is one, else the
    // cached original; empty while it is not in the cache.
    QUrl imageURL() const;
    bool isDownloading() const;

    // 0 move, 1 select, 2 rotate, 3 crop, 4 annotate; others are ignored.
    int selectedToolMode() const { return m_toolMode; }
    void setSelectedToolMode(int mode);
    bool canCrop() const { return m_toolMode == 1; }

    double minZoomFactor() const { return double(0.9f); }
    double maxZoomFactor() const { return 4.0; }
    double zoomFactor() const { return m_zoomFactor; }
    void setZoomFactor(double zoom);
    void incrementZoomBy(double step);

    // The selected item's name; a new name renames the media item.
    QString fileName() const;
    void setFileName(const QString &name);
    QString fileEventDateString() const;
    // The date popover on the sender; an accepted date re-dates the item (a
    // refused re-date is said).
    void showFileEventDatePickerPopover(QWidget *sender);
    DatePopoverController *datePopover() const { return m_datePopover; }

    // Clockwise: whole quarter turns (270 turns left, 90 right) turn the
    // pixels; any other angle is added to the view's free angle.
    void rotateImageByAngle(double degrees);
    void crop();

    void saveEdit();
    void saveAsNewPatientMediaFileToDatabase();
    // The picture as edited into a file the user names, in the type of the
    // name's extension (the item's own when it has none); nothing changes in
    // the database.
    void saveAsNewFileToFileSystem();
    // Writes the picture as edited to the path in the type; false (and
    // nothing left at the path) when there is no picture, no such type or
    // the write fails.
    bool saveNewFileWithUTType(const QString &type, const QString &path);
    // The grey photograph shown while no item is selected: one file for the
    // process, made again when it has gone.
    static QUrl placeholderImageURL();
    void revertToOriginal();
    void refreshImage();

    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

signals:
    void toolModeChanged();
    void zoomFactorChanged();
    void selectedMetablobDataObjectChanged();
    // A save of the edited version ended (true: stored).
    void editSaved(bool success);

protected:
    void loadView() override;

private:
    void setSelectedMetablobDataObject(MetablobDataObject *dataObject);
    void updateImageURL();
    void updateInformation();
    void retranslate();

    QPointer<MetablobBrowserViewController> m_browser;
    FollowedMetablobItem m_selected;
    KRImageEditorView *m_imageView = nullptr;
    QToolButton *m_moveButton = nullptr;
    QToolButton *m_selectButton = nullptr;
    QToolButton *m_cropButton = nullptr;
    QToolButton *m_rotateToolButton = nullptr;
    QToolButton *m_cropToolButton = nullptr;
    QToolButton *m_annotateButton = nullptr;
    QToolButton *m_rotateLeftButton = nullptr;
    QToolButton *m_rotateRightButton = nullptr;
    QSlider *m_zoomSlider = nullptr;
    QLabel *m_fileNameLabel = nullptr;
    QLabel *m_eventDateLabel = nullptr;
    QLineEdit *m_fileNameField = nullptr;
    QAbstractButton *m_eventDateButton = nullptr;
    QProgressBar *m_progress = nullptr;
    QPointer<DatePopoverController> m_datePopover;
    QAbstractButton *m_saveToFileButton = nullptr;
    QAbstractButton *m_saveEditButton = nullptr;
    QAbstractButton *m_saveAsNewButton = nullptr;
    QAbstractButton *m_revertButton = nullptr;
    QAbstractButton *m_refreshButton = nullptr;
    int m_toolMode = 0;
    double m_zoomFactor = 1.0;
};
