#include "scheduling/ColorSettingsViewController.h"

#include "access/CorvanQueries.h"
#include "scheduling/ColorColumnDataSource.h"
#include "scheduling/ColorWells.h"
#include "scheduling/ScheduleSetupForms.h"
#include "ui/AlertPresenter.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"
#include "uilists/KRTableView.h"
#include "uilists/KRTableViewControllerOf.h"
#include "uistrings/CorvanStringAdditions.h"
#include "uistrings/KRDataToString.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The column of the colour wells.
constexpr int ColorColumn = 1;

} // namespace

// Rows.

template<class Derived, class R> std::optional<QColor> ColorRowOf<Derived, R>::color() const
{
    return ColorWells::colorOf(colorRecord());
}

template<class Derived, class R> void ColorRowOf<Derived, R>::setColor(const std::optional<QColor> &color)
{
    ColorWells::storeColor(*this, colorRecord(), color,
                           [this](const Record &old, const Record &colored) { update(old, colored); });
}

template<class Derived, class R>
std::optional<QString> ColorRowOf<Derived, R>::unaccentedDisplayString() const
{
    return CorvanStringAdditions::corvanUnaccentedStringFromString(displayString());
}

template<class Derived, class R> QVariant ColorRowOf<Derived, R>::valueForKey(const QString &key) const
{
    if (key == QLatin1String(Derived::DisplayKey))
        return displayString();
    if (key == QLatin1String(Derived::UnaccentedKey))
        return unaccentedDisplayString().value_or(QString());
    return KRDataObject::valueForKey(key);
}

template<class Derived, class R>
std::optional<QStringList> ColorRowOf<Derived, R>::csvFriendlyStringData() const
{
    const std::optional<QColor> shown = color();
    return QStringList {this->prefixedRowIDString().value_or(QString()), displayString(),
                        shown ? shown->name() : QString()};
}

QString StaffColorTableViewController_DataObject::displayString() const
{
    const std::optional<CorvanStaff> record = staff();
    return record && record->label ? *record->label : ShortcutListSupport::text(*this, "nameNotSet");
}

std::optional<QColor> StaffColorTableViewController_DataObject::staffLabelColor() const
{
    return ColorWells::staffLabelColor(staff());
}

QVariant StaffColorTableViewController_DataObject::valueForKey(const QString &key) const
{
    if (key == QLatin1String("isActive")) {
        const std::optional<CorvanStaff> record = staff();
        return record && record->isActive ? QVariant(*record->isActive) : QVariant();
    }
    return ColorRowOf::valueForKey(key);
}

void StaffColorTableViewController_DataObject::update(const CorvanStaff &old,
                                                      const CorvanStaff &colored) const
{
    if (CorvanQueries *queries = queriesInstance())
        queries->updateExistingStaff(old, colored);
}

QString LocationColorTableViewController_DataObject::displayString() const
{
    const std::optional<CorvanLocation> record = location();
    const QString name =
        record ? KRDataToString::companyNameOrFullNameStringForCorvanContact(*record) : QString();
    return name.isEmpty() ? ShortcutListSupport::text(*this, "locationUnknown") : name;
}

void LocationColorTableViewController_DataObject::update(const CorvanLocation &old,
                                                         const CorvanLocation &colored) const
{
    if (CorvanQueries *queries = queriesInstance())
        queries->updateExistingLocation(old, colored);
}

QString AppointmentTemplateColorTableViewController_DataObject::displayString() const
{
    const std::optional<CorvanAppointmentTemplate> record = appointmentTemplate();
    return record && record->reason ? *record->reason : ShortcutListSupport::text(*this, "nameNotSet");
}

void AppointmentTemplateColorTableViewController_DataObject::update(
    const CorvanAppointmentTemplate &old, const CorvanAppointmentTemplate &colored) const
{
    if (CorvanQueries *queries = queriesInstance())
        queries->updateExistingAppointmentTemplate(old, colored);
}

// Lists.

template<class Row> KRDataSourceArrayController *ColorListOf<Row>::createDataSource()
{
    return new ColorColumnDataSource(
        this, ColorColumn, [](const KRDataObject &row) { return static_cast<const Row &>(row).color(); });
}

template<class Row> void ColorListOf<Row>::loadView()
{
    KRTableViewControllerOf<Row>::loadView();
    // Room for a location's or a template's whole name beside its colour.
    this->view()->setMinimumWidth(300);
    m_controls = ShortcutListSupport::addListControls(this);
    m_controls.addButton->hide();
    QObject::connect(m_controls.deleteButton, &QPushButton::clicked, this, [this] { deleteColor(); });
    QObject::connect(this, &KRTableViewController::controllerTableViewDeleteKeyPressed, this,
                     [this] { deleteColor(); });
    ColorWells::chooseOnClick(
        this, ColorColumn, [](const KRDataObject &row) { return static_cast<const Row &>(row).color(); },
        [](KRDataObject &row, const std::optional<QColor> &color) {
            static_cast<Row &>(row).setColor(color);
        });
    this->tableView()->setSelectionMode(QAbstractItemView::SingleSelection);
    retitle();
    loadSortButton();
}

template<class Row> void ColorListOf<Row>::retitle()
{
    this->setColumns({{QStringLiteral("name"), ShortcutListSupport::text(this, nameTitleKey()),
                       QString::fromLatin1(Row::DisplayKey)},
                      {QStringLiteral("color"), ShortcutListSupport::text(this, "colorLabel"), QString()}});
    QHeaderView *header = this->tableView()->horizontalHeader();
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    header->setSectionResizeMode(ColorColumn, QHeaderView::ResizeToContents);
}

template<class Row> void ColorListOf<Row>::setCurrentLanguageCode(const QString &languageCode)
{
    KRTableViewControllerOf<Row>::setCurrentLanguageCode(languageCode);
    if (this->tableView()) {
        retitle();
        loadSortButton();
    }
}

template<class Row> void ColorListOf<Row>::resetPanel()
{
    KRTableViewControllerOf<Row>::resetPanel();
    this->refreshInterface();
}

template<class Row> void ColorListOf<Row>::loadSortButton()
{
    if (!m_controls.sortButton)
        return;
    ShortcutListSupport::fillSortButton(
        this, m_controls.sortButton,
        {{nameTitleKey(), Row::UnaccentedKey, true}, {"rowIDLabel", "rowID", false}});
}

template<class Row> QList<Predicate> ColorListOf<Row>::predicateTemplates() const
{
    static const QList<Predicate> templates = {Predicate::comparison(
        Predicate::Expression::keyPath(QStringLiteral("self.") + QLatin1String(Row::DisplayKey)),
        Predicate::Like, Predicate::Expression::variable(QStringLiteral("VALUE")),
        Predicate::CaseInsensitive)};
    return templates;
}

template<class Row> std::optional<typename Row::Record> ColorListOf<Row>::selectedRecord() const
{
    const std::shared_ptr<KRDataObject> row = this->selectedDataObject();
    return row ? this->cast(row)->colorRecord() : std::nullopt;
}

template<class Row> bool ColorListOf<Row>::deleteColor()
{
    const std::shared_ptr<KRDataObject> row = this->selectedDataObject();
    if (!row || !this->cast(row)->color())
        return false;
    AlertPresenter::Alert alert;
    alert.messageText = ShortcutListSupport::text(this, "deleteSelectionTitle");
    alert.informativeText = ShortcutListSupport::text(this, "deleteSelectedColorConfirmation");
    alert.buttonTitles = {ShortcutListSupport::text(this, "cancel"), ShortcutListSupport::text(this, "ok")};
    if (AlertPresenter::shared().runModal(alert) == AlertPresenter::FirstButtonReturn)
        return false;
    this->cast(row)->setColor(std::nullopt);
    return true;
}

// The staff list.

namespace {

// The staff list's model: inactive staff members' labels in the secondary
// label colour.
class StaffColorDataSource : public ColorColumnDataSource
{
public:
    using ColorColumnDataSource::ColorColumnDataSource;

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::ForegroundRole && index.column() != colorColumn()) {
            const auto row = std::static_pointer_cast<StaffColorTableViewController_DataObject>(
                dataObjectAtRow(index.row()));
            if (const std::optional<QColor> color = row ? row->staffLabelColor() : std::nullopt)
                return *color;
        }
        return ColorColumnDataSource::data(index, role);
    }
};

} // namespace

StaffColorTableViewController::StaffColorTableViewController(QObject *parent)
    : ColorListOf<StaffColorTableViewController_DataObject>(parent)
{ }

StaffColorTableViewController::~StaffColorTableViewController() = default;

KRDataSourceArrayController *StaffColorTableViewController::createDataSource()
{
    return new StaffColorDataSource(this, ColorColumn, [](const KRDataObject &row) {
        return static_cast<const StaffColorTableViewController_DataObject &>(row).color();
    });
}

void StaffColorTableViewController::loadView()
{
    ColorListOf<StaffColorTableViewController_DataObject>::loadView();
    view()->setObjectName(QStringLiteral("StaffColorTableViewController"));
    updateAuxiliaryPredicate();
}

void StaffColorTableViewController::refreshInterface()
{
    ColorListOf<StaffColorTableViewController_DataObject>::refreshInterface();
    if (CorvanQueries *queries = queriesInstance())
        setViewQuery(queries->typedAllStaffRows());
    else
        setViewQuery(std::shared_ptr<QDQuery>());
}

void StaffColorTableViewController::setShowDisabled(bool show)
{
    m_showDisabled = show;
    updateAuxiliaryPredicate();
}

void StaffColorTableViewController::updateAuxiliaryPredicate()
{
    // The office's own staff row is no person to colour.
    QList<Predicate> parts {
        Predicate::comparison(QStringLiteral("self.rowID"), Predicate::NotEqualTo, QVariant(qint64(1)))};
    if (!m_showDisabled)
        parts.append(
            Predicate::comparison(QStringLiteral("self.isActive"), Predicate::EqualTo, QVariant(true)));
    setAuxiliaryPredicate(Predicate::andPredicate(parts));
}

// The location and template lists.

LocationColorTableViewController::LocationColorTableViewController(QObject *parent)
    : ColorListOf<LocationColorTableViewController_DataObject>(parent)
{ }

LocationColorTableViewController::~LocationColorTableViewController() = default;

void LocationColorTableViewController::refreshInterface()
{
    ColorListOf<LocationColorTableViewController_DataObject>::refreshInterface();
    if (CorvanQueries *queries = queriesInstance())
        setViewQuery(queries->typedAllLocationRows());
    else
        setViewQuery(std::shared_ptr<QDQuery>());
}

AppointmentTemplateColorTableViewController::AppointmentTemplateColorTableViewController(QObject *parent)
    : ColorListOf<AppointmentTemplateColorTableViewController_DataObject>(parent)
{ }

AppointmentTemplateColorTableViewController::~AppointmentTemplateColorTableViewController() = default;

void AppointmentTemplateColorTableViewController::refreshInterface()
{
    ColorListOf<AppointmentTemplateColorTableViewController_DataObject>::refreshInterface();
    if (CorvanQueries *queries = queriesInstance())
        setViewQuery(queries->typedAllAppointmentTemplateRows());
    else
        setViewQuery(std::shared_ptr<QDQuery>());
}

// The pane.

ColorSettingsViewController::ColorSettingsViewController(QObject *parent)
    : KRViewController(parent)
{
    setRespondsToDatabaseUpdates(true);
}

ColorSettingsViewController::~ColorSettingsViewController()
{
    for (KRTableViewController *list : std::initializer_list<KRTableViewController *> {
             m_staffList.data(), m_locationList.data(), m_templateList.data()})
        delete list;
}

void ColorSettingsViewController::loadView()
{
    view()->setObjectName(QStringLiteral("ColorSettingsViewController"));
    auto *layout = new QGridLayout(view());
    layout->setContentsMargins(12, 12, 12, 12);
    m_staffTitle = new QLabel(view());
    m_locationTitle = new QLabel(view());
    m_templateTitle = new QLabel(view());
    m_showDisabled = new QCheckBox(view());
    m_showDisabled->setObjectName(QStringLiteral("showDisabled"));
    m_staffSpace = new QWidget(view());
    m_locationSpace = new QWidget(view());
    m_templateSpace = new QWidget(view());
    for (QLabel *title : {m_staffTitle, m_locationTitle, m_templateTitle})
        title->setTextFormat(Qt::PlainText);
    auto *staffHeader = new QHBoxLayout;
    staffHeader->addWidget(m_staffTitle, 1);
    staffHeader->addWidget(m_showDisabled);
    layout->addLayout(staffHeader, 0, 0);
    layout->addWidget(m_locationTitle, 0, 1);
    layout->addWidget(m_templateTitle, 0, 2);
    layout->addWidget(m_staffSpace, 1, 0);
    layout->addWidget(m_locationSpace, 1, 1);
    layout->addWidget(m_templateSpace, 1, 2);
    layout->setRowStretch(1, 1);

    m_staffList = create<StaffColorTableViewController>();
    m_locationList = create<LocationColorTableViewController>();
    m_templateList = create<AppointmentTemplateColorTableViewController>();
    const std::pair<KRTableViewController *, QWidget *> placed[] = {
        {m_staffList, m_staffSpace}, {m_locationList, m_locationSpace}, {m_templateList, m_templateSpace}};
    for (const auto &[list, space] : placed) {
        auto *spaceLayout = new QVBoxLayout(space);
        spaceLayout->setContentsMargins(0, 0, 0, 0);
        spaceLayout->addWidget(list->view());
    }
    connect(m_showDisabled, &QCheckBox::toggled, m_staffList,
            [this](bool show) { m_staffList->setShowDisabled(show); });
}

void ColorSettingsViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRViewController::setCurrentLanguageCode(languageCode);
    if (!m_staffTitle)
        return;
    using ScheduleSetupForms::text;
    m_staffTitle->setText(text("staffLabel"));
    m_locationTitle->setText(text("locations"));
    m_templateTitle->setText(text("appointmentTemplatesLabel"));
    m_showDisabled->setText(text("disabledTitle"));
}

template class ColorListOf<StaffColorTableViewController_DataObject>;
template class ColorListOf<LocationColorTableViewController_DataObject>;
template class ColorListOf<AppointmentTemplateColorTableViewController_DataObject>;
