/*
 * Fills a window with a small browser and the details of the one item selected in it. A change of
 * selection makes selectionDidChange follow the new item, and the item's own signals then lead to
 * updateInformation, which redraws the rows, fields and preview from m_selected. Edits go the
 * other way: the name field and the date picker call the setters, which pass the fetched record on
 * to be stored. m_updating keeps a redraw from being taken for an edit.
 */
#include "mediabrowser/MetablobInfoPanelController.h"

#include "access/CorvanQueries.h"
#include "blobs/Blob.h"
#include "database/QDQuery.h"
#include "media/KRMetablobManager.h"
#include "media/MetablobDataObject.h"
#include "mediabrowser/KRImageBrowserView.h"
#include "mediabrowser/MetablobBrowserViewController.h"
#include "mediabrowser/MetablobItemEdits.h"
#include "support/PlaceholderFormatter.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "ui/ClickableView.h"
#include "ui/KRViewController.h"
#include "ui/PlainLabels.h"
#include "ui/Window.h"
#include "uicontrols/DatePickerButton.h"
#include "uicontrols/Globals.h"
#include "uicontrols/KRDatePicker.h"
#include "uistrings/CorvanQueryAdditions.h"
#include "uistrings/DateAdditions.h"
#include "uistrings/KRDataToString.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace {

constexpr int PreviewSide = 220;

QString dateAndTime(const std::optional<Timestamp> &date, const QString &languageCode)
{
    return date ? KRDataToString::mediumStyleDateAndTimeStringForDate(date->toLocalDateTime(), languageCode)
                : QString();
}

// An item's stored file and its edited version, when fetched.
std::optional<CorvanBlob> storedBlob(const MetablobDataObject *item)
{
    return item ? item->fetchedCorvanBlob() : std::nullopt;
}

std::optional<CorvanBlob> editedBlob(const MetablobDataObject *item)
{
    return item ? item->fetchedCorvanEditedBlob() : std::nullopt;
}

// What the rows say of a stored version: when and by whom it was saved, and
// its ID; nothing without the version.
std::optional<QString> savedDate(const std::optional<CorvanBlob> &blob, const QString &languageCode)
{
    // A version without a date still gives a value here, an empty string; row() shows that and a
    // missing version alike.
    return blob ? std::optional(dateAndTime(blob->dateCreated, languageCode)) : std::nullopt;
}

std::optional<QString> savedBy(const std::optional<CorvanBlob> &blob)
{
    return blob && blob->createdBy ? Globals::sharedInstance().labelForStaffWithUsername(*blob->createdBy)
                                   : std::nullopt;
}

std::optional<QString> savedRowID(const std::optional<CorvanBlob> &blob)
{
    return blob && blob->rowID ? std::optional(QString::number(*blob->rowID)) : std::nullopt;
}

} // namespace

MetablobBrowserViewController *MetablobInfoPanelController::browserViewController() const
{
    return m_browser;
}

MetablobInfoPanelController::MetablobInfoPanelController(QObject *parent)
    : KRWindowController(parent)
{ }

MetablobInfoPanelController::~MetablobInfoPanelController()
{
    // The selected item came from the browser, so it is let go before the browser is deleted.
    m_selected.clear();
    deleteEmbeddedViewController(m_browser);
}

// Builds the widgets first, connects them after, and ends with a first updateInformation that
// shows the state without an item: dashes in the rows and the controls disabled.
void MetablobInfoPanelController::loadWindow()
{
    Window *panel = window();
    panel->setObjectName(windowNibIdentifier());
    panel->resize(820, 620);
    // A click beside the name field ends its editing, which renames.
    auto *background = new ClickableView(panel);
    background->setObjectName(QStringLiteral("infoPanelBackground"));
    auto *outer = new QVBoxLayout(panel);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(background);
    auto *layout = new QHBoxLayout(background);

    m_browser = create<MetablobBrowserViewController>();
    // The details describe one item, so the browser offers one selection at a time and is asked
    // not to fall back to none.
    m_browser->setAllowsMultipleSelection(false);
    m_browser->setAvoidsEmptySelection(true);
    m_browser->setActionButtonHidden(true);
    m_browser->setZoomSliderHidden(true);
    m_browser->setZoomValue(double(0.9f));
    m_browser->setViewColorMode(2);
    m_browser->view()->setMinimumWidth(200);
    m_browser->browserView()->setCellsStyleMask(KRImageBrowserView::TitledCellStyle
                                                | KRImageBrowserView::SubtitledCellStyle);
    layout->addWidget(m_browser->view(), 1);

    auto *details = new QVBoxLayout;
    m_preview = new QLabel(panel);
    m_preview->setObjectName(QStringLiteral("infoPreview"));
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setFixedSize(PreviewSide, PreviewSide);
    details->addWidget(m_preview, 0, Qt::AlignHCenter);
    m_progress = new QProgressBar(panel);
    // A minimum and maximum of 0 make Qt show a busy bar without a percentage; it is only shown or
    // hidden, never advanced.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(8);
    details->addWidget(m_progress);
    m_nameField = new QLineEdit(panel);
    m_nameField->setObjectName(QStringLiteral("infoFileNameField"));
    details->addWidget(m_nameField);
    m_datePicker = new DatePickerButton(panel);
    m_datePicker->setObjectName(QStringLiteral("infoDatePickerButton"));
    m_datePicker->setCanCancelValue(true);
    m_datePicker->setCanSelectNilValue(false);
    m_datePicker->setCanSelectTimeValue(true);
    details->addWidget(m_datePicker);
    // These ten labels are filled by position from informationRows(): 0 to 6 are the original
    // file's, 7 to 9 the edited version's. A row added there needs a label here, and the gap after
    // index 6 may have to move with it.
    for (int index = 0; index < 10; ++index) {
        // File names and names of the item's people and places.
        QLabel *label = plainLabel(panel);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_rows << label;
        details->addWidget(label);
        // The edited version's rows stand apart from the original's.
        if (index == 6)
            details->addSpacing(8);
    }
    // The host may give no pane, or one without a view; the stretch then takes the spare height so
    // that the rows stay together at the top.
    m_tagsPane = MediaBrowserHost::shared().makeMetablobTagsPane(this);
    if (m_tagsPane && m_tagsPane->view()) {
        details->addSpacing(8);
        details->addWidget(m_tagsPane->view(), 1);
    } else {
        details->addStretch(1);
    }
    m_discardButton = new QPushButton(panel);
    m_discardButton->setObjectName(QStringLiteral("discardEditedFileDataButton"));
    details->addWidget(m_discardButton, 0, Qt::AlignRight);
    layout->addLayout(details, 1);

    connect(m_browser, &MetablobBrowserViewController::selectionChanged, this,
            &MetablobInfoPanelController::selectionDidChange);
    connect(m_browser, &MetablobBrowserViewController::metablobUpdated, this,
            [this](MetablobDataObject *item) {
                if (item == m_selected)
                    updateInformation();
            });
    // Leaving the field ends editing even when nothing was typed, so only a name that differs from
    // the item's is stored. Setting the text from code does not emit this signal, so m_updating is
    // not needed here.
    connect(m_nameField, &QLineEdit::editingFinished, this, [this] {
        if (m_selected && m_nameField->text() != fileName())
            setFileName(m_nameField->text());
    });
    connect(m_datePicker, &DatePickerButton::dateValueChanged, this, [this] {
        // updateInformation sets the picker too; without the m_updating test, merely showing an
        // item could write a date back to the store.
        if (m_updating || !m_selected || !m_datePicker->dateValue().isValid())
            return;
        // An item without an event date compares unequal to every date, so the first date chosen
        // for it is stored.
        if (m_datePicker->dateValue() != fileEventDate())
            setFileEventDate(m_datePicker->dateValue());
    });
    connect(m_discardButton, &QAbstractButton::clicked, this,
            &MetablobInfoPanelController::discardEditedFileData);
    updateInformation();
}

bool MetablobInfoPanelController::showPanelWithCorvanMetablobs(const QList<CorvanMetablob> &metablobs)
{
    // Has loadWindow run if it has not yet, since m_browser is used at once.
    window();
    if (!m_browser->showCorvanMetablobs(metablobs))
        return false;
    showWindow();
    return true;
}

void MetablobInfoPanelController::resetPanel()
{
    if (m_browser)
        m_browser->setQueryDesignerResultsArray({});
    if (m_tagsPane)
        m_tagsPane->showMetablob(std::nullopt);
}

MetablobDataObject *MetablobInfoPanelController::selectedMetablobDataObject() const
{
    return m_selected.data();
}

void MetablobInfoPanelController::selectionDidChange()
{
    MetablobDataObject *item = m_browser ? m_browser->firstSelectedMetablobDataObject() : nullptr;
    // Each of these signals may bring data that was not there at selection, so each redraws
    // everything. The connections are returned to the follower together, as the set that belongs
    // to this item.
    m_selected.follow(item, [this](MetablobDataObject *followed) {
        QList<QMetaObject::Connection> connections;
        for (auto signal : {&MetablobDataObject::metablobChanged, &MetablobDataObject::editedBlobChanged,
                            &MetablobDataObject::blobsChanged, &MetablobDataObject::downloadingChanged,
                            &MetablobDataObject::datesChanged})
            connections << connect(followed, signal, this, &MetablobInfoPanelController::updateInformation);
        return connections;
    });
    if (m_tagsPane) {
        // The lists need only the item's row ID, known before its record is.
        std::optional<CorvanMetablob> tagged;
        if (item && item->metablobRowID()) {
            tagged.emplace();
            tagged->rowID = item->metablobRowID();
        }
        m_tagsPane->showMetablob(tagged);
    }
    updateInformation();
}

bool MetablobInfoPanelController::isDownloading() const
{
    return m_selected && m_selected->isDownloading();
}

bool MetablobInfoPanelController::isEdited() const
{
    return m_selected && m_selected->isEdited();
}

QString MetablobInfoPanelController::fileName() const
{
    return m_selected ? m_selected->fileNameString() : QString();
}

std::optional<QDateTime> MetablobInfoPanelController::fileEventDate() const
{
    const std::optional<CorvanMetablob> metablob = m_selected ? m_selected->fetchedMetablob() : std::nullopt;
    // Empty in three cases: nothing selected, the record not fetched yet, or a record without a
    // date. Otherwise the stored time is turned into local time, the form in which the picker's
    // value is compared with it.
    if (!metablob || !metablob->eventDate)
        return std::nullopt;
    return metablob->eventDate->toLocalDateTime();
}

// Needs the fetched record, not just a selection; until it is there the call does nothing. The
// outcome arrives in a callback, and a failure redraws the panel from the item.
void MetablobInfoPanelController::setFileName(const QString &name)
{
    const std::optional<CorvanMetablob> metablob = m_selected ? m_selected->fetchedMetablob() : std::nullopt;
    if (!metablob)
        return;
    renameMetablob(metablob, name, this, [this] { updateInformation(); });
}

void MetablobInfoPanelController::setFileEventDate(const QDateTime &date)
{
    const std::optional<CorvanMetablob> metablob = m_selected ? m_selected->fetchedMetablob() : std::nullopt;
    if (!metablob || !date.isValid())
        return;
    // A row changed or gone meanwhile: the control shows the stored date
    // again.
    if (!redateMetablob(metablob, date))
        updateInformation();
}

void MetablobInfoPanelController::discardEditedFileData()
{
    const std::optional<CorvanMetablob> metablob = m_selected ? m_selected->fetchedMetablob() : std::nullopt;
    // The question is put in the user's language, so without the loaded strings nothing is asked
    // and nothing is deleted.
    if (LocalizedStrings *strings = LocalizedStrings::sharedInstance(); metablob && strings)
        KRMetablobManager::sharedInstance().confirmAndDeleteEditedDataForMetablob(*metablob, *strings);
}

// --- Information rows ------------------------------------------------------------------

QString MetablobInfoPanelController::row(const char *labelKey, const std::optional<QString> &value) const
{
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    const QString label = strings ? strings->textForKey(QLatin1String(labelKey)) : QString();
    // A missing value and an empty one look the same. Without loaded strings the label is empty
    // and the row starts with the colon, as in ": 12" for a value of 12.
    const QString shown = value && !value->isEmpty() ? *value : QStringLiteral(" - ");
    return label + QStringLiteral(": ") + shown;
}

QString MetablobInfoPanelController::fileDateCreatedString() const
{
    return row("fileCreated", m_selected ? std::optional(m_selected->fileDateCreatedString()) : std::nullopt);
}

QString MetablobInfoPanelController::fileDateModifiedString() const
{
    return row("fileModified",
               m_selected ? std::optional(m_selected->fileDateModifiedString()) : std::nullopt);
}

QString MetablobInfoPanelController::fileSizeString() const
{
    const std::optional<CorvanBlob> blob = storedBlob(m_selected);
    return row("fileSize", blob && blob->fileSize ? KRDataToString::stringFromFileSizeInBytes(blob->fileSize)
                                                  : std::nullopt);
}

QString MetablobInfoPanelController::exifDateString() const
{
    std::optional<QString> value;
    if (m_selected && m_selected->fileDataBlob()) {
        const QUrl cached = m_selected->fileDataBlob()->cachedURL();
        // Read from the file itself, so until a local copy is cached the row has a dash.
        const QDateTime exif =
            cached.isLocalFile() ? DateAdditions::exifDateForFileAtPath(cached.toLocalFile()) : QDateTime();
        if (exif.isValid())
            value = KRDataToString::mediumStyleDateAndTimeStringForDate(exif, currentLanguageCode());
    }
    return row("fileExifDate", value);
}

QString MetablobInfoPanelController::dateSavedToDatabaseString() const
{
    return row("savedToDatabase", savedDate(storedBlob(m_selected), currentLanguageCode()));
}

QString MetablobInfoPanelController::savedByString() const
{
    return row("savedBy", savedBy(storedBlob(m_selected)));
}

QString MetablobInfoPanelController::fileDataRowIDString() const
{
    return row("corvanID", savedRowID(storedBlob(m_selected)));
}

QString MetablobInfoPanelController::dateEditedString() const
{
    return row("edited", savedDate(editedBlob(m_selected), currentLanguageCode()));
}

QString MetablobInfoPanelController::editedByString() const
{
    return row("editedBy", savedBy(editedBlob(m_selected)));
}

QString MetablobInfoPanelController::editedDataRowIDString() const
{
    return row("corvanID", savedRowID(editedBlob(m_selected)));
}

QStringList MetablobInfoPanelController::informationRows() const
{
    return {fileDateCreatedString(), fileDateModifiedString(),    fileSizeString(),
            exifDateString(),        dateSavedToDatabaseString(), savedByString(),
            fileDataRowIDString(),   dateEditedString(),          editedByString(),
            editedDataRowIDString()};
}

void MetablobInfoPanelController::updateInformation()
{
    // The widgets are all made in loadWindow, so this one test stands for them.
    if (!m_preview)
        return;
    // Put back to its previous value on every way out, so a redraw started within another does not
    // lift the guard early.
    const QScopedValueRollback<bool> updating(m_updating, true);
    const QStringList rows = informationRows();
    for (int index = 0; index < m_rows.size(); ++index)
        m_rows[index]->setText(rows.value(index));
    // An update can come while the user types, for instance when a download ends; the text being
    // edited is then kept.
    if (!m_nameField->hasFocus())
        m_nameField->setText(fileName());
    m_nameField->setEnabled(m_selected != nullptr);
    m_datePicker->setEnabled(m_selected != nullptr);
    // Without a date the picker gets an invalid one, so that the previous item's date does not
    // remain.
    m_datePicker->setDateValue(fileEventDate().value_or(QDateTime()));
    m_progress->setVisible(isDownloading());
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    m_discardButton->setText(strings ? strings->revertToOriginalTitle() : QString());
    m_discardButton->setEnabled(isEdited());

    // The picture: an image file itself (turned as its EXIF says), else the
    // item's best picture (a PDF page, a file-type icon).
    QImage image;
    if (m_selected) {
        const QUrl cached = m_selected->bestCachedDataURL();
        // A PDF is kept out even if it also counts as an image, since its picture comes from
        // bestImage().
        if (!m_selected->isCorvanPDFType() && m_selected->isCorvanImageType() && cached.isLocalFile()) {
            QImageReader reader(cached.toLocalFile());
            reader.setAutoTransform(true);
            const QSize size = reader.size();
            // Decoding straight to the preview's size spares memory: 4000 x 3000 becomes 220 x
            // 165. The EXIF turn comes after the scaling and may give 165 x 220, which still fits
            // because the box is square. A format that cannot tell its size beforehand is read in
            // full and scaled below.
            if (size.isValid())
                reader.setScaledSize(size.scaled(PreviewSide, PreviewSide, Qt::KeepAspectRatio));
            image = reader.read();
        }
        if (image.isNull())
            image = m_selected->bestImage();
    }
    // This scaling also enlarges: a 32 x 32 icon fills 220 x 220. With no picture, an empty pixmap
    // removes the previous item's.
    m_preview->setPixmap(image.isNull()
                             ? QPixmap()
                             : QPixmap::fromImage(image.scaled(PreviewSide, PreviewSide, Qt::KeepAspectRatio,
                                                               Qt::SmoothTransformation)));
    // Emitted with m_updating still true: a directly connected listener that sets the date picker
    // stores nothing by it, while a call to setFileEventDate does.
    emit informationChanged();
}
