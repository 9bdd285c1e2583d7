/*
 * Runs the sheet that asks for a file name, an icon beside it and optionally a language. The
 * panel's own fields hold the state, and the setters copy it to the widgets where these exist, so
 * most can be called before loadWindow has built them. Typed text and names proposed by callers
 * both go through setFilename, which also reports when the name becomes acceptable or stops being
 * so. The language button stands in a spacer whose height is managed by hand, and its picker
 * answers through a callback.
 */
#include "mediabrowser/FileNamingPanelController.h"

#include "support/LanguageFolders.h"
#include "text/LocalizedStrings.h"
#include "ui/Window.h"
#include "uicontrols/LanguagePickerPopoverController.h"
#include "uiimages/ImageResources.h"
#include "uistrings/CorvanStringAdditions.h"
#include "uistrings/KRDataToString.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The icon's side, in points.
constexpr int ImageSide = 64;
// The plain gap between the name field and whatever follows it.
constexpr int FieldSpacing = 8;

} // namespace

// The current image is copied from the default one, which works because m_defaultFileImage is
// declared before m_fileImage.
FileNamingPanelController::FileNamingPanelController(QObject *parent)
    : KRWindowController(parent)
    , m_defaultFileImage(ImageResources::imageNamed(QStringLiteral("question_document_image"), 2))
    , m_fileImage(m_defaultFileImage)
{ }

void FileNamingPanelController::loadWindow()
{
    Window *panel = window();
    panel->setObjectName(QStringLiteral("FileNamingPanelController"));
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(20, 20, 20, 16);
    layout->setSpacing(16);
    m_fileImageView = new QLabel(panel);
    m_fileImageView->setObjectName(QStringLiteral("fileImageView"));
    m_fileImageView->setFixedSize(ImageSide, ImageSide);
    layout->addWidget(m_fileImageView, 0, Qt::AlignTop);

    auto *column = new QVBoxLayout;
    column->setSpacing(0);
    m_fileNameTextField = new QLineEdit(panel);
    m_fileNameTextField->setObjectName(QStringLiteral("fileNameTextField"));
    m_fileNameTextField->setMinimumWidth(300);
    column->addWidget(m_fileNameTextField);
    // The button sits one spacing below the name field, within the gap.
    m_languageSpace = new QWidget(panel);
    // The spacer has no layout, so the button is placed here by hand and must be resized whenever
    // its title changes.
    m_languageButton = new QPushButton(m_languageSpace);
    m_languageButton->setObjectName(QStringLiteral("languageButton"));
    m_languageButton->move(0, FieldSpacing);
    m_languageButton->hide();
    m_languageSpace->setFixedHeight(FieldSpacing);
    column->addWidget(m_languageSpace);
    addSheetButtons(column);
    layout->addLayout(column, 1);

    // The field keeps what is typed (spaces included); the name is its
    // normalised form.
    connect(m_fileNameTextField, &QLineEdit::textEdited, this, &FileNamingPanelController::setFilename);
    connect(m_languageButton, &QPushButton::clicked, this,
            [this] { showLanguagePickerPopover(m_languageButton); });
    // Shows the image held so far, since setFileImage cannot draw it while there is no label.
    showFileImage();
}

void FileNamingPanelController::setUp()
{
    // The reset runs only when setUpOnce answers true; another call leaves the name, icon and
    // language as they are.
    if (setUpOnce())
        resetPanel();
}

void FileNamingPanelController::setFilename(const QString &name)
{
    const QString normalized =
        CorvanStringAdditions::corvanNomalizedStringFromString(name).value_or(QString());
    // Normalised forms are compared so that typing is not disturbed: "Report " already stands for
    // "Report", the field keeps its trailing space, and "Report 2" can be typed. setText does not
    // emit textEdited, so this does not call itself again.
    if (m_fileNameTextField
        && CorvanStringAdditions::corvanNomalizedStringFromString(m_fileNameTextField->text())
                   .value_or(QString())
               != normalized)
        m_fileNameTextField->setText(normalized);
    // Qt treats a null and an empty string as equal, so nullness is compared separately.
    if (normalized == m_filename && normalized.isNull() == m_filename.isNull())
        return;
    // Read before the name changes, so that the signal is sent only when the answer flips: from
    // nothing to "A", but not from "A" to "AB".
    const bool couldAccept = canAccept();
    m_filename = normalized;
    emit filenameChanged();
    if (couldAccept != canAccept())
        emit canAcceptChanged();
}

void FileNamingPanelController::setFileImage(const QImage &image)
{
    // A null image brings the default back, which keeps fileImage from being null.
    m_fileImage = image.isNull() ? m_defaultFileImage : image;
    showFileImage();
}

void FileNamingPanelController::showFileImage()
{
    if (!m_fileImageView)
        return;
    // On a screen of ratio 2 the image is scaled to fit 128 pixels, and the ratio set on the
    // pixmap shows it at 64 points, sharp.
    const qreal ratio = m_fileImageView->devicePixelRatioF();
    QPixmap pixmap = QPixmap::fromImage(m_fileImage.scaled(QSize(ImageSide, ImageSide) * ratio,
                                                           Qt::KeepAspectRatio, Qt::SmoothTransformation));
    pixmap.setDevicePixelRatio(ratio);
    m_fileImageView->setPixmap(pixmap);
}

void FileNamingPanelController::setLanguageCode(const std::optional<QString> &code)
{
    // A code the program has texts in is taken as it is. Another code, or none, gives the current
    // language, or the default one while the current is empty. Without the shared strings the
    // result is empty.
    LocalizedStrings *strings = sharedLocalizedStrings();
    QString chosen;
    if (code && strings && strings->availableLanguageCodes().contains(*code))
        chosen = *code;
    else if (strings)
        chosen = strings->currentLanguageCode().isEmpty() ? strings->defaultLanguageCode()
                                                          : strings->currentLanguageCode();
    if (chosen == m_languageCode)
        return;
    m_languageCode = chosen;
    updateLanguageButtonTitle();
    emit languageCodeChanged();
}

QString FileNamingPanelController::languageButtonTitle() const
{
    if (m_languageCode.isEmpty())
        return text("defaultLanguageLabel");
    // A code without a display name is shown as the bare code.
    return KRDataToString::comboLanguageStringForLanguageCode(m_languageCode).value_or(m_languageCode);
}

void FileNamingPanelController::updateLanguageButtonTitle()
{
    if (!m_languageButton)
        return;
    m_languageButton->setText(languageButtonTitle());
    m_languageButton->resize(m_languageButton->sizeHint());
}

int FileNamingPanelController::languageButtonTextFieldSpacing() const
{
    return FieldSpacing;
}

int FileNamingPanelController::cancelButtonTextFieldSpacing() const
{
    // Before the window is built this is the plain gap, the height the spacer starts with.
    return m_languageSpace ? m_languageSpace->height() : FieldSpacing;
}

void FileNamingPanelController::setCanSelectLanguage(bool can)
{
    m_canSelectLanguage = can;
    if (!m_languageSpace)
        return;
    m_languageButton->setVisible(can);
    m_languageButton->resize(m_languageButton->sizeHint());
    // With a button 24 high the gap is 8 + 24 + 8 = 40; without the button it is 8.
    const int spacing = can ? 2 * FieldSpacing + m_languageButton->height() : FieldSpacing;
    // Laid out at once: the sheet never shows the button over the buttons
    // below it, not even for a frame.
    m_languageSpace->setFixedHeight(spacing);
    if (QLayout *layout = window()->layout()) {
        layout->invalidate();
        layout->activate();
        // The sheet is as tall as its content: the button's room comes and
        // goes with the button.
        window()->resize(window()->width(), window()->sizeHint().height());
    }
}

void FileNamingPanelController::showLanguagePickerPopover(QObject *sender)
{
    // A sender that is null or no widget gives nothing to attach to, and the call does nothing.
    auto *anchor = qobject_cast<QWidget *>(sender);
    if (!anchor)
        return;
    // The picker is made on first use and kept, so the hidden languages are worked out once.
    if (!m_languagePicker) {
        m_languagePicker = new LanguagePickerPopoverController(this);
        m_languagePicker->setCanSelectNilValue(false);
        // The file's language is one the program has texts in: the user's
        // other languages are not offered.
        const QStringList available =
            sharedLocalizedStrings() ? sharedLocalizedStrings()->availableLanguageCodes() : QStringList();
        QStringList hidden;
        for (const QString &code : LanguageFolders::preferredLanguages())
            if (!available.contains(code))
                hidden << code;
        m_languagePicker->setLanguageCodesToHide(hidden);
    }
    // Selected at each opening, so that a choice left unaccepted last time does not linger in the
    // picker.
    m_languagePicker->selectItemWithCode(m_languageCode);
    // The picker may answer after this panel is gone, which the guarded pointer detects. Any code
    // but 1 leaves the language alone.
    QPointer<FileNamingPanelController> self(this);
    m_languagePicker->popInAttachedToCenterOfView(anchor, [self](int code) {
        if (self && code == 1 && self->m_languagePicker)
            self->setLanguageCode(self->m_languagePicker->selectedLanguageCode());
    });
}

void FileNamingPanelController::resetPanel()
{
    KRWindowController::resetPanel();
    setFileImage({});
    setFilename(text("newFile"));
    // With the whole name selected, the first key typed replaces the proposal.
    if (m_fileNameTextField) {
        m_fileNameTextField->setFocus();
        m_fileNameTextField->selectAll();
    }
    setCanSelectLanguage(false);
    setLanguageCode(std::nullopt);
}

void FileNamingPanelController::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    // Only the button's wording follows the interface here; the chosen file language stays.
    updateLanguageButtonTitle();
}
