#pragma once

#include "contacts/ContactImageViewDelegate.h"
#include "mediabrowser/MetablobPickerPanelController.h"
#include "records/CorvanMetablob.h"
#include "ui/MobileView.h"
#include "ui/WeakDelegate.h"
#include "uipreview/PreviewPanelControl.h"

#include <QDate>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class ContactDataObject;

class CorvanContact;
class QMenu;
class QMimeData;

// The picture of one contact: the stored picture cut to the widest face
// found in it (the whole picture, centred, when there is none), or the
// default picture of the contact's kind; square or round. A birthday near
// today (within the office's day range, either way) lays the birthday
// picture over a blurred, more saturated copy of it. While an acceptable
// drag is over it the picture turns sepia.
//
// The user changes the picture by dropping one image file or one of the
// practice's editable image media items on it, reverts an edited picture
// or removes it through the context menu, and opens it in the preview
// panel with a double click.
//
// The view either drives a contact view model of its own or, paused, shows
// what the screen around it hands in (loadImageImageFileFromDataObject),
// which is how the contact info pane uses it. Reading and cutting a picture
// runs on a worker thread; the shown picture stays until the new one is
// ready, and a newer picture overtakes an older one still on its way.
class ContactImageView : public MobileView, public PreviewPanelControl
{
    Q_OBJECT
    Q_PROPERTY(bool paused READ paused WRITE setPaused)
    Q_PROPERTY(bool highlighted READ highlighted WRITE setHighlighted NOTIFY highlightedChanged)
    Q_PROPERTY(bool displayRoundImage READ displayRoundImage WRITE setDisplayRoundImage)
    Q_PROPERTY(quint64 defaultBirthdayDayRangeIndicator READ defaultBirthdayDayRangeIndicator WRITE
                   setDefaultBirthdayDayRangeIndicator)
    Q_PROPERTY(bool birthdayOverlayShown READ birthdayOverlayShown NOTIFY pictureChanged)
    Q_PROPERTY(bool isLoadingPicture READ isLoadingPicture NOTIFY pictureChanged)

public:
    // The drag type of the practice's editable image media items (an
    // archive of CorvanMetablob records).
    static const QString EditableImageMetablobArchivedArrayPboardType;

    explicit ContactImageView(QWidget *parent = nullptr);
    ~ContactImageView() override;

    void setUp() override;
    // A data layer of the same server shows the same contact again; another
    // server's clears it.
    void resetActiveQueries() override;
    void abortActiveQueries() override;

    // Paused, the view does not drive its own view model: the host hands in
    // its own (loadImageImageFileFromDataObject).
    bool paused() const { return m_paused; }
    void setPaused(bool paused);
    bool highlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    bool displayRoundImage() const { return m_displayRoundImage; }
    void setDisplayRoundImage(bool round);
    // Picture files that arrive while the media item is still downloading
    // are not shown until its download has finished (set on each binding).
    bool waitForFullDownloadToRefreshImage() const { return m_waitForFullDownloadToRefreshImage; }

    ContactImageViewDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(ContactImageViewDelegate *delegate) { m_delegate.set(delegate); }

    // The own view model; never null after set-up. Null makes a new one.
    ContactDataObject *contactDataObject() const;
    void setContactDataObject(ContactDataObject *dataObject);
    // The view model handed in by the host while paused; null otherwise.
    ContactDataObject *sideLoadedContactDataObject() const;

    // The contact shown; the own view model follows it unless paused.
    const CorvanContact *currentContact() const { return m_currentContact.get(); }
    void setCurrentContact(const CorvanContact *contact);

    // The days before or after a birthday that count as near: the office's
    // setting "KEY_DEFAULT_BIRTHDAY_DAY_RANGE_INDICATOR_PREFERENCE" (10 when
    // unset), read at set-up and again by every view when the shell reports
    // a change of the office defaults (officeDefaultsChanged).
    quint64 defaultBirthdayDayRangeIndicator() const { return m_defaultBirthdayDayRangeIndicator; }
    void setDefaultBirthdayDayRangeIndicator(quint64 days);
    static void officeDefaultsChanged();
    // The contact's date of birth; decides the birthday overlay.
    const std::optional<QDate> &contactDateOfBirth() const { return m_contactDateOfBirth; }
    void setContactDateOfBirth(const std::optional<QDate> &dateOfBirth);
    // Whether the overlay is shown: a date of birth whose nearest
    // anniversary lies no more whole days from today than the range (the
    // view model's rule).
    bool birthdayOverlayShown() const { return m_birthdayOverlayShown; }

    // The picture file shown (the edited version, else the original, from
    // the blob cache); an empty URL shows the default picture.
    const QUrl &bestContactDataBlobImageFile() const { return m_bestContactDataBlobImageFile; }
    void setBestContactDataBlobImageFile(const QUrl &file);
    // Shows what the host's view model holds (contact, date of birth,
    // picture file) and keeps that model for the context menu.
    void loadImageImageFileFromDataObject(ContactDataObject *dataObject);
    // Shows the image (cut to its widest face first when asked, on a worker
    // thread); a null image shows the contact's default picture.
    void loadImage(const QImage &image, bool cropToFace);

    // The picture shown, before its shape and filters; null before the
    // first one.
    const QImage &image() const { return m_image; }
    // A picture file is being read and cut.
    bool isLoadingPicture() const { return m_loadingPicture; }

    // The context menu as it would open now: "Select Image", then "Edit
    // Image" when the contact has a picture, "Revert To Original" when the
    // picture has an edited version, then "Delete Image" when there is a
    // picture file. It works on the own view model when that has a picture,
    // else on the host's.
    QMenu *buildContextMenu(QWidget *parent);
    // The menu's actions. Select Image offers a person's own images (in a
    // sheet on the view's window) and makes the one chosen, with its edited
    // version, the person's picture; nothing for other contact kinds.
    void selectImage();
    // Opens the image editor on the picture's media item.
    void editImage();
    void deleteEditedImage();
    void deleteImage();
    // The panel of selectImage, made on first use; null before.
    MetablobPickerPanelController *metablobPickerPanelController() const
    {
        return m_metablobPickerPanelController;
    }

    // Opens the preview panel on the picture (and the delegate's items), or
    // closes it when it is open.
    void togglePreviewPanel();

    // Whether a drop of this data would be taken (and what it would store).
    bool canAcceptDrop(const QMimeData *data);
    // Stores the dropped picture for the contact; false when refused.
    bool performDrop(const QMimeData *data);

    // The preview panel.
    qsizetype numberOfPreviewItemsInPreviewPanel(PreviewPanel *panel) override;
    std::shared_ptr<PreviewItem> previewItemAtIndex(PreviewPanel *panel, qsizetype index) override;
    bool handleEvent(PreviewPanel *panel, QEvent *event) override;
    QRect sourceFrameOnScreenForPreviewItem(PreviewPanel *panel, PreviewItem *item) override;

    QSize sizeHint() const override;

signals:
    void highlightedChanged(bool highlighted);
    // The picture, the overlay or the loading state changed.
    void pictureChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void bindContactDataObject();
    void unbindContactDataObject();
    void refreshFromContactDataObject();
    // Runs the work (reading and cutting a picture) on a worker thread and
    // shows its picture unless a newer one has been asked for meanwhile.
    void loadPictureOffMainThread(std::function<QImage()> work);
    void showPicture(const QImage &image, quint64 generation);
    void renderFilteredImages();
    // The view model the menu works on: the own one when it has a picture,
    // else the host's when that has one, else the own one.
    ContactDataObject *menuContactDataObject() const;
    std::optional<CorvanMetablob> menuMetablob() const;
    bool storeDroppedMetablob(const CorvanMetablob &metablob);

    bool m_paused = false;
    bool m_highlighted = false;
    bool m_displayRoundImage = false;
    bool m_waitForFullDownloadToRefreshImage = false;
    bool m_birthdayOverlayShown = false;
    WeakDelegate<ContactImageViewDelegate> m_delegate;
    QPointer<ContactDataObject> m_contactDataObject;
    QPointer<ContactDataObject> m_sideLoadedContactDataObject;
    std::unique_ptr<CorvanContact> m_currentContact;
    QUrl m_bestContactDataBlobImageFile;
    std::optional<QDate> m_contactDateOfBirth;
    quint64 m_defaultBirthdayDayRangeIndicator = 10;
    QList<QMetaObject::Connection> m_bindings;
    QList<std::shared_ptr<PreviewItem>> m_quicklookItems;
    QPointer<MetablobPickerPanelController> m_metablobPickerPanelController;
    QList<CorvanMetablob> m_draggedImageMetablobs;

    QImage m_image;
    QImage m_sepiaImage;
    QImage m_birthdayBackground;
    quint64 m_loadGeneration = 0;
    bool m_loadingPicture = false;
};
