#pragma once

#include "chart/LocalizedNameRowOf.h"
#include "ui/TimerClock.h"
#include "uilists/KRTableViewControllerOf.h"

#include <QPointer>
#include <QStringList>

#include <memory>
#include <optional>

class KRPopoverController;
class KRSortTypeAndOrderPopUpButton;
class LanguagePickerPopoverController;
class QDError;
class QPushButton;
class TextFieldPopoverController;

// The names of one owner (a grouping, a diagnosis, a product) in further
// languages, one row per language, following the database. The owner is
// chosen with a picker; a language is added through the language picker
// (languages that have a name already are not offered) with a name proposed
// from the owner's name; a name is edited in a text popover and deleted with
// the Delete key. Every write asks the user's right at that moment; a
// refusal of the database is shown with its reason.
//
// Kind tells what the list needs of its owner:
//   Owner, Name, NameResult           the records and the names' result
//   selectOwnerTitleKey, panelTitleKey the owner button's title without an
//                                     owner, the window's title
//   mayEdit()                         the right to change the names, asked
//                                     at each write
//   mayTranslate()                    whether the owner's name may be sent
//                                     to the translation service
//   namesQuery, insert, update, deleteRow, setOwnerID
//   makePicker(parent), pickedOwner   the picker that chooses the owner
template<class Kind, class Row> class LocalizedNameListOf : public KRTableViewControllerOf<Row>
{
public:
    using NameKind = Kind;
    using Owner = typename Kind::Owner;
    using Name = typename Kind::Name;
    using KRTableViewControllerOf<Row>::KRTableViewControllerOf;
    ~LocalizedNameListOf() override;

    // How long a proposal waits for the translation service before the
    // untranslated name is proposed.
    static constexpr double translationWaitSeconds = 8;

    void refreshInterface() override;
    void resetPanel() override;
    void loadSortButton() override;
    void setCurrentLanguageCode(const QString &languageCode) override;
    QList<Predicate> predicateTemplates() const override;

    // The owner whose names are listed; one without row ID lists nothing.
    const std::optional<Owner> &currentOwner() const { return m_currentOwner; }
    void setCurrentOwner(const std::optional<Owner> &owner);
    // The owner's name, else its code (where owners have one), else "name
    // not set"; the picker's title without an owner.
    QString ownerButtonTitle() const;
    std::optional<Name> selectedLocalizedNameRecord() const;
    QStringList currentLanguageCodes() const;

    void showOwnerPickerPopover(QWidget *sender);
    // Asks for a language, then for its name, and inserts it.
    void showLanguageInsertPopover(QWidget *sender);
    // For a language without a name yet: proposes the owner's name in that
    // language in the text popover below the sender, and inserts what is
    // accepted. The translation is asked without blocking; the untranslated
    // name is proposed when the service gives nothing in time, or when the
    // name may not be sent out.
    void proposeNameForLanguage(const QString &languageCode, QWidget *sender);
    void showLocalizedNameEditorPopover(QWidget *sender);
    // True when the selected name was deleted.
    bool deleteSelectedLocalizedName();

    // The clock that ends the wait for a translation (the system's unless
    // set; the caller keeps it alive while it is set).
    void setTimerClock(TimerClock *clock) { m_clock = clock; }

    KRPopoverController *ownerPicker() const { return m_ownerPicker; }
    LanguagePickerPopoverController *languagePicker() const { return m_languagePicker; }
    TextFieldPopoverController *textFieldPopoverController() const { return m_textPopover; }
    QPushButton *ownerButton() const { return m_ownerButton; }
    QPushButton *addButton() const { return m_addButton; }
    QPushButton *editButton() const { return m_editButton; }
    KRSortTypeAndOrderPopUpButton *sortButton() const { return m_sortButton; }

protected:
    void loadView() override;
    virtual void announceCurrentOwner() = 0;

private:
    TextFieldPopoverController *textPopover();
    void askForName(QWidget *sender, const QString &languageCode, const QString &proposal);
    void insertName(const QString &languageCode, const QString &typed);
    bool mayWrite() const;
    void showExecutionError(const QDError &error) const;
    void updateButtons();
    void setColumns();

    std::optional<Owner> m_currentOwner;
    QPointer<KRPopoverController> m_ownerPicker;
    QPointer<LanguagePickerPopoverController> m_languagePicker;
    QPointer<TextFieldPopoverController> m_textPopover;
    TimerClock *m_clock = nullptr;
    // The proposal being waited for: a later one, or its end, makes the
    // answers of an earlier one stale.
    quint64 m_proposal = 0;
    std::unique_ptr<TimerClock::Timer> m_proposalDeadline;
    QPushButton *m_ownerButton = nullptr;
    QPushButton *m_addButton = nullptr;
    QPushButton *m_editButton = nullptr;
    KRSortTypeAndOrderPopUpButton *m_sortButton = nullptr;
};
