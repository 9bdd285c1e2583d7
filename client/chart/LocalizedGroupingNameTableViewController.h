#pragma once

#include "access/CorvanLocalizedEventGroupingNameResult.h"
#include "access/CorvanLocalizedGroupingNameResult.h"
#include "records/CorvanEventGrouping.h"
#include "records/CorvanGrouping.h"
#include "records/CorvanLocalizedEventGroupingName.h"
#include "records/CorvanLocalizedGroupingName.h"
#include "ui/KRWindowController.h"
#include "uilists/KRDataObject.h"
#include "uilists/KRTableViewControllerOf.h"

#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class CorvanQueries;
class EventGroupingPickerPopoverController;
class GroupingPickerPopoverController;
class KRSortTypeAndOrderPopUpButton;
class LanguagePickerPopoverController;
class QPushButton;
class TextFieldPopoverController;
template<class R> class QDTypedQuery;

// Whether a new per-language name of a grouping is proposed as a machine
// translation of the grouping's name. Grouping names can reveal a patient's
// condition, so the name leaves the office only when the office has turned
// this on; otherwise the untranslated name is proposed. The program reads
// the office's setting (ChartHost); until it is installed, it is off.
namespace GroupingNameTranslation {
bool officeAllowsTranslation();
} // namespace GroupingNameTranslation

// The two kinds of per-language grouping names: their records and writes.
struct LocalizedEventGroupingNameKind
{
    using Grouping = CorvanEventGrouping;
    using Name = CorvanLocalizedEventGroupingName;
    using NameResult = CorvanLocalizedEventGroupingNameResult;
    using Picker = EventGroupingPickerPopoverController;
    static QDTypedQuery<NameResult> namesQuery(CorvanQueries &queries, qint32 groupingID);
    static std::optional<Name> insert(CorvanQueries &queries, const Name &name);
    static std::optional<Name> update(CorvanQueries &queries, const Name &old, const Name &changed);
    static bool deleteRow(CorvanQueries &queries, const Name &name);
    static void setGroupingID(Name &name, std::optional<qint32> groupingID)
    {
        name.eventGroupingID = groupingID;
    }
    static std::optional<Grouping> pickedGrouping(const Picker &picker);
    static void hideLocalizationInPicker(Picker &picker);
};

struct LocalizedGroupingNameKind
{
    using Grouping = CorvanGrouping;
    using Name = CorvanLocalizedGroupingName;
    using NameResult = CorvanLocalizedGroupingNameResult;
    using Picker = GroupingPickerPopoverController;
    static QDTypedQuery<NameResult> namesQuery(CorvanQueries &queries, qint32 groupingID);
    static std::optional<Name> insert(CorvanQueries &queries, const Name &name);
    static std::optional<Name> update(CorvanQueries &queries, const Name &old, const Name &changed);
    static bool deleteRow(CorvanQueries &queries, const Name &name);
    static void setGroupingID(Name &name, std::optional<qint32> groupingID) { name.groupingID = groupingID; }
    static std::optional<Grouping> pickedGrouping(const Picker &picker);
    static void hideLocalizationInPicker(Picker &picker);
};

// One per-language name of a grouping: language and translation.
template<class Derived, class Kind>
class LocalizedNameRowOf : public KRDataObjectOf<Derived, typename Kind::NameResult>
{
public:
    using Name = typename Kind::Name;
    static std::optional<qint64> rowIDForResult(const typename Kind::NameResult &result);

    std::optional<Name> localizedNameRecord() const;
    // The name, "name not set" when it has none.
    QString localizedName() const;
    std::optional<QString> unaccentedLocalizedName() const;
    std::optional<QString> languageCode() const;
    std::optional<QString> unaccentedLanguageCode() const;
    // The language's name in the interface language (the code itself when
    // the language has none).
    std::optional<QString> languageString() const;
    std::optional<QString> unaccentedLanguageString() const;
    // "code: language", or the code alone.
    std::optional<QString> combinedLanguageInfo() const;
    std::optional<QString> unaccentedCombinedLanguageInfo() const;
    // The edit button shows on the selected row only.
    bool editButtonHidden() const { return !this->isSelected(); }

    QVariant valueForKey(const QString &key) const override;
    // Record number, language, translation.
    std::optional<QStringList> csvFriendlyStringData() const override;
};

class LocalizedEventGroupingNameTableViewController_DataObject
    : public LocalizedNameRowOf<LocalizedEventGroupingNameTableViewController_DataObject,
                                LocalizedEventGroupingNameKind>
{
public:
    const CorvanLocalizedEventGroupingNameResult *localizedEventGroupingNameResult() const
    {
        return result();
    }
    std::optional<CorvanLocalizedEventGroupingName> localizedEventGroupingName() const
    {
        return localizedNameRecord();
    }
};

class LocalizedGroupingNameTableViewController_DataObject
    : public LocalizedNameRowOf<LocalizedGroupingNameTableViewController_DataObject,
                                LocalizedGroupingNameKind>
{
public:
    const CorvanLocalizedGroupingNameResult *localizedGroupingNameResult() const { return result(); }
    std::optional<CorvanLocalizedGroupingName> localizedGroupingName() const { return localizedNameRecord(); }
};

// The per-language names of one grouping, one row per language. The
// grouping is chosen with a grouping picker; a language is added with the
// language picker (languages that have a name already are not offered) and
// a name proposed for it; a name is edited in a text popover and deleted
// with the Delete key. The rows follow the database live.
template<class Kind, class Row> class LocalizedNameListOf : public KRTableViewControllerOf<Row>
{
public:
    using Grouping = typename Kind::Grouping;
    using Name = typename Kind::Name;
    using KRTableViewControllerOf<Row>::KRTableViewControllerOf;
    ~LocalizedNameListOf() override;

    void refreshInterface() override;
    void resetPanel() override;
    void loadSortButton() override;
    QList<Predicate> predicateTemplates() const override;

    // The grouping whose names are listed; a grouping without row ID lists
    // nothing (no query).
    const std::optional<Grouping> &currentGroupingRecord() const { return m_currentGrouping; }
    void setCurrentGroupingRecord(const std::optional<Grouping> &grouping);
    // The grouping's name, "name not set", or "Select Grouping" without one.
    QString groupingButtonTitle() const;
    // The name record of the selected row.
    std::optional<Name> selectedLocalizedNameRecord() const;
    // The language codes listed.
    QStringList currentLanguageCodes() const;

    // Opens the grouping picker below the sender; an accepted choice becomes
    // the current grouping.
    void showGroupingPickerPopover(QWidget *sender);
    // Asks for a language and then for its name (proposed from the
    // grouping's name) and inserts it.
    void showLanguageInsertPopover(QWidget *sender);
    // The second step: for a language that has no name yet, proposes the
    // grouping's name (machine-translated when the office allows it) in the
    // text popover below the sender and inserts what is accepted.
    void proposeNameForLanguage(const QString &languageCode, QWidget *sender);
    // Edits the selected row's name in the text popover and stores it.
    void showLocalizedNameEditorPopover(QWidget *sender);
    // Deletes the selected row's name; a refused delete is reported. True
    // when a name was deleted.
    bool deleteSelectedLocalizedName();

    typename Kind::Picker *groupingPicker() const { return m_groupingPicker; }
    LanguagePickerPopoverController *languagePicker() const { return m_languagePicker; }
    TextFieldPopoverController *textFieldPopoverController() const { return m_textPopover; }
    QPushButton *groupingButton() const { return m_groupingButton; }
    QPushButton *addButton() const { return m_addButton; }
    QPushButton *editButton() const { return m_editButton; }
    KRSortTypeAndOrderPopUpButton *sortButton() const { return m_sortButton; }

protected:
    void loadView() override;
    virtual void announceCurrentGrouping() = 0;

private:
    TextFieldPopoverController *textPopover();
    void askForName(QWidget *sender, const QString &languageCode, const QString &proposal);
    void insertName(const QString &languageCode, const QString &typed);
    void showExecutionError() const;
    void updateButtons();

    std::optional<Grouping> m_currentGrouping;
    QPointer<typename Kind::Picker> m_groupingPicker;
    QPointer<LanguagePickerPopoverController> m_languagePicker;
    QPointer<TextFieldPopoverController> m_textPopover;
    QPushButton *m_groupingButton = nullptr;
    QPushButton *m_addButton = nullptr;
    QPushButton *m_editButton = nullptr;
    KRSortTypeAndOrderPopUpButton *m_sortButton = nullptr;
};

// The per-language names of one event grouping.
class LocalizedEventGroupingNameTableViewController
    : public LocalizedNameListOf<LocalizedEventGroupingNameKind,
                                 LocalizedEventGroupingNameTableViewController_DataObject>
{
    Q_OBJECT

public:
    explicit LocalizedEventGroupingNameTableViewController(QObject *parent = nullptr);
    ~LocalizedEventGroupingNameTableViewController() override;

    const std::optional<CorvanEventGrouping> &currentEventGrouping() const { return currentGroupingRecord(); }
    void setCurrentEventGrouping(const std::optional<CorvanEventGrouping> &grouping)
    {
        setCurrentGroupingRecord(grouping);
    }
    QString eventGroupingButtonTitle() const { return groupingButtonTitle(); }
    void showEventGroupingPickerPopover(QWidget *sender) { showGroupingPickerPopover(sender); }
    std::optional<CorvanLocalizedEventGroupingName> selectedLocalizedEventGroupingName() const
    {
        return selectedLocalizedNameRecord();
    }
    void showLocalizedEventGroupingNameEditorPopover(QWidget *sender)
    {
        showLocalizedNameEditorPopover(sender);
    }

signals:
    void currentEventGroupingChanged();

protected:
    void announceCurrentGrouping() override { emit currentEventGroupingChanged(); }
};

// The per-language names of one media grouping.
class LocalizedGroupingNameTableViewController
    : public LocalizedNameListOf<LocalizedGroupingNameKind,
                                 LocalizedGroupingNameTableViewController_DataObject>
{
    Q_OBJECT

public:
    explicit LocalizedGroupingNameTableViewController(QObject *parent = nullptr);
    ~LocalizedGroupingNameTableViewController() override;

    const std::optional<CorvanGrouping> &currentGrouping() const { return currentGroupingRecord(); }
    void setCurrentGrouping(const std::optional<CorvanGrouping> &grouping)
    {
        setCurrentGroupingRecord(grouping);
    }
    std::optional<CorvanLocalizedGroupingName> selectedLocalizedGroupingName() const
    {
        return selectedLocalizedNameRecord();
    }
    void showLocalizedGroupingNameEditorPopover(QWidget *sender) { showLocalizedNameEditorPopover(sender); }

signals:
    void currentGroupingChanged();

protected:
    void announceCurrentGrouping() override { emit currentGroupingChanged(); }
};

// The window of the per-language names of one event grouping. Callers take
// the shared instance, set the grouping on its list and run it as a sheet
// on their window (runModalSheetForWindow).
class LocalizedEventGroupingNamePanelController : public KRWindowController
{
    Q_OBJECT

public:
    explicit LocalizedEventGroupingNamePanelController(QObject *parent = nullptr);
    ~LocalizedEventGroupingNamePanelController() override;

    LocalizedEventGroupingNameTableViewController *localizedEventGroupingNameTableViewController() const
    {
        return m_list;
    }
    QWidget *holderView() const { return m_holderView; }
    void setCurrentLanguageCode(const QString &languageCode) override;

protected:
    void loadWindow() override;

private:
    QPointer<LocalizedEventGroupingNameTableViewController> m_list;
    QWidget *m_holderView = nullptr;
};

// The window of the per-language names of one media grouping.
class LocalizedGroupingNamePanelController : public KRWindowController
{
    Q_OBJECT

public:
    explicit LocalizedGroupingNamePanelController(QObject *parent = nullptr);
    ~LocalizedGroupingNamePanelController() override;

    LocalizedGroupingNameTableViewController *localizedGroupingNameTableViewController() const
    {
        return m_list;
    }
    QWidget *holderView() const { return m_holderView; }
    void setCurrentLanguageCode(const QString &languageCode) override;

protected:
    void loadWindow() override;

private:
    QPointer<LocalizedGroupingNameTableViewController> m_list;
    QWidget *m_holderView = nullptr;
};
