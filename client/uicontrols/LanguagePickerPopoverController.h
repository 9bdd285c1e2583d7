#pragma once

#include "ui/KRPopoverController.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

class KRViewController;

// What the language picker popover needs of its content. The picker itself
// (a view controller over the list of the program's languages) belongs to
// the program's shell, above this folder: the shell makes its picker
// implement this and makes one for every popover (UiHost::makeLanguagePicker).
class LanguagePickerContent
{
public:
    // The language code of the selected row; none without selection.
    virtual std::optional<QString> selectedLanguageCode() const = 0;
    // Selects the rows of those codes, keeping the current selection only
    // when asked; an empty list without keeping clears it.
    virtual void selectItemsWithLanguageCodes(const QStringList &codes, bool includeCurrentSelection) = 0;
    // Leaves the rows of these codes out (a name in those languages exists
    // already); an empty list offers every language. A picker that cannot
    // leave rows out offers them all, so its holder checks the answer too.
    virtual void setLanguageCodesToHide(const QStringList &codes) { Q_UNUSED(codes); }

protected:
    ~LanguagePickerContent() = default;
};

// A popover that asks for one of the program's languages (before a name is
// added in another language, say). The caller shows it with
// popInAttachedToCenterOfView and reads selectedLanguageCode on accept.
class LanguagePickerPopoverController : public KRPopoverController
{
    Q_OBJECT

public:
    // Takes a new picker from the program (UiHost); without one the popover
    // has no content and shows nothing.
    explicit LanguagePickerPopoverController(QObject *parent = nullptr);
    // Shows the given picker (a view controller that is also a
    // LanguagePickerContent; the popover owns it).
    explicit LanguagePickerPopoverController(KRViewController *picker, QObject *parent = nullptr);
    ~LanguagePickerPopoverController() override;

    // The content when it is a language picker.
    LanguagePickerContent *languagePickerViewController() const;
    std::optional<QString> selectedLanguageCode() const;
    // Selects that language alone; none clears the selection.
    void selectItemWithCode(const std::optional<QString> &code);
    // Languages the picker does not offer.
    void setLanguageCodesToHide(const QStringList &codes);

private:
    QPointer<KRViewController> m_picker;
};
