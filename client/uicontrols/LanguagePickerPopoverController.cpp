/*
 * Holds a language picker as the popover's content and passes the selection, hidden codes and nil
 * choice through to it. Every such call looks the picker up again through
 * languagePickerViewController, so without content the setters do nothing and no code is selected.
 */
#include "uicontrols/LanguagePickerPopoverController.h"

#include "ui/KRViewController.h"
#include "ui/UiHost.h"

LanguagePickerPopoverController::LanguagePickerPopoverController(QObject *parent)
    : LanguagePickerPopoverController(GivenPicker {UiHost::shared().makeLanguagePicker()}, parent)
{ }

LanguagePickerPopoverController::LanguagePickerPopoverController(GivenPicker given, QObject *parent)
    : KRPopoverController(parent)
    , m_picker(given.picker)
{
    // Deleting a picker of the wrong type also nulls m_picker, so null content is set below and
    // the destructor's delete does nothing.
    if (m_picker && !dynamic_cast<LanguagePickerContent *>(m_picker.data())) {
        qWarning("LanguagePickerPopoverController: the registered picker is no LanguagePickerContent");
        delete m_picker.data();
    }
    setPopoverViewController(m_picker);
}

LanguagePickerPopoverController::~LanguagePickerPopoverController()
{
    // Order matters: close while the content is still there, detach it, then delete it, so the
    // popover never holds a deleted controller.
    closeWithReturnCode(Cancel);
    setPopoverViewController(nullptr);
    delete m_picker.data();
}

LanguagePickerContent *LanguagePickerPopoverController::languagePickerViewController() const
{
    // A cast across to an interface that is no QObject; null content gives null.
    return dynamic_cast<LanguagePickerContent *>(popoverViewController());
}

std::optional<QString> LanguagePickerPopoverController::selectedLanguageCode() const
{
    LanguagePickerContent *picker = languagePickerViewController();
    return picker ? picker->selectedLanguageCode() : std::nullopt;
}

void LanguagePickerPopoverController::selectItemWithCode(const std::optional<QString> &code)
{
    if (LanguagePickerContent *picker = languagePickerViewController())
        picker->selectItemsWithLanguageCodes(code ? QStringList {*code} : QStringList {}, false);
}

void LanguagePickerPopoverController::setLanguageCodesToHide(const QStringList &codes)
{
    if (LanguagePickerContent *content = languagePickerViewController())
        content->setLanguageCodesToHide(codes);
}

void LanguagePickerPopoverController::setCanSelectNilValue(bool can)
{
    if (LanguagePickerContent *content = languagePickerViewController())
        content->setCanSelectNilValue(can);
}
