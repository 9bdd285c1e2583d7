#pragma once

#include "mediabrowser/FollowedMetablobItem.h"
#include "mediabrowser/MediaBrowserHost.h"
#include "records/CorvanMetablob.h"
#include "ui/KRWindowController.h"

#include <QDateTime>
#include <QList>
#include <QMetaObject>
#include <QPointer>

#include <memory>

class DatePickerButton;
class MetablobBrowserViewController;
class MetablobDataObject;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// The information window of media items: the items given in a small browser
// of their own and, for the one selected there, a preview, the file name
// and the event date (both editable), the original file's dates, size and
// EXIF date, who saved it and its row ID, and the same for an edited
// version, which can be discarded here. A media browser makes one for
// itself on first use (not a shared instance) and hands it the items.
//
// The rename, the re-date and the discard are written by the media store
// against the stored row; one that does not happen (the row changed or
// went meanwhile, the connection failed) is said so.
class MetablobInfoPanelController : public KRWindowController
{
    Q_OBJECT

public:
    explicit MetablobInfoPanelController(QObject *parent = nullptr);
    ~MetablobInfoPanelController() override;

    static QString windowNibIdentifier() { return QStringLiteral("MetablobInfoPanelController"); }

    MetablobBrowserViewController *browserViewController() const;
    DatePickerButton *datePickerButton() const { return m_datePicker; }
    QLineEdit *fileNameField() const { return m_nameField; }
    QPushButton *discardButton() const { return m_discardButton; }
    // The diagnoses and products of the selected item; none when the
    // program gives no such lists.
    MediaBrowserHost::MetablobTagsPane *tagsPane() const { return m_tagsPane.get(); }

    // Shows the window with these items, the first selected; false (and
    // nothing shown) when none was found; a failed query says so.
    bool showPanelWithCorvanMetablobs(const QList<CorvanMetablob> &metablobs);

    MetablobDataObject *selectedMetablobDataObject() const;
    bool isDownloading() const;
    bool isEdited() const;
    QString fileName() const;
    void setFileName(const QString &name);
    std::optional<QDateTime> fileEventDate() const;
    void setFileEventDate(const QDateTime &date);
    // Asks first (Cancel first); the item returns to its original.
    void discardEditedFileData();

    // The information rows, "Label: value", " - " for a missing value.
    QString fileDateCreatedString() const;
    QString fileDateModifiedString() const;
    QString fileSizeString() const;
    QString exifDateString() const;
    QString dateSavedToDatabaseString() const;
    QString savedByString() const;
    QString fileDataRowIDString() const;
    QString dateEditedString() const;
    QString editedByString() const;
    QString editedDataRowIDString() const;
    QStringList informationRows() const;

    void resetPanel() override;

signals:
    // The selected item or what is known of it changed.
    void informationChanged();

protected:
    void loadWindow() override;

private:
    void selectionDidChange();
    void updateInformation();
    QString row(const char *labelKey, const std::optional<QString> &value) const;

    QPointer<MetablobBrowserViewController> m_browser;
    FollowedMetablobItem m_selected;
    DatePickerButton *m_datePicker = nullptr;
    QLineEdit *m_nameField = nullptr;
    QLabel *m_preview = nullptr;
    QProgressBar *m_progress = nullptr;
    QList<QLabel *> m_rows;
    QPushButton *m_discardButton = nullptr;
    std::unique_ptr<MediaBrowserHost::MetablobTagsPane> m_tagsPane;
    bool m_updating = false;
};
