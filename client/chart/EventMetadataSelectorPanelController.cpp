#include "chart/EventMetadataSelectorPanelController.h"
#include "ui/StaffPicking.h"

#include "access/CorvanQueries.h"
#include "contacts/ContactPickerPopoverController.h"
#include "database/QDQuery.h"
#include "records/CorvanContact.h"
#include "results/CorvanAllMetablobDiagnosisCountResult.h"
#include "results/CorvanAllMetablobProductCountResult.h"
#include "results/CorvanMetablobDiagnosisTableViewDataResult.h"
#include "results/CorvanMetablobProductTableViewDataResult.h"
#include "shortcuts/ShortcutListSupport.h"
#include "text/LocalizedStrings.h"
#include "ui/Window.h"
#include "uilists/KRTableView.h"
#include "uilists/KRTableViewControllerOf.h"
#include "uistrings/CorvanStringAdditions.h"
#include "uistrings/KRDataToString.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

using namespace CorvanStringAdditions;

namespace {

std::optional<qint64> optionalRowID(const std::optional<qint32> &rowID)
{
    return rowID ? std::optional<qint64>(*rowID) : std::nullopt;
}

QVariant optionalText(const std::optional<QString> &text)
{
    return text ? QVariant(*text) : QVariant();
}

QVariant optionalNumber(const std::optional<qint64> &number)
{
    return number ? QVariant(*number) : QVariant();
}

} // namespace

// Check-list rows.

std::optional<qint64>
DiagnosisChecklistTableView_DataObject::rowIDForResult(const CorvanAllMetablobDiagnosisCountResult &result)
{
    return optionalRowID(result.diagnosis.rowID);
}

std::optional<CorvanDiagnosis> DiagnosisChecklistTableView_DataObject::diagnosis() const
{
    return result() ? std::optional<CorvanDiagnosis>(result()->diagnosis) : std::nullopt;
}

std::optional<QString> DiagnosisChecklistTableView_DataObject::diagnosisNameString() const
{
    return result() ? result()->diagnosis.name : std::nullopt;
}

std::optional<QString> DiagnosisChecklistTableView_DataObject::unaccentedDiagnosisNameString() const
{
    return corvanUnaccentedStringFromString(diagnosisNameString());
}

std::optional<qint64> DiagnosisChecklistTableView_DataObject::count() const
{
    return result() ? result()->count : std::nullopt;
}

QVariant DiagnosisChecklistTableView_DataObject::valueForKey(const QString &key) const
{
    if (key == QLatin1String("diagnosisNameString"))
        return optionalText(diagnosisNameString());
    if (key == QLatin1String("unaccentedDiagnosisNameString"))
        return optionalText(unaccentedDiagnosisNameString());
    if (key == QLatin1String("count"))
        return optionalNumber(count());
    if (key == QLatin1String("checkboxSelected"))
        return checkboxSelected();
    return KRDataObject::valueForKey(key);
}

std::optional<QStringList> DiagnosisChecklistTableView_DataObject::csvFriendlyStringData() const
{
    return QStringList {prefixedRowIDString().value_or(QString()), diagnosisNameString().value_or(QString()),
                        count() ? QString::number(*count()) : QString()};
}

std::optional<qint64>
ProductChecklistTableView_DataObject::rowIDForResult(const CorvanAllMetablobProductCountResult &result)
{
    return optionalRowID(result.product.rowID);
}

std::optional<CorvanProduct> ProductChecklistTableView_DataObject::product() const
{
    return result() ? std::optional<CorvanProduct>(result()->product) : std::nullopt;
}

std::optional<QString> ProductChecklistTableView_DataObject::productNameString() const
{
    return result() ? result()->product.name : std::nullopt;
}

std::optional<QString> ProductChecklistTableView_DataObject::unaccentedProductNameString() const
{
    return corvanUnaccentedStringFromString(productNameString());
}

std::optional<qint64> ProductChecklistTableView_DataObject::count() const
{
    return result() ? result()->count : std::nullopt;
}

QVariant ProductChecklistTableView_DataObject::valueForKey(const QString &key) const
{
    if (key == QLatin1String("productNameString"))
        return optionalText(productNameString());
    if (key == QLatin1String("unaccentedProductNameString"))
        return optionalText(unaccentedProductNameString());
    if (key == QLatin1String("count"))
        return optionalNumber(count());
    if (key == QLatin1String("checkboxSelected"))
        return checkboxSelected();
    return KRDataObject::valueForKey(key);
}

std::optional<QStringList> ProductChecklistTableView_DataObject::csvFriendlyStringData() const
{
    return QStringList {prefixedRowIDString().value_or(QString()), productNameString().value_or(QString()),
                        count() ? QString::number(*count()) : QString()};
}

// Media item rows.

std::optional<qint64> MetablobDiagnosisTableView_DataObject::rowIDForResult(
    const CorvanMetablobDiagnosisTableViewDataResult &result)
{
    return optionalRowID(result.metablobDiagnosis.rowID);
}

std::optional<CorvanMetablobDiagnosis> MetablobDiagnosisTableView_DataObject::metablobDiagnosis() const
{
    return result() ? std::optional<CorvanMetablobDiagnosis>(result()->metablobDiagnosis) : std::nullopt;
}

std::optional<QString> MetablobDiagnosisTableView_DataObject::diagnosisNameString() const
{
    return result() ? result()->diagnosis.name : std::nullopt;
}

QVariant MetablobDiagnosisTableView_DataObject::valueForKey(const QString &key) const
{
    if (key == QLatin1String("diagnosisNameString"))
        return optionalText(diagnosisNameString());
    return KRDataObject::valueForKey(key);
}

std::optional<QStringList> MetablobDiagnosisTableView_DataObject::csvFriendlyStringData() const
{
    return QStringList {prefixedRowIDString().value_or(QString()), diagnosisNameString().value_or(QString())};
}

std::optional<qint64>
MetablobProductTableView_DataObject::rowIDForResult(const CorvanMetablobProductTableViewDataResult &result)
{
    return optionalRowID(result.metablobProduct.rowID);
}

std::optional<CorvanMetablobProduct> MetablobProductTableView_DataObject::metablobProduct() const
{
    return result() ? std::optional<CorvanMetablobProduct>(result()->metablobProduct) : std::nullopt;
}

std::optional<QString> MetablobProductTableView_DataObject::productNameString() const
{
    return result() ? result()->product.name : std::nullopt;
}

QVariant MetablobProductTableView_DataObject::valueForKey(const QString &key) const
{
    if (key == QLatin1String("productNameString"))
        return optionalText(productNameString());
    return KRDataObject::valueForKey(key);
}

std::optional<QStringList> MetablobProductTableView_DataObject::csvFriendlyStringData() const
{
    return QStringList {prefixedRowIDString().value_or(QString()), productNameString().value_or(QString())};
}

// Check lists.

namespace {

// The check column: a check box per row that the person toggles.
class ChecklistDataSource : public KRDataSourceArrayController
{
public:
    using Toggle = std::function<void(KRDataObject &row, bool checked)>;
    ChecklistDataSource(KRTableViewController *list, Toggle toggle)
        : KRDataSourceArrayController(list)
        , m_toggle(std::move(toggle))
    { }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags flags = KRDataSourceArrayController::flags(index);
        if (index.isValid() && index.column() == 0)
            flags |= Qt::ItemIsUserCheckable;
        return flags;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (index.column() == 0 && role == Qt::CheckStateRole) {
            const std::shared_ptr<KRDataObject> row = dataObjectAtRow(index.row());
            return row && row->valueForKey(QStringLiteral("checkboxSelected")).toBool() ? Qt::Checked
                                                                                        : Qt::Unchecked;
        }
        return KRDataSourceArrayController::data(index, role);
    }
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (role != Qt::CheckStateRole || index.column() != 0)
            return false;
        const std::shared_ptr<KRDataObject> row = dataObjectAtRow(index.row());
        if (!row)
            return false;
        m_toggle(*row, value.toInt() == Qt::Checked);
        emit dataChanged(index, index, {Qt::CheckStateRole});
        return true;
    }

private:
    Toggle m_toggle;
};

} // namespace

template<class Row, class Record> KRDataSourceArrayController *ChecklistOf<Row, Record>::createDataSource()
{
    return new ChecklistDataSource(
        this, [](KRDataObject &row, bool checked) { static_cast<Row &>(row).setCheckboxSelected(checked); });
}

template<class Row, class Record> void ChecklistOf<Row, Record>::loadView()
{
    KRTableViewControllerOf<Row>::loadView();
    KRTableView *table = this->tableView();
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->horizontalHeader()->setStretchLastSection(false);
    auto *search = new QLineEdit(this->view());
    search->setClearButtonEnabled(true);
    qobject_cast<QVBoxLayout *>(this->view()->layout())->insertWidget(0, search);
    this->setSearchField(search);
    const QString name = std::is_same_v<Record, CorvanDiagnosis> ? QStringLiteral("diagnosisNameString")
                                                                 : QStringLiteral("productNameString");
    this->setColumns({{QStringLiteral("name"), QString(), name},
                      {QStringLiteral("count"), QString(), QStringLiteral("count")}});
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    table->horizontalHeader()->hide();
    // Checked rows first, then by name and row ID: what the person chose
    // stays in sight at the top.
    this->setSortDescriptors({{QStringLiteral("checkboxSelected"), false},
                              {QStringLiteral("unaccented") + name.left(1).toUpper() + name.mid(1), true,
                               KRSortDescriptor::Comparison::LocalizedStandard},
                              {QStringLiteral("rowID"), true}});
    QObject::connect(this, &KRTableViewController::itemsChanged, this, [this] { adoptRows(); });
}

template<class Row, class Record> void ChecklistOf<Row, Record>::refreshInterface()
{
    KRTableViewControllerOf<Row>::refreshInterface();
    this->setViewQuery(this->queriesInstance() ? countQuery() : std::shared_ptr<QDQuery>());
}

template<class Row, class Record> void ChecklistOf<Row, Record>::resetPanel()
{
    KRTableViewControllerOf<Row>::resetPanel();
    refreshInterface();
}

template<class Row, class Record> QList<Predicate> ChecklistOf<Row, Record>::predicateTemplates() const
{
    static const QList<Predicate> templates = {
        Predicate::comparison(Predicate::Expression::keyPath(std::is_same_v<Record, CorvanDiagnosis>
                                                                 ? QStringLiteral("diagnosisNameString")
                                                                 : QStringLiteral("productNameString")),
                              Predicate::Like, Predicate::Expression::variable(QStringLiteral("VALUE")),
                              Predicate::CaseInsensitive)};
    return templates;
}

template<class Row, class Record> void ChecklistOf<Row, Record>::setPersonRowID(std::optional<qint32> rowID)
{
    if (rowID == m_personRowID)
        return;
    m_personRowID = rowID;
    refreshInterface();
}

template<class Row, class Record> QList<Record> ChecklistOf<Row, Record>::selectedRecords() const
{
    QList<Record> records;
    for (const std::shared_ptr<KRDataObject> &item : this->items()) {
        Row *row = this->cast(item).get();
        if (!row->checkboxSelected())
            continue;
        if constexpr (std::is_same_v<Record, CorvanDiagnosis>) {
            if (const std::optional<CorvanDiagnosis> diagnosis = row->diagnosis())
                records.append(*diagnosis);
        } else {
            if (const std::optional<CorvanProduct> product = row->product())
                records.append(*product);
        }
    }
    return records;
}

template<class Row, class Record>
void ChecklistOf<Row, Record>::setSelectedRecords(const QList<Record> &records)
{
    m_wantedRowIDs.clear();
    for (const Record &record : records)
        if (record.rowID)
            m_wantedRowIDs.append(*record.rowID);
    m_isSettingChecks = true;
    for (const std::shared_ptr<KRDataObject> &item : this->items()) {
        Row *row = this->cast(item).get();
        const std::optional<qint64> rowID = row->rowID();
        row->setCheckboxSelected(rowID && m_wantedRowIDs.contains(*rowID));
    }
    m_isSettingChecks = false;
    if (KRDataSourceArrayController *model = this->dataSource(); model && model->rowCount() > 0)
        emit model->dataChanged(model->index(0, 0), model->index(model->rowCount() - 1, 0),
                                {Qt::CheckStateRole});
    this->rearrangeObjectsSafely();
    checkedSetDidChange();
}

template<class Row, class Record> void ChecklistOf<Row, Record>::checkedSetDidChange()
{
    ++m_didUpdateCount;
    announceCheckedArray();
}

template<class Row, class Record>
bool ChecklistOf<Row, Record>::rowPassesFilter(const KRDataObject &row) const
{
    return KRTableViewControllerOf<Row>::rowPassesFilter(row)
           || row.valueForKey(QStringLiteral("checkboxSelected")).toBool();
}

template<class Row, class Record> void ChecklistOf<Row, Record>::adoptRows()
{
    // A checked entry that another workstation deleted leaves the checked
    // set once the query has delivered the office's rows without it, so that
    // it does not come back checked (nor is handed back) later.
    const std::shared_ptr<QDQuery> &query = this->viewQuery();
    if (query && query->results() && this->isCurrent()) {
        QSet<qint64> present;
        for (const std::shared_ptr<KRDataObject> &item : this->items())
            if (const std::optional<qint64> rowID = item->rowID())
                present.insert(*rowID);
        const qsizetype before = m_wantedRowIDs.size();
        m_wantedRowIDs.removeIf([&present](qint64 rowID) { return !present.contains(rowID); });
        if (m_wantedRowIDs.size() != before)
            checkedSetDidChange();
    }
    // Rows that arrive after the checks were set take them.
    for (const std::shared_ptr<KRDataObject> &item : this->items()) {
        Row *row = this->cast(item).get();
        if (row->delegate() == this)
            continue;
        row->setDelegate(this);
        const std::optional<qint64> rowID = row->rowID();
        if (rowID && m_wantedRowIDs.contains(*rowID)) {
            m_isSettingChecks = true;
            row->setCheckboxSelected(true);
            m_isSettingChecks = false;
        }
    }
}

template<class Row, class Record> void ChecklistOf<Row, Record>::dataObjectDidUpdate(KRDataObject *row)
{
    if (m_isSettingChecks)
        return;
    // A check by the person: it is what later rows keep too.
    if (const std::optional<qint64> rowID = row->rowID()) {
        m_wantedRowIDs.removeAll(*rowID);
        if (row->valueForKey(QStringLiteral("checkboxSelected")).toBool())
            m_wantedRowIDs.append(*rowID);
    }
    this->rearrangeObjectsSafely();
    checkedSetDidChange();
}

template class ChecklistOf<DiagnosisChecklistTableView_DataObject, CorvanDiagnosis>;
template class ChecklistOf<ProductChecklistTableView_DataObject, CorvanProduct>;

DiagnosisChecklistTableViewController::DiagnosisChecklistTableViewController(QObject *parent)
    : ChecklistOf(parent)
{ }

DiagnosisChecklistTableViewController::~DiagnosisChecklistTableViewController() = default;

std::shared_ptr<QDQuery> DiagnosisChecklistTableViewController::countQuery()
{
    CorvanQueries *queries = queriesInstance();
    if (!queries)
        return {};
    return personRowID() ? queries->allMetablobDiagnosisCountWithPersonRowID(personRowID())
                         : queries->allMetablobDiagnosisCount();
}

ProductChecklistTableViewController::ProductChecklistTableViewController(QObject *parent)
    : ChecklistOf(parent)
{ }

ProductChecklistTableViewController::~ProductChecklistTableViewController() = default;

std::shared_ptr<QDQuery> ProductChecklistTableViewController::countQuery()
{
    CorvanQueries *queries = queriesInstance();
    if (!queries)
        return {};
    return personRowID() ? queries->allMetablobProductCountWithPersonRowID(personRowID())
                         : queries->allMetablobProductCount();
}

// The sheet.

EventMetadataSelectorPanelController::EventMetadataSelectorPanelController(QObject *parent)
    : KRWindowController(parent)
{ }

EventMetadataSelectorPanelController::~EventMetadataSelectorPanelController() = default;

void EventMetadataSelectorPanelController::loadWindow()
{
    Window *window = this->window();
    auto *layout = new QVBoxLayout(window);
    auto *pickers = new QGridLayout;
    m_staffButton = new QPushButton(window);
    m_locationButton = new QPushButton(window);
    m_labels = {new QLabel(window), new QLabel(window)};
    pickers->addWidget(m_labels[0], 0, 0);
    pickers->addWidget(m_staffButton, 0, 1);
    pickers->addWidget(m_labels[1], 1, 0);
    pickers->addWidget(m_locationButton, 1, 1);
    pickers->setColumnStretch(1, 1);
    layout->addLayout(pickers);
    auto *lists = new QHBoxLayout;
    m_diagnosisTableSpace = new QWidget(window);
    m_productTableSpace = new QWidget(window);
    for (QWidget *space : {m_diagnosisTableSpace, m_productTableSpace}) {
        auto *spaceLayout = new QVBoxLayout(space);
        spaceLayout->setContentsMargins(0, 0, 0, 0);
        m_labels.append(new QLabel(space));
        spaceLayout->addWidget(m_labels.last());
        lists->addWidget(space, 1);
    }
    layout->addLayout(lists, 1);
    addSheetButtons(layout);

    m_diagnoses = create<DiagnosisChecklistTableViewController>();
    m_diagnoses->setParent(this);
    m_diagnosisTableSpace->layout()->addWidget(m_diagnoses->view());
    m_products = create<ProductChecklistTableViewController>();
    m_products->setParent(this);
    m_productTableSpace->layout()->addWidget(m_products->view());

    connect(m_diagnoses, &DiagnosisChecklistTableViewController::selectedCorvanDiagnosisArrayChanged, this,
            &EventMetadataSelectorPanelController::selectedCorvanDiagnosisArrayChanged);
    connect(m_products, &ProductChecklistTableViewController::selectedCorvanProductArrayChanged, this,
            &EventMetadataSelectorPanelController::selectedCorvanProductArrayChanged);
    connect(m_staffButton, &QPushButton::clicked, this, [this] { showStaffPickerPopover(m_staffButton); });
    connect(m_locationButton, &QPushButton::clicked, this,
            [this] { showLocationPickerPopover(m_locationButton); });
    window->resize(620, 460);
}

void EventMetadataSelectorPanelController::retitle()
{
    if (!m_staffButton)
        return;
    m_staffButton->setText(staffButtonTitle());
    m_locationButton->setText(locationButtonTitle());
}

void EventMetadataSelectorPanelController::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!strings || !m_staffButton)
        return;
    const auto text = [&](const char *key) {
        return strings->localizedStringForProperty(QString::fromLatin1(key), languageCode);
    };
    const char *keys[] = {"staffLabel", "locationLabel", "diagnosisLabel", "productLabel"};
    for (int index = 0; index < m_labels.size() && index < 4; ++index)
        m_labels[index]->setText(text(keys[index]));
    retitle();
}

void EventMetadataSelectorPanelController::resetPanel()
{
    KRWindowController::resetPanel();
    setCurrentStaff(std::nullopt);
    setCurrentLocation(std::nullopt);
    for (KRTableViewController *list : {static_cast<KRTableViewController *>(m_diagnoses),
                                        static_cast<KRTableViewController *>(m_products)})
        if (list) {
            list->setPredicateSearchString(QString());
            if (list->searchField())
                list->searchField()->clear();
        }
    if (m_diagnoses)
        m_diagnoses->setSelectedCorvanDiagnosisArray({});
    if (m_products)
        m_products->setSelectedCorvanProductArray({});
}

void EventMetadataSelectorPanelController::setCurrentStaff(const std::optional<CorvanStaff> &staff)
{
    m_currentStaff = staff;
    retitle();
    emit currentStaffChanged();
}

void EventMetadataSelectorPanelController::setCurrentLocation(const std::optional<CorvanLocation> &location)
{
    m_currentLocation = location;
    retitle();
    emit currentLocationChanged();
}

void EventMetadataSelectorPanelController::setPersonRowID(std::optional<qint32> rowID)
{
    if (m_diagnoses)
        m_diagnoses->setPersonRowID(rowID);
    if (m_products)
        m_products->setPersonRowID(rowID);
}

QList<CorvanDiagnosis> EventMetadataSelectorPanelController::selectedCorvanDiagnosisArray() const
{
    return m_diagnoses ? m_diagnoses->selectedCorvanDiagnosisArray() : QList<CorvanDiagnosis>();
}

QList<CorvanProduct> EventMetadataSelectorPanelController::selectedCorvanProductArray() const
{
    return m_products ? m_products->selectedCorvanProductArray() : QList<CorvanProduct>();
}

QString EventMetadataSelectorPanelController::staffButtonTitle() const
{
    if (m_currentStaff && m_currentStaff->label && !m_currentStaff->label->isEmpty())
        return *m_currentStaff->label;
    LocalizedStrings *strings = sharedLocalizedStrings();
    return strings ? strings->localizedStringForProperty(QStringLiteral("selectStaffTitle"),
                                                         currentLanguageCode())
                   : QStringLiteral("selectStaffTitle");
}

QString EventMetadataSelectorPanelController::locationButtonTitle() const
{
    if (m_currentLocation && m_currentLocation->rowID)
        return KRDataToString::firstNameLastNameCompanyNameStringForCorvanContact(*m_currentLocation);
    LocalizedStrings *strings = sharedLocalizedStrings();
    return strings ? strings->localizedStringForProperty(QStringLiteral("selectLocationTitle"),
                                                         currentLanguageCode())
                   : QStringLiteral("selectLocationTitle");
}

void EventMetadataSelectorPanelController::showStaffPickerPopover(QWidget *sender)
{
    QPointer<EventMetadataSelectorPanelController> self(this);
    StaffPicking::pickActive(sender, m_currentStaff, [self](const std::optional<CorvanStaff> &staff) {
        if (self)
            self->setCurrentStaff(staff);
    });
}

void EventMetadataSelectorPanelController::showLocationPickerPopover(QWidget *sender)
{
    if (!sender)
        return;
    if (!m_locationPicker) {
        m_locationPicker = new ContactPickerPopoverController(this);
        m_locationPicker->setContactType(2);
    }
    QPointer<EventMetadataSelectorPanelController> self(this);
    m_locationPicker->popInAttachedToCenterOfView(sender, [self](int code) {
        if (!self || !self->m_locationPicker || code == KRPopoverController::Cancel)
            return;
        const std::shared_ptr<const CorvanContact> contact = self->m_locationPicker->selectedContact();
        const auto *location = dynamic_cast<const CorvanLocation *>(contact.get());
        self->setCurrentLocation(location ? std::optional<CorvanLocation>(*location) : std::nullopt);
    });
}
