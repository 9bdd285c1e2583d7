/*
 * Lets the user view, add, edit and delete the names of one owner in further languages.
 * setCurrentOwner is the hinge: it stores the owner, sets the query for its names, refreshes the
 * buttons and announces the change. Adding runs from the language picker through
 * proposeNameForLanguage, where a translation races a deadline, to askForName and insertName;
 * editing and deleting start from the selected row's record. The writes ask mayWrite first and go
 * through functions of Kind. Popovers, the timer and the translation answer later, so their
 * callbacks hold the list through QPointer and check it before use.
 */
#pragma once

// The bodies of LocalizedNameRowOf and LocalizedNameListOf, for the file
// that instantiates them for its kinds (one per library that has kinds).

#include "chart/LocalizedNameListOf.h"

#include "access/CorvanQueries.h"
#include "chart/CorvanTranslationService.h"
#include "shortcuts/ShortcutListSupport.h"
#include "support/QDError.h"
#include "ui/AlertPresenter.h"
#include "ui/KRPopoverController.h"
#include "uicontrols/LanguagePickerPopoverController.h"
#include "uicontrols/TextFieldPopoverController.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"
#include "uilists/KRTableView.h"
#include "uistrings/CorvanStringAdditions.h"
#include "uistrings/KRDataToString.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

// Rows.

template<class Derived, class Kind>
std::optional<qint64>
LocalizedNameRowOf<Derived, Kind>::rowIDForResult(const typename Kind::NameResult &result)
{
    // The const reference works whether record() returns a reference or a temporary, whose life it
    // then extends. A result without a record, or a record without a row id, has no id at all
    // rather than 0.
    const std::optional<Name> &name = result.record();
    return name && name->rowID ? std::optional<qint64>(*name->rowID) : std::nullopt;
}

template<class Derived, class Kind>
std::optional<typename Kind::Name> LocalizedNameRowOf<Derived, Kind>::localizedNameRecord() const
{
    // A row without a result counts as one without a record, so the getters built on this method
    // need no check of their own for it.
    return this->result() ? this->result()->record() : std::nullopt;
}

template<class Derived, class Kind> QString LocalizedNameRowOf<Derived, Kind>::localizedName() const
{
    // The record comes back by value; the local copy keeps its text alive while it is read.
    const std::optional<Name> name = localizedNameRecord();
    if (name && name->localizedName)
        return *name->localizedName;
    return ShortcutListSupport::text(*this, "nameNotSet");
}

template<class Derived, class Kind>
std::optional<QString> LocalizedNameRowOf<Derived, Kind>::unaccentedLocalizedName() const
{
    // Built from the text on display, so a row without a translation sorts under the placeholder
    // text and not under an empty key.
    return CorvanStringAdditions::corvanUnaccentedStringFromString(localizedName());
}

template<class Derived, class Kind>
std::optional<QString> LocalizedNameRowOf<Derived, Kind>::languageCode() const
{
    const std::optional<Name> name = localizedNameRecord();
    return name ? name->languageCode : std::nullopt;
}

template<class Derived, class Kind>
std::optional<QString> LocalizedNameRowOf<Derived, Kind>::unaccentedLanguageCode() const
{
    return CorvanStringAdditions::corvanUnaccentedStringFromString(languageCode());
}

template<class Derived, class Kind>
std::optional<QString> LocalizedNameRowOf<Derived, Kind>::languageString() const
{
    return KRDataToString::languageStringForLanguageCode(languageCode());
}

template<class Derived, class Kind>
std::optional<QString> LocalizedNameRowOf<Derived, Kind>::unaccentedLanguageString() const
{
    return CorvanStringAdditions::corvanUnaccentedStringFromString(languageString());
}

template<class Derived, class Kind>
std::optional<QString> LocalizedNameRowOf<Derived, Kind>::combinedLanguageInfo() const
{
    const std::optional<QString> code = languageCode();
    const std::optional<QString> language = languageString();
    // The code "fr" with the language "French" gives "fr: French", and without a language just
    // "fr". Without a code the result is empty even if there is a language, because code itself is
    // returned.
    if (!code || !language)
        return code;
    return *code + QStringLiteral(": ") + *language;
}

template<class Derived, class Kind>
std::optional<QString> LocalizedNameRowOf<Derived, Kind>::unaccentedCombinedLanguageInfo() const
{
    return CorvanStringAdditions::corvanUnaccentedStringFromString(combinedLanguageInfo());
}

template<class Derived, class Kind> bool LocalizedNameRowOf<Derived, Kind>::editButtonHidden() const
{
    // A selected row of a user who may edit gives false, so the button shows; failing either
    // condition hides it. The list's own edit button follows this value too, in updateButtons.
    return !this->isSelected() || !Kind::mayEdit();
}

template<class Derived, class Kind>
QVariant LocalizedNameRowOf<Derived, Kind>::valueForKey(const QString &key) const
{
    // Missing text becomes an invalid QVariant, which stays distinct from an empty string.
    const auto optionalText = [](const std::optional<QString> &text) {
        return text ? QVariant(*text) : QVariant();
    };
    // The list names these keys as plain strings: its columns and filter templates use
    // localizedName and combinedLanguageInfo, its sort button the unaccented keys. A key renamed
    // here must be renamed there as well, since the compiler can't notice a mismatch.
    if (key == QLatin1String("localizedName"))
        return localizedName();
    if (key == QLatin1String("unaccentedLocalizedName"))
        return optionalText(unaccentedLocalizedName());
    if (key == QLatin1String("languageCode"))
        return optionalText(languageCode());
    if (key == QLatin1String("unaccentedLanguageCode"))
        return optionalText(unaccentedLanguageCode());
    if (key == QLatin1String("languageString"))
        return optionalText(languageString());
    if (key == QLatin1String("unaccentedLanguageString"))
        return optionalText(unaccentedLanguageString());
    if (key == QLatin1String("combinedLanguageInfo"))
        return optionalText(combinedLanguageInfo());
    if (key == QLatin1String("unaccentedCombinedLanguageInfo"))
        return optionalText(unaccentedCombinedLanguageInfo());
    if (key == QLatin1String("editButtonHidden"))
        return editButtonHidden();
    // Keys not handled above go to the base class, among them "rowID", which the sort button
    // offers.
    return KRDataObject::valueForKey(key);
}

template<class Derived, class Kind>
std::optional<QStringList> LocalizedNameRowOf<Derived, Kind>::csvFriendlyStringData() const
{
    // Missing values become empty strings, so a row has three fields in the same order whatever it
    // lacks.
    return QStringList {this->prefixedRowIDString().value_or(QString()),
                        combinedLanguageInfo().value_or(QString()), localizedName()};
}

// Lists.

template<class Kind, class Row> LocalizedNameListOf<Kind, Row>::~LocalizedNameListOf() = default;

template<class Kind, class Row> void LocalizedNameListOf<Kind, Row>::loadView()
{
    // The base class has to run first: the view, its vertical layout and the table used below come
    // from it. The owner and sort buttons then go in at index 0, above the table, and the add and
    // edit buttons at the end.
    KRTableViewControllerOf<Row>::loadView();
    QWidget *view = this->view();
    auto *layout = qobject_cast<QVBoxLayout *>(view->layout());
    auto *top = new QHBoxLayout;
    top->setContentsMargins(6, 6, 6, 0);
    m_ownerButton = new QPushButton(view);
    m_sortButton = new KRSortTypeAndOrderPopUpButton(view, this->sharedLocalizedStrings());
    top->addWidget(m_ownerButton, 1);
    top->addWidget(m_sortButton);
    layout->insertLayout(0, top);
    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(6, 4, 6, 6);
    m_addButton = new QPushButton(QStringLiteral("+"), view);
    m_addButton->setFixedSize(28, 24);
    m_editButton = new QPushButton(view);
    bottom->addWidget(m_addButton);
    bottom->addStretch(1);
    bottom->addWidget(m_editButton);
    layout->addLayout(bottom);
    QObject::connect(m_ownerButton, &QPushButton::clicked, this,
                     [this] { showOwnerPickerPopover(m_ownerButton); });
    QObject::connect(m_addButton, &QPushButton::clicked, this,
                     [this] { showLanguageInsertPopover(m_addButton); });
    QObject::connect(m_editButton, &QPushButton::clicked, this,
                     [this] { showLocalizedNameEditorPopover(m_editButton); });
    // The result can be dropped here, because the method itself tells the user about a missing
    // permission or a failed delete.
    QObject::connect(this, &KRTableViewController::controllerTableViewDeleteKeyPressed, this,
                     [this] { deleteSelectedLocalizedName(); });
    QObject::connect(this, &KRTableViewController::selectedDataObjectsChanged, this,
                     [this] { updateButtons(); });
    // The rows learn they are selected after the selection is announced:
    // the edit button follows their flags.
    QObject::connect(this->dataSource(), &QAbstractItemModel::dataChanged, this, [this] { updateButtons(); });
    // A double click doesn't pass through the edit button and its enabled state; mayWrite checks
    // the permission when the text is confirmed. The table serves as the popover's anchor.
    QObject::connect(this, &KRTableViewController::controllerTableViewDoubleClicked, this,
                     [this] { showLocalizedNameEditorPopover(this->tableView()); });
    KRTableView *table = this->tableView();
    // Editing and deleting work on the one selectedDataObject, so no more than one row may be
    // selected.
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->horizontalHeader()->setStretchLastSection(true);
    // Both calls need what was made above, the table for the columns and the buttons for their
    // texts and states, so they come last.
    setColumns();
    updateButtons();
}

template<class Kind, class Row> void LocalizedNameListOf<Kind, Row>::setColumns()
{
    // Without a table there is nothing to set up yet; loadView calls this method again at its end.
    if (!this->tableView())
        return;
    // The class name is needed because the setColumns without arguments in this class hides the
    // base's version that takes the columns. The third entry of each column is a key for the row's
    // valueForKey.
    this->KRTableViewController::setColumns(
        {{QStringLiteral("language"), ShortcutListSupport::text(this, "languageLabel"),
          QStringLiteral("combinedLanguageInfo")},
         {QStringLiteral("translation"), ShortcutListSupport::text(this, "translationLabel"),
          QStringLiteral("localizedName")}});
    // Only the language column gets a width; the translation, as the last section, stretches over
    // the rest.
    this->tableView()->setColumnWidth(0, 170);
}

template<class Kind, class Row> void LocalizedNameListOf<Kind, Row>::updateButtons()
{
    // The owner button stands for all the buttons, since loadView makes them together before it
    // connects any signal. Calls that come earlier, such as from setCurrentOwner, end here.
    if (!m_ownerButton)
        return;
    m_ownerButton->setText(ownerButtonTitle());
    // A new name refers to its owner by row id, so nothing can be added to an owner that has none.
    m_addButton->setEnabled(m_currentOwner && m_currentOwner->rowID && Kind::mayEdit());
    m_editButton->setText(ShortcutListSupport::text(this, "editLabel"));
    const std::shared_ptr<KRDataObject> selected = this->selectedDataObject();
    // With no selection the test stops at the null pointer, before the cast row is used.
    m_editButton->setEnabled(selected && !this->cast(selected)->editButtonHidden());
}

template<class Kind, class Row> void LocalizedNameListOf<Kind, Row>::refreshInterface()
{
    KRTableViewControllerOf<Row>::refreshInterface();
    // Setting the same owner again builds its query anew and refreshes the buttons; it also
    // announces the owner once more, though it hasn't changed.
    setCurrentOwner(m_currentOwner);
}

template<class Kind, class Row> void LocalizedNameListOf<Kind, Row>::resetPanel()
{
    KRTableViewControllerOf<Row>::resetPanel();
    // Clearing the owner through the setter also drops the query and turns the add button off,
    // which resetting the field alone would not do.
    setCurrentOwner(std::nullopt);
}

template<class Kind, class Row> void LocalizedNameListOf<Kind, Row>::loadSortButton()
{
    // The middle entries are keys of the row's valueForKey. The two text orders use the unaccented
    // forms, while the columns show the accented ones.
    ShortcutListSupport::fillSortButton(this, m_sortButton,
                                        {{"languageLabel", "unaccentedCombinedLanguageInfo", true},
                                         {"translationLabel", "unaccentedLocalizedName", true},
                                         {"rowIDLabel", "rowID", false}});
}

template<class Kind, class Row>
void LocalizedNameListOf<Kind, Row>::setCurrentLanguageCode(const QString &languageCode)
{
    // Column titles and button texts are set as finished strings, so after a change of language
    // they have to be set again.
    KRTableViewControllerOf<Row>::setCurrentLanguageCode(languageCode);
    setColumns();
    updateButtons();
}

template<class Kind, class Row> QList<Predicate> LocalizedNameListOf<Kind, Row>::predicateTemplates() const
{
    // Built on the first call and kept for later ones; each instantiation of the template has its
    // own list. A template compares one key with the variable VALUE, ignoring case.
    static const QList<Predicate> templates = [] {
        QList<Predicate> list;
        for (const char *key : {"localizedName", "combinedLanguageInfo"})
            list << Predicate::comparison(
                Predicate::Expression::keyPath(QString::fromLatin1(key)), Predicate::Like,
                Predicate::Expression::variable(QStringLiteral("VALUE")), Predicate::CaseInsensitive);
        return list;
    }();
    return templates;
}

template<class Kind, class Row>
void LocalizedNameListOf<Kind, Row>::setCurrentOwner(const std::optional<Owner> &owner)
{
    // The argument may be m_currentOwner itself, as when refreshInterface calls; the assignment
    // then changes nothing and the code below reads the same owner.
    m_currentOwner = owner;
    CorvanQueries *queries = this->queriesInstance();
    // Without an owner, its row id or a query object, a null query is set, so that the query of
    // the previous owner doesn't stay in place.
    if (queries && owner && owner->rowID)
        this->setViewQuery(Kind::namesQuery(*queries, *owner->rowID));
    else
        this->setViewQuery(std::shared_ptr<QDQuery>());
    // The query and the buttons are brought in line before the announcement, so whoever hears it
    // finds the list already set to the new owner.
    updateButtons();
    announceCurrentOwner();
}

template<class Kind, class Row> QString LocalizedNameListOf<Kind, Row>::ownerButtonTitle() const
{
    // The title falls back step by step: the prompt to select an owner, the owner's name, its code
    // if it has one, then the "name not set" text.
    if (!m_currentOwner)
        return ShortcutListSupport::text(this, Kind::selectOwnerTitleKey);
    if (m_currentOwner->name)
        return *m_currentOwner->name;
    // Not every Owner type need have a code member. For one without it the condition is false at
    // compile time and the branch is discarded, so the template still compiles.
    if constexpr (requires(const Owner &owner) { owner.code; }) {
        if (m_currentOwner->code)
            return *m_currentOwner->code;
    }
    return ShortcutListSupport::text(this, "nameNotSet");
}

template<class Kind, class Row>
std::optional<typename Kind::Name> LocalizedNameListOf<Kind, Row>::selectedLocalizedNameRecord() const
{
    const std::shared_ptr<KRDataObject> row = this->selectedDataObject();
    return row ? this->cast(row)->localizedNameRecord() : std::nullopt;
}

template<class Kind, class Row> QStringList LocalizedNameListOf<Kind, Row>::currentLanguageCodes() const
{
    // Rows without a code are left out. The result both hides languages in the picker and stops a
    // second name for a language in proposeNameForLanguage.
    QStringList codes;
    for (const std::shared_ptr<KRDataObject> &item : this->items())
        if (const std::optional<QString> code = this->cast(item)->languageCode())
            codes.append(*code);
    return codes;
}

template<class Kind, class Row> void LocalizedNameListOf<Kind, Row>::showOwnerPickerPopover(QWidget *sender)
{
    if (!sender)
        return;
    // The picker is made on first use and kept for later ones; if Kind makes none, the click has
    // no effect.
    if (!m_ownerPicker)
        m_ownerPicker = Kind::makePicker(this);
    if (!m_ownerPicker)
        return;
    // The popover ends after this method has returned, and the list or the picker may be gone by
    // then. Both QPointers turn null in that case and the choice is dropped.
    QPointer<LocalizedNameListOf> self(this);
    QPointer<KRPopoverController> picker = m_ownerPicker;
    picker->popInAttachedToCenterOfView(sender, [self, picker](int code) {
        if (self && picker && code != KRPopoverController::Cancel)
            self->setCurrentOwner(Kind::pickedOwner(*picker));
    });
}

template<class Kind, class Row> TextFieldPopoverController *LocalizedNameListOf<Kind, Row>::textPopover()
{
    // One popover serves both adding and editing, so callers must set its title and text each time
    // before they show it, or those of the last use would appear.
    if (!m_textPopover) {
        m_textPopover = new TextFieldPopoverController(this);
        if (TextFieldViewController *content = m_textPopover->popoverTextFieldViewController())
            content->setEmptyStringIsValid(false);
    }
    return m_textPopover;
}

template<class Kind, class Row>
void LocalizedNameListOf<Kind, Row>::showLanguageInsertPopover(QWidget *sender)
{
    if (!sender || !m_currentOwner || !m_currentOwner->rowID)
        return;
    // The connection is made together with the picker, so reopening it doesn't add a second one.
    // With the picker as its context, it also ends when the picker is destroyed.
    if (!m_languagePicker) {
        m_languagePicker = new LanguagePickerPopoverController(this);
        // Languages that have their name already are not offered, also when
        // another workstation adds one while the picker is open.
        QObject::connect(this, &KRTableViewController::itemsChanged, m_languagePicker,
                         [this] { m_languagePicker->setLanguageCodesToHide(currentLanguageCodes()); });
    }
    // The signal reports only later changes, so the languages in the list at this moment are
    // hidden here.
    m_languagePicker->setLanguageCodesToHide(currentLanguageCodes());
    // The picker is reused; clearing the selection keeps the language of the last use from being
    // taken again.
    m_languagePicker->selectItemWithCode(std::nullopt);
    QPointer<LocalizedNameListOf> self(this);
    QPointer<QWidget> anchor(sender);
    QPointer<LanguagePickerPopoverController> picker = m_languagePicker;
    picker->popInAttachedToCenterOfView(sender, [self, anchor, picker](int code) {
        if (!self || !picker || code == KRPopoverController::Cancel)
            return;
        // The sender is needed once more, as the anchor of the name popover, so the choice goes no
        // further if that widget is gone.
        const std::optional<QString> languageCode = picker->selectedLanguageCode();
        if (languageCode && anchor)
            self->proposeNameForLanguage(*languageCode, anchor);
    });
}

template<class Kind, class Row>
void LocalizedNameListOf<Kind, Row>::proposeNameForLanguage(const QString &languageCode, QWidget *sender)
{
    // The owner and the languages are checked again, because either may have changed while the
    // picker was open. A language already in the list ends the call without a message.
    if (!sender || !m_currentOwner || !m_currentOwner->rowID || currentLanguageCodes().contains(languageCode))
        return;
    // The number marks this proposal as the current one. If the counter stands at 4, this call
    // takes 5, and a late answer to proposal 4 no longer matches and is dropped. When 5 is
    // proposed the counter moves on to 6, which shuts out its own second answer too.
    const quint64 proposal = ++m_proposal;
    // Lets go of the timer of an earlier proposal, which the new number has already ended.
    m_proposalDeadline.reset();
    const QString name = m_currentOwner->name.value_or(QString());
    // A blank name leaves nothing to translate, so the user starts with an empty field.
    if (name.trimmed().isEmpty()) {
        askForName(sender, languageCode, QString());
        return;
    }
    // A name that may not leave the office is proposed as it is.
    if (!Kind::mayTranslate()) {
        askForName(sender, languageCode, name);
        return;
    }
    // The first of the translation and the deadline is proposed; the other
    // finds the proposal over and is dropped.
    QPointer<LocalizedNameListOf> self(this);
    QPointer<QWidget> anchor(sender);
    // Both the timer and the translation service get a copy of this function, so it holds what it
    // needs by value and the widgets weakly.
    const auto propose = [self, anchor, proposal, languageCode](const QString &text) {
        if (!self || self->m_proposal != proposal)
            return;
        // Raising the counter comes before the popover opens, so an answer that arrives while it
        // is shown can't replace what the user is typing.
        ++self->m_proposal;
        // The deadline may be what calls: it goes once its call is over.
        std::unique_ptr<TimerClock::Timer> deadline = std::move(self->m_proposalDeadline);
        // If the anchor is gone the proposal is still over; it just isn't shown.
        if (anchor)
            self->askForName(anchor, languageCode, text);
    };
    // A clock set in m_clock takes the place of the system's.
    TimerClock &clock = m_clock ? *m_clock : TimerClock::system();
    // The deadline starts before the request goes out, so even an answer given within that call
    // finds the timer and removes it. If time runs out first, the owner's own name is proposed
    // untranslated.
    m_proposalDeadline = clock.startTimer(translationWaitSeconds, [propose, name] { propose(name); });
    CorvanTranslationService::sharedInstance().googleTranslationToLanguage(name, languageCode, this, propose);
}

template<class Kind, class Row>
void LocalizedNameListOf<Kind, Row>::askForName(QWidget *sender, const QString &languageCode,
                                                const QString &proposal)
{
    TextFieldPopoverController *popover = textPopover();
    // The bare code serves as the title when there is no text for the language.
    popover->setTitleString(
        KRDataToString::comboLanguageStringForLanguageCode(languageCode).value_or(languageCode));
    popover->setStringValue(proposal);
    QPointer<LocalizedNameListOf> self(this);
    // The text is read when the popover closes, so what is inserted is the user's version and not
    // the proposal.
    popover->popInAttachedToCenterOfView(sender, [self, popover, languageCode](int code) {
        if (self && code != KRPopoverController::Cancel)
            self->insertName(languageCode, popover->stringValue());
    });
}

template<class Kind, class Row> bool LocalizedNameListOf<Kind, Row>::mayWrite() const
{
    // Callers ask this last, after checking that there is something to write, because a refusal
    // opens a modal alert.
    if (Kind::mayEdit())
        return true;
    AlertPresenter::shared().runModal(
        {ShortcutListSupport::text(this, "invalidPermissionsTitle"),
         ShortcutListSupport::text(this, "invalidPermissionsToAccessThisModule"),
         {}});
    return false;
}

template<class Kind, class Row>
void LocalizedNameListOf<Kind, Row>::showExecutionError(const QDError &error) const
{
    // The server's reason goes to the log; the user gets the general text.
    if (!error.description().isEmpty())
        qWarning().noquote() << "Could not write a localized name:" << error.description();
    // When there was no query object, the error was never filled in by a write; the alert appears
    // all the same.
    AlertPresenter::shared().runModal({ShortcutListSupport::text(this, "executionErrorTitle"),
                                       ShortcutListSupport::text(this, "commandCouldNotBeCompleted"),
                                       {}});
}

template<class Kind, class Row>
void LocalizedNameListOf<Kind, Row>::insertName(const QString &languageCode, const QString &typed)
{
    // Text that normalises to nothing ends the insert without a message, and before the permission
    // is asked.
    const std::optional<QString> text = CorvanStringAdditions::corvanNomalizedStringFromString(typed);
    if (!m_currentOwner || !m_currentOwner->rowID || !text || !mayWrite())
        return;
    Name name;
    Kind::setOwnerID(name, m_currentOwner->rowID);
    name.localizedName = text;
    name.languageCode = languageCode;
    CorvanQueries *queries = this->queriesInstance();
    QDError error;
    // A missing query object is treated like a failed insert, so the user doesn't take the name
    // for stored.
    if (!queries || !Kind::insert(*queries, name, &error))
        showExecutionError(error);
}

template<class Kind, class Row>
void LocalizedNameListOf<Kind, Row>::showLocalizedNameEditorPopover(QWidget *sender)
{
    // The row supplies the title and the record the text, so both must be there before the popover
    // is set up.
    const std::shared_ptr<KRDataObject> selected = this->selectedDataObject();
    const std::optional<Name> name = selectedLocalizedNameRecord();
    if (!sender || !selected || !name)
        return;
    TextFieldPopoverController *popover = textPopover();
    popover->setStringValue(name->localizedName.value_or(QString()));
    popover->setTitleString(this->cast(selected)->combinedLanguageInfo().value_or(QString()));
    QPointer<LocalizedNameListOf> self(this);
    // The callback keeps a copy of the record as it was on opening. A selection that changes
    // meanwhile therefore doesn't redirect the edit to another name.
    popover->popInAttachedToCenterOfView(sender, [self, popover, name](int code) {
        if (!self || code == KRPopoverController::Cancel)
            return;
        const std::optional<QString> text =
            CorvanStringAdditions::corvanNomalizedStringFromString(popover->stringValue());
        if (!text || !self->mayWrite())
            return;
        // Starting from a copy leaves the owner, the language and the row id as they were; only
        // the text differs.
        Name changed = *name;
        changed.localizedName = text;
        // The comparison comes after normalising, so confirming a stored normalised name unchanged
        // writes nothing.
        if (changed == *name)
            return;
        CorvanQueries *queries = self->queriesInstance();
        QDError error;
        // Kind gets both the record as it was and the changed one.
        if (!queries || !Kind::update(*queries, *name, changed, &error)) {
            self->showExecutionError(error);
            // The list shows again what is stored.
            self->setCurrentOwner(self->m_currentOwner);
        }
    });
}

template<class Kind, class Row> bool LocalizedNameListOf<Kind, Row>::deleteSelectedLocalizedName()
{
    // The record is copied out of the row first, so the delete doesn't depend on the selection
    // staying as it is.
    const std::optional<Name> name = selectedLocalizedNameRecord();
    // Without a selected record this returns false with no alert; only a user who has picked one
    // can be told about missing permission.
    if (!name || !mayWrite())
        return false;
    CorvanQueries *queries = this->queriesInstance();
    QDError error;
    if (!queries || !Kind::deleteRow(*queries, *name, &error)) {
        showExecutionError(error);
        return false;
    }
    return true;
}
