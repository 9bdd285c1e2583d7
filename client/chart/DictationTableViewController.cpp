#include "chart/DictationTableViewController.h"

#include "access/CorvanQueries.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "ui/KRSortTypeAndOrderPopUpButton.h"
#include "ui/KRTableView.h"

#include <QHeaderView>
#include <QPushButton>

namespace {

DictationTableViewController::CurrentStaffRowID &currentStaffRowIDProvider()
{
    static DictationTableViewController::CurrentStaffRowID provider;
    return provider;
}

} // namespace

DictationTableViewController::DictationTableViewController(QObject *parent)
    : KRTableViewControllerOf<DictationTableViewController_DataObject>(parent)
{ }

DictationTableViewController::~DictationTableViewController() = default;

void DictationTableViewController::setCurrentStaffRowIDProvider(CurrentStaffRowID provider)
{
    currentStaffRowIDProvider() = std::move(provider);
}

void DictationTableViewController::loadView()
{
    KRTableViewControllerOf<DictationTableViewController_DataObject>::loadView();
    m_controls = ShortcutListSupport::addListControls(this);
    // Dictations come from the history's transcription button, not from here.
    m_controls.addButton->hide();
    connect(m_controls.deleteButton, &QPushButton::clicked, this,
            &DictationTableViewController::deleteSelectedDictation);
    connect(this, &KRTableViewController::controllerTableViewDeleteKeyPressed, this,
            &DictationTableViewController::deleteSelectedDictation);
    connect(this, &KRTableViewController::selectedDataObjectsChanged, this,
            &DictationTableViewController::selectedDictationChanged);
    KRTableView *table = tableView();
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    retitleColumns();
    loadSortButton();
}

void DictationTableViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRTableViewControllerOf<DictationTableViewController_DataObject>::setCurrentLanguageCode(languageCode);
    if (tableView()) {
        retitleColumns();
        loadSortButton();
    }
}

void DictationTableViewController::retitleColumns()
{
    const auto text = [this](const char *key) { return ShortcutListSupport::text(this, key); };
    setColumns({{QStringLiteral("rowID"), text("rowIDLabel"), QStringLiteral("prefixedRowIDString")},
                {QStringLiteral("state"), text("stateLabel"), QStringLiteral("pendingStatusString")},
                {QStringLiteral("staff"), text("staffLabel"), QStringLiteral("pendingStaffString")},
                {QStringLiteral("created"), text("createdHeaderTitle"), QStringLiteral("createdString")}});
}

void DictationTableViewController::refreshInterface()
{
    KRTableViewControllerOf<DictationTableViewController_DataObject>::refreshInterface();
    CorvanQueries *queries = queriesInstance();
    if (queries)
        setViewQuery(queries->typedSummarizedDictationData());
    else
        setViewQuery(std::shared_ptr<QDQuery>());
}

void DictationTableViewController::resetPanel()
{
    KRTableViewControllerOf<DictationTableViewController_DataObject>::resetPanel();
    refreshInterface();
}

void DictationTableViewController::loadSortButton()
{
    ShortcutListSupport::fillSortButton(this, m_controls.sortButton,
                                        {{"stateLabel", "pendingStatusString", true},
                                         {"staffLabel", "pendingStaffString", true},
                                         {"rowIDLabel", "rowID", false}});
}

QList<Predicate> DictationTableViewController::predicateTemplates() const
{
    static const QList<Predicate> templates = [] {
        QList<Predicate> list;
        for (const char *keyPath :
             {"self.prefixedRowIDString", "self.pendingStatusString", "self.pendingStaffString"})
            list.append(Predicate::comparison(
                Predicate::Expression::keyPath(QString::fromLatin1(keyPath)), Predicate::Like,
                Predicate::Expression::variable(QStringLiteral("VALUE")), Predicate::CaseInsensitive));
        return list;
    }();
    return templates;
}

void DictationTableViewController::setSelectedDictationType(quint64 type)
{
    m_selectedDictationType = type;
    updateDictationPredicate();
}

void DictationTableViewController::updateDictationPredicate()
{
    const CurrentStaffRowID &provider = currentStaffRowIDProvider();
    const std::optional<qint64> staffRowID =
        m_selectedDictationType == MyDictations && provider ? provider() : std::nullopt;
    setAuxiliaryPredicate(staffRowID
                              ? Predicate::comparison(QStringLiteral("self.dictation.pendingStaffID"),
                                                      Predicate::EqualTo, QVariant(qint32(*staffRowID)))
                              : Predicate());
}

std::optional<CorvanDictation> DictationTableViewController::selectedDictation() const
{
    const std::shared_ptr<KRDataObject> selected = selectedDataObject();
    return selected ? cast(selected)->dictation() : std::nullopt;
}

void DictationTableViewController::deleteSelectedDictation()
{
    const std::optional<CorvanDictation> dictation = selectedDictation();
    if (!dictation)
        return;
    const auto text = [this](const char *key) { return ShortcutListSupport::text(this, key); };
    AlertPresenter::Alert alert;
    alert.messageText = text("deleteRowTitle");
    alert.informativeText = text("deleteRowConfirmation");
    alert.buttonTitles = {text("cancel"), text("ok")};
    if (AlertPresenter::shared().runModal(alert) == AlertPresenter::FirstButtonReturn)
        return;
    // Only the dictation row goes; the list follows through its query.
    if (CorvanQueries *queries = queriesInstance())
        queries->deleteRowForDictation(*dictation);
}
