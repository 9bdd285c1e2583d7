/*
 * Gives the colour lists their table, controls and colour actions, written once for each kind of
 * row. loadView builds the controls and wires clicks on a colour well, the delete button and the
 * delete key; they lead to the row's setColor, with a colour or with none. Titles and the sort
 * menu depend on the language, so they are filled when the view loads and again on a language
 * change.
 */
#include "scheduling/ColorListOf.h"

#include "scheduling/AppointmentTemplateColorTableViewController_DataObject.h"
#include "scheduling/ColorColumnDataSource.h"
#include "scheduling/ColorWells.h"
#include "scheduling/LocationColorTableViewController_DataObject.h"
#include "scheduling/StaffColorTableViewController_DataObject.h"
#include "ui/AlertPresenter.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"
#include "uilists/KRTableView.h"

#include <QHeaderView>
#include <QPushButton>

template<class Row> KRDataSourceArrayController *ColorListOf<Row>::createDataSource()
{
    // The cast is unchecked: it relies on this list holding rows of type Row and no others.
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
    // Comes after m_controls is set, since loadSortButton returns at once without a sort button.
    loadSortButton();
}

template<class Row> void ColorListOf<Row>::retitle()
{
    // The order fixes the indexes: the name is 0 and the well is 1, which must stay equal to
    // ColorColumn.
    this->setColumns({{QStringLiteral("name"), ShortcutListSupport::text(this, nameTitleKey()),
                       QString::fromLatin1(Row::DisplayKey)},
                      {QStringLiteral("color"), ShortcutListSupport::text(this, "colorLabel"), QString()}});
    QHeaderView *header = this->tableView()->horizontalHeader();
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    ColorWells::fitWellColumn(header, ColorColumn);
}

template<class Row> void ColorListOf<Row>::setCurrentLanguageCode(const QString &languageCode)
{
    KRTableViewControllerOf<Row>::setCurrentLanguageCode(languageCode);
    // Without a table view there is nothing to retitle yet; loadView sets the titles itself.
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
    // Each row type gets its own static list, built on the first call with that type's DisplayKey.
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
    // The shared pointer keeps the row alive while the modal question is open, even if the list
    // drops it.
    const std::shared_ptr<KRDataObject> row = this->selectedDataObject();
    if (!row || !this->cast(row)->color())
        return false;
    AlertPresenter::Alert alert;
    alert.messageText = ShortcutListSupport::text(this, "deleteSelectionTitle");
    alert.informativeText = ShortcutListSupport::text(this, "deleteSelectedColorConfirmation");
    alert.buttonTitles = {ShortcutListSupport::text(this, "cancel"), ShortcutListSupport::text(this, "ok")};
    // Cancel is the first title, so FirstButtonReturn means no change; swapping the titles would
    // make OK keep the colour and Cancel clear it.
    if (AlertPresenter::shared().runModal(alert) == AlertPresenter::FirstButtonReturn)
        return false;
    this->cast(row)->setColor(std::nullopt);
    return true;
}

// The member bodies are only in this .cpp, so a new row type needs its own line here or it fails
// to link.
template class ColorListOf<StaffColorTableViewController_DataObject>;
template class ColorListOf<LocationColorTableViewController_DataObject>;
template class ColorListOf<AppointmentTemplateColorTableViewController_DataObject>;
