#pragma once

#include "ui/KRPopoverController.h"
#include "uicontrols/LanguagePickerContent.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

class KRViewController;

// A popover that asks for one of the program's languages (before a name is
// added in another language, say). The caller shows it with
// popInAttachedToCenterOfView and reads selectedLanguageCode on accept.
class LanguagePickerPopoverController : public KRPopoverController
{
    Q_OBJECT

public:
    // The picker a popover is given to show (a view controller that is also
    // a LanguagePickerContent; the popover owns it). Wrapped, so that a view
    // controller handed over as the parent is never taken for the picker.
    struct GivenPicker
    {
        KRViewController *picker = nullptr;
    };

    // Takes a new picker from the program (UiHost); without one the popover
    // has no content and shows nothing.
    explicit LanguagePickerPopoverController(QObject *parent = nullptr);
    explicit LanguagePickerPopoverController(GivenPicker given, QObject *parent = nullptr);
    ~LanguagePickerPopoverController() override;

    // The content when it is a language picker.
    LanguagePickerContent *languagePickerViewController() const;
    std::optional<QString> selectedLanguageCode() const;
    // Selects that language alone; none clears the selection.
    void selectItemWithCode(const std::optional<QString> &code);
    // Languages the picker does not offer.
    void setLanguageCodesToHide(const QStringList &codes);
    // Whether "no language" is offered besides the languages.
    void setCanSelectNilValue(bool can);

private:
    QPointer<KRViewController> m_picker;
};
