#pragma once

#include "ui/KRWindowController.h"
#include "uicontrols/LanguagePickerPopoverController.h"

#include <QImage>
#include <QPointer>
#include <QString>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

// The sheet that names a file: the file's icon beside its name and, where
// the caller offers it, a button that chooses the file's language. Callers
// take the shared instance, reset it, propose a name, an icon and perhaps a
// language, run it as a sheet and read filename (and languageCode) when it
// ends with 1.
class FileNamingPanelController : public KRWindowController
{
    Q_OBJECT
    Q_PROPERTY(QString filename READ filename WRITE setFilename NOTIFY filenameChanged)
    Q_PROPERTY(QString languageCode READ languageCode NOTIFY languageCodeChanged)

public:
    explicit FileNamingPanelController(QObject *parent = nullptr);

    void setUp() override;

    // Trimmed of spaces and tabs at both ends; null when nothing is left.
    const QString &filename() const { return m_filename; }
    void setFilename(const QString &name);
    bool canAccept() const override { return !m_filename.isEmpty(); }

    // Never null: the default file image stands for none.
    const QImage &fileImage() const { return m_fileImage; }
    void setFileImage(const QImage &image);
    const QImage &defaultFileImage() const { return m_defaultFileImage; }

    // One of the program's languages, or the interface's.
    const QString &languageCode() const { return m_languageCode; }
    void setLanguageCode(const std::optional<QString> &code);
    QString languageButtonTitle() const;

    bool canSelectLanguage() const { return m_canSelectLanguage; }
    // Shows or hides the language button; the gap before the sheet's buttons
    // makes room for it at once.
    void setCanSelectLanguage(bool can);

    // The language picker centred on the sender (a widget); the language is
    // the one accepted there.
    void showLanguagePickerPopover(QObject *sender);

    // "New File" selected whole in the field, the default image, no
    // language button and the interface's language.
    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    QLineEdit *fileNameTextField() const { return m_fileNameTextField; }
    QPushButton *languageButton() const { return m_languageButton; }
    QLabel *fileImageView() const { return m_fileImageView; }
    LanguagePickerPopoverController *languagePickerPopoverController() const
    {
        return m_languagePicker.data();
    }
    // The gap between the name field and the button below it, alone, and
    // from the name field to the sheet's buttons.
    int languageButtonTextFieldSpacing() const;
    int cancelButtonTextFieldSpacing() const;

signals:
    void filenameChanged();
    void languageCodeChanged();

protected:
    void loadWindow() override;

private:
    void showFileImage();
    void updateLanguageButtonTitle();

    QLabel *m_fileImageView = nullptr;
    QLineEdit *m_fileNameTextField = nullptr;
    QPushButton *m_languageButton = nullptr;
    // Holds the language button between the name field and the sheet's
    // buttons; its height is the gap.
    QWidget *m_languageSpace = nullptr;
    QPointer<LanguagePickerPopoverController> m_languagePicker;
    QImage m_defaultFileImage;
    QImage m_fileImage;
    QString m_filename;
    QString m_languageCode;
    bool m_canSelectLanguage = false;
};
