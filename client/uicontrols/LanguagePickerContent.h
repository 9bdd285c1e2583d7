#pragma once

#include <QString>
#include <QStringList>

#include <optional>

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
    // Whether the picker offers "no language" besides the languages.
    virtual void setCanSelectNilValue(bool can) { Q_UNUSED(can); }

protected:
    ~LanguagePickerContent() = default;
};
