#include "chart/LocalizedGroupingNameTableViewController.h"

#include "chart/ChartHost.h"

#include "access/CorvanLocalizedEventGroupingNameResult.h"
#include "access/CorvanLocalizedGroupingNameResult.h"
#include "access/CorvanQueries.h"
#include "chart/CorvanTranslationService.h"
#include "chart/EventGroupingTableViewController.h"
#include "chart/GroupingPickerPopoverController.h"
#include "chart/GroupingTableViewController.h"
#include "shortcuts/ShortcutListSupport.h"
#include "text/LocalizedStrings.h"
#include "ui/Window.h"
#include "uicontrols/LanguagePickerPopoverController.h"
#include "uicontrols/TextFieldPopoverController.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"
#include "uilists/KRTableView.h"
#include "uilists/KRTableViewControllerOf.h"
#include "uistrings/CorvanStringAdditions.h"
#include "uistrings/KRDataToString.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

using namespace CorvanStringAdditions;

// Translation switch.

namespace GroupingNameTranslation {
bool officeAllowsTranslation()
{
    return ChartHost::shared().officeAllowsGroupingNameTranslation();
}
} // namespace GroupingNameTranslation

// Kinds.

QDTypedQuery<CorvanLocalizedEventGroupingNameResult>
LocalizedEventGroupingNameKind::namesQuery(CorvanQueries &queries, qint32 groupingID)
{
    return queries.typedLocalizedEventGroupingNameRowsWithEventGroupingID(groupingID);
}
std::optional<CorvanLocalizedEventGroupingName> LocalizedEventGroupingNameKind::insert(CorvanQueries &queries,
                                                                                       const Name &name)
{
    return queries.insertRowForLocalizedEventGroupingName(name);
}
std::optional<CorvanLocalizedEventGroupingName>
LocalizedEventGroupingNameKind::update(CorvanQueries &queries, const Name &old, const Name &changed)
{
    return queries.updateExistingLocalizedEventGroupingName(old, changed);
}
bool LocalizedEventGroupingNameKind::deleteRow(CorvanQueries &queries, const Name &name)
{
    return queries.deleteRowForLocalizedEventGroupingName(name);
}
std::optional<CorvanEventGrouping> LocalizedEventGroupingNameKind::pickedGrouping(const Picker &picker)
{
    return picker.selectedEventGrouping();
}
void LocalizedEventGroupingNameKind::hideLocalizationInPicker(Picker &picker)
{
    if (EventGroupingTableViewController *list = picker.eventGroupingTableViewController()) {
        list->setShowLocalizationButton(false);
        list->setShowLocalizationString(false);
    }
}

QDTypedQuery<CorvanLocalizedGroupingNameResult> LocalizedGroupingNameKind::namesQuery(CorvanQueries &queries,
                                                                                      qint32 groupingID)
{
    return queries.typedLocalizedGroupingNameRowsWithGroupingID(groupingID);
}
std::optional<CorvanLocalizedGroupingName> LocalizedGroupingNameKind::insert(CorvanQueries &queries,
                                                                             const Name &name)
{
    return queries.insertRowForLocalizedGroupingName(name);
}
std::optional<CorvanLocalizedGroupingName>
LocalizedGroupingNameKind::update(CorvanQueries &queries, const Name &old, const Name &changed)
{
    return queries.updateExistingLocalizedGroupingName(old, changed);
}
bool LocalizedGroupingNameKind::deleteRow(CorvanQueries &queries, const Name &name)
{
    return queries.deleteRowForLocalizedGroupingName(name);
}
std::optional<CorvanGrouping> LocalizedGroupingNameKind::pickedGrouping(const Picker &picker)
{
    return picker.selectedGrouping();
}
void LocalizedGroupingNameKind::hideLocalizationInPicker(Picker &picker)
{
    if (GroupingTableViewController *list = picker.groupingTableViewController()) {
        list->setShowLocalizationButton(false);
        list->setShowLocalizationString(false);
    }
}

// Rows.

template<class Derived, class Kind>
std::optional<qint64>
LocalizedNameRowOf<Derived, Kind>::rowIDForResult(const typename Kind::NameResult &result)
{
    const std::optional<Name> &name = result.record();
    return name && name->rowID ? std::optional<qint64>(*name->rowID) : std::nullopt;
}

template<class Derived, class Kind>
std::optional<typename Kind::Name> LocalizedNameRowOf<Derived, Kind>::localizedNameRecord() const
{
    return this->result() ? this->result()->record() : std::nullopt;
}

template<class Derived, class Kind> QString LocalizedNameRowOf<Derived, Kind>::localizedName() const
{
    const std::optional<Name> name = localizedNameRecord();
    if (name && name->localizedName)
        return *name->localizedName;
    return ShortcutListSupport::text(*this, "nameNotSet");
}

template<class Derived, class Kind>
std::optional<QString> LocalizedNameRowOf<Derived, Kind>::unaccentedLocalizedName() const
{
    return corvanUnaccentedStringFromString(localizedName());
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
    return corvanUnaccentedStringFromString(languageCode());
}

template<class Derived, class Kind>
std::optional<QString> LocalizedNameRowOf<Derived, Kind>::languageString() const
{
    return KRDataToString::languageStringForLanguageCode(languageCode());
}

template<class Derived, class Kind>
std::optional<QString> LocalizedNameRowOf<Derived, Kind>::unaccentedLanguageString() const
{
    return corvanUnaccentedStringFromString(languageString());
}

template<class Derived, class Kind>
std::optional<QString> LocalizedNameRowOf<Derived, Kind>::combinedLanguageInfo() const
{
    const std::optional<QString> code = languageCode();
    const std::optional<QString> language = languageString();
    if (!code || !language)
        return code;
    return *code + QStringLiteral(": ") + *language;
}

template<class Derived, class Kind>
std::optional<QString> LocalizedNameRowOf<Derived, Kind>::unaccentedCombinedLanguageInfo() const
{
    return corvanUnaccentedStringFromString(combinedLanguageInfo());
}

template<class Derived, class Kind>
QVariant LocalizedNameRowOf<Derived, Kind>::valueForKey(const QString &key) const
{
    const auto optionalText = [](const std::optional<QString> &text) {
        return text ? QVariant(*text) : QVariant();
    };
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
    return KRDataObject::valueForKey(key);
}

template<class Derived, class Kind>
std::optional<QStringList> LocalizedNameRowOf<Derived, Kind>::csvFriendlyStringData() const
{
    return QStringList {this->prefixedRowIDString().value_or(QString()),
                        combinedLanguageInfo().value_or(QString()), localizedName()};
}

template class LocalizedNameRowOf<LocalizedEventGroupingNameTableViewController_DataObject,
                                  LocalizedEventGroupingNameKind>;
template class LocalizedNameRowOf<LocalizedGroupingNameTableViewController_DataObject,
                                  LocalizedGroupingNameKind>;

// Lists.

template<class Kind, class Row> LocalizedNameListOf<Kind, Row>::~LocalizedNameListOf() = default;

template<class Kind, class Row> void LocalizedNameListOf<Kind, Row>::loadView()
{
    KRTableViewControllerOf<Row>::loadView();
    QWidget *view = this->view();
    auto *layout = qobject_cast<QVBoxLayout *>(view->layout());
    auto *top = new QHBoxLayout;
    top->setContentsMargins(6, 6, 6, 0);
    m_groupingButton = new QPushButton(view);
    m_sortButton = new KRSortTypeAndOrderPopUpButton(view, this->sharedLocalizedStrings());
    top->addWidget(m_groupingButton, 1);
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
    QObject::connect(m_groupingButton, &QPushButton::clicked, this,
                     [this] { showGroupingPickerPopover(m_groupingButton); });
    QObject::connect(m_addButton, &QPushButton::clicked, this,
                     [this] { showLanguageInsertPopover(m_addButton); });
    QObject::connect(m_editButton, &QPushButton::clicked, this,
                     [this] { showLocalizedNameEditorPopover(m_editButton); });
    QObject::connect(this, &KRTableViewController::controllerTableViewDeleteKeyPressed, this,
                     [this] { deleteSelectedLocalizedName(); });
    QObject::connect(this, &KRTableViewController::selectedDataObjectsChanged, this,
                     [this] { updateButtons(); });
    QObject::connect(this, &KRTableViewController::controllerTableViewDoubleClicked, this,
                     [this] { showLocalizedNameEditorPopover(this->tableView()); });
    KRTableView *table = this->tableView();
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->horizontalHeader()->setStretchLastSection(true);
    this->setColumns({{QStringLiteral("language"), ShortcutListSupport::text(this, "languageLabel"),
                       QStringLiteral("combinedLanguageInfo")},
                      {QStringLiteral("translation"), ShortcutListSupport::text(this, "translationLabel"),
                       QStringLiteral("localizedName")}});
    table->setColumnWidth(0, 170);
    updateButtons();
}

template<class Kind, class Row> void LocalizedNameListOf<Kind, Row>::updateButtons()
{
    if (!m_groupingButton)
        return;
    m_groupingButton->setText(groupingButtonTitle());
    m_addButton->setEnabled(m_currentGrouping && m_currentGrouping->rowID);
    m_editButton->setText(ShortcutListSupport::text(this, "editLabel"));
    m_editButton->setEnabled(selectedLocalizedNameRecord().has_value());
}

template<class Kind, class Row> void LocalizedNameListOf<Kind, Row>::refreshInterface()
{
    KRTableViewControllerOf<Row>::refreshInterface();
    setCurrentGroupingRecord(m_currentGrouping);
}

template<class Kind, class Row> void LocalizedNameListOf<Kind, Row>::resetPanel()
{
    KRTableViewControllerOf<Row>::resetPanel();
    setCurrentGroupingRecord(std::nullopt);
}

template<class Kind, class Row> void LocalizedNameListOf<Kind, Row>::loadSortButton()
{
    ShortcutListSupport::fillSortButton(this, m_sortButton,
                                        {{"languageLabel", "unaccentedCombinedLanguageInfo", true},
                                         {"translationLabel", "unaccentedLocalizedName", true},
                                         {"rowIDLabel", "rowID", false}});
    if (m_groupingButton) {
        this->setColumns({{QStringLiteral("language"), ShortcutListSupport::text(this, "languageLabel"),
                           QStringLiteral("combinedLanguageInfo")},
                          {QStringLiteral("translation"), ShortcutListSupport::text(this, "translationLabel"),
                           QStringLiteral("localizedName")}});
        updateButtons();
    }
}

template<class Kind, class Row> QList<Predicate> LocalizedNameListOf<Kind, Row>::predicateTemplates() const
{
    static const QList<Predicate> templates = {
        Predicate::comparison(Predicate::Expression::keyPath(QStringLiteral("localizedName")),
                              Predicate::Like, Predicate::Expression::variable(QStringLiteral("VALUE")),
                              Predicate::CaseInsensitive),
        Predicate::comparison(Predicate::Expression::keyPath(QStringLiteral("combinedLanguageInfo")),
                              Predicate::Like, Predicate::Expression::variable(QStringLiteral("VALUE")),
                              Predicate::CaseInsensitive)};
    return templates;
}

template<class Kind, class Row>
void LocalizedNameListOf<Kind, Row>::setCurrentGroupingRecord(const std::optional<Grouping> &grouping)
{
    m_currentGrouping = grouping;
    CorvanQueries *queries = this->queriesInstance();
    if (queries && grouping && grouping->rowID)
        this->setViewQuery(Kind::namesQuery(*queries, *grouping->rowID));
    else
        this->setViewQuery(std::shared_ptr<QDQuery>());
    updateButtons();
    announceCurrentGrouping();
}

template<class Kind, class Row> QString LocalizedNameListOf<Kind, Row>::groupingButtonTitle() const
{
    if (!m_currentGrouping)
        return ShortcutListSupport::text(this, "selectGroupingTitle");
    if (!m_currentGrouping->name)
        return ShortcutListSupport::text(this, "nameNotSet");
    return *m_currentGrouping->name;
}

template<class Kind, class Row>
std::optional<typename Kind::Name> LocalizedNameListOf<Kind, Row>::selectedLocalizedNameRecord() const
{
    const std::shared_ptr<KRDataObject> row = this->selectedDataObject();
    return row ? this->cast(row)->localizedNameRecord() : std::nullopt;
}

template<class Kind, class Row> QStringList LocalizedNameListOf<Kind, Row>::currentLanguageCodes() const
{
    QStringList codes;
    for (const std::shared_ptr<KRDataObject> &item : this->items())
        if (const std::optional<QString> code = this->cast(item)->languageCode())
            codes.append(*code);
    return codes;
}

template<class Kind, class Row>
void LocalizedNameListOf<Kind, Row>::showGroupingPickerPopover(QWidget *sender)
{
    if (!sender)
        return;
    if (!m_groupingPicker) {
        m_groupingPicker = new typename Kind::Picker(this);
        Kind::hideLocalizationInPicker(*m_groupingPicker);
    }
    QPointer<LocalizedNameListOf> self(this);
    QPointer<typename Kind::Picker> picker = m_groupingPicker;
    picker->popInAttachedToCenterOfView(sender, [self, picker](int code) {
        if (self && picker && code != KRPopoverController::Cancel)
            self->setCurrentGroupingRecord(Kind::pickedGrouping(*picker));
    });
}

template<class Kind, class Row> TextFieldPopoverController *LocalizedNameListOf<Kind, Row>::textPopover()
{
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
    if (!sender || !m_currentGrouping || !m_currentGrouping->rowID)
        return;
    if (!m_languagePicker) {
        m_languagePicker = new LanguagePickerPopoverController(this);
        // Languages that have their name already are not offered, also when
        // another workstation adds one while the picker is open.
        QObject::connect(this, &KRTableViewController::itemsChanged, m_languagePicker,
                         [this] { m_languagePicker->setLanguageCodesToHide(currentLanguageCodes()); });
    }
    m_languagePicker->setLanguageCodesToHide(currentLanguageCodes());
    m_languagePicker->selectItemWithCode(std::nullopt);
    QPointer<LocalizedNameListOf> self(this);
    QPointer<QWidget> anchor(sender);
    QPointer<LanguagePickerPopoverController> picker = m_languagePicker;
    picker->popInAttachedToCenterOfView(sender, [self, anchor, picker](int code) {
        if (!self || !picker || code == KRPopoverController::Cancel)
            return;
        const std::optional<QString> languageCode = picker->selectedLanguageCode();
        if (languageCode && anchor)
            self->proposeNameForLanguage(*languageCode, anchor);
    });
}

template<class Kind, class Row>
void LocalizedNameListOf<Kind, Row>::proposeNameForLanguage(const QString &languageCode, QWidget *sender)
{
    // A language that has its name already is not added twice.
    if (!sender || !m_currentGrouping || !m_currentGrouping->rowID
        || currentLanguageCodes().contains(languageCode))
        return;
    const QString name = m_currentGrouping->name.value_or(QString());
    if (name.isEmpty() || !GroupingNameTranslation::officeAllowsTranslation()) {
        askForName(sender, languageCode, name);
        return;
    }
    // The name leaves the office only by the office's choice (above); the
    // answer, or the name itself on any failure, is proposed.
    QPointer<LocalizedNameListOf> self(this);
    QPointer<QWidget> anchor(sender);
    CorvanTranslationService::sharedInstance().googleTranslationToLanguage(
        name, languageCode, this, [self, anchor, languageCode](const QString &translation) {
            if (self && anchor)
                self->askForName(anchor, languageCode, translation);
        });
}

template<class Kind, class Row>
void LocalizedNameListOf<Kind, Row>::askForName(QWidget *sender, const QString &languageCode,
                                                const QString &proposal)
{
    TextFieldPopoverController *popover = textPopover();
    popover->setTitleString(
        KRDataToString::comboLanguageStringForLanguageCode(languageCode).value_or(languageCode));
    popover->setStringValue(proposal);
    QPointer<LocalizedNameListOf> self(this);
    popover->popInAttachedToCenterOfView(sender, [self, popover, languageCode](int code) {
        if (self && code != KRPopoverController::Cancel)
            self->insertName(languageCode, popover->stringValue());
    });
}

template<class Kind, class Row>
void LocalizedNameListOf<Kind, Row>::insertName(const QString &languageCode, const QString &typed)
{
    if (!m_currentGrouping || !m_currentGrouping->rowID)
        return;
    Name name;
    Kind::setGroupingID(name, m_currentGrouping->rowID);
    name.localizedName = corvanNomalizedStringFromString(typed);
    name.languageCode = languageCode;
    CorvanQueries *queries = this->queriesInstance();
    if (!queries || !Kind::insert(*queries, name))
        showExecutionError();
}

template<class Kind, class Row>
void LocalizedNameListOf<Kind, Row>::showLocalizedNameEditorPopover(QWidget *sender)
{
    const std::shared_ptr<KRDataObject> selected = this->selectedDataObject();
    const std::optional<Name> name = selectedLocalizedNameRecord();
    if (!sender || !selected || !name)
        return;
    TextFieldPopoverController *popover = textPopover();
    popover->setStringValue(name->localizedName.value_or(QString()));
    popover->setTitleString(this->cast(selected)->combinedLanguageInfo().value_or(QString()));
    QPointer<LocalizedNameListOf> self(this);
    popover->popInAttachedToCenterOfView(sender, [self, popover, name](int code) {
        if (!self || code == KRPopoverController::Cancel)
            return;
        Name changed = *name;
        changed.localizedName = corvanNomalizedStringFromString(popover->stringValue());
        CorvanQueries *queries = self->queriesInstance();
        if (!queries || !Kind::update(*queries, *name, changed)) {
            self->showExecutionError();
            self->setCurrentGroupingRecord(self->m_currentGrouping);
        }
    });
}

template<class Kind, class Row> bool LocalizedNameListOf<Kind, Row>::deleteSelectedLocalizedName()
{
    const std::optional<Name> name = selectedLocalizedNameRecord();
    if (!name)
        return false;
    CorvanQueries *queries = this->queriesInstance();
    if (!queries || !Kind::deleteRow(*queries, *name)) {
        showExecutionError();
        return false;
    }
    return true;
}

template<class Kind, class Row> void LocalizedNameListOf<Kind, Row>::showExecutionError() const
{
    ShortcutListSupport::showExecutionError(this);
}

template class LocalizedNameListOf<LocalizedEventGroupingNameKind,
                                   LocalizedEventGroupingNameTableViewController_DataObject>;
template class LocalizedNameListOf<LocalizedGroupingNameKind,
                                   LocalizedGroupingNameTableViewController_DataObject>;

LocalizedEventGroupingNameTableViewController::LocalizedEventGroupingNameTableViewController(QObject *parent)
    : LocalizedNameListOf(parent)
{ }

LocalizedEventGroupingNameTableViewController::~LocalizedEventGroupingNameTableViewController() = default;

LocalizedGroupingNameTableViewController::LocalizedGroupingNameTableViewController(QObject *parent)
    : LocalizedNameListOf(parent)
{ }

LocalizedGroupingNameTableViewController::~LocalizedGroupingNameTableViewController() = default;

// Panels.

namespace {

// Puts the list's view into the panel's holder, filling it; the panel adds
// its Done button to the layout answered.
template<class List>
QVBoxLayout *fillPanel(KRWindowController *panel, QPointer<List> *listOut, QWidget **holderOut)
{
    Window *window = panel->window();
    auto *layout = new QVBoxLayout(window);
    auto *holder = new QWidget(window);
    auto *holderLayout = new QVBoxLayout(holder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    List *list = create<List>();
    list->setParent(panel);
    holderLayout->addWidget(list->view());
    layout->addWidget(holder, 1);
    window->resize(460, 360);
    *listOut = list;
    *holderOut = holder;
    return layout;
}

void retitlePanel(KRWindowController *panel, const char *titleKey, const QString &languageCode)
{
    LocalizedStrings *strings = panel->sharedLocalizedStrings();
    const auto text = [&](const char *key) {
        return strings ? strings->localizedStringForProperty(QString::fromLatin1(key), languageCode)
                       : QString::fromLatin1(key);
    };
    panel->window()->setWindowTitle(text(titleKey));
}

} // namespace

LocalizedEventGroupingNamePanelController::LocalizedEventGroupingNamePanelController(QObject *parent)
    : KRWindowController(parent)
{ }

LocalizedEventGroupingNamePanelController::~LocalizedEventGroupingNamePanelController() = default;

void LocalizedEventGroupingNamePanelController::loadWindow()
{
    addSheetButtons(fillPanel(this, &m_list, &m_holderView), {}, "doneLabel", nullptr);
}

void LocalizedEventGroupingNamePanelController::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    retitlePanel(this, "localizedEventGroupingNamePanelTitle", languageCode);
}

LocalizedGroupingNamePanelController::LocalizedGroupingNamePanelController(QObject *parent)
    : KRWindowController(parent)
{ }

LocalizedGroupingNamePanelController::~LocalizedGroupingNamePanelController() = default;

void LocalizedGroupingNamePanelController::loadWindow()
{
    addSheetButtons(fillPanel(this, &m_list, &m_holderView), {}, "doneLabel", nullptr);
}

void LocalizedGroupingNamePanelController::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    retitlePanel(this, "localizedGroupingNamePanelTitle", languageCode);
}
